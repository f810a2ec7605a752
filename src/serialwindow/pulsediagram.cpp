#include "serialwindow/pulsediagram.h"

#include <QPainter>

namespace {

constexpr int kNameWidth = 34;
constexpr int kStateWidth = 20;

} // namespace

PulseDiagram::PulseDiagram(QWidget* parent)
    : toolkit::LineRows(QStringLiteral("picPulses"), 0, parent) {}

void PulseDiagram::setCode(const std::optional<conversion::GillhamCode>& code) {
    code_ = code;
    update();
}

QString PulseDiagram::state(conversion::Pulse line) const {
    if (!code_)
        return {};
    return (*code_)[line] ? QStringLiteral("1") : QStringLiteral("0");
}

QSize PulseDiagram::sizeHint() const {
    return {260, minimumSizeHint().height()};
}

QSize PulseDiagram::minimumSizeHint() const {
    return {kNameWidth + kStateWidth + 120, rowsHeight()};
}

void PulseDiagram::paintLine(QPainter& painter, conversion::Pulse line, const QRect& row) {
    const QColor text = palette().color(QPalette::Text);
    const QColor low = palette().color(QPalette::Mid);
    const QColor high(0, 120, 0);
    const int lineLeft = row.left() + kNameWidth;
    const int lineRight = row.right() - kStateWidth;
    const int top = row.top();
    const QString bit = state(line);
    painter.setPen(text);
    painter.drawText(QRect(row.left(), top, kNameWidth, kRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(conversion::PulseName(line)));
    // A pulse on is drawn raised and bold; off lies low and thin; unknown is dashed.
    const int raised = top + 4;
    const int lowered = top + kRowHeight - 4;
    if (bit == QLatin1String("1")) {
        painter.setPen(QPen(high, 3));
        painter.drawLine(lineLeft, raised, lineRight, raised);
    } else if (bit == QLatin1String("0")) {
        painter.setPen(QPen(low, 1));
        painter.drawLine(lineLeft, lowered, lineRight, lowered);
    } else {
        painter.setPen(QPen(low, 1, Qt::DashLine));
        painter.drawLine(lineLeft, (raised + lowered) / 2, lineRight, (raised + lowered) / 2);
    }
    painter.setPen(bit == QLatin1String("1") ? high : text);
    painter.drawText(QRect(lineRight, top, kStateWidth, kRowHeight), Qt::AlignCenter,
                     bit.isEmpty() ? QStringLiteral("?") : bit);
}
