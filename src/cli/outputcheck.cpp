#include "cli/outputcheck.h"

#include "cli/answers.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace cli {

namespace {

// Standard output for std::cout that keeps the cause of its first failed write.
class CheckedOutput : public std::streambuf {
public:
    CheckedOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int error() const { return error_; }
    bool failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* next = pbase();
        while (next < pptr() && !failed_) {
            const ssize_t n = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed_ = true;
                error_ = n < 0 ? errno : 0;
                break;
            }
            next += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return !failed_;
    }

    std::array<char, 8192> buffer_{};
    bool failed_ = false;
    int error_ = 0;
};

CheckedOutput checkedOutput;
std::streambuf* originalOutput = nullptr;
// What took effect before the output failed, if anything did.
const char* changeDone = nullptr;

void checkOutput() {
    std::cout.flush();
    // The stream outlives this buffer at exit; it gets its own back.
    std::cout.rdbuf(originalOutput);
    errno = 0;
    // What Qt's parser writes for --help and --version goes through stdio.
    const bool stdioWritten = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int stdioError = errno;
    if (!checkedOutput.failed() && stdioWritten)
        return;
    const int error = checkedOutput.failed() ? checkedOutput.error() : stdioError;
    const std::string done = changeDone ? std::string(changeDone) + "; " : std::string();
    if (error != 0)
        std::fprintf(stderr, "gillham: %scannot write to standard output: %s\n", done.c_str(),
                     std::strerror(error));
    else
        std::fprintf(stderr, "gillham: %scannot write to standard output\n", done.c_str());
    std::fflush(stderr);
    std::_Exit(changeDone ? kExitChangedIncompletely : kExitFailure);
}

} // namespace

void TellOutputFailureAfterChange(const char* done) {
    changeDone = done;
}

void CheckOutputAtExit() {
    originalOutput = std::cout.rdbuf(&checkedOutput);
    std::atexit(checkOutput);
}

} // namespace cli
