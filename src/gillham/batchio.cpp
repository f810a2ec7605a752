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

LineReader::LineReader(int fd) : fd_(fd), buffer_(kBlock) {}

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

bool LineReader::next(std::string_view& line) {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        std::size_t length = 0;
        if (newline) {
            length = static_cast<std::size_t>(newline - start);
            begin_ += length + 1;
        } else if (atEnd_ || !fill()) {
            if (begin_ == end_)
                return false;
            length = end_ - begin_; // the last line has no '\n'
            start = buffer_.data() + begin_;
            begin_ = end_;
        } else {
            continue;
        }
        if (length > 0 && start[length - 1] == '\r')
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

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    });
    if (plain) {
        out += text;
        out += '"';
        return;
    }
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr std::string_view kDigits = "0123456789abcdef";
            out += "\\u00";
            out += kDigits[(c >> 4) & 0xF];
            out += kDigits[c & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string_view WithoutComment(std::string_view line) {
    const auto hash = line.find('#');
    if (hash != std::string_view::npos)
        line = line.substr(0, hash);
    return common::Trimmed(line);
}

} // namespace cli
