#pragma once

// Paths as UTF-8 text, the encoding SQLite, the messages and the JSON output
// use, whatever the platform's own narrow encoding is.

#include <filesystem>
#include <string>
#include <string_view>

namespace store {

inline std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return {std::u8string(text.begin(), text.end())};
}

// The file `fileName` in `directory`, as UTF-8 text.
inline std::string Utf8PathInDirectory(const std::filesystem::path& directory,
                                       std::string_view fileName) {
    return Utf8Path(directory / PathFromUtf8(fileName));
}

} // namespace store
