#pragma once

// The line reading and result writing of a batch command (a value per line
// on standard input): lines read in large blocks, results written through
// one buffer that is flushed per line on a terminal or when asked, and
// otherwise when full, as grep and sed do.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Flushing { Buffered, PerLine };

// The tool's error line, with its '\n', for input line `number` of a batch:
// the line quoted as common::ShownInput shows it, the reason escaped.
std::string RefusalLine(std::size_t number, std::string_view line, std::string_view reason);

// Per line when `lineBuffered` was asked for or standard output is a terminal.
Flushing FlushingFor(bool lineBuffered);

// For result lines built by hand, without a JSON object per line: a whole
// number, and `text` as a JSON string with its quotes.
void AppendNumber(std::string& out, long value);
void AppendJsonString(std::string& out, std::string_view text);

// A refused line is named with its text; a line this long is no message or word.
inline constexpr std::size_t kLongestBatchLine = std::size_t{1} << 20;

// A batch line without its comment (from '#') and the blanks around it; a
// line that holds only those holds nothing.
std::string_view WithoutComment(std::string_view line);

class LineReader {
public:
    explicit LineReader(int fd = 0);
    // The next line, without its '\n' and one '\r' before it; false at the
    // end of the input. The text stays valid until the next call.
    bool next(std::string_view& line);
    // The number of the line last read, from 1.
    std::size_t number() const { return number_; }

private:
    bool fill();

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::size_t number_ = 0;
};

class ResultWriter {
public:
    explicit ResultWriter(Flushing flushing, int fd = 1);
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    void append(std::string_view text) { buffer_.append(text); }
    // Ends one result: written now when flushing per line, else once the
    // buffer is full.
    void endResult();
    // Writes what is buffered; false once the output has refused bytes.
    bool flush();
    bool failed() const { return failed_; }
    // The cause of the refused write (errno), 0 when none was given.
    int error() const { return error_; }
    Flushing flushing() const { return flushing_; }

private:
    Flushing flushing_;
    int fd_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace cli
