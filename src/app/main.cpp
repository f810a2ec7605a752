// brannex: the conversion window, on its own.

#include "frmGryDec.h"

#include "appinfo.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(toolkit::ApplicationTitle());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(toolkit::VersionMajor())
                                            .arg(toolkit::VersionMinor())
                                            .arg(toolkit::VersionRevision()));
    QApplication::setWindowIcon(toolkit::ApplicationIcon());
    // The program ends when its last window closes, whichever that is.
    QApplication::setQuitOnLastWindowClosed(true);
    toolkit::ShowSingleWindow<frmGryDec>();
    return QApplication::exec();
}
