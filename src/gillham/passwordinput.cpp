#include "gillham/passwordinput.h"

#include "store/chartfiles.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace cli {

namespace {

// One line from standard input, read a byte at a time so no copy stays in a buffer.
std::string readLine() {
    constexpr std::size_t kLongest = 256;
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        if (line.size() < kLongest)
            line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    c = 0;
    return line;
}

// Prompts on the terminal and reads one line with echo off.
std::string readHidden(const char* prompt) {
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // Only once echo is off, so nothing typed at the prompt is shown.
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string line = readLine();
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return line;
}

} // namespace

std::optional<std::string> ReadNewPassword(std::string& password) {
    if (!::isatty(STDIN_FILENO)) {
        password = readLine();
        return std::nullopt;
    }
    password = readHidden("new chart password: ");
    std::string again = readHidden("the same password again: ");
    const bool same = again == password;
    store::WipeSecret(again);
    if (!same) {
        store::WipeSecret(password);
        return "the two passwords differ; the password is unchanged";
    }
    return std::nullopt;
}

} // namespace cli
