#pragma once

// Pagination of a report: where the bands, headings and rows sit on a page,
// in points (1/72 inch) from the page's top left corner, and which rows fall
// on which page. Pure arithmetic on the definition, so the page count does
// not depend on the device the report is shown or printed on.

#include "report/reportdefinition.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

#include <cstddef>
#include <optional>
#include <vector>

namespace report {

struct PageGeometry {
    QSizeF pageSize; // points, in the page's orientation
    double margin = 0;
    double fontSize = 0;
    double titleFontSize = 0;
    double headerTop = 0;   // page header band
    double bandHeight = 0;  // height of the header and footer bands
    double titleHeight = 0; // report title, first page only
    double leadHeight = 0;  // the definition's lead lines, first page only
    double headingHeight = 0;
    double rowPitch = 0;
    double footerTop = 0;
    std::vector<double> columnLeft;
    std::vector<double> columnWidth;
    // The closing lines' columns, as the report's.
    std::vector<double> closingColumnLeft;
    std::vector<double> closingColumnWidth;

    double contentLeft() const { return margin; }
    double contentWidth() const { return pageSize.width() - 2 * margin; }
    // Top of the column headings on a page.
    double headingTop(int pageIndex) const {
        return headerTop + bandHeight + (pageIndex == 0 ? titleHeight + leadHeight : 0);
    }
    double firstRowTop(int pageIndex) const { return headingTop(pageIndex) + headingHeight; }
};

struct PageSlice {
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
    // The closing lines on the page, each a row pitch, after its rows.
    std::size_t firstClosing = 0;
    std::size_t closingCount = 0;
    // A page that begins inside a table of closing lines shows its heading
    // again first (the closing line of that index), a row pitch before them.
    std::optional<std::size_t> repeatedHeading;
};

struct ReportLayout {
    PageGeometry geometry;
    std::vector<PageSlice> pages; // at least one page, even with no rows
};

QPageSize ToPageSize(PageSizeName name);
// The definition's sheet, orientation included, with no margins: the report
// draws its own, so a printer or PDF writer gets the whole sheet.
QPageLayout PageLayoutOf(const ReportDefinition& definition);

// Raises report::Error when not even one row fits on a page.
ReportLayout Paginate(const ReportDefinition& definition, std::size_t rowCount);

} // namespace report
