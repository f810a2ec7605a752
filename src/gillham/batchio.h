#pragma once

// The one loop of every batch command (a value per line on standard input):
// lines read in large blocks, each without its comment and the blanks around
// it, answered by the command's own handler; results written through one
// buffer that is flushed per line on a terminal or when asked, and otherwise
// when full, as grep and sed do; a refused line told on stderr with its
// number and, under --json, as one object in its place on stdout.

#include "common/textutil.h"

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
// number, and `text` as a JSON string with its quotes (control bytes as
// \u00XX, and each byte that is no part of well-formed UTF-8 as U+FFFD, so
// the line is always valid JSON).
void AppendNumber(std::string& out, long value);
void AppendJsonString(std::string& out, std::string_view text);

// A refused line is named with its text; a line this long is no message or word.
inline constexpr std::size_t kLongestBatchLine = std::size_t{1} << 20;

// A batch line without its comment (from '#') and the blanks around it; a
// line that holds only those holds nothing.
std::string_view WithoutComment(std::string_view line);

// What ends a line: '\n' (one '\r' before it dropped), or for a serial
// encoder's log either '\r' or '\n' ("\r\n" being one ending).
enum class LineEnds { NewLine, ReturnOrNewLine };

class LineReader {
public:
    explicit LineReader(int fd = 0, LineEnds ends = LineEnds::NewLine);
    // The next line, without its ending; false at the end of the input. The
    // text stays valid until the next call.
    bool next(std::string_view& line);
    // The number of the line last read, from 1.
    std::size_t number() const { return number_; }

private:
    bool fill();

    const char* lineEnd(const char* start, std::size_t length) const;

    int fd_;
    LineEnds ends_;
    bool afterReturn_ = false; // the last line ended with '\r'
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

private:
    Flushing flushing_;
    int fd_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

// How a batch command reads and answers its lines.
struct BatchOptions {
    bool json = false;
    Flushing flushing = Flushing::Buffered;
    LineEnds ends = LineEnds::NewLine;
    // A '#' starts a comment; off only where '#' opens a value (a Garmin
    // encoder message).
    bool comments = true;
};

// A line's refusal as the handler tells it: the reason, and under --json
// the keys of the command's own record for a line that was still read
// (",\"key\":value..."), written after "error", "line" and "input".
struct Refusal {
    std::string reason;
    std::string keys;
};

// How a batch ended: every line answered, a line refused, or standard output
// refusing bytes (told once on stderr).
enum class BatchEnd { Answered, Refused, OutputFailed };

// 0 when every line was answered, 1 otherwise.
int ExitCodeOf(BatchEnd end);

// Both outputs of a batch, each through its own buffer.
class BatchOutput {
public:
    explicit BatchOutput(const BatchOptions& options);
    // The line numbered `number` refused: its stderr line, and under --json
    // its object {"error", "line", "input", keys...} on stdout.
    void refuse(std::size_t number, std::string_view text, const Refusal& refusal);
    // One line's result, as written.
    void answer(std::string_view result) {
        out_.append(result);
        out_.endResult();
    }
    bool failed() const { return out_.failed(); }
    // Everything written; a refused write to stdout told on stderr.
    BatchEnd finish();

private:
    bool json_;
    bool refused_ = false;
    ResultWriter out_;
    ResultWriter err_;
    std::string object_;
};

// The line too long to be a value, told as any refusal.
inline constexpr const char* kLongLineReason = "longer than a batch line can be";

// Every line of standard input through `handle`, which is called as
//   bool handle(std::string_view text, std::string& result, Refusal& refusal)
// with the line's text (without its comment and the blanks around it; a
// line left empty is skipped) and fills `result` with the whole answer,
// '\n' included, when it answers the line (true), or `refusal` (false).
template <typename Handler> BatchEnd RunBatch(const BatchOptions& options, Handler&& handle) {
    BatchOutput output(options);
    LineReader in(0, options.ends);
    std::string_view line;
    std::string result;
    Refusal refusal;
    while (in.next(line)) {
        if (line.size() > kLongestBatchLine) {
            output.refuse(in.number(), line, Refusal{kLongLineReason, {}});
            continue;
        }
        const std::string_view text =
            options.comments ? WithoutComment(line) : common::Trimmed(line);
        if (text.empty())
            continue;
        result.clear();
        refusal.keys.clear();
        if (handle(text, result, refusal))
            output.answer(result);
        else
            output.refuse(in.number(), text, refusal);
        if (output.failed())
            break;
    }
    return output.finish();
}

} // namespace cli
