#include "appinfo.h"

#include "appdirectory.h"
#include "brannex_version.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstring>
#include <utility>

namespace toolkit {

namespace {
QString chosenDirectory;
}

QString ApplicationDirectory() {
    return chosenDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : chosenDirectory;
}

void SetApplicationDirectory(const std::filesystem::path& dir) {
    chosenDirectory = PathToQString(dir);
}

std::filesystem::path ProgramDirectoryPath() {
    return PathFromQString(QCoreApplication::applicationDirPath());
}

std::filesystem::path ApplicationDirectoryPath() {
    return PathFromQString(ApplicationDirectory());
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
    // Made from the pixels rendered from the SVG icon at build time. An image
    // file would be read through QImageReader, which loads every image format
    // plugin (SVG, JPEG, GIF...) to ask whether it reads the format better
    // than the built-in reader: a tenth of the window's start-up.
    static const QIcon icon = [] {
        QIcon drawn;
        for (const int size : {16, 32, 48, 64, 128}) {
            const QResource raw(QStringLiteral(":/brannex/brannex-%1.argb").arg(size));
            const QByteArray pixels = raw.uncompressedData();
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            if (pixels.size() != image.sizeInBytes())
                continue;
            std::memcpy(image.bits(), pixels.constData(), static_cast<std::size_t>(pixels.size()));
            drawn.addPixmap(QPixmap::fromImage(std::move(image)));
        }
        return drawn;
    }();
    return icon;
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
