#include "linecheckwindow/linediagram.h"

#include <QPainter>

namespace {

constexpr int kBoxWidth = 74;

} // namespace

LineDiagram::LineDiagram(QWidget* parent)
    : toolkit::LineRows(QStringLiteral("picLines"), 1, parent) {}

void LineDiagram::setCandidates(const std::vector<linecheck::Fault>& candidates) {
    suspicion_ = {};
    for (const linecheck::Fault& fault : candidates)
        for (const conversion::Pulse line : linecheck::FaultLines(fault)) {
            LineSuspicion& s = suspicion_[static_cast<std::size_t>(line)];
            s.stuckAt0 |= fault.kind == linecheck::FaultKind::StuckAt0;
            s.stuckAt1 |= fault.kind == linecheck::FaultKind::StuckAt1;
            s.swapped |= fault.kind == linecheck::FaultKind::Swapped;
        }
    update();
}

std::vector<conversion::Pulse> LineDiagram::suspectLines() const {
    std::vector<conversion::Pulse> lines;
    for (const conversion::Pulse line : conversion::kDisplayOrder)
        if (!marks(line).isEmpty())
            lines.push_back(line);
    return lines;
}

QString LineDiagram::marks(conversion::Pulse line) const {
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
    return {2 * kBoxWidth + 120, rowsHeight()};
}

QRect LineDiagram::encoderBox() const {
    const QRect first = lineRow(0);
    return {area().left(), first.top(), kBoxWidth,
            kRowHeight * static_cast<int>(conversion::kPulseCount)};
}

QRect LineDiagram::transponderBox() const {
    const QRect first = lineRow(0);
    return {area().right() - kBoxWidth, first.top(), kBoxWidth,
            kRowHeight * static_cast<int>(conversion::kPulseCount)};
}

void LineDiagram::paintFrame(QPainter& painter) {
    const QRect encoder = encoderBox();
    const QRect transponder = transponderBox();
    const int headingTop = area().top();
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(encoder.left(), headingTop, kBoxWidth, kRowHeight), Qt::AlignCenter,
                     tr("Encoder"));
    painter.drawText(QRect(transponder.left(), headingTop, kBoxWidth, kRowHeight), Qt::AlignCenter,
                     tr("Transponder"));
    painter.drawRect(encoder);
    painter.drawRect(transponder);
}

void LineDiagram::paintLine(QPainter& painter, conversion::Pulse line, const QRect& row) {
    const QRect encoder = encoderBox();
    const QRect transponder = transponderBox();
    const QColor plain = palette().color(QPalette::Mid);
    const QColor suspect(200, 0, 0);
    const int y = row.top() + kRowHeight / 2;
    const QString mark = marks(line);
    const bool suspected = !mark.isEmpty();
    const QString name = QString::fromLatin1(conversion::PulseName(line));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(encoder.left(), row.top(), kBoxWidth - 4, kRowHeight),
                     Qt::AlignRight | Qt::AlignVCenter, name);
    painter.drawText(QRect(transponder.left() + 4, row.top(), kBoxWidth, kRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.setPen(QPen(suspected ? suspect : plain, suspected ? 3 : 1));
    painter.drawLine(encoder.right(), y, transponder.left(), y);
    if (suspected) {
        const QRect tag(encoder.right() + 8, row.top(), transponder.left() - encoder.right() - 16,
                        kRowHeight - 2);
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
