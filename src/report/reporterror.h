#pragma once

#include <stdexcept>

namespace report {

// Raised for any report that cannot be read, bound or rendered.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace report
