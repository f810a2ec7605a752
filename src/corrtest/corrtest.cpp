#include "corrtest/corrtest.h"

#include "common/textutil.h"
#include "conversion/entrytext.h"
#include "corrtest/sections.h"
#include "linecheck/faultmodel.h"
#include "linecheck/readingforms.h"
#include "modes/confirmedaddresses.h"
#include "modes/modeserror.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <limits>
#include <map>

namespace corrtest {

namespace {

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

[[noreturn]] void refuse(const std::string& message) {
    throw Error(ErrorKind::ReadingRefused, message);
}

// What the decoder of the reading's form finds in it; raises forms::Refused.
linecheck::forms::FormReading decodeForm(const conversion::Chart& chart, const Reading& reading) {
    namespace forms = linecheck::forms;
    const std::string_view text = common::Trimmed(reading.text);
    switch (reading.form) {
    case ReadingForm::Altitude:
        return forms::Readout(chart, text);
    case ReadingForm::Squawk:
        return forms::Squawk(chart, text);
    case ReadingForm::Code:
        return forms::Code(chart, text);
    case ReadingForm::Pulses:
        return forms::Pulses(chart, text);
    case ReadingForm::ModeS:
        return forms::ModeSMessage(text);
    case ReadingForm::Serial:
        return forms::SerialLine(chart, reading.text, reading.serialFormat);
    }
    refuse("unknown reading form");
}

// "-1000 to 126700 ft": the altitudes a test's points may lie at.
std::string testRange() {
    return std::to_string(conversion::kChartBottom) + " to " +
           std::to_string(conversion::kTopOfCode) + " ft";
}

// The widest step there is: from the bottom of the test's range to its top.
constexpr std::int32_t kLargestStep = conversion::kTopOfCode - conversion::kChartBottom;

bool withinTestRange(std::int64_t feet) {
    return feet >= conversion::kChartBottom && feet <= conversion::kTopOfCode;
}

// The words for a value outside the test's range: "the set altitude
// 2147483647 ft lies outside the test's range, -1000 to 126700 ft".
std::string outsideTestRange(const char* what, std::int64_t feet) {
    return std::string("the ") + what + " " + std::to_string(feet) +
           " ft lies outside the test's range, " + testRange();
}

// Every text field of a record: not empty, and nothing in it that shows no
// glyph (a control character, or a format character such as U+202E, which
// turns the text after it around), for a record must read as it was typed.
void requireText(const std::string& value, const char* name) {
    if (common::Trimmed(value).empty())
        throw Error(ErrorKind::HeaderIncomplete, std::string("the test needs the ") + name);
    if (const auto hidden = common::FirstHiddenCharacter(value))
        throw Error(ErrorKind::HeaderIncomplete,
                    std::string("the ") + name + " holds " + common::CodePointName(*hidden) +
                        ", a control or invisible formatting character, which a record "
                        "cannot keep");
}

// The ground (the field elevation: any whole foot), the maximum and the step
// on the 100-ft grid, all within the test's range.
void checkPlanAltitudes(std::int32_t ground, std::int32_t maximum, std::int32_t step,
                        const char* groundName) {
    if (ground < conversion::kChartBottom || maximum > conversion::kTopOfCode || maximum <= ground)
        throw Error(ErrorKind::HeaderIncomplete,
                    std::string("the maximum altitude must lie above ") + groundName + ", within " +
                        testRange());
    if (maximum % 100 != 0)
        throw Error(ErrorKind::HeaderIncomplete,
                    "the maximum altitude must be a multiple of 100 ft, such as 14000");
    if (step < 100)
        throw Error(ErrorKind::HeaderIncomplete, "the step between points must be 100 ft or more");
    if (step % 100 != 0 || step > kLargestStep)
        throw Error(ErrorKind::HeaderIncomplete,
                    "the step between points must be a multiple of 100 ft up to " +
                        std::to_string(kLargestStep) + " ft");
}

// `value` rounded down to a multiple of `step` (step > 0), below zero too.
std::int32_t multipleBelow(std::int32_t value, std::int32_t step) {
    const std::int32_t quotient = value / step - (value % step < 0 ? 1 : 0);
    return quotient * step;
}

void requireCalibrated(const TestSet& set, const char* name, const Date& testDate) {
    if (set.calibrationDue < testDate)
        throw Error(ErrorKind::TestSetOutOfCalibration,
                    std::string("the ") + name + " " + set.model + " serial " + set.serial +
                        " was due for calibration on " + DateText(set.calibrationDue) +
                        ", before the test date " + DateText(testDate) +
                        "; a test set past its calibration date cannot be used");
}

// The 100-ft value an encoder sends at `feet`: it changes midway between two values.
std::int32_t encoderValue(std::int32_t feet) {
    return static_cast<std::int32_t>(conversion::NearestHundred(feet));
}

// Midway between two 100-ft values, where the encoder's value changes.
bool atCodeTransition(std::int32_t feet) {
    return feet % 100 == 50 || feet % 100 == -50;
}

std::optional<conversion::GillhamCode> codeAt(const conversion::Chart& chart, std::int32_t feet) {
    const auto reading = linecheck::PredictReading(chart, linecheck::Fault{}, encoderValue(feet),
                                                   linecheck::ReadingForm::Code);
    if (!reading)
        return std::nullopt;
    return reading->code;
}

// Bit 2i + s: line i of the code order seen in state s.
std::uint32_t statesOf(conversion::GillhamCode code) {
    std::uint32_t states = 0;
    for (std::size_t i = 0; i < conversion::kPulseCount; ++i)
        states |= 1U << (2 * i + (code[conversion::kCodeOrder[i]] ? 1 : 0));
    return states;
}

// Escapes the separators of the canonical text, so no field can pass for two.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '\n' || c == '=')
            out += '\\';
        out += c == '\n' ? 'n' : c;
    }
    return out;
}

} // namespace

Date ParseDate(std::string_view text) {
    text = common::Trimmed(text);
    const auto bad = [&] {
        return Error(ErrorKind::BadDate,
                     "'" + std::string(text) + "' is no calendar date written YYYY-MM-DD");
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        throw bad();
    Date date;
    const auto number = [&](std::size_t from, std::size_t length, int& value) {
        const char* first = text.data() + from;
        const auto [end, ec] = std::from_chars(first, first + length, value);
        return ec == std::errc() && end == first + length && first[0] != '-' && first[0] != '+';
    };
    if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day) ||
        date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month))
        throw bad();
    return date;
}

std::string DateText(const Date& date) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
    return text.data();
}

Date NextDueDate(const Date& tested) {
    const int months = tested.year * 12 + (tested.month - 1) + kIntervalMonths;
    Date due{months / 12, months % 12 + 1, 0};
    due.day = daysInMonth(due.year, due.month);
    return due;
}

std::string CertificateKindsText() {
    std::string text;
    for (std::size_t i = 0; i < kCertificateKinds.size(); ++i)
        text += std::string(i == 0                              ? ""
                            : i + 1 == kCertificateKinds.size() ? " or "
                                                                : ", ") +
                kCertificateKinds[i];
    return text;
}

std::string AddressText(std::uint32_t address) {
    return modes::AddressText(address);
}

std::uint32_t ReadAddress(std::string_view text) {
    try {
        return modes::ParseAddress(text);
    } catch (const modes::Error& e) {
        throw Error(ErrorKind::HeaderIncomplete, std::string("the transponder's Mode S address: ") +
                                                     e.what() + ", such as 4840D6");
    }
}

void CheckHeader(const TestHeader& header) {
    requireText(header.aircraft.registration, "aircraft's registration");
    requireText(header.aircraft.makeModel, "aircraft's make and model");
    requireText(header.aircraft.serial, "aircraft's serial number");
    const std::array<std::pair<const Equipment*, const char*>, 3> equipment = {
        {{&header.transponder, "transponder"},
         {&header.encoder, "encoder"},
         {&header.altimeter, "altimeter"}}};
    for (const auto& [item, name] : equipment) {
        requireText(item->make, (std::string(name) + "'s make").c_str());
        requireText(item->model, (std::string(name) + "'s model").c_str());
        requireText(item->serial, (std::string(name) + "'s serial number").c_str());
    }
    const std::array<std::pair<const TestSet*, const char*>, 2> sets = {
        {{&header.pitotStaticSet, "pitot-static test set"},
         {&header.transponderSet, "transponder test set"}}};
    for (const auto& [set, name] : sets) {
        requireText(set->model, (std::string(name) + "'s model").c_str());
        requireText(set->serial, (std::string(name) + "'s serial number").c_str());
        ParseDate(DateText(set->calibrationDue));
    }
    requireText(header.technician, "technician's name");
    requireText(header.certificate, "technician's certificate number");
    if (std::find(kCertificateKinds.begin(), kCertificateKinds.end(), header.certificateKind) ==
        kCertificateKinds.end()) {
        requireText(header.certificateKind, "technician's certificate kind");
        throw Error(ErrorKind::HeaderIncomplete,
                    "the technician's certificate kind '" +
                        common::EscapeForMessage(header.certificateKind) + "' is none of " +
                        CertificateKindsText());
    }
    requireText(header.station.name, "repair station's name");
    requireText(header.station.certificate, "repair station's certificate number");
    requireText(header.station.rating, "repair station's rating");
    if (header.modesAddress && *header.modesAddress > 0xFFFFFF)
        throw Error(ErrorKind::HeaderIncomplete,
                    "the transponder's Mode S address must be 24 bits, six hex digits");
    ParseDate(DateText(header.testDate));
    checkPlanAltitudes(header.fieldElevation, header.maximumAltitude, header.step,
                       "the field elevation");
    for (const auto& [set, name] : sets)
        requireCalibrated(*set, name, header.testDate);
}

const char* FormName(ReadingForm form) {
    switch (form) {
    case ReadingForm::Altitude:
        return "altitude";
    case ReadingForm::Squawk:
        return "squawk";
    case ReadingForm::Code:
        return "code";
    case ReadingForm::Pulses:
        return "pulses";
    case ReadingForm::ModeS:
        return "modes";
    case ReadingForm::Serial:
        return "serial";
    }
    return "altitude";
}

ReadingForm FormNamed(std::string_view name) {
    for (const ReadingForm form : kReadingForms)
        if (name == FormName(form))
            return form;
    std::string forms;
    for (std::size_t i = 0; i < kReadingForms.size(); ++i)
        forms += std::string(i == 0                          ? ""
                             : i + 1 == kReadingForms.size() ? " or "
                                                             : ", ") +
                 FormName(kReadingForms[i]);
    throw Error(ErrorKind::UnknownForm,
                "unknown reading form '" + std::string(name) + "' (" + forms + ")");
}

bool ReadsChart(ReadingForm form) {
    return form != ReadingForm::Altitude && form != ReadingForm::ModeS;
}

std::int32_t DecodeReading(const conversion::Chart& chart, const Reading& reading) {
    return DecodeReadingAndAddress(chart, reading).altitude;
}

DecodedReading DecodeReadingAndAddress(const conversion::Chart& chart, const Reading& reading) {
    linecheck::forms::FormReading found;
    try {
        found = decodeForm(chart, reading);
    } catch (const linecheck::forms::Refused& e) {
        refuse(e.what());
    }
    if (!found.altitude)
        refuse(found.noAltitude);
    if (reading.form == ReadingForm::Altitude &&
        (*found.altitude < conversion::kChartBottom || *found.altitude > conversion::kTopOfCode))
        refuse("the altitude readout must be a whole number of feet from " +
               std::to_string(conversion::kChartBottom) + " to " +
               std::to_string(conversion::kTopOfCode) + ", such as 23000 or -500");
    return {*found.altitude, found.address};
}

std::optional<AircraftAddress> ExpectedAddress(const TestHeader& header,
                                               const std::vector<Point>& points) {
    if (header.modesAddress)
        return AircraftAddress{*header.modesAddress, true, 0};
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].address)
            return AircraftAddress{*points[i].address, false, i};
    return std::nullopt;
}

void CheckReplyAddress(const std::optional<AircraftAddress>& expected,
                       const std::optional<std::uint32_t>& address) {
    if (!expected || !address || *address == expected->address)
        return;
    refuse("the reply is from " + AddressText(*address) + ", not the aircraft's " +
           AddressText(expected->address) +
           (expected->given ? " that the description gives"
                            : ", the address of the test's first Mode S reading") +
           "; another transponder may be answering the test set");
}

std::string AddressLine(const std::optional<AircraftAddress>& expected) {
    if (!expected)
        return "Mode S address: none given and no Mode S reading";
    return "Mode S address " + AddressText(expected->address) +
           (expected->given ? std::string(" (given in the description)")
                            : " (from point " + std::to_string(expected->point + 1) +
                                  ", the first Mode S reading)");
}

void CheckPointAltitudes(std::int32_t setAltitude, std::int32_t altimeter) {
    if (!withinTestRange(setAltitude))
        throw Error(ErrorKind::BadPoint, outsideTestRange("set altitude", setAltitude));
    if (!withinTestRange(altimeter))
        throw Error(ErrorKind::BadPoint, outsideTestRange("altimeter indication", altimeter));
}

Point MakePoint(std::int32_t setAltitude, std::int32_t altimeter, Reading reading,
                std::int32_t decoded) {
    CheckPointAltitudes(setAltitude, altimeter);
    Point point;
    point.setAltitude = setAltitude;
    point.altimeter = altimeter;
    point.reading = std::move(reading);
    point.decoded = decoded;
    // In 64 bits: no decoded value, however far off, wraps round to a small one.
    const std::int64_t difference = std::int64_t{decoded} - altimeter;
    point.difference = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    point.within = difference >= -kTolerance && difference <= kTolerance;
    return point;
}

std::int32_t Nominal(const Transition& transition) {
    return transition.from + 50;
}

void CheckTransition(const Transition& transition) {
    if (transition.from % 100 != 0 || transition.from < conversion::kChartBottom ||
        transition.from >= conversion::kTopOfCode)
        throw Error(ErrorKind::BadTransition,
                    "a transition starts at a 100-ft value from " +
                        std::to_string(conversion::kChartBottom) + " to " +
                        std::to_string(conversion::kTopOfCode - 100) + " ft");
    if (!transition.climbing && !transition.descending)
        throw Error(ErrorKind::BadTransition,
                    "a transition needs the climbing or the descending indication");
    for (const auto& [at, name] : {std::pair{&transition.climbing, "climbing indication"},
                                   std::pair{&transition.descending, "descending indication"}})
        if (*at && !withinTestRange(**at))
            throw Error(ErrorKind::BadTransition, outsideTestRange(name, **at));
}

const char* ResultName(Result result) {
    return result == Result::Pass ? "PASS" : "FAIL";
}

std::optional<Date> NextDue(const Date& tested, const std::optional<Result>& result) {
    if (result != Result::Pass)
        return std::nullopt;
    return NextDueDate(tested);
}

std::string DueWords(const Date& tested, const std::optional<Result>& result) {
    if (const auto due = NextDue(tested, result))
        return "next due " + DateText(*due);
    return std::string("no next due date (") + (result ? ResultName(*result) : "not finished") +
           ")";
}

Result OverallResult(const std::vector<Point>& points, const std::vector<Refusal>& refusals) {
    const bool allWithin =
        std::all_of(points.begin(), points.end(), [](const Point& p) { return p.within; });
    return !points.empty() && allWithin && refusals.empty() ? Result::Pass : Result::Fail;
}

HandOver LineCheckHandOver(const conversion::Chart& chart, const std::vector<Point>& points) {
    using linecheck::forms::GillhamLines;
    HandOver handOver;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const std::string at = " at " + std::to_string(p.setAltitude) + " ft";
        const auto leaveOut = [&](std::string why) {
            handOver.leftOut.push_back({i, std::move(why)});
        };
        const std::int32_t set = encoderValue(p.setAltitude);
        if (!chart.atAltitude(set)) {
            leaveOut("the set altitude " + std::to_string(p.setAltitude) +
                     " ft is on no chart row");
            continue;
        }
        linecheck::forms::FormReading found;
        try {
            found = decodeForm(chart, p.reading);
        } catch (const linecheck::forms::Refused& e) {
            leaveOut("the reading" + at + " is refused: " + e.what());
            continue;
        }
        switch (found.lines) {
        case GillhamLines::Pulses:
            // A squawk with D1 set spells no pulses; the line check takes it as typed.
            handOver.observations.push_back(
                {set, found.pulses ? linecheck::CodeReading(*found.pulses)
                                   : linecheck::SquawkReading(
                                         std::string(common::Trimmed(p.reading.text)))});
            break;
        case GillhamLines::Shown:
            handOver.observations.push_back({set, linecheck::AltitudeReading(*found.altitude)});
            break;
        case GillhamLines::OffChart:
            leaveOut("the readout " + std::to_string(*found.altitude) + " ft" + at +
                     ", on no chart row, carries no Gillham lines");
            break;
        case GillhamLines::Feet25:
            leaveOut("the 25-ft Mode S reply" + at + " carries no Gillham lines");
            break;
        case GillhamLines::Metric:
            leaveOut("the metric Mode S reply" + at + " carries no Gillham lines");
            break;
        case GillhamLines::Serial:
            leaveOut("the serial line" + at + " carries no Gillham lines");
            break;
        }
    }
    return handOver;
}

std::string LeftOutSummary(const std::vector<std::string>& why) {
    if (why.empty())
        return {};
    std::string summary =
        std::to_string(why.size()) + (why.size() == 1 ? " reading" : " readings") + " left out:";
    for (std::size_t i = 0; i < why.size(); ++i)
        summary += (i == 0 ? " " : "; ") + why[i];
    return summary + ".";
}

std::string LeftOutSummary(const HandOver& handOver) {
    std::vector<std::string> why;
    for (const LeftOutReading& left : handOver.leftOut)
        why.push_back(left.why);
    return LeftOutSummary(why);
}

Plan ProposePoints(const conversion::Chart& chart, std::int32_t ground, std::int32_t maximum,
                   std::int32_t step) {
    checkPlanAltitudes(ground, maximum, step, "the ground");

    // The steps are multiples of the step, so on the 100-ft grid wherever the ground is.
    Plan plan;
    plan.points.push_back({ground, false});
    for (std::int32_t a = multipleBelow(ground, step) + step; a < maximum; a += step)
        plan.points.push_back({a, false});
    plan.points.push_back({maximum, false});

    // A point at an exact code transition (a field at 650 ft, midway between
    // 600 and 700) may show either code on a real encoder: the plan takes no
    // line state from it, and proposes one clear of the transition instead.
    std::uint32_t seen = 0;
    for (const PlannedPoint& p : plan.points)
        if (!atCodeTransition(p.altitude))
            if (const auto code = codeAt(chart, p.altitude))
                seen |= statesOf(*code);

    // Every 100-ft value within the range, with the line states it adds.
    std::uint32_t reachable = seen;
    std::vector<std::pair<std::int32_t, std::uint32_t>> candidates;
    const std::int32_t first =
        encoderValue(ground) < ground ? encoderValue(ground) + 100 : encoderValue(ground);
    for (std::int32_t a = first; a <= maximum; a += 100)
        if (const auto code = codeAt(chart, a)) {
            reachable |= statesOf(*code);
            candidates.emplace_back(a, statesOf(*code));
        }
    for (std::size_t i = 0; i < conversion::kPulseCount; ++i)
        if ((reachable >> (2 * i) & 3U) != 3U)
            plan.steadyLines.push_back(conversion::kCodeOrder[i]);
    std::sort(plan.steadyLines.begin(), plan.steadyLines.end(),
              [](conversion::Pulse a, conversion::Pulse b) {
                  const auto at = [](conversion::Pulse p) {
                      return std::find(conversion::kDisplayOrder.begin(),
                                       conversion::kDisplayOrder.end(), p) -
                             conversion::kDisplayOrder.begin();
                  };
                  return at(a) < at(b);
              });
    const std::uint32_t wanted = reachable & ~seen;

    // Breadth first over the states still wanted: the first plan to reach
    // all of them has the fewest extra points, the lowest altitudes first.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::int32_t>> cameFrom;
    std::deque<std::uint32_t> queue{0};
    cameFrom[0] = {0, 0};
    while (!queue.empty() && !cameFrom.count(wanted)) {
        const std::uint32_t state = queue.front();
        queue.pop_front();
        for (const auto& [altitude, states] : candidates) {
            const std::uint32_t next = state | (states & wanted);
            if (cameFrom.emplace(next, std::make_pair(state, altitude)).second)
                queue.push_back(next);
        }
    }
    for (std::uint32_t state = wanted; state != 0; state = cameFrom[state].first)
        plan.points.push_back({cameFrom[state].second, true});
    std::sort(plan.points.begin(), plan.points.end(),
              [](const PlannedPoint& a, const PlannedPoint& b) { return a.altitude < b.altitude; });
    return plan;
}

std::string CanonicalText(const TestRecord& record) {
    std::string text;
    const auto field = [&](const std::string& name, const std::string& value) {
        text += name + '=' + escaped(value) + '\n';
    };
    const auto number = [&](const std::string& name, std::int64_t value) {
        field(name, std::to_string(value));
    };
    const TestHeader& h = record.header;
    number("id", record.id);
    field("registration", h.aircraft.registration);
    field("aircraft.makeModel", h.aircraft.makeModel);
    field("aircraft.serial", h.aircraft.serial);
    for (const auto& [item, name] : {std::pair{&h.transponder, "transponder"},
                                     {&h.encoder, "encoder"},
                                     {&h.altimeter, "altimeter"}}) {
        field(std::string(name) + ".make", item->make);
        field(std::string(name) + ".model", item->model);
        field(std::string(name) + ".serial", item->serial);
    }
    for (const auto& [set, name] :
         {std::pair{&h.pitotStaticSet, "pitotStaticSet"}, {&h.transponderSet, "transponderSet"}}) {
        field(std::string(name) + ".model", set->model);
        field(std::string(name) + ".serial", set->serial);
        field(std::string(name) + ".calibrationDue", DateText(set->calibrationDue));
    }
    number("maximumAltitude", h.maximumAltitude);
    number("fieldElevation", h.fieldElevation);
    number("step", h.step);
    field("technician", h.technician);
    field("certificate", h.certificate);
    // Fields a record of an older version lacks are written only where they
    // hold something, so that such a record keeps the digest it was printed with.
    const auto later = [&](const std::string& name, const std::string& value) {
        if (!value.empty())
            field(name, value);
    };
    later("certificateKind", h.certificateKind);
    later("station.name", h.station.name);
    later("station.certificate", h.station.certificate);
    later("station.rating", h.station.rating);
    later("transponder.address", h.modesAddress ? AddressText(*h.modesAddress) : "");
    field("testDate", DateText(h.testDate));
    field("supersedes", h.supersedes ? std::to_string(*h.supersedes) : "");
    for (std::size_t i = 0; i < record.points.size(); ++i) {
        const Point& p = record.points[i];
        const int n =
            i < record.pointNumbers.size() ? record.pointNumbers[i] : static_cast<int>(i + 1);
        const std::string at = "point" + std::to_string(n) + '.';
        number(at + "set", p.setAltitude);
        number(at + "altimeter", p.altimeter);
        field(at + "form", FormName(p.reading.form));
        field(at + "reading", p.reading.text);
        field(at + "serialFormat", p.reading.serialFormat);
        number(at + "decoded", p.decoded);
        number(at + "difference", p.difference);
        field(at + "verdict", p.within ? "within" : "outside");
        later(at + "address", p.address ? AddressText(*p.address) : "");
    }
    for (std::size_t i = 0; i < record.transitions.size(); ++i) {
        const Transition& t = record.transitions[i];
        const std::string at = "transition" + std::to_string(i + 1) + '.';
        number(at + "from", t.from);
        field(at + "climbing", t.climbing ? std::to_string(*t.climbing) : "");
        field(at + "descending", t.descending ? std::to_string(*t.descending) : "");
    }
    for (std::size_t i = 0; i < record.refusals.size(); ++i) {
        const Refusal& r = record.refusals[i];
        const std::string at = "refusal" + std::to_string(i + 1) + '.';
        number(at + "set", r.setAltitude);
        field(at + "form", FormName(r.reading.form));
        field(at + "reading", r.reading.text);
        field(at + "serialFormat", r.reading.serialFormat);
        field(at + "message", r.message);
    }
    // Once a step or point was removed; a record of an older program, which
    // kept no such number, keeps the digest it was printed with.
    later("highestRemoved",
          record.highestRemoved != 0 ? std::to_string(record.highestRemoved) : "");
    field("finished", record.finished ? "yes" : "no");
    field("result", record.result ? ResultName(*record.result) : "");
    // The altimeter system check, in a record that has more than the
    // correspondence test of an older program (whose digest stays as printed).
    const AltimeterSystem onlyCorrespondence{{Section::Correspondence}, false, {}, {}, {}};
    if (h.system == onlyCorrespondence && record.plan.empty() && record.steps.empty() &&
        !record.testedTo)
        return text;
    std::string sections;
    for (const Section s : h.system.sections)
        sections += (sections.empty() ? "" : ",") + std::string(SectionName(s));
    field("sections", sections);
    number("pressurized", h.system.pressurized ? 1 : 0);
    const auto optional = [&](const std::string& name, const std::optional<std::int32_t>& v) {
        field(name, v ? std::to_string(*v) : "");
    };
    optional("cabinDifferential", h.system.cabinDifferential);
    optional("baroLowest", h.system.baroLowest);
    optional("baroHighest", h.system.baroHighest);
    for (const PlannedStep& p : record.plan) {
        const std::string at = "plan" + std::to_string(p.number) + '.';
        field(at + "section", SectionName(p.section));
        field(at + "role", RoleName(p.role));
        number(at + "altitude", p.altitude);
        number(at + "setting", p.setting);
        number(at + "expected", p.expected);
        optional(at + "tolerance", p.tolerance);
        number(at + "forLines", p.forLines ? 1 : 0);
    }
    for (const Step& s : record.steps) {
        const std::string at = "step" + std::to_string(s.number) + '.';
        number(at + "planned", s.planned);
        field(at + "section", SectionName(s.section));
        number(at + "first", s.first);
        optional(at + "second", s.second);
    }
    optional("testedTo", record.testedTo);
    return text;
}

std::string RecordDigest(const TestRecord& record) {
    const std::string text = CanonicalText(record);
    const QByteArray hash = QCryptographicHash::hash(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
    return hash.toHex().left(16).toStdString();
}

} // namespace corrtest
