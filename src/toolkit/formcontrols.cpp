#include "toolkit/formcontrols.h"

#include <QLabel>
#include <QWidget>

#include <cmath>

namespace toolkit {

int TwipsToPixels(int twips, int logicalDpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * logicalDpi / kTwipsPerInch));
}

QRect TwipsToPixels(const TwipsRect& place, int logicalDpiX, int logicalDpiY) {
    return {TwipsToPixels(place.left, logicalDpiX), TwipsToPixels(place.top, logicalDpiY),
            TwipsToPixels(place.width, logicalDpiX), TwipsToPixels(place.height, logicalDpiY)};
}

void SetPlace(QWidget* control, const TwipsRect& place) {
    control->setGeometry(TwipsToPixels(place, control->logicalDpiX(), control->logicalDpiY()));
}

void SetLabelBackColor(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

void SetLabelTransparent(QLabel* label) {
    label->setAutoFillBackground(false);
}

void SetForeColor(QWidget* control, const QColor& colour) {
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    control->setPalette(p);
}

void SetStatusText(QLabel* label, const QString& text, bool problem) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               problem ? kProblemRed : label->window()->palette().color(QPalette::WindowText));
    label->setPalette(p);
    label->setText(text);
}

void SetLabelCaptionStyle(QLabel* label) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
}

QFont DesignFont(const QString& family, qreal pointSize, bool bold) {
    // Substitutions only apply where the named face itself is missing.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace toolkit
