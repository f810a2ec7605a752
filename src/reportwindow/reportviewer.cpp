#include "reportwindow/reportviewer.h"

#include "report/report.h"
#include "report/reporterror.h"
#include "report/reportpainter.h"
#include "reportwindow/reportpageview.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, 9> kZoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// The zoom box's entry for the page's width, whatever percent that is.
constexpr int kPageWidthEntry = 0;
} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    auto* toolBar = toolBar_ = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("viewerToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto addTool = [&](QStyle::StandardPixmap icon, const QString& text, const QKeySequence& key,
                       void (ReportViewer::*slot)()) {
        QAction* action = toolBar->addAction(style()->standardIcon(icon), text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    firstAction_ = addTool(QStyle::SP_MediaSkipBackward, tr("First page"),
                           QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportViewer::showFirstPage);
    previousAction_ = addTool(QStyle::SP_MediaSeekBackward, tr("Previous page"),
                              QKeySequence(Qt::Key_PageUp), &ReportViewer::showPreviousPage);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setContentsMargins(6, 0, 6, 0);
    toolBar->addWidget(pageLabel_);
    nextAction_ = addTool(QStyle::SP_MediaSeekForward, tr("Next page"),
                          QKeySequence(Qt::Key_PageDown), &ReportViewer::showNextPage);
    lastAction_ = addTool(QStyle::SP_MediaSkipForward, tr("Last page"),
                          QKeySequence(Qt::CTRL | Qt::Key_End), &ReportViewer::showLastPage);
    toolBar->addSeparator();

    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->setToolTip(tr("Zoom"));
    zoomBox_->addItem(tr("Page width"), kPageWidthEntry);
    for (int step : kZoomSteps)
        zoomBox_->addItem(QStringLiteral("%1 %").arg(step), step);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const int percent = zoomBox_->itemData(index).toInt();
        if (percent == kPageWidthEntry)
            zoomToPageWidth();
        else
            zoom(percent);
    });
    toolBar->addWidget(zoomBox_);
    toolBar->addSeparator();

    printAction_ = toolBar->addAction(tr("Print..."));
    printAction_->setShortcut(QKeySequence::Print);
    printAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(printAction_, &QAction::triggered, this, &ReportViewer::printReport);
    addAction(printAction_);
    exportAction_ = toolBar->addAction(tr("&Export PDF..."));
    exportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    exportAction_->setToolTip(tr("Export PDF (Ctrl+E)"));
    connect(exportAction_, &QAction::triggered, this, &ReportViewer::exportPdf);
    addAction(exportAction_);

    pageView_ = new ReportPageView;
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("pageArea"));
    scrollArea_->setBackgroundRole(QPalette::Dark);
    scrollArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollArea_->setWidget(pageView_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(scrollArea_, 1);
    updateControls();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(std::shared_ptr<const report::Report> source) {
    source_ = std::move(source);
    viewing_ = false;
    page_ = 0;
    pageView_->setPage(nullptr, 0, zoom_);
    updateControls();
}

void ReportViewer::viewReport() {
    viewing_ = source_ != nullptr;
    showPage(1);
}

int ReportViewer::pageCount() const {
    return viewing_ ? source_->pageCount() : 0;
}

void ReportViewer::showPage(int page) {
    if (!viewing_)
        return;
    page_ = std::clamp(page, 1, source_->pageCount());
    pageView_->setPage(source_, page_ - 1, zoom_);
    updateControls();
}

void ReportViewer::zoom(int percent) {
    pageWidth_ = false;
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
    if (viewing_)
        pageView_->setPage(source_, page_ - 1, zoom_);
    updateControls();
}

void ReportViewer::zoomToPageWidth() {
    if (!source_) {
        zoom(100);
        pageWidth_ = true;
        updateControls();
        return;
    }
    const QSizeF page = source_->layout().geometry.pageSize * (logicalDpiX() / 72.0);
    // From the viewer's own size, which is set before its layout has placed the scroll area.
    const int frame = 2 * scrollArea_->frameWidth();
    const QSize room(width() - frame, height() - toolBar_->sizeHint().height() - frame);
    const auto fits = [&](int percent, int width) {
        return page.width() * percent / 100.0 + 2 * ReportPageView::kBorder <= width;
    };
    // A page taller than the room brings the vertical scroll bar, which takes its width.
    const auto widest = [&](int width) {
        int percent = kMinZoom;
        while (percent < kMaxZoom && fits(percent + 1, width))
            ++percent;
        return percent;
    };
    int percent = widest(room.width());
    if (page.height() * percent / 100.0 + 2 * ReportPageView::kBorder > room.height())
        percent = widest(room.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                             scrollArea_->verticalScrollBar()));
    zoom(percent);
    pageWidth_ = true;
    updateControls();
}

void ReportViewer::showFirstPage() {
    showPage(1);
}
void ReportViewer::showPreviousPage() {
    showPage(page_ - 1);
}
void ReportViewer::showNextPage() {
    showPage(page_ + 1);
}
void ReportViewer::showLastPage() {
    showPage(pageCount());
}

void ReportViewer::updateControls() {
    const int pages = pageCount();
    firstAction_->setEnabled(pages > 0 && page_ > 1);
    previousAction_->setEnabled(pages > 0 && page_ > 1);
    nextAction_->setEnabled(pages > 0 && page_ < pages);
    lastAction_->setEnabled(pages > 0 && page_ < pages);
    printAction_->setEnabled(pages > 0);
    exportAction_->setEnabled(pages > 0);
    zoomBox_->setEnabled(pages > 0);
    zoomBox_->setCurrentIndex(zoomBox_->findData(pageWidth_ ? kPageWidthEntry : zoom_));
    pageLabel_->setText(pages > 0 ? tr("Page %1 of %2").arg(page_).arg(pages) : QString());
    // The label draws its text clipped to its width, and a final glyph's ink
    // may pass its advance: two pixels to spare.
    pageLabel_->setMinimumWidth(pageLabel_->sizeHint().width() + 2);
}

std::optional<QString> ReportViewer::writePdf(const QString& path, QString* lateFailure) const {
    if (!viewing_)
        return tr("There is no report to export.");
    try {
        const auto late = report::WritePdf(*source_, std::filesystem::path(path.toStdU16String()));
        if (late && lateFailure)
            *lateFailure = QString::fromStdString(*late);
    } catch (const report::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

void ReportViewer::exportPdf() {
    if (!viewing_)
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export PDF"), QString(), tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    QString lateFailure;
    if (const auto failure = writePdf(path, &lateFailure))
        QMessageBox::warning(this, tr("Export PDF"),
                             tr("The report could not be written to %1: %2").arg(path, *failure));
    else if (!lateFailure.isEmpty())
        QMessageBox::warning(this, tr("Export PDF"),
                             tr("The report was written to %1, but %2").arg(path, lateFailure));
}

void ReportViewer::printReport() {
    if (!viewing_)
        return;
    const report::ReportDefinition& definition = source_->definition();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(definition.title);
    // The report draws its own margins, so the printer gets the whole sheet.
    printer.setFullPage(true);
    printer.setPageLayout(report::PageLayoutOf(definition));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;

    int from = 1;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = page_;
    }
    try {
        report::RenderReport(*source_, printer, from, to);
    } catch (const report::Error& e) {
        QMessageBox::warning(
            this, tr("Print"),
            tr("The report could not be printed: %1").arg(QString::fromUtf8(e.what())));
    }
}
