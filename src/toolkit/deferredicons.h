#pragma once

// The style's standard icons (the menu bar's extension arrow, the message
// box symbols, the dialog buttons' pictures), each read from its image files
// only when it is first drawn or measured.
//
// Qt's styles build those icons from files when a widget is made: a menu
// bar's constructor asks for its extension arrow whether or not it is ever
// shown. Reading an image file loads every image format plugin (SVG, JPEG,
// GIF...) to ask which reads it best: about a tenth of the conversion
// window's start-up, for an arrow that shows only in a window too narrow for
// its menus. The icons drawn are the style's own, pixel for pixel.

#include <QProxyStyle>

namespace toolkit {

class DeferredIconStyle : public QProxyStyle {
public:
    // Wraps the application's default style.
    DeferredIconStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};

// Makes the application's style defer its standard icons; call once, after
// the QApplication is made and before the first window.
void DeferStandardIcons();

} // namespace toolkit
