#pragma once

// The skeleton both pictures of the eleven Gillham lines share: one row per
// line in harness order (A1 at the top, D4 at the bottom), under any heading
// rows, within a margin, on the base colour. A picture draws its frame, then
// each line in its row.

#include "conversion/gillhamcode.h"

#include <QWidget>

class QPainter;

namespace toolkit {

class LineRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 18;
    static constexpr int kMargin = 8;

protected:
    LineRows(const QString& objectName, int headingRows, QWidget* parent);

    // The drawing area: the widget less its margin.
    QRect area() const;
    // The row of the line at `index` of the harness order, the area's width.
    QRect lineRow(std::size_t index) const;
    // The height the margins, the headings and the eleven rows take.
    int rowsHeight() const;

    void paintEvent(QPaintEvent* event) final;
    // Headings and anything drawn behind the lines; nothing by default.
    virtual void paintFrame(QPainter& painter);
    virtual void paintLine(QPainter& painter, conversion::Pulse line, const QRect& row) = 0;

private:
    int headingRows_;
};

} // namespace toolkit
