#pragma once

#include <stdexcept>
#include <string>

namespace modes {

enum class ErrorKind {
    FieldWrongLength,   // 0/1 digits, but not the field's width
    FieldNotBinary,     // neither 0/1 digits nor 0x hex
    FieldNotHex,        // 0x followed by something other than hex digits
    FieldTooWide,       // a hex value with bits above the field's width
    AltitudeOffGrid,    // outside a form's range or off its step
    SquawkNotOctal,     // not four octal digits
    GillhamInvalid,     // C1 C2 C4 in no 100-ft state
    GillhamBelowChart,  // a Gillham code below -1000 ft
    MessageEmpty,       // nothing left after the framing
    MessageFraming,     // "*" or "@" framing not closed or timestamp short
    MessageNotHex,      // a character that is no hex digit
    MessageWrongLength, // not 14 or 28 hex digits
    FormatUnsupported,  // a downlink format this tool does not decode
    LengthMismatch,     // the format's length is not the message's
    BadCrc,             // DF17/DF18 parity remainder not zero
    CfUnsupported,      // DF18 control field other than 0, 1, 2, 5 or 6
    AddressNotHex,      // an address that is not six hex digits
};

// The one error of the Mode S forms; what() says which check failed.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

} // namespace modes
