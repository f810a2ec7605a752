#pragma once

// The face the windows are drawn in. Their layouts were measured with it; a
// system whose "sans-serif" resolves to another face (on a minimal Debian,
// Liberation Mono) would draw them in that, so the face is asked for by name.

namespace toolkit {

// The family name, as fontconfig knows it; the package depends on the font
// package that provides it.
inline constexpr const char* kWindowFontFamily = "DejaVu Sans";

// Sets the application font to kWindowFontFamily at the size the platform
// gives its default font. Call once, after the QApplication is made.
void UseWindowFont();

} // namespace toolkit
