#include "reportwindow/reportpageview.h"

#include "report/report.h"
#include "report/reportpainter.h"

#include <QPainter>
#include <QtMath>

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    resize(0, 0);
}

// Points to pixels at the zoom: 100 percent is the page's printed size.
double ReportPageView::scale() const {
    return zoom_ / 100.0 * logicalDpiX() / 72.0;
}

void ReportPageView::setPage(std::shared_ptr<const report::Report> report, int pageIndex,
                             int zoomPercent) {
    report_ = std::move(report);
    pageIndex_ = pageIndex;
    zoom_ = zoomPercent;
    if (!report_) {
        resize(0, 0);
    } else {
        const QSizeF page = report_->layout().geometry.pageSize * scale();
        resize(qCeil(page.width()) + 2 * kBorder, qCeil(page.height()) + 2 * kBorder);
    }
    update();
}

void ReportPageView::paintEvent(QPaintEvent*) {
    if (!report_)
        return;
    QPainter painter(this);
    painter.translate(kBorder, kBorder);
    const QSizeF page = report_->layout().geometry.pageSize * scale();
    painter.fillRect(QRectF(QPointF(2, 2), page), QColor(90, 90, 90)); // shadow
    painter.scale(scale(), scale());
    report::PaintPage(painter, *report_, pageIndex_);
}
