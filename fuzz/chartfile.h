#pragma once

// Opening arbitrary bytes as the chart database, as the conversion window
// does at load and on its action button: the connection, the in-use marker
// claim, one conversion request per mode, and the marker's release. Only
// store::Error may come out of the record layer; anything else is a finding.

#include <cstddef>
#include <cstdint>

namespace fuzzchart {

enum class Key {
    None,            // no key: the plain page parser, fast enough to fuzz deeply
    PasswordSetting, // the password setting beside the file, as the window opens it
};

// The password of the settings file beside the fuzzed file, and of the
// encrypted seeds.
inline constexpr const char* kSeedPassword = "fuzzer";

void OpenAsChart(const std::uint8_t* data, std::size_t size, Key key);

} // namespace fuzzchart
