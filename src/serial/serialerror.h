#pragma once

// The one error of the serial layer: a value no format can carry, or a port
// that cannot be opened, read or written. what() is the sentence to show.

#include <stdexcept>
#include <string>

namespace serial {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace serial
