#include "report/reportpainter.h"

#include "report/report.h"
#include "report/reporterror.h"

#include "store/filewriting.h"
#include "store/pathtext.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace report {

namespace {

const QColor kHeadingShade(225, 225, 225);
const QColor kRowShade(242, 242, 242);

// A font `points` tall in a painter whose unit is one point: the device turns
// point sizes into its own pixels, and the painter's scale then turns points
// into those same pixels again.
QFont pointFont(const QString& family, double points, bool bold, const QPaintDevice* device) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points * 72.0 / device->logicalDpiY());
    font.setBold(bold);
    return font;
}

Qt::Alignment toQt(Alignment align) {
    switch (align) {
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

void drawCell(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment align,
              double padding) {
    const QRectF inner = cell.adjusted(padding, 0, -padding, 0);
    const QString shown = QFontMetricsF(p.font(), p.device())
                              .elidedText(text, Qt::ElideRight, std::max(0.0, inner.width()));
    p.drawText(inner, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void drawBand(QPainter& p, const Band& band, const QRectF& rect, const QString& title, int page,
              int pages) {
    const double third = rect.width() / 3;
    const QRectF left(rect.left(), rect.top(), third, rect.height());
    const QRectF center(rect.left() + third, rect.top(), third, rect.height());
    const QRectF right(rect.left() + 2 * third, rect.top(), third, rect.height());
    drawCell(p, left, ExpandBandText(band.left, title, page, pages), Qt::AlignLeft, 0);
    drawCell(p, center, ExpandBandText(band.center, title, page, pages), Qt::AlignHCenter, 0);
    drawCell(p, right, ExpandBandText(band.right, title, page, pages), Qt::AlignRight, 0);
}

} // namespace

void PaintPage(QPainter& p, const Report& report, int pageIndex) {
    const ReportDefinition& def = report.definition();
    const PageGeometry& g = report.layout().geometry;
    const PageSlice& slice = report.layout().pages.at(static_cast<std::size_t>(pageIndex));
    const QPaintDevice* device = p.device();
    const double padding = g.fontSize * 0.3;
    const int pages = report.pageCount();

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), g.pageSize), Qt::white);
    p.setPen(QPen(Qt::black, 0.5));
    const double left = g.contentLeft();
    const double right = left + g.contentWidth();

    p.setFont(pointFont(def.fontFamily, g.fontSize, false, device));
    drawBand(p, def.pageHeader, QRectF(left, g.headerTop, g.contentWidth(), g.bandHeight * 0.8),
             def.title, pageIndex + 1, pages);
    p.drawLine(QPointF(left, g.headerTop + g.bandHeight * 0.8),
               QPointF(right, g.headerTop + g.bandHeight * 0.8));

    if (pageIndex == 0) {
        p.setFont(pointFont(def.fontFamily, g.titleFontSize, true, device));
        drawCell(p, QRectF(left, g.headerTop + g.bandHeight, g.contentWidth(), g.titleHeight),
                 def.title, Qt::AlignLeft, 0);
        p.setFont(pointFont(def.fontFamily, g.fontSize, false, device));
        const double leadTop = g.headerTop + g.bandHeight + g.titleHeight;
        for (std::size_t i = 0; i < def.leadLines.size(); ++i)
            drawCell(p,
                     QRectF(left, leadTop + static_cast<double>(i) * g.rowPitch, g.contentWidth(),
                            g.rowPitch),
                     def.leadLines[i], Qt::AlignLeft, 0);
    }

    // The headings head the rows: a later page holding none (only closing
    // lines) shows none.
    const double headingTop = g.headingTop(pageIndex);
    if (pageIndex == 0 || slice.rowCount != 0) {
        p.fillRect(QRectF(left, headingTop, g.contentWidth(), g.headingHeight), kHeadingShade);
        p.setFont(pointFont(def.fontFamily, g.fontSize, true, device));
        for (std::size_t c = 0; c < def.columns.size(); ++c)
            drawCell(p, QRectF(g.columnLeft[c], headingTop, g.columnWidth[c], g.headingHeight),
                     def.columns[c].heading, toQt(def.columns[c].align), padding);
        p.drawLine(QPointF(left, headingTop + g.headingHeight),
                   QPointF(right, headingTop + g.headingHeight));
    }

    p.setFont(pointFont(def.fontFamily, g.fontSize, false, device));
    const double firstTop = g.firstRowTop(pageIndex);
    for (std::size_t r = 0; r < slice.rowCount; ++r) {
        const double top = firstTop + static_cast<double>(r) * g.rowPitch;
        if (r % 2 == 1)
            p.fillRect(QRectF(left, top, g.contentWidth(), g.rowPitch), kRowShade);
        const std::vector<QString>& cells = report.table().rows[slice.firstRow + r];
        for (std::size_t c = 0; c < cells.size(); ++c)
            drawCell(p, QRectF(g.columnLeft[c], top, g.columnWidth[c], g.rowPitch), cells[c],
                     toQt(def.columns[c].align), padding);
    }

    // A closing row is shaded as the report's rows are, every other one
    // after its heading.
    double top = firstTop + static_cast<double>(slice.rowCount) * g.rowPitch;
    const auto drawClosing = [&](const ClosingLine& line, std::size_t sinceHeading) {
        if (line.cells.empty()) {
            drawCell(p, QRectF(left, top, g.contentWidth(), g.rowPitch), line.text, Qt::AlignLeft,
                     0);
        } else {
            if (line.heading)
                p.fillRect(QRectF(left, top, g.contentWidth(), g.rowPitch), kHeadingShade);
            else if (sinceHeading % 2 == 0)
                p.fillRect(QRectF(left, top, g.contentWidth(), g.rowPitch), kRowShade);
            p.setFont(pointFont(def.fontFamily, g.fontSize, line.heading, device));
            for (std::size_t c = 0; c < line.cells.size() && c < def.closingColumns.size(); ++c)
                drawCell(p,
                         QRectF(g.closingColumnLeft[c], top, g.closingColumnWidth[c], g.rowPitch),
                         line.cells[c], toQt(def.closingColumns[c].align), padding);
            p.setFont(pointFont(def.fontFamily, g.fontSize, false, device));
            if (line.heading)
                p.drawLine(QPointF(left, top + g.rowPitch), QPointF(right, top + g.rowPitch));
        }
        top += g.rowPitch;
    };
    if (slice.repeatedHeading)
        drawClosing(def.closingLines[*slice.repeatedHeading], 0);
    std::size_t sinceHeading = 0;
    for (std::size_t i = 0; i < slice.firstClosing + slice.closingCount; ++i) {
        const ClosingLine& line = def.closingLines[i];
        sinceHeading = line.heading || line.cells.empty() ? 0 : sinceHeading + 1;
        if (i >= slice.firstClosing)
            drawClosing(line, sinceHeading);
    }

    p.drawLine(QPointF(left, g.footerTop + g.bandHeight * 0.2),
               QPointF(right, g.footerTop + g.bandHeight * 0.2));
    drawBand(p, def.pageFooter,
             QRectF(left, g.footerTop + g.bandHeight * 0.2, g.contentWidth(), g.bandHeight * 0.8),
             def.title, pageIndex + 1, pages);
    p.restore();
}

void RenderReport(const Report& report, QPagedPaintDevice& device, int fromPage, int toPage) {
    const int first = std::max(1, fromPage);
    const int last = toPage <= 0 ? report.pageCount() : std::min(toPage, report.pageCount());
    if (first > last)
        throw Error("the report has no pages in the range asked for");

    QPainter painter;
    if (!painter.begin(&device))
        throw Error("cannot draw on the output device");
    const QSizeF page = report.layout().geometry.pageSize;
    const double scale = std::min(device.width() / page.width(), device.height() / page.height());
    for (int n = first; n <= last; ++n) {
        if (n != first && !device.newPage())
            throw Error("cannot start a new output page");
        painter.save();
        painter.translate((device.width() - page.width() * scale) / 2, 0);
        painter.scale(scale, scale);
        PaintPage(painter, report, n - 1);
        painter.restore();
    }
    if (!painter.end())
        throw Error("cannot finish the output");
}

std::optional<std::string> WritePdf(const Report& report, const std::filesystem::path& pdfPath) {
    const ReportDefinition& def = report.definition();
    // Drawn in memory and written aside: a failed export leaves no part of a file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setPageLayout(PageLayoutOf(def));
    writer.setTitle(def.title);
    writer.setCreator(QStringLiteral("Brannex"));
    RenderReport(report, writer);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    try {
        return store::ReplaceFileDurably(
            store::Utf8Path(pdfPath),
            std::string_view(pdf.data().constData(), static_cast<std::size_t>(pdf.data().size())),
            0666 & ~mask, report.dataDirectory());
    } catch (const store::Error& e) {
        throw Error(e.what());
    }
}

std::optional<std::string> ExportPdf(const std::filesystem::path& reportPath,
                                     const std::filesystem::path& pdfPath,
                                     const std::filesystem::path& dataDir) {
    return WritePdf(*Report::Open(reportPath, dataDir), pdfPath);
}

} // namespace report
