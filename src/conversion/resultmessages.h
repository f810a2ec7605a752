#pragma once

// The words for each request result, in one table: the conversion window's
// message (text, flags, title) where it shows one, and the line the
// command-line tool writes to stderr, which is the window's text or, for a
// result the window keeps quiet about, a short reason of its own.

#include "conversion/conversionrequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace conversion {

inline constexpr int kMessageOk = 64;       // information icon, OK
inline constexpr int kMessageOkCancel = 65; // information icon, OK and Cancel

struct WindowMessage {
    std::string prompt;
    int flags = kMessageOk;
    std::string title;
    friend bool operator==(const WindowMessage&, const WindowMessage&) = default;
};

// The window's message for a result; nothing for one it keeps quiet about.
std::optional<WindowMessage> WindowMessageFor(const RequestResult& result);

// What the tool says of a result that gave no conversion.
std::string ToolTextFor(const RequestResult& result);
// The same for a result that is its code, mode and entry alone, as a check
// outside the request finds it.
std::string ToolTextFor(ResultCode code, std::uint8_t mode, std::string_view value = {});

} // namespace conversion
