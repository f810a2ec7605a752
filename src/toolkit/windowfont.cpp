#include "toolkit/windowfont.h"

#include <QApplication>
#include <QFont>

namespace toolkit {

void UseWindowFont() {
    QFont font = QApplication::font();
    font.setFamily(QString::fromLatin1(kWindowFontFamily));
    QApplication::setFont(font);
}

} // namespace toolkit
