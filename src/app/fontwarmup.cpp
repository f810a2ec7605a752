#include "fontwarmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontWarmUp::FontWarmUp() {
    try {
        // The library loads its configuration and font caches once per
        // process, safely from any thread; the toolkit then finds them loaded.
        worker_ = std::thread([] { (void)FcInit(); });
    } catch (const std::system_error&) {
        // No thread: the toolkit reads the configuration when it needs it.
    }
}

FontWarmUp::~FontWarmUp() {
    if (worker_.joinable())
        worker_.join();
}
