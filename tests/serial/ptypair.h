#pragma once

// Real pseudo-terminals for the serial tests: a pair whose slave a program
// opens as its serial port while the test talks through the master, and a
// relay that joins two slaves like a null-modem cable, noting the baud rate
// each side set while bytes went through.

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace fixture {

inline int baudOf(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    default:
        return -1;
    }
}

class PtyPair {
public:
    PtyPair() {
        std::array<char, 128> name{};
        if (::openpty(&master_, &slave_, name.data(), nullptr, nullptr) != 0)
            return;
        slaveName_ = QString::fromLocal8Bit(name.data());
        termios raw{};
        ::tcgetattr(slave_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
    }
    ~PtyPair() {
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return master_ >= 0; }
    int master() const { return master_; }
    const QString& slaveName() const { return slaveName_; }
    // The baud rate the slave is set to now (whoever set it).
    int baud() const {
        termios settings{};
        ::tcgetattr(master_, &settings);
        return baudOf(::cfgetospeed(&settings));
    }

    bool write(const QByteArray& bytes) const {
        return ::write(master_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // What arrives on the master within `waitMs`, until `wanted` bytes are in.
    QByteArray read(int waitMs, qsizetype wanted = 1 << 20) const {
        QByteArray bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (bytes.size() < wanted) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, int(std::max<long long>(left, 0))) > 0 && (fd.revents & POLLIN)) {
                std::array<char, 256> buffer{};
                const ssize_t got = ::read(master_, buffer.data(), buffer.size());
                if (got > 0)
                    bytes.append(buffer.data(), got);
                continue;
            }
            if (left <= 0)
                break;
        }
        return bytes;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString slaveName_;
};

// Copies whatever one pair's slave sends to the other pair's slave, both ways,
// and notes the baud rate of each sending side when its first bytes pass.
class PtyRelay {
public:
    PtyRelay(PtyPair& a, PtyPair& b) : a_(a), b_(b), thread_([this] { run(); }) {}
    ~PtyRelay() {
        stop_ = true;
        thread_.join();
    }
    PtyRelay(const PtyRelay&) = delete;
    PtyRelay& operator=(const PtyRelay&) = delete;

    int baudSeenOnA() const { return baudA_; }
    QByteArray fromA() const {
        const std::lock_guard lock(mutex_);
        return fromA_;
    }

private:
    void run() {
        while (!stop_) {
            std::array<pollfd, 2> fds = {{{a_.master(), POLLIN, 0}, {b_.master(), POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            std::array<char, 256> buffer{};
            if (fds[0].revents & POLLIN) {
                const ssize_t got = ::read(a_.master(), buffer.data(), buffer.size());
                if (got > 0) {
                    if (baudA_ == 0)
                        baudA_ = a_.baud();
                    {
                        const std::lock_guard lock(mutex_);
                        fromA_.append(buffer.data(), got);
                    }
                    [[maybe_unused]] auto written =
                        ::write(b_.master(), buffer.data(), size_t(got));
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t got = ::read(b_.master(), buffer.data(), buffer.size());
                if (got > 0) {
                    [[maybe_unused]] auto written =
                        ::write(a_.master(), buffer.data(), size_t(got));
                }
            }
            // A side without its program open reports a hang-up; wait for it.
            if ((fds[0].revents | fds[1].revents) & (POLLHUP | POLLERR))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    PtyPair& a_;
    PtyPair& b_;
    std::atomic<bool> stop_{false};
    std::atomic<int> baudA_{0};
    mutable std::mutex mutex_;
    QByteArray fromA_;
    std::thread thread_;
};

} // namespace fixture
