#pragma once

// Which directory is the application directory. It is the program's own
// directory; an installed copy, whose directory holds no chart and is not the
// user's to write, uses the per-user directory instead.

#include <QString>

#include <filesystem>

namespace toolkit {

// Paths to and from Qt's text through UTF-16, so no name is narrowed to a
// code page on the way.
inline QString PathToQString(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}
inline std::filesystem::path PathFromQString(const QString& text) {
    return {text.toStdU16String()};
}

// $XDG_DATA_HOME/brannex, by default ~/.local/share/brannex.
std::filesystem::path PerUserDirectory();

// programDir, unless it holds no file `chartFileName` and this user may not
// write it: then perUserDir.
std::filesystem::path ChooseApplicationDirectory(const std::filesystem::path& programDir,
                                                 const char* chartFileName,
                                                 const std::filesystem::path& perUserDir);

// The file `fileName` in the application directory, or beside the program
// when the application directory has none.
std::filesystem::path FileInApplicationDirectory(const std::filesystem::path& appDir,
                                                 const std::filesystem::path& programDir,
                                                 const char* fileName);

} // namespace toolkit
