#include "gillham/passwordinput.h"

#include "store/secret.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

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

// The terminal as it was before the prompt, for a signal to put back.
termios savedTerminal{};
volatile std::sig_atomic_t terminalSaved = 0;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the terminal back, then ends the way the signal would have: only
// async-signal-safe calls.
void restoreTerminalAndDie(int signal) {
    if (terminalSaved != 0)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t pending;
    ::sigemptyset(&pending);
    ::sigaddset(&pending, signal);
    ::sigprocmask(SIG_UNBLOCK, &pending, nullptr);
    ::raise(signal);
}

// While echo is off, a signal that ends the program gives the terminal back first.
class TerminalGuard {
public:
    explicit TerminalGuard(const termios& saved) {
        savedTerminal = saved;
        terminalSaved = 1;
        struct sigaction restore {};
        restore.sa_handler = restoreTerminalAndDie;
        ::sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            ::sigaction(kEndingSignals[i], &restore, &previous_[i]);
            // A signal ignored on entry (a background job's SIGINT) stays ignored.
            if (previous_[i].sa_handler == SIG_IGN)
                ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        }
    }
    ~TerminalGuard() {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        terminalSaved = 0;
    }
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

private:
    std::array<struct sigaction, kEndingSignals.size()> previous_{};
};

// Prompts on the terminal and reads one line with echo off.
std::string readHidden(const char* prompt) {
    termios saved{};
    std::optional<TerminalGuard> guard;
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
        guard.emplace(saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // Only once echo is off, so nothing typed at the prompt is shown.
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    return readLine();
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
