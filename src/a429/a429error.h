#pragma once

#include <stdexcept>
#include <string>

namespace a429 {

enum class ErrorKind {
    WordEmpty,          // nothing but blanks
    WordNotHex,         // "0x" followed by something other than eight hex digits
    WordNotBinary,      // neither 32 0/1 digits nor a hex or field form
    FieldsMalformed,    // the LABEL:SDI:DATA:SSM:P form with a part missing or wrong
    LabelNotOctal,      // a label that is not three octal digits from 000 to 377
    SdiOutOfRange,      // an SDI other than 0 to 3
    SsmUnknown,         // an SSM name other than normal, test, ncd or warning
    LabelNotAltitude,   // encoding or reading an altitude from a label other than 203 or 204
    AltitudeOutOfRange, // beyond -131072 to 131071 ft
    BadParity,          // an even number of 1 bits in the word
    SsmNotNormal,       // the word's SSM is not normal operation
};

// The one error of the ARINC 429 words; what() says which check failed.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

} // namespace a429
