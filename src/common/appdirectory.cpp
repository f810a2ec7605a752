#include "common/appdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace common {

namespace {

bool userMayWrite(const fs::path& dir) {
#ifdef Q_OS_WIN
    return QFileInfo(PathToQString(dir)).isWritable();
#else
    // access() asks the kernel, which knows the user, the groups and root.
    return ::access(dir.c_str(), W_OK) == 0;
#endif
}

// The path with every link and "..", as far as it exists, resolved; a path that
// cannot be resolved stays as it is, so it matches only itself.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path out = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : out;
}

} // namespace

fs::path ProgramDirectoryPath() {
    return PathFromQString(QCoreApplication::applicationDirPath());
}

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

std::vector<fs::path> InstalledProgramDirectories() {
    return {fs::path(BRANNEX_INSTALL_BINDIR), fs::path("/usr/bin"), fs::path("/usr/local/bin")};
}

bool IsInstalledCopy(const fs::path& programDir, const std::vector<fs::path>& installedDirs) {
    const fs::path program = resolved(programDir);
    for (const fs::path& dir : installedDirs)
        if (program == resolved(dir))
            return true;
    return false;
}

fs::path ChooseApplicationDirectory(const fs::path& programDir, const char* chartFileName,
                                    const fs::path& perUserDir,
                                    const std::vector<fs::path>& installedDirs) {
    if (IsInstalledCopy(programDir, installedDirs))
        return perUserDir;
    std::error_code ec;
    if (fs::exists(programDir / chartFileName, ec) || userMayWrite(programDir))
        return programDir;
    return perUserDir;
}

fs::path SharedFilesDirectory(const fs::path& programDir) {
    return (programDir / ".." / "share" / "brannex").lexically_normal();
}

fs::path FileInApplicationDirectory(const fs::path& appDir, const fs::path& programDir,
                                    const char* fileName,
                                    const std::vector<fs::path>& installedDirs) {
    std::error_code ec;
    fs::path own = appDir / fileName;
    if (fs::exists(own, ec))
        return own;
    std::vector<fs::path> shipped;
    if (!IsInstalledCopy(programDir, installedDirs))
        shipped.push_back(programDir / fileName);
    shipped.push_back(SharedFilesDirectory(programDir) / fileName);
    for (const fs::path& file : shipped)
        if (fs::exists(file, ec))
            return file;
    // Nowhere: the application directory's is named, for the error to say.
    return own;
}

} // namespace common
