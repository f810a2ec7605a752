#include "conversion/resultmessages.h"

#include <array>

namespace conversion {

namespace {

struct ResultText {
    std::uint8_t mode; // the request's mode; a text serves that mode only
    ResultCode code;
    // The window's text, "%1" standing for the result's value; nullptr when
    // the window shows nothing.
    const char* prompt;
    int flags;
    const char* title;
    // The tool's text when the window shows nothing.
    const char* quiet;
};

constexpr std::array<ResultText, 8> kResultTexts = {{
    {kModeAltitudeToCode, ResultCode::NotFound,
     "There is no Gillham Grey Code representing %1 feet", kMessageOk, "Error!", nullptr},
    {kModeAltitudeToCode, ResultCode::NotANumber, nullptr, 0, nullptr, "not a number of feet"},
    {kModeSquawkToAltitude, ResultCode::NotANumber, nullptr, 0, nullptr,
     "squawk must be four octal digits"},
    {kModeSquawkToAltitude, ResultCode::NotOctal,
     "The squawk codes represent Octal Numbers and cannot exceed the value of 7", kMessageOkCancel,
     "Error Invalid Squawk", nullptr},
    {kModeSquawkToAltitude, ResultCode::TooLong, "The squawk code can only consist of 4 digits",
     kMessageOk, "Error value is too great!", nullptr},
    {kModeSquawkToAltitude, ResultCode::NotFound,
     "The selected squawk code %1 does not exist in the Gillham Gray Code scale, please try "
     "again.",
     kMessageOk, "Error Not Found", nullptr},
    {kModeCodeToAltitude, ResultCode::NotFound,
     "The Code selection does not correspond to a known Gillham Gray Code Value", kMessageOk,
     "Error!", nullptr},
    {kModeCodeToAltitude, ResultCode::NotBits, nullptr, 0, nullptr,
     "code must be eleven 0/1 digits in the order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4"},
}};

const ResultText* find(const RequestResult& result) {
    for (const ResultText& text : kResultTexts)
        if (text.code == result.code && text.mode == result.mode)
            return &text;
    return nullptr;
}

std::string withValue(const char* prompt, const std::string& value) {
    std::string text = prompt;
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

std::optional<WindowMessage> WindowMessageFor(const RequestResult& result) {
    const ResultText* text = find(result);
    if (!text || !text->prompt)
        return std::nullopt;
    return WindowMessage{withValue(text->prompt, result.value), text->flags, text->title};
}

std::string ToolTextFor(const RequestResult& result) {
    if (result.code == ResultCode::ChartUnreadable)
        return result.detail;
    const ResultText* text = find(result);
    if (!text)
        return {};
    return text->prompt ? withValue(text->prompt, result.value) : text->quiet;
}

std::string ToolTextFor(ResultCode code, std::uint8_t mode, std::string_view value) {
    RequestResult result;
    result.code = code;
    result.mode = mode;
    result.value = value;
    return ToolTextFor(result);
}

} // namespace conversion
