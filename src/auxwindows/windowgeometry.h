#pragma once

// Window places and sizes are designed in twips (1/1440 inch), and every
// auxiliary window opens in the middle of the screen.

#include <QRect>
#include <QWidget>

namespace auxwindows {

inline int TwipsToPixels(int twips, const QWidget* widget) {
    return (twips * widget->logicalDpiX() + 720) / 1440;
}

inline QRect TwipsRect(const QWidget* widget, int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left, widget), TwipsToPixels(top, widget),
                 TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}

// Places a top-level window in the middle of its screen.
void CentreOnScreen(QWidget* window);

} // namespace auxwindows
