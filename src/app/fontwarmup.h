#pragma once

// Reads the font configuration on a thread of its own while the application
// and its window are set up: the first text the window lays out would
// otherwise wait for it on the window's thread.

#include <thread>

class FontWarmUp {
public:
    // Starts the read; does nothing when no thread can be had.
    FontWarmUp();
    // Waits for a read still running.
    ~FontWarmUp();

    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread worker_;
};
