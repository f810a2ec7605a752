#include "toolkit/appinfo.h"

#include "brannex_version.h"
#include "common/appdirectory.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace toolkit {

namespace {
QString chosenDirectory;
}

QString ApplicationDirectory() {
    return chosenDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : chosenDirectory;
}

void SetApplicationDirectory(const std::filesystem::path& dir) {
    chosenDirectory = common::PathToQString(dir);
}

std::filesystem::path ApplicationDirectoryPath() {
    return common::PathFromQString(ApplicationDirectory());
}

QString ApplicationTitle() {
    return QString::fromUtf8(brannex::kApplicationTitle);
}
int VersionMajor() {
    return brannex::kVersionMajor;
}
int VersionMinor() {
    return brannex::kVersionMinor;
}
// The revision is the fourth number of the file version.
int VersionRevision() {
    return brannex::kVersionRevision;
}

QIcon ApplicationIcon() {
    return QIcon(QStringLiteral(":/brannex/brannex.svg"));
}

namespace {
MousePointer currentPointer = MousePointer::Default;
}

void SetMousePointer(MousePointer pointer) {
    if (pointer == currentPointer)
        return;
    if (pointer == MousePointer::Hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    currentPointer = pointer;
}

MousePointer CurrentMousePointer() {
    return currentPointer;
}

} // namespace toolkit
