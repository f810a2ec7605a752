#include "faultmodel.h"

#include "pulseorder.h"

namespace linecheck {

namespace {

CodeBits lineMask(int line) {
    return static_cast<CodeBits>(1U << kCodePosition[static_cast<std::size_t>(line)]);
}

bool lineState(CodeBits code, int line) {
    return (code & lineMask(line)) != 0;
}

CodeBits withLine(CodeBits code, int line, bool on) {
    return static_cast<CodeBits>(on ? code | lineMask(line) : code & ~lineMask(line));
}

std::vector<Fault> makeFaults() {
    std::vector<Fault> faults{Fault{}};
    for (int line = 0; line < static_cast<int>(kLineCount); ++line) {
        faults.push_back({FaultKind::StuckAt0, line, -1});
        faults.push_back({FaultKind::StuckAt1, line, -1});
    }
    for (int line = 0; line < static_cast<int>(kLineCount); ++line)
        for (int other = line + 1; other < static_cast<int>(kLineCount); ++other)
            faults.push_back({FaultKind::Swapped, line, other});
    return faults;
}

} // namespace

const std::vector<Fault>& AllFaults() {
    static const std::vector<Fault> faults = makeFaults();
    return faults;
}

std::string FaultName(const Fault& fault) {
    auto name = [](int line) { return std::string(kLineNames[static_cast<std::size_t>(line)]); };
    switch (fault.kind) {
    case FaultKind::None:
        break;
    case FaultKind::StuckAt0:
        return name(fault.line) + " stuck at 0";
    case FaultKind::StuckAt1:
        return name(fault.line) + " stuck at 1";
    case FaultKind::Swapped:
        return name(fault.line) + " and " + name(fault.other) + " swapped";
    }
    return "no fault";
}

std::vector<int> FaultLines(const Fault& fault) {
    switch (fault.kind) {
    case FaultKind::None:
        break;
    case FaultKind::StuckAt0:
    case FaultKind::StuckAt1:
        return {fault.line};
    case FaultKind::Swapped:
        return {fault.line, fault.other};
    }
    return {};
}

CodeBits ReceivedCode(const Fault& fault, CodeBits sent) {
    switch (fault.kind) {
    case FaultKind::None:
        break;
    case FaultKind::StuckAt0:
        return withLine(sent, fault.line, false);
    case FaultKind::StuckAt1:
        return withLine(sent, fault.line, true);
    case FaultKind::Swapped:
        return withLine(withLine(sent, fault.line, lineState(sent, fault.other)), fault.other,
                        lineState(sent, fault.line));
    }
    return sent;
}

std::string SquawkOf(CodeBits code) {
    return conversion::SquawkOfCode(CodeString(code));
}

Reading CodeReading(CodeBits code) {
    return {ReadingForm::Code, CodeString(code), 0};
}

Reading SquawkReading(std::string squawk) {
    return {ReadingForm::Squawk, std::move(squawk), 0};
}

Reading AltitudeReading(std::int32_t altitude) {
    return {ReadingForm::Altitude, {}, altitude};
}

Reading NoReply() {
    return {};
}

std::string DescribeReading(const Reading& reading) {
    switch (reading.form) {
    case ReadingForm::Code:
        return "code " + reading.text;
    case ReadingForm::Squawk:
        return "squawk " + reading.text;
    case ReadingForm::Altitude:
        return std::to_string(reading.altitude) + " ft";
    case ReadingForm::NoReply:
        break;
    }
    return "no reply / invalid";
}

Reading ReadingOf(const Chart& chart, CodeBits received, ReadingForm form) {
    switch (form) {
    case ReadingForm::Code:
        return CodeReading(received);
    case ReadingForm::Squawk:
        return SquawkReading(SquawkOf(received));
    case ReadingForm::Altitude:
    case ReadingForm::NoReply:
        break;
    }
    if (const auto altitude = chart.altitudeOf(received))
        return AltitudeReading(*altitude);
    return NoReply();
}

std::optional<Reading> PredictReading(const Chart& chart, const Fault& fault,
                                      std::int32_t setAltitude, ReadingForm form) {
    const auto sent = chart.codeAt(setAltitude);
    if (!sent)
        return std::nullopt;
    return ReadingOf(chart, ReceivedCode(fault, *sent), form);
}

} // namespace linecheck
