// brannex: the conversion window, on its own.

#include "frmGryDec.h"

#include "appinfo.h"
#include "chartfiles.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The process holds the chart password: no core file, no ptrace by others.
    store::ProtectProcessSecrets();
    QApplication app(argc, argv);
    QApplication::setApplicationName(toolkit::ApplicationTitle());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(toolkit::VersionMajor())
                                            .arg(toolkit::VersionMinor())
                                            .arg(toolkit::VersionRevision()));
    QApplication::setWindowIcon(toolkit::ApplicationIcon());
    // The program ends when its last window closes, whichever that is.
    QApplication::setQuitOnLastWindowClosed(true);
    // Held for the program's life: a password change refuses while it runs.
    const auto presence = store::HoldChartPresence(toolkit::ApplicationDirectoryPath());
    toolkit::ShowSingleWindow<frmGryDec>();
    return QApplication::exec();
}
