#pragma once

// The chart password in memory. A Secret wipes its bytes when it goes, and a
// move wipes the one it leaves; it cannot be copied. The password crosses
// into a plain string only at the store's edge, for a caller that keeps it
// itself and wipes it with WipeSecret.

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

// Overwrites every byte the string holds, its spare room too, in a way the
// compiler keeps, then empties it.
void WipeSecret(std::string& secret) noexcept;

class Secret {
public:
    Secret() = default;
    // Takes the text; what is left in `text` is wiped.
    explicit Secret(std::string&& text) noexcept;
    ~Secret() { WipeSecret(text_); }
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    // Another Secret with the same text, for a second owner that wipes its own.
    Secret copy() const { return Secret(std::string(text_)); }
    std::string_view view() const noexcept { return text_; }
    bool empty() const noexcept { return text_.empty(); }

private:
    std::string text_;
};

// Turns off core dumps and ptrace by others for this process, which holds
// the chart password in memory.
void ProtectProcessSecrets() noexcept;

} // namespace store
