#include "gillham/batchio.h"

#include "common/textutil.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <unistd.h>

namespace cli {

namespace {
constexpr std::size_t kBlock = std::size_t{64} * 1024;
}

std::string RefusalLine(std::size_t number, std::string_view line, std::string_view reason) {
    return "gillham: line " + std::to_string(number) + " (" + common::ShownInput(line) +
           "): " + common::EscapeForMessage(reason) + "\n";
}

Flushing FlushingFor(bool lineBuffered) {
    return lineBuffered || isatty(1) ? Flushing::PerLine : Flushing::Buffered;
}

LineReader::LineReader(int fd, LineEnds ends) : fd_(fd), ends_(ends), buffer_(kBlock) {}

bool LineReader::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2); // a line longer than the buffer
    for (;;) {
        const auto got =
            read(fd_, buffer_.data() + end_, static_cast<unsigned>(buffer_.size() - end_));
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        atEnd_ = true;
        return false;
    }
}

const char* LineReader::lineEnd(const char* start, std::size_t length) const {
    if (ends_ == LineEnds::NewLine)
        return static_cast<const char*>(std::memchr(start, '\n', length));
    const char* end =
        std::find_if(start, start + length, [](char c) { return c == '\r' || c == '\n'; });
    return end == start + length ? nullptr : end;
}

bool LineReader::next(std::string_view& line) {
    // The '\n' of a "\r\n" whose '\r' ended the last line.
    if (afterReturn_ && (begin_ < end_ || (!atEnd_ && fill()))) {
        afterReturn_ = false;
        if (buffer_[begin_] == '\n')
            ++begin_;
    }
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const char* ending = lineEnd(start, end_ - begin_);
        std::size_t length = 0;
        if (ending) {
            length = static_cast<std::size_t>(ending - start);
            begin_ += length + 1;
            afterReturn_ = *ending == '\r';
        } else if (atEnd_ || !fill()) {
            if (begin_ == end_)
                return false;
            length = end_ - begin_; // the last line has no ending
            start = buffer_.data() + begin_;
            begin_ = end_;
        } else {
            continue;
        }
        if (ends_ == LineEnds::NewLine && length > 0 && start[length - 1] == '\r')
            --length;
        line = std::string_view(start, length);
        ++number_;
        return true;
    }
}

ResultWriter::ResultWriter(Flushing flushing, int fd) : flushing_(flushing), fd_(fd) {
    buffer_.reserve(kBlock + 1024);
}

ResultWriter::~ResultWriter() {
    flush();
}

void ResultWriter::endResult() {
    if (flushing_ == Flushing::PerLine || buffer_.size() >= kBlock)
        flush();
}

bool ResultWriter::flush() {
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        const auto wrote =
            write(fd_, buffer_.data() + done, static_cast<unsigned>(buffer_.size() - done));
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote < 0 && errno == EINTR)
            continue;
        else {
            failed_ = true;
            error_ = wrote < 0 ? errno : 0;
        }
    }
    buffer_.clear();
    return !failed_;
}

void AppendNumber(std::string& out, long value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when there is none (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF, or cut short).
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the second byte's bounds
    unsigned char high = 0xBF;
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c != '"' && c != '\\' && byte >= 0x20 && byte < 0x80;
    });
    if (plain) {
        out += text;
        out += '"';
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr std::string_view kDigits = "0123456789abcdef";
            out += "\\u00";
            out += kDigits[(byte >> 4) & 0xF];
            out += kDigits[byte & 0xF];
        } else if (byte >= 0x80) {
            const std::size_t length = utf8Length(text.substr(i));
            if (length == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        } else {
            out += c;
        }
        ++i;
    }
    out += '"';
}

std::string_view WithoutComment(std::string_view line) {
    const auto hash = line.find('#');
    if (hash != std::string_view::npos)
        line = line.substr(0, hash);
    return common::Trimmed(line);
}

int ExitCodeOf(BatchEnd end) {
    return end == BatchEnd::Answered ? 0 : 1;
}

BatchOutput::BatchOutput(const BatchOptions& options)
    : json_(options.json), out_(options.flushing, 1), err_(options.flushing, 2) {}

void BatchOutput::refuse(std::size_t number, std::string_view text, const Refusal& refusal) {
    refused_ = true;
    const std::string line = RefusalLine(number, text, refusal.reason);
    err_.append(line);
    err_.endResult();
    if (!json_)
        return;
    // The message as on stderr, without "gillham: " and its '\n'.
    constexpr std::string_view kPrefix = "gillham: ";
    object_.assign(R"({"error":)");
    AppendJsonString(
        object_, std::string_view(line).substr(kPrefix.size(), line.size() - kPrefix.size() - 1));
    object_ += R"(,"line":)";
    AppendNumber(object_, static_cast<long>(number));
    object_ += R"(,"input":)";
    AppendJsonString(object_, text);
    object_ += refusal.keys;
    object_ += "}\n";
    answer(object_);
}

BatchEnd BatchOutput::finish() {
    err_.flush();
    if (!out_.flush()) {
        const int cause = out_.error();
        std::string message = "gillham: cannot write to standard output";
        if (cause != 0)
            message += std::string(": ") + std::strerror(cause);
        err_.append(message + "\n");
        err_.flush();
        return BatchEnd::OutputFailed;
    }
    return refused_ ? BatchEnd::Refused : BatchEnd::Answered;
}

} // namespace cli
