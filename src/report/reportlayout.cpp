#include "report/reportlayout.h"

#include "report/reporterror.h"

#include <cmath>

namespace report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// Line pitches as multiples of the body font size: room enough to read a
// printed row of single digits without a ruler.
constexpr double kRowPitch = 1.5;
constexpr double kBandHeight = 2.2;
constexpr double kHeadingHeight = 2.1;
constexpr double kTitleFont = 2.0;
constexpr double kTitleHeight = 3.6;

std::size_t rowsThatFit(double height, double pitch) {
    // The small allowance keeps an exact fit from being lost to rounding.
    return height <= 0 ? 0 : static_cast<std::size_t>(std::floor(height / pitch + 1e-9));
}

} // namespace

QPageSize ToPageSize(PageSizeName name) {
    return {name == PageSizeName::Letter ? QPageSize::Letter : QPageSize::A4};
}

QPageLayout PageLayoutOf(const ReportDefinition& definition) {
    return {ToPageSize(definition.pageSize),
            definition.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait,
            QMarginsF(0, 0, 0, 0)};
}

ReportLayout Paginate(const ReportDefinition& definition, std::size_t rowCount) {
    ReportLayout layout;
    PageGeometry& g = layout.geometry;
    g.pageSize = ToPageSize(definition.pageSize).size(QPageSize::Point);
    if (definition.orientation == Orientation::Landscape)
        g.pageSize.transpose();
    g.margin = definition.marginMm * kPointsPerMm;
    g.fontSize = definition.fontPointSize;
    g.titleFontSize = g.fontSize * kTitleFont;
    g.rowPitch = g.fontSize * kRowPitch;
    g.bandHeight = g.fontSize * kBandHeight;
    g.titleHeight = g.fontSize * kTitleHeight;
    g.headingHeight = g.fontSize * kHeadingHeight;
    g.leadHeight = static_cast<double>(definition.leadLines.size()) * g.rowPitch;
    g.headerTop = g.margin;
    g.footerTop = g.pageSize.height() - g.margin - g.bandHeight;

    double totalWeight = 0;
    for (const Column& column : definition.columns)
        totalWeight += column.width;
    double left = g.contentLeft();
    for (const Column& column : definition.columns) {
        const double width = g.contentWidth() * column.width / totalWeight;
        g.columnLeft.push_back(left);
        g.columnWidth.push_back(width);
        left += width;
    }

    const std::size_t firstPageRows = rowsThatFit(g.footerTop - g.firstRowTop(0), g.rowPitch);
    const std::size_t otherPageRows = rowsThatFit(g.footerTop - g.firstRowTop(1), g.rowPitch);
    if (firstPageRows == 0)
        throw Error("the page is too small for one row of the report");

    // The closing lines follow the rows, a row pitch each, onto more pages if need be.
    const std::size_t closing = definition.closingLines.size();
    std::size_t next = 0;
    std::size_t nextClosing = 0;
    do {
        const std::size_t fit = layout.pages.empty() ? firstPageRows : otherPageRows;
        const std::size_t count = std::min(fit, rowCount - next);
        const std::size_t closingCount = std::min(fit - count, closing - nextClosing);
        layout.pages.push_back({next, count, nextClosing, closingCount});
        next += count;
        nextClosing += closingCount;
    } while (next < rowCount || nextClosing < closing);
    return layout;
}

} // namespace report
