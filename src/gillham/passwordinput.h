#pragma once

// The new chart password as `password set` reads it: typed twice without
// echo on a terminal, one line from a pipe.

#include <optional>
#include <string>

namespace cli {

// Fills `password`; returns why not when it cannot (the two entries differ).
std::optional<std::string> ReadNewPassword(std::string& password);

} // namespace cli
