#include "toolkit/linerows.h"

#include <QPaintEvent>
#include <QPainter>

namespace toolkit {

LineRows::LineRows(const QString& objectName, int headingRows, QWidget* parent)
    : QWidget(parent), headingRows_(headingRows) {
    setObjectName(objectName);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QRect LineRows::area() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect LineRows::lineRow(std::size_t index) const {
    const QRect inside = area();
    return {inside.left(), inside.top() + kRowHeight * (headingRows_ + static_cast<int>(index)),
            inside.width(), kRowHeight};
}

int LineRows::rowsHeight() const {
    return 2 * kMargin +
           kRowHeight * (headingRows_ + static_cast<int>(conversion::kDisplayOrder.size()));
}

void LineRows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter);
    for (std::size_t i = 0; i < conversion::kDisplayOrder.size(); ++i)
        paintLine(painter, conversion::kDisplayOrder[i], lineRow(i));
}

void LineRows::paintFrame(QPainter&) {}

} // namespace toolkit
