#include "serial/serialport.h"

#include "serial/serialerror.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QThread>

#include <unistd.h>

#include <cerrno>
#include <cmath>

namespace serial {

namespace {

// The reason a device did not open, in the words a technician acts on.
std::string openFailure(const std::string& name, QSerialPort& device) {
    const std::string start = "cannot open " + name + ": ";
    const QString path = QString::fromStdString(name);
    const QString node = path.startsWith('/') ? path : QStringLiteral("/dev/") + path;
    switch (device.error()) {
    case QSerialPort::DeviceNotFoundError:
        return start + "no such port";
    case QSerialPort::PermissionError:
        if (QFileInfo::exists(node) && ::access(node.toLocal8Bit().constData(), R_OK | W_OK) != 0 &&
            errno == EACCES)
            return start + "permission denied; add your user to the dialout group "
                           "(sudo usermod -aG dialout $USER) and log in again";
        return start + "the port is in use by another program";
    default:
        break;
    }
    if (!QFileInfo::exists(node))
        return start + "no such port";
    return start + device.errorString().toStdString();
}

} // namespace

Port::Port(const std::string& name, int baud) : name_(name), device_(new QSerialPort) {
    if (baud <= 0)
        throw Error("the baud rate must be above 0");
    device_->setPortName(QString::fromStdString(name));
    if (!device_->open(QIODevice::ReadWrite))
        throw Error(openFailure(name, *device_));
    const bool set = device_->setBaudRate(baud) && device_->setDataBits(QSerialPort::Data8) &&
                     device_->setParity(QSerialPort::NoParity) &&
                     device_->setStopBits(QSerialPort::OneStop) &&
                     device_->setFlowControl(QSerialPort::NoFlowControl);
    if (!set)
        throw Error("cannot set " + name + " to " + std::to_string(baud) +
                    " baud 8N1: " + device_->errorString().toStdString());
}

Port::~Port() = default;

std::string Port::read(int waitMs) {
    if (device_->bytesAvailable() == 0 && !device_->waitForReadyRead(waitMs)) {
        if (device_->error() != QSerialPort::NoError &&
            device_->error() != QSerialPort::TimeoutError)
            throw Error("cannot read " + name_ + ": " + device_->errorString().toStdString());
        device_->clearError();
        return {};
    }
    return device_->readAll().toStdString();
}

void Port::write(const std::string& bytes) {
    if (device_->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        throw Error("cannot write " + name_ + ": " + device_->errorString().toStdString());
    while (device_->bytesToWrite() > 0)
        if (!device_->waitForBytesWritten(5000))
            throw Error("cannot write " + name_ + ": " + device_->errorString().toStdString());
}

std::vector<Message> MessageReader::feed(std::string_view bytes) {
    std::vector<Message> messages;
    for (const std::string& line : lines_.feed(bytes))
        messages.push_back(format_ ? ParseMessage(*format_, line) : ParseAnyMessage(line));
    return messages;
}

ReadEnd ReadMessages(Port& port, std::optional<Format> format, long count, int timeoutMs,
                     const std::atomic<bool>& stop,
                     const std::function<void(const Message&)>& onMessage) {
    MessageReader reader(format);
    QElapsedTimer sinceLast;
    sinceLast.start();
    long received = 0;
    // Short waits, so a stop request is seen within a tenth of a second.
    constexpr int kSliceMs = 100;
    while (!stop) {
        for (const Message& message : reader.feed(port.read(kSliceMs))) {
            onMessage(message);
            sinceLast.restart();
            if (count > 0 && ++received >= count)
                return ReadEnd::Count;
        }
        if (sinceLast.elapsed() >= timeoutMs)
            return ReadEnd::TimedOut;
    }
    return ReadEnd::Stopped;
}

long SendMessages(Port& port, long count, double rateHz, const std::atomic<bool>& stop,
                  const std::function<std::string(long)>& message,
                  const std::function<void(long, const std::string&)>& onSent) {
    QElapsedTimer clock;
    clock.start();
    long sent = 0;
    for (; (count == 0 || sent < count) && !stop; ++sent) {
        // Each message has its own time from the first, so delays do not add up.
        const auto due =
            static_cast<qint64>(std::llround(static_cast<double>(sent) * 1000.0 / rateHz));
        while (!stop && clock.elapsed() < due)
            QThread::msleep(
                static_cast<unsigned long>(std::min<qint64>(due - clock.elapsed(), 50)));
        if (stop)
            break;
        const std::string text = message(sent);
        port.write(text + '\r');
        if (onSent)
            onSent(sent, text);
    }
    return sent;
}

} // namespace serial
