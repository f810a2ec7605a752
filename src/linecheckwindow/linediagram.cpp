#include "linediagram.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kRowHeight = 18;
constexpr int kMargin = 8;
constexpr int kBoxWidth = 74;

} // namespace

LineDiagram::LineDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picLines"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void LineDiagram::setCandidates(const std::vector<linecheck::Fault>& candidates) {
    suspicion_ = {};
    for (const linecheck::Fault& fault : candidates)
        for (int line : linecheck::FaultLines(fault)) {
            LineSuspicion& s = suspicion_[static_cast<std::size_t>(line)];
            s.stuckAt0 |= fault.kind == linecheck::FaultKind::StuckAt0;
            s.stuckAt1 |= fault.kind == linecheck::FaultKind::StuckAt1;
            s.swapped |= fault.kind == linecheck::FaultKind::Swapped;
        }
    update();
}

std::vector<int> LineDiagram::suspectLines() const {
    std::vector<int> lines;
    for (std::size_t i = 0; i < suspicion_.size(); ++i)
        if (!marks(static_cast<int>(i)).isEmpty())
            lines.push_back(static_cast<int>(i));
    return lines;
}

QString LineDiagram::marks(int line) const {
    const LineSuspicion& s = suspicion_[static_cast<std::size_t>(line)];
    QStringList list;
    if (s.stuckAt0)
        list << QStringLiteral("0");
    if (s.stuckAt1)
        list << QStringLiteral("1");
    if (s.swapped)
        list << QStringLiteral("x");
    return list.join(' ');
}

QSize LineDiagram::sizeHint() const {
    return {360, minimumSizeHint().height()};
}

QSize LineDiagram::minimumSizeHint() const {
    return {2 * kBoxWidth + 120,
            2 * kMargin + kRowHeight * static_cast<int>(linecheck::kLineCount + 1)};
}

void LineDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int top = area.top() + kRowHeight;
    const int height = kRowHeight * static_cast<int>(linecheck::kLineCount);
    const QRect encoder(area.left(), top, kBoxWidth, height);
    const QRect transponder(area.right() - kBoxWidth, top, kBoxWidth, height);

    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(encoder.left(), area.top(), kBoxWidth, kRowHeight), Qt::AlignCenter,
                     tr("Encoder"));
    painter.drawText(QRect(transponder.left(), area.top(), kBoxWidth, kRowHeight), Qt::AlignCenter,
                     tr("Transponder"));
    painter.drawRect(encoder);
    painter.drawRect(transponder);

    const QColor plain = palette().color(QPalette::Mid);
    const QColor suspect(200, 0, 0);
    for (std::size_t i = 0; i < linecheck::kLineCount; ++i) {
        const int y = top + kRowHeight * static_cast<int>(i) + kRowHeight / 2;
        const QString mark = marks(static_cast<int>(i));
        const bool suspected = !mark.isEmpty();
        const QString name = QString::fromLatin1(linecheck::kLineNames[i]);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(encoder.left(), y - kRowHeight / 2, kBoxWidth - 4, kRowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, name);
        painter.drawText(QRect(transponder.left() + 4, y - kRowHeight / 2, kBoxWidth, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.setPen(QPen(suspected ? suspect : plain, suspected ? 3 : 1));
        painter.drawLine(encoder.right(), y, transponder.left(), y);
        if (suspected) {
            const QRect tag(encoder.right() + 8, y - kRowHeight / 2,
                            transponder.left() - encoder.right() - 16, kRowHeight - 2);
            QFont bold = font();
            bold.setBold(true);
            painter.setFont(bold);
            painter.fillRect(QRect(tag.center().x() - 22, tag.top(), 44, tag.height()),
                             palette().base());
            painter.setPen(suspect);
            painter.drawText(tag, Qt::AlignCenter, mark);
            painter.setFont(font());
        }
    }
}
