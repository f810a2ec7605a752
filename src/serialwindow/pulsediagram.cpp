#include "pulsediagram.h"

#include "faultmodel.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kRowHeight = 18;
constexpr int kMargin = 8;
constexpr int kNameWidth = 34;
constexpr int kStateWidth = 20;

} // namespace

PulseDiagram::PulseDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picPulses"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PulseDiagram::setCode(const std::optional<std::string>& code) {
    code_ = code && code->size() == linecheck::kLineCount ? code : std::nullopt;
    update();
}

QString PulseDiagram::state(int line) const {
    if (!code_ || line < 0 || line >= static_cast<int>(linecheck::kLineCount))
        return {};
    const auto position = static_cast<std::size_t>(linecheck::kCodePosition[std::size_t(line)]);
    return {QChar::fromLatin1((*code_)[position])};
}

QSize PulseDiagram::sizeHint() const {
    return {260, minimumSizeHint().height()};
}

QSize PulseDiagram::minimumSizeHint() const {
    return {kNameWidth + kStateWidth + 120,
            2 * kMargin + kRowHeight * static_cast<int>(linecheck::kLineCount)};
}

void PulseDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QColor text = palette().color(QPalette::Text);
    const QColor low = palette().color(QPalette::Mid);
    const QColor high(0, 120, 0);
    const int lineLeft = area.left() + kNameWidth;
    const int lineRight = area.right() - kStateWidth;
    for (std::size_t i = 0; i < linecheck::kLineCount; ++i) {
        const int top = area.top() + kRowHeight * static_cast<int>(i);
        const QString bit = state(static_cast<int>(i));
        painter.setPen(text);
        painter.drawText(QRect(area.left(), top, kNameWidth, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(linecheck::kLineNames[i]));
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
}
