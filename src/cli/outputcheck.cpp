#include "outputcheck.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace cli {

namespace {

void checkOutput() {
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout) && std::cout.good())
        return;
    // An earlier failed write leaves the stream in error with its cause gone.
    if (error != 0)
        std::fprintf(stderr, "gillham: cannot write to standard output: %s\n",
                     std::strerror(error));
    else
        std::fputs("gillham: cannot write to standard output\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void CheckOutputAtExit() {
    std::atexit(checkOutput);
}

} // namespace cli
