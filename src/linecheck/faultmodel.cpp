#include "linecheck/faultmodel.h"

namespace linecheck {

using conversion::GillhamCode;
using conversion::kDisplayOrder;
using conversion::Pulse;

namespace {

std::vector<Fault> makeFaults() {
    std::vector<Fault> faults{Fault{}};
    for (const Pulse line : kDisplayOrder) {
        faults.push_back({FaultKind::StuckAt0, line, {}});
        faults.push_back({FaultKind::StuckAt1, line, {}});
    }
    for (std::size_t i = 0; i < kDisplayOrder.size(); ++i)
        for (std::size_t j = i + 1; j < kDisplayOrder.size(); ++j)
            faults.push_back({FaultKind::Swapped, kDisplayOrder[i], kDisplayOrder[j]});
    return faults;
}

} // namespace

const std::vector<Fault>& AllFaults() {
    static const std::vector<Fault> faults = makeFaults();
    return faults;
}

std::string FaultName(const Fault& fault) {
    const std::string line = conversion::PulseName(fault.line);
    switch (fault.kind) {
    case FaultKind::None:
        break;
    case FaultKind::StuckAt0:
        return line + " stuck at 0";
    case FaultKind::StuckAt1:
        return line + " stuck at 1";
    case FaultKind::Swapped:
        return line + " and " + conversion::PulseName(fault.other) + " swapped";
    }
    return "no fault";
}

std::vector<Pulse> FaultLines(const Fault& fault) {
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

GillhamCode ReceivedCode(const Fault& fault, GillhamCode sent) {
    switch (fault.kind) {
    case FaultKind::None:
        break;
    case FaultKind::StuckAt0:
        return sent.with(fault.line, false);
    case FaultKind::StuckAt1:
        return sent.with(fault.line, true);
    case FaultKind::Swapped:
        return sent.with(fault.line, sent[fault.other]).with(fault.other, sent[fault.line]);
    }
    return sent;
}

Reading CodeReading(GillhamCode code) {
    return {ReadingForm::Code, code, {}, 0};
}

Reading SquawkReading(std::string squawk) {
    return {ReadingForm::Squawk, {}, std::move(squawk), 0};
}

Reading AltitudeReading(std::int32_t altitude) {
    return {ReadingForm::Altitude, {}, {}, altitude};
}

Reading NoReply() {
    return {};
}

std::string DescribeReading(const Reading& reading) {
    switch (reading.form) {
    case ReadingForm::Code:
        return "code " + reading.code.text();
    case ReadingForm::Squawk:
        return "squawk " + reading.squawk;
    case ReadingForm::Altitude:
        return std::to_string(reading.altitude) + " ft";
    case ReadingForm::NoReply:
        break;
    }
    return "no reply / invalid";
}

Reading ReadingOf(const conversion::Chart& chart, GillhamCode received, ReadingForm form) {
    switch (form) {
    case ReadingForm::Code:
        return CodeReading(received);
    case ReadingForm::Squawk:
        return SquawkReading(received.squawk());
    case ReadingForm::Altitude:
    case ReadingForm::NoReply:
        break;
    }
    if (const conversion::Chart::Row* row = chart.withCode(received))
        return AltitudeReading(row->altitude);
    return NoReply();
}

std::optional<Reading> PredictReading(const conversion::Chart& chart, const Fault& fault,
                                      std::int32_t setAltitude, ReadingForm form) {
    const conversion::Chart::Row* row = chart.atAltitude(setAltitude);
    if (!row)
        return std::nullopt;
    return ReadingOf(chart, ReceivedCode(fault, row->code), form);
}

} // namespace linecheck
