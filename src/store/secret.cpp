#include "store/secret.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstring>

namespace store {

void WipeSecret(std::string& secret) noexcept {
    // Within its capacity the string never reallocates: the whole buffer,
    // and what a shorter or moved-from value left in it, is overwritten.
    secret.resize(secret.capacity());
    ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

Secret::Secret(std::string&& text) noexcept : text_(std::move(text)) {
    WipeSecret(text);
}

Secret::Secret(Secret&& other) noexcept : text_(std::move(other.text_)) {
    WipeSecret(other.text_);
}

Secret& Secret::operator=(Secret&& other) noexcept {
    if (this != &other) {
        // A string may hand its old buffer to the one it is moved from.
        WipeSecret(text_);
        text_ = std::move(other.text_);
        WipeSecret(other.text_);
    }
    return *this;
}

void ProtectProcessSecrets() noexcept {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit none {};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace store
