#pragma once

// The serial line on Qt Serial Port: a device opened at a format's baud rate,
// 8 data bits, 1 stop bit, no parity, no flow control; messages read as they
// arrive and written at a fixed rate.

#include "serial/serialformat.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSerialPort;

namespace serial {

// How long a reader waits for the next message before it says none came:
// `gillham serial read --timeout` and the Serial Encoder window start here.
inline constexpr double kDefaultTimeoutSeconds = 5.0;

class Port {
public:
    // Raises Error when the device cannot be opened: missing, in use, or
    // without permission (naming the dialout group).
    Port(const std::string& name, int baud);
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    const std::string& name() const { return name_; }
    // For signals (readyRead) where an event loop runs.
    QSerialPort& device() { return *device_; }

    // The bytes that arrive within `waitMs`; empty when none do.
    std::string read(int waitMs);
    // Returns once the bytes have left; raises Error when they cannot.
    void write(const std::string& bytes);

private:
    std::string name_;
    std::unique_ptr<QSerialPort> device_;
};

// Messages of one format (or of any, when `format` is empty) out of a byte
// stream, noise and empty lines dropped.
class MessageReader {
public:
    explicit MessageReader(std::optional<Format> format) : format_(format) {}
    std::vector<Message> feed(std::string_view bytes);

private:
    std::optional<Format> format_;
    LineSplitter lines_;
};

enum class ReadEnd { Count, Stopped, TimedOut };

// Reads messages from `port`, handing each to `onMessage`, until `count`
// have arrived (0: no limit), `stop` is set, or no message came for
// `timeoutMs`.
ReadEnd ReadMessages(Port& port, std::optional<Format> format, long count, int timeoutMs,
                     const std::atomic<bool>& stop,
                     const std::function<void(const Message&)>& onMessage);

// Writes message `i` for i = 0 .. count-1 (count 0: until stopped), one
// every 1/rateHz seconds from the first, each ending with CR. Returns how
// many were sent.
long SendMessages(Port& port, long count, double rateHz, const std::atomic<bool>& stop,
                  const std::function<std::string(long)>& message,
                  const std::function<void(long, const std::string&)>& onSent = {});

} // namespace serial
