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

// The columns across the content's width, each its share of their weights.
void spread(const PageGeometry& g, const std::vector<Column>& columns, std::vector<double>& lefts,
            std::vector<double>& widths) {
    double totalWeight = 0;
    for (const Column& column : columns)
        totalWeight += column.width;
    double left = g.contentLeft();
    for (const Column& column : columns) {
        const double width = g.contentWidth() * column.width / totalWeight;
        lefts.push_back(left);
        widths.push_back(width);
        left += width;
    }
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

    spread(g, definition.columns, g.columnLeft, g.columnWidth);
    spread(g, definition.closingColumns, g.closingColumnLeft, g.closingColumnWidth);

    const std::size_t firstPageRows = rowsThatFit(g.footerTop - g.firstRowTop(0), g.rowPitch);
    const std::size_t otherPageRows = rowsThatFit(g.footerTop - g.firstRowTop(1), g.rowPitch);
    if (firstPageRows == 0)
        throw Error("the page is too small for one row of the report");

    // The closing lines follow the rows, a row pitch each, onto more pages if
    // need be; a table among them carried onto a page takes its heading along.
    const std::vector<ClosingLine>& lines = definition.closingLines;
    const std::size_t closing = lines.size();
    std::optional<std::size_t> heading; // of the table the next closing line is in
    std::size_t next = 0;
    std::size_t nextClosing = 0;
    do {
        const std::size_t fit = layout.pages.empty() ? firstPageRows : otherPageRows;
        const std::size_t count = std::min(fit, rowCount - next);
        std::size_t room = fit - count;
        std::optional<std::size_t> repeated;
        if (heading && nextClosing != 0 && nextClosing < closing && room > 1 &&
            !lines[nextClosing].cells.empty() && !lines[nextClosing].heading) {
            repeated = heading;
            --room;
        }
        const std::size_t closingCount = std::min(room, closing - nextClosing);
        layout.pages.push_back({next, count, nextClosing, closingCount, repeated});
        next += count;
        for (std::size_t i = nextClosing; i < nextClosing + closingCount; ++i)
            if (lines[i].cells.empty())
                heading.reset();
            else if (lines[i].heading)
                heading = i;
        nextClosing += closingCount;
    } while (next < rowCount || nextClosing < closing);
    return layout;
}

} // namespace report
