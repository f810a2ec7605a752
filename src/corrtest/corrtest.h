#pragma once

// The altitude correspondence test: the bench check that the altitude a
// transponder reports agrees, within 125 ft, with the altimeter at 29.92 inHg.
// No widget code; the window and `gillham test` both drive it.
//
// How a window drives it:
//   1. Fill a TestHeader from its form; ProposePoints(chart, fieldElevation,
//      maximumAltitude, step) gives the altitudes to show in the point table
//      (the technician may add, move and remove them before recording).
//   2. RecordStore records(appDir), then start(header): the test's id, or
//      corrtest::Error (TestSetOutOfCalibration, HeaderIncomplete, ...).
//   3. For each point the technician enters set / altimeter / reading / form:
//      DecodeReading gives the decoded altitude at once for a live verdict
//      (MakePoint gives difference and verdict), and RecordStore::addPoint
//      stores it; a reading that cannot be decoded raises Error
//      (ReadingRefused) with the decoder's own words, and nothing of the
//      point is stored (the refusal itself is kept, and fails the test).
//   4. addTransition for the optional code transitions. For a failed point,
//      LineCheckHandOver(chart, points) hands the readings that carry the
//      Gillham lines to linecheck::CheckLines, which names the suspect line,
//      and LeftOutSummary says which were left out.
//   5. finish(id) fixes the result; load(id) gives the whole record for the
//      worksheet (worksheet.h) and the history list comes from list().
// Every value here is plain data with equality, so a test compares records whole.

#include "conversion/chart.h"
#include "corrtest/sectiondata.h"
#include "linecheck/observation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corrtest {

// The largest difference a point may show and still agree, in feet, inclusive.
inline constexpr std::int32_t kTolerance = 125;
// The default spacing of the proposed points.
inline constexpr std::int32_t kDefaultStep = 1000;
// A test is due again at the end of this many calendar months after it.
inline constexpr int kIntervalMonths = 24;

enum class ErrorKind {
    HeaderIncomplete,        // a field the record needs is empty or out of range
    BadDate,                 // not a calendar date written YYYY-MM-DD
    TestSetOutOfCalibration, // a test set whose calibration was due before the test date
    ReadingRefused,          // the reading's decoder refused it; detail is its own message
    UnknownForm,             // no reading form of that name
    NoSuchTest,
    NoSuchPoint,
    TestFinished, // a finished test is never changed, only superseded
    NoPoints,     // a test without a recorded point cannot be finished
    BadTransition,
    BadPoint,           // a set altitude or altimeter indication outside the test's range
    BadStep,            // a section's step that is not in the plan, or recorded already
    SectionsIncomplete, // a test finished with planned steps missing
    Records,            // the records database refused or is damaged; the store's words
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

// A calendar date; the records store it as YYYY-MM-DD.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    friend bool operator==(const Date&, const Date&) = default;
    friend bool operator<(const Date& a, const Date& b) {
        return a.year != b.year     ? a.year < b.year
               : a.month != b.month ? a.month < b.month
                                    : a.day < b.day;
    }
};
// Raises Error (BadDate) for anything but a real date as YYYY-MM-DD.
Date ParseDate(std::string_view text);
std::string DateText(const Date& date);
// The last day of the 24th calendar month after `tested`: 2026-12-25 gives 2028-12-31.
Date NextDueDate(const Date& tested);

struct Aircraft {
    std::string registration;
    std::string makeModel;
    std::string serial;
    friend bool operator==(const Aircraft&, const Aircraft&) = default;
};

// A transponder, encoder or altimeter under test.
struct Equipment {
    std::string make;
    std::string model;
    std::string serial;
    friend bool operator==(const Equipment&, const Equipment&) = default;
};

// A pitot-static or transponder test set.
struct TestSet {
    std::string model;
    std::string serial;
    Date calibrationDue;
    friend bool operator==(const TestSet&, const TestSet&) = default;
};

// The kinds of certificate a record names beside the technician's number,
// as 14 CFR 43.9(a)(4) asks ("the kind of certificate held by the person
// approving the work"): a closed list of those 91.411(b) and 91.413(c) let
// do these tests, so every record reads the same for the same kind and a
// typing slip ("A & P", "IA") is refused rather than kept. An inspection
// authorization is no kind here: it is held on a mechanic certificate and
// approves annual inspections and major repairs, not these tests.
inline constexpr std::array<const char*, 5> kCertificateKinds = {
    "repair station", "A&P mechanic", "airframe mechanic", "repairman", "manufacturer"};
// "repair station, A&P mechanic, airframe mechanic, repairman or manufacturer".
std::string CertificateKindsText();

// The repair station or shop where the test was done.
struct RepairStation {
    std::string name;
    std::string certificate; // its certificate number
    std::string rating;      // the ratings that cover the test, as the certificate states them
    friend bool operator==(const RepairStation&, const RepairStation&) = default;
};

// A Mode S address as the records and every page show it, as the Mode S
// decoder shows it (modes::AddressText): six upper-case hex digits, "4840D6".
std::string AddressText(std::uint32_t address);
// Six hex digits, blanks around them ignored (modes::ParseAddress). Raises
// Error (HeaderIncomplete) naming the field.
std::uint32_t ReadAddress(std::string_view text);

struct TestHeader {
    Aircraft aircraft;
    Equipment transponder;
    // The transponder's 24-bit Mode S address, when the description gives it.
    std::optional<std::uint32_t> modesAddress;
    Equipment encoder;
    Equipment altimeter;
    TestSet pitotStaticSet;
    TestSet transponderSet;
    std::int32_t maximumAltitude = 0;
    // "Ground" is the field elevation; 0 ft unless given.
    std::int32_t fieldElevation = 0;
    std::int32_t step = kDefaultStep;
    std::string technician;
    std::string certificate;
    std::string certificateKind; // one of kCertificateKinds
    RepairStation station;
    Date testDate;
    // The finished test this one replaces, if any.
    std::optional<std::int64_t> supersedes;
    // The sections of the altimeter system check and what they need.
    AltimeterSystem system;
    friend bool operator==(const TestHeader&, const TestHeader&) = default;
};

// Raises Error (HeaderIncomplete) naming the first empty or impossible
// field (a text field holding a control or invisible formatting character,
// named as U+XXXX; a certificate kind not in kCertificateKinds; a field elevation, maximum altitude
// or step outside the test's range, -1000 to 126700 ft; a maximum or step off the 100-ft grid), and
// (TestSetOutOfCalibration) naming a test set whose calibration was due before the test date.
void CheckHeader(const TestHeader& header);

// --- readings ---

// How the bench showed the transponder's reply.
enum class ReadingForm {
    Altitude, // the test set's altitude readout in feet: "23000", "-500"
    Squawk,   // the four octal digits of the code: "5020"
    Code,     // eleven 0/1 digits D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
    Pulses,   // eleven 0/1 states in harness order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4
    ModeS,    // a raw Mode S reply in hex carrying AC13 or AC12
    Serial,   // one serial encoder line
};
// Every form, in this order wherever they are listed or offered.
inline constexpr std::array<ReadingForm, 6> kReadingForms = {
    ReadingForm::Altitude, ReadingForm::Squawk, ReadingForm::Code,
    ReadingForm::Pulses,   ReadingForm::ModeS,  ReadingForm::Serial};
// "altitude", "squawk", "code", "pulses", "modes", "serial".
const char* FormName(ReadingForm form);
// Raises Error (UnknownForm).
ReadingForm FormNamed(std::string_view name);

struct Reading {
    ReadingForm form = ReadingForm::Altitude;
    std::string text; // as entered
    // Serial only: "icarus", "garmin", "magellan" or "shadin"; empty to take
    // the format from the line's own start.
    std::string serialFormat;
    friend bool operator==(const Reading&, const Reading&) = default;
};

// The altitude a reading reports, by the decoder of its form
// (linecheck/readingforms.h): the chart's lookup for squawks, codes and
// pulses, the Mode S decoder, the serial decoder. Raises Error
// (ReadingRefused) whose message is the decoder's own.
std::int32_t DecodeReading(const conversion::Chart& chart, const Reading& reading);
// Whether the decoder of `form` looks the reading up in the chart: a
// squawk, a code, pulses and a serial line do; a readout in feet and a Mode
// S reply carry their altitude themselves, and decode alike on any chart,
// an empty one too.
bool ReadsChart(ReadingForm form);

struct DecodedReading {
    std::int32_t altitude = 0;
    // A Mode S reply's 24-bit address: what the parity (AP) field of a DF0,
    // DF4, DF16 or DF20 leaves, the AA field of a DF17 or DF18. Nothing for
    // the other forms.
    std::optional<std::uint32_t> address;
};
// DecodeReading, with the address of a Mode S reply.
DecodedReading DecodeReadingAndAddress(const conversion::Chart& chart, const Reading& reading);

// One recorded test point.
struct Point {
    std::int32_t setAltitude = 0; // set on the pitot-static test set
    std::int32_t altimeter = 0;   // the altimeter's indication at 29.92 inHg
    Reading reading;
    std::int32_t decoded = 0;             // what the reading reports
    std::int32_t difference = 0;          // decoded minus altimeter
    bool within = false;                  // |difference| <= kTolerance
    std::optional<std::uint32_t> address; // a Mode S reply's (DecodedReading)
    friend bool operator==(const Point&, const Point&) = default;
};
// Raises Error (BadPoint) for a set altitude or an altimeter indication
// outside the test's range, -1000 to 126700 ft.
void CheckPointAltitudes(std::int32_t setAltitude, std::int32_t altimeter);
// Raises Error (BadPoint) as CheckPointAltitudes does.
Point MakePoint(std::int32_t setAltitude, std::int32_t altimeter, Reading reading,
                std::int32_t decoded);

// The address a test's Mode S replies must come from: the one its
// description gives, or else that of its first recorded Mode S reading. In
// a hangar another aircraft's transponder answers the test set too, so a
// reply from any other address is refused, whether the address was given or
// taken from the first reading.
struct AircraftAddress {
    std::uint32_t address = 0;
    bool given = false;    // by the description; else from the first reading
    std::size_t point = 0; // not given: the index of that reading in `points`
    friend bool operator==(const AircraftAddress&, const AircraftAddress&) = default;
};
std::optional<AircraftAddress> ExpectedAddress(const TestHeader& header,
                                               const std::vector<Point>& points);
// Raises Error (ReadingRefused) for a reply whose address is not the
// expected one: "the reply is from ABC123, not the aircraft's 4840D6".
void CheckReplyAddress(const std::optional<AircraftAddress>& expected,
                       const std::optional<std::uint32_t>& address);
// What the record says of the address: "Mode S address 4840D6 (given in the
// description)", "Mode S address 4840D6 (from point 2, the first Mode S
// reading)", "Mode S address: none given and no Mode S reading".
std::string AddressLine(const std::optional<AircraftAddress>& expected);

// The altimeter indication at which the reported altitude went from `from`
// to the next 100-ft value, climbing and (if measured) descending.
struct Transition {
    std::int32_t from = 0; // a multiple of 100; the next value is from + 100
    std::optional<std::int32_t> climbing;
    std::optional<std::int32_t> descending;
    friend bool operator==(const Transition&, const Transition&) = default;
};
// Midway between the two values: 22950 for 22900 to 23000.
std::int32_t Nominal(const Transition& transition);
// Raises Error (BadTransition) for a `from` off the 100-ft grid, no
// indication, or an indication outside the test's range.
void CheckTransition(const Transition& transition);

// A reading the decoders refused: kept, for it makes the test fail.
struct Refusal {
    std::int32_t setAltitude = 0;
    Reading reading;
    std::string message;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

enum class Result { Pass, Fail };
// "PASS", "FAIL".
const char* ResultName(Result result);
// The next due date a test carries: only a PASS carries one, NextDueDate of
// its test date; a FAIL and a test not finished carry none, for a date
// beside them would read as a pass.
std::optional<Date> NextDue(const Date& tested, const std::optional<Result>& result);
// The same in the words of the tool and the window: "next due 2028-12-31",
// "no next due date (FAIL)", "no next due date (not finished)".
std::string DueWords(const Date& tested, const std::optional<Result>& result);

// PASS only when there is a point, every point is within tolerance and no
// reading was refused.
Result OverallResult(const std::vector<Point>& points, const std::vector<Refusal>& refusals);

// A point the hand-over leaves out, and why, in words the window shows.
struct LeftOutReading {
    std::size_t point; // index into `points`
    std::string why;
};
struct HandOver {
    std::vector<linecheck::Observation> observations;
    std::vector<LeftOutReading> leftOut;
};

// The points as the Encoder Line Check takes them, for a failed test: the
// set altitude rounded to the encoder's 100-ft value, and the reading as the
// pulses for the forms that carry them (squawk, code, pulses, a Mode S Q=0
// field) or as the altitude shown for a readout on a chart row. A reading
// that carries no Gillham lines (a 25-ft Mode S reply, a serial line, a
// readout on no chart row; see linecheck/readingforms.h) says nothing about
// the harness and is left out, as is a point whose set altitude is on no
// chart row.
HandOver LineCheckHandOver(const conversion::Chart& chart, const std::vector<Point>& points);
// The one line the window shows about what was left out: "2 readings left
// out: the 25-ft Mode S reply at 5000 ft carries no Gillham lines; the
// serial line at 8000 ft carries no Gillham lines."; empty when nothing was.
std::string LeftOutSummary(const std::vector<std::string>& why);
std::string LeftOutSummary(const HandOver& handOver);

// --- the plan ---

struct PlannedPoint {
    std::int32_t altitude = 0;
    // Taken for the harness: not on the step, proposed so a line changes state.
    bool forLines = false;
    friend bool operator==(const PlannedPoint&, const PlannedPoint&) = default;
};

struct Plan {
    std::vector<PlannedPoint> points; // ascending
    // Lines that hold one state at every altitude from the ground to the
    // maximum, so no climb within it can make them change (D2 below 62800 ft).
    std::vector<conversion::Pulse> steadyLines;
    friend bool operator==(const Plan&, const Plan&) = default;
};

// Ground, every multiple of `step` above it up to the maximum, the maximum,
// and the fewest extra 100-ft altitudes within that range that make every
// line that can change state within it do so in the climb. A point at an
// exact code transition (a ground at 650 ft, where an encoder may send 600
// or 700) is taken as showing no line's state, so the plan never relies on it. The ground may be
// at any whole foot; every other point is on the 100-ft grid. Raises Error
// (HeaderIncomplete) as CheckHeader does for the ground (the field
// elevation), the maximum and the step.
Plan ProposePoints(const conversion::Chart& chart, std::int32_t ground, std::int32_t maximum,
                   std::int32_t step = kDefaultStep);

// --- a whole record ---

struct TestRecord {
    std::int64_t id = 0;
    TestHeader header;
    std::vector<Point> points; // in the order recorded
    // Each point's number in the record, beside it: removing a point never
    // moves another.
    std::vector<int> pointNumbers;
    std::vector<Transition> transitions;
    std::vector<Refusal> refusals;
    bool finished = false;
    std::optional<Result> result; // finished only
    std::optional<std::int64_t> supersededBy;
    // The plan stored when the test started (none in a record of an older
    // program), the recorded steps of its sections in number order, and the
    // lower maximum it was finished as tested to, when one was stated.
    std::vector<PlannedStep> plan;
    std::vector<Step> steps;
    std::optional<std::int32_t> testedTo;
    // The highest number a removal took from the test's steps and points (0:
    // none): the next step or point is numbered after it and after every one
    // held, so a number once given is never given again.
    int highestRemoved = 0;
    friend bool operator==(const TestRecord&, const TestRecord&) = default;
};

// A line of the history.
struct TestSummary {
    std::int64_t id = 0;
    std::string registration;
    Date testDate;
    bool finished = false;
    std::optional<Result> result;
    std::optional<Date> nextDue; // NextDue: a PASS only
    std::optional<std::int64_t> supersedes;
    std::optional<std::int64_t> supersededBy;
    friend bool operator==(const TestSummary&, const TestSummary&) = default;
};

// Every stored field in a fixed order and form, and the first 16 hex digits
// of its SHA-256: the worksheet's footer, so a changed printout shows.
std::string CanonicalText(const TestRecord& record);
std::string RecordDigest(const TestRecord& record);

} // namespace corrtest
