#pragma once

// Which directory is the application directory. An installed copy (its
// program file in an install's binary directory) always uses the per-user
// directory, root included, and never reads or writes beside the program; an
// uninstalled copy (the build tree, a copied folder) uses its own directory.

#include <QString>

#include <filesystem>
#include <vector>

namespace common {

// Paths to and from Qt's text through UTF-16, so no name is narrowed to a
// code page on the way.
inline QString PathToQString(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}
inline std::filesystem::path PathFromQString(const QString& text) {
    return {text.toStdU16String()};
}

// The directory of the running program's file, links resolved; the programs
// of a copy lie there side by side. The one rule for it: the application
// directory's choice, the files a copy ships beside its programs and the
// store's list of the program's own files (store::ProgramFilePaths) all ask
// it. Needs the QCoreApplication made. Qt reads /proc/self/exe, and where a
// process has no /proc (run in a chroot) finds the program by its name.
std::filesystem::path ProgramDirectoryPath();

// $XDG_DATA_HOME/brannex, by default ~/.local/share/brannex.
std::filesystem::path PerUserDirectory();

// The binary directories an installed copy runs from: the one of the install
// prefix this build was configured with, /usr/bin and /usr/local/bin.
std::vector<std::filesystem::path> InstalledProgramDirectories();

// Whether programDir, with links resolved, is one of installedDirs.
bool IsInstalledCopy(const std::filesystem::path& programDir,
                     const std::vector<std::filesystem::path>& installedDirs);

// perUserDir for an installed copy. Otherwise programDir, unless it holds no
// file `chartFileName` and this user may not write it: then perUserDir.
std::filesystem::path ChooseApplicationDirectory(
    const std::filesystem::path& programDir, const char* chartFileName,
    const std::filesystem::path& perUserDir,
    const std::vector<std::filesystem::path>& installedDirs = InstalledProgramDirectories());

// Where an install keeps the files it ships beside its programs, such as the
// report definition: <prefix>/share/brannex for programs in <prefix>/bin.
std::filesystem::path SharedFilesDirectory(const std::filesystem::path& programDir);

// The file `fileName` in the application directory; when that has none, the
// one the copy ships: beside an uninstalled program, else in its shared files
// directory. An installed copy never looks beside its program.
std::filesystem::path FileInApplicationDirectory(
    const std::filesystem::path& appDir, const std::filesystem::path& programDir,
    const char* fileName,
    const std::vector<std::filesystem::path>& installedDirs = InstalledProgramDirectories());

} // namespace common
