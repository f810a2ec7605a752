#include "toolkit/appdirectory.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace toolkit {

namespace {

bool userMayWrite(const fs::path& dir) {
#ifdef Q_OS_WIN
    return QFileInfo(PathToQString(dir)).isWritable();
#else
    // access() asks the kernel, which knows the user, the groups and root.
    return ::access(dir.c_str(), W_OK) == 0;
#endif
}

} // namespace

fs::path PerUserDirectory() {
#ifdef Q_OS_WIN
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
#endif
    return PathFromQString(base) / "brannex";
}

fs::path ChooseApplicationDirectory(const fs::path& programDir, const char* chartFileName,
                                    const fs::path& perUserDir) {
    std::error_code ec;
    if (fs::exists(programDir / chartFileName, ec) || userMayWrite(programDir))
        return programDir;
    return perUserDir;
}

fs::path FileInApplicationDirectory(const fs::path& appDir, const fs::path& programDir,
                                    const char* fileName) {
    std::error_code ec;
    fs::path own = appDir / fileName;
    if (fs::exists(own, ec) || !fs::exists(programDir / fileName, ec))
        return own;
    return programDir / fileName;
}

} // namespace toolkit
