#pragma once

// Places and looks of a window's controls as the form designer gives them:
// places in twips (1/1440 inch) turned into pixels through the screen's
// logical resolution, background colours, opaque or transparent labels, and
// the windows' font faces with metric-compatible stand-ins where a face is
// missing.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace toolkit {

inline constexpr int kTwipsPerInch = 1440;

int TwipsToPixels(int twips, int logicalDpi);

// Left, top, width and height in twips, as the form designer gives them.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
QRect TwipsToPixels(const TwipsRect& place, int logicalDpiX, int logicalDpiY);

// Puts a control at its place, in the logical resolution of its screen.
void SetPlace(QWidget* control, const TwipsRect& place);

// A label's background: opaque in `colour`, or transparent so what lies
// beneath shows through.
void SetLabelBackColor(QLabel* label, const QColor& colour);
void SetLabelTransparent(QLabel* label);
void SetForeColor(QWidget* control, const QColor& colour);

// The red every window shows what is wrong in: an entry refused, an error,
// a reading out of its tolerance, a fault.
inline const QColor kProblemRed(200, 0, 0);
// Sets a label's text, in kProblemRed when it says what is wrong, else in
// its window's own text colour.
void SetStatusText(QLabel* label, const QString& text, bool problem);

// Keeps a caption at the label's designed size: left-aligned from the top,
// wrapped at spaces, and cut off at the bottom edge.
void SetLabelCaptionStyle(QLabel* label);

// A font the windows are laid out for. "Times New Roman" and "MS Sans Serif"
// fall back to Liberation Serif and Liberation Sans when they are not installed,
// which keep the same widths so captions still fit.
QFont DesignFont(const QString& family, qreal pointSize, bool bold);

} // namespace toolkit
