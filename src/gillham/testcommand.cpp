// gillham test: the altitude correspondence test from the command line, so a
// test set that can be scripted fills a test without the window. The same
// library as the window decodes, judges and stores every point.
//
//   test start FILE|-                     a JSON description; prints the id and plan
//   test plan ID                          every planned step, its pressures and tolerance
//   test record ID SECTION NAME=VALUE ... a step of a section of the altimeter system check
//   test point ID set=ALT altimeter=ALT reading=TEXT [form=F] [--format SERIAL]
//   test remove ID N                      a step or point of an unfinished test
//   test transition ID from=ALT [climbing=ALT] [descending=ALT]
//   test finish ID [--tested-to ALT]
//   test list [REGISTRATION]
//   test show ID
//   test export ID --pdf FILE
//   test help                             the forms and the JSON description
//
// Point fields are NAME=VALUE words, so a reading such as "-500" or one
// with blanks is one word that no option parser takes apart.

#include "cli/outputcheck.h"
#include "cli/pdfrequest.h"
#include "gillham/command.h"
#include "gillham/handover.h"
#include "gillham/help.h"
#include "gillham/testdescription.h"

#include "common/appdirectory.h"
#include "common/textutil.h"
#include "conversion/entrytext.h"
#include "corrtest/corrtest.h"
#include "corrtest/pointtable.h"
#include "corrtest/records.h"
#include "corrtest/sections.h"
#include "linecheck/linechart.h"
#include "serial/serialformat.h"
#include "store/ownfiles.h"
#include "store/pathtext.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <map>
#include <vector>

namespace cli {

namespace {

constexpr const char* kUsage =
    "usage: gillham test start FILE|- | plan ID | record ID SECTION NAME=VALUE ... | point ID "
    "set=ALT altimeter=ALT reading=TEXT [form=altitude|squawk|code|pulses|modes|serial] "
    "[--format SERIAL] | remove ID N | transition ID from=ALT [climbing=ALT] [descending=ALT] | "
    "finish ID [--tested-to ALT] | list [REGISTRATION] | show ID | export ID --pdf FILE | help";

// A description is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxDescriptionBytes = qint64{64} * 1024;

struct UsageError {
    std::string message;
};

[[noreturn]] void usage(const std::string& message) {
    throw UsageError{message};
}

// "leak, scale, ..., correspondence".
std::string sectionNames() {
    std::string names;
    for (const corrtest::Section s : corrtest::kSections)
        names += (names.empty() ? "" : ", ") + std::string(corrtest::SectionName(s));
    return names;
}

[[noreturn]] void badStep(const std::string& message) {
    throw corrtest::Error(corrtest::ErrorKind::BadStep, message);
}

std::int64_t testId(const QString& text) {
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        usage("'" + text.toStdString() + "' is no test number");
    return id;
}

std::int32_t feetValue(const QString& name, const QString& text) {
    const std::string typed = text.toStdString();
    const auto value = conversion::ReadWholeFeet(typed);
    if (!value)
        usage(name.toStdString() + ": " + conversion::WholeFeetRefusal(typed));
    return *value;
}

// NAME=VALUE words; every name once, and only the names the command table
// gives the subcommand `sub`.
std::map<QString, QString> fields(const QStringList& words, const char* sub) {
    const QStringList allowed = FieldNames(*FindSubcommand(*FindCommand("test"), sub));
    std::map<QString, QString> result;
    for (const QString& word : words) {
        const qsizetype at = word.indexOf('=');
        const QString name = word.left(at);
        if (at <= 0 || !allowed.contains(name))
            usage("'" + word.toStdString() + "' is none of " + allowed.join("=, ").toStdString() +
                  "=");
        if (!result.emplace(name, word.mid(at + 1)).second)
            usage(name.toStdString() + "= is given twice");
    }
    return result;
}

std::string jsonText(const QJsonObject& object, const char* key, const char* what) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete,
                              std::string("the description needs ") + what + " as text");
    return value.toString().toStdString();
}

std::int32_t jsonFeet(const QJsonObject& object, const char* key, std::optional<int> fallback) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && fallback)
        return *fallback;
    if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInt()))
        throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete,
                              std::string("the description needs ") + key +
                                  " as a whole number of feet");
    return value.toInt();
}

corrtest::Equipment jsonEquipment(const QJsonObject& all, const char* key) {
    const QJsonObject o = all.value(key).toObject();
    const std::string k(key);
    return {jsonText(o, "make", (k + ".make").c_str()),
            jsonText(o, "model", (k + ".model").c_str()),
            jsonText(o, "serial", (k + ".serial").c_str())};
}

corrtest::TestSet jsonTestSet(const QJsonObject& all, const char* key) {
    const QJsonObject o = all.value(key).toObject();
    const std::string k(key);
    return {jsonText(o, "model", (k + ".model").c_str()),
            jsonText(o, "serial", (k + ".serial").c_str()),
            corrtest::ParseDate(jsonText(o, "calibrationDue", (k + ".calibrationDue").c_str()))};
}

// Every key a description may hold, and the keys of each object in it; a
// key of no such name (a misspelt "fieldElevaton" would leave the field
// elevation at 0) is refused by name, never passed over.
struct DescriptionKey {
    const char* name;
    std::vector<const char*> inner; // the keys of an object; none for a value
};
const std::vector<DescriptionKey>& descriptionKeys() {
    static const std::vector<const char*> equipment = {"make", "model", "serial"};
    static const std::vector<const char*> testSet = {"model", "serial", "calibrationDue"};
    static const std::vector<DescriptionKey> keys = {
        {"aircraft", {"registration", "makeModel", "serial"}},
        {"transponder", {"make", "model", "serial", "address"}},
        {"encoder", equipment},
        {"altimeter", equipment},
        {"pitotStaticSet", testSet},
        {"transponderSet", testSet},
        {"maximumAltitude", {}},
        {"fieldElevation", {}},
        {"step", {}},
        {"technician", {"name", "certificate", "certificateKind"}},
        {"repairStation", {"name", "certificate", "rating"}},
        {"testDate", {}},
        {"supersedes", {}},
        {"sections", {}},
        {"pressurized", {}},
        {"maximumCabinDifferentialPsi", {}},
        {"barometricScale", {"lowestInHg", "highestInHg"}},
    };
    return keys;
}

// Raises Error (HeaderIncomplete) for the first key of `object` that is not
// among `known`: the description has no key "fieldElevaton" (its keys are
// aircraft, ...), or the description's aircraft has no key ...
void refuseUnknownKeys(const QJsonObject& object, const std::vector<const char*>& known,
                       const std::string& where) {
    for (const QString& key : object.keys()) {
        if (std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            continue;
        std::string names;
        for (const char* k : known) {
            if (!names.empty())
                names += ", ";
            names += k;
        }
        std::string message = where;
        message += " has no key \"";
        message += common::EscapeForMessage(key.toStdString());
        message += "\" (its keys are ";
        message += names;
        message += ")";
        throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete, message);
    }
}

// Every key of the description and of the objects in it is one the reader knows.
void refuseUnknownDescriptionKeys(const QJsonObject& o) {
    std::vector<const char*> top;
    for (const DescriptionKey& key : descriptionKeys())
        top.push_back(key.name);
    refuseUnknownKeys(o, top, "the description");
    for (const DescriptionKey& key : descriptionKeys())
        if (!key.inner.empty() && o.value(key.name).isObject())
            refuseUnknownKeys(o.value(key.name).toObject(), key.inner,
                              std::string("the description's ") + key.name);
}

[[noreturn]] void badDescription(const std::string& message) {
    throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete, message);
}

// A number of the description given to two decimals, in hundredths.
std::int32_t jsonHundredths(const QJsonValue& value, const std::string& what, double largest) {
    const double v = value.toDouble();
    const double hundredths = std::round(v * 100.0);
    if (!value.isDouble() || v <= 0 || v > largest || std::abs(v * 100.0 - hundredths) > 1e-6)
        badDescription("the description needs " + what +
                       " as a number above 0 with at most two decimals");
    return static_cast<std::int32_t>(hundredths);
}

// The sections asked for and what the static system and the instrument are.
void readSystem(const QJsonObject& o, corrtest::AltimeterSystem& system) {
    if (o.contains("sections")) {
        const QJsonValue v = o.value("sections");
        if (!v.isArray() || v.toArray().isEmpty())
            badDescription("sections must be a list of section names");
        for (const auto& name : v.toArray()) {
            const auto section = corrtest::SectionNamed(name.toString().toStdString());
            if (!name.isString() || !section)
                badDescription("sections: '" +
                               common::EscapeForMessage(name.toString().toStdString()) +
                               "' is no section (" + sectionNames() + ")");
            system.sections.push_back(*section);
        }
    }
    if (o.contains("pressurized")) {
        if (!o.value("pressurized").isBool())
            badDescription("pressurized must be true or false");
        system.pressurized = o.value("pressurized").toBool();
    }
    if (o.contains("maximumCabinDifferentialPsi"))
        system.cabinDifferential = jsonHundredths(o.value("maximumCabinDifferentialPsi"),
                                                  "maximumCabinDifferentialPsi", 30.0);
    if (o.contains("barometricScale")) {
        const QJsonObject range = o.value("barometricScale").toObject();
        system.baroLowest =
            jsonHundredths(range.value("lowestInHg"), "barometricScale.lowestInHg", 40.0);
        system.baroHighest =
            jsonHundredths(range.value("highestInHg"), "barometricScale.highestInHg", 40.0);
    }
}

corrtest::TestHeader readDescription(const QString& source) {
    QByteArray bytes;
    if (source == "-") {
        const std::string input((std::istreambuf_iterator<char>(std::cin)),
                                std::istreambuf_iterator<char>());
        bytes = QByteArray::fromStdString(input);
    } else {
        const std::string path = store::Utf8Path(common::PathFromQString(source));
        // Only a regular file: a FIFO or device named here must not hang or feed the tool.
        bytes = QByteArray::fromStdString(
            store::ReadRegularFile(path, "the test description", kMaxDescriptionBytes));
    }
    if (bytes.size() > kMaxDescriptionBytes)
        throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete,
                              "the test description is larger than 64 KiB");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (!document.isObject())
        throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete,
                              "the test description is no JSON object" +
                                  (error.error != QJsonParseError::NoError
                                       ? " (" + error.errorString().toStdString() + ")"
                                       : std::string()));
    const QJsonObject o = document.object();
    refuseUnknownDescriptionKeys(o);
    corrtest::TestHeader h;
    const QJsonObject aircraft = o.value("aircraft").toObject();
    h.aircraft = {jsonText(aircraft, "registration", "aircraft.registration"),
                  jsonText(aircraft, "makeModel", "aircraft.makeModel"),
                  jsonText(aircraft, "serial", "aircraft.serial")};
    h.transponder = jsonEquipment(o, "transponder");
    // Only where the description gives it; else the first Mode S reading's is taken.
    const QJsonObject transponder = o.value("transponder").toObject();
    if (transponder.contains("address"))
        h.modesAddress =
            corrtest::ReadAddress(jsonText(transponder, "address", "transponder.address"));
    h.encoder = jsonEquipment(o, "encoder");
    h.altimeter = jsonEquipment(o, "altimeter");
    h.pitotStaticSet = jsonTestSet(o, "pitotStaticSet");
    h.transponderSet = jsonTestSet(o, "transponderSet");
    h.maximumAltitude = jsonFeet(o, "maximumAltitude", std::nullopt);
    h.fieldElevation = jsonFeet(o, "fieldElevation", 0);
    h.step = jsonFeet(o, "step", corrtest::kDefaultStep);
    const QJsonObject technician = o.value("technician").toObject();
    h.technician = jsonText(technician, "name", "technician.name");
    h.certificate = jsonText(technician, "certificate", "technician.certificate");
    h.certificateKind = jsonText(technician, "certificateKind", "technician.certificateKind");
    const QJsonObject station = o.value("repairStation").toObject();
    h.station = {jsonText(station, "name", "repairStation.name"),
                 jsonText(station, "certificate", "repairStation.certificate"),
                 jsonText(station, "rating", "repairStation.rating")};
    h.testDate =
        o.contains("testDate")
            ? corrtest::ParseDate(jsonText(o, "testDate", "testDate"))
            : corrtest::ParseDate(QDate::currentDate().toString(Qt::ISODate).toStdString());
    readSystem(o, h.system);
    if (o.contains("supersedes")) {
        const QJsonValue v = o.value("supersedes");
        if (!v.isDouble() || v.toDouble() < 1 || v.toDouble() != static_cast<double>(v.toInt()))
            throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete,
                                  "supersedes must be the number of a finished test");
        h.supersedes = v.toInt();
    }
    return h;
}

// Once a step is stored, what fails after it says so, with the exit code of
// a change that took effect, so that a script never makes the step again.
void stepStored() {
    TellOutputFailureAfterChange("stored");
}

std::string signedFeet(std::int64_t value) {
    return (value > 0 ? "+" : "") + std::to_string(value) + " ft";
}

// A transition's indication and its difference from the nominal, worked in
// 64 bits (a record an older version stored may hold any 32-bit value):
// ", climbing 4960 ft (+10 ft)"; an indication not measured gives nothing,
// or ", descending not measured" where `sayMissing`.
std::string indicationWords(const char* direction, const std::optional<std::int32_t>& at,
                            std::int32_t nominal, bool sayMissing) {
    if (!at)
        return sayMissing ? std::string(", ") + direction + " not measured" : std::string();
    return std::string(", ") + direction + " " + std::to_string(*at) + " ft (" +
           signedFeet(std::int64_t{*at} - nominal) + ")";
}

std::string transitionWords(const corrtest::Transition& t, bool sayMissing) {
    const std::int32_t nominal = corrtest::Nominal(t);
    return "transition " + std::to_string(t.from) + " to " + std::to_string(t.from + 100) +
           " ft, nominal " + std::to_string(nominal) + " ft" +
           indicationWords("climbing", t.climbing, nominal, sayMissing) +
           indicationWords("descending", t.descending, nominal, sayMissing);
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QJsonObject pointJson(const corrtest::Point& p, std::size_t number) {
    QJsonObject o{{"point", static_cast<qint64>(number)},
                  {"set", p.setAltitude},
                  {"altimeter", p.altimeter},
                  {"reading", q(p.reading.text)},
                  {"form", corrtest::FormName(p.reading.form)},
                  {"decoded", p.decoded},
                  {"difference", p.difference},
                  {"verdict", p.within ? "within" : "outside"}};
    if (!p.reading.serialFormat.empty())
        o.insert("serialFormat", q(p.reading.serialFormat));
    if (p.address)
        o.insert("address", q(corrtest::AddressText(*p.address)));
    return o;
}

// The form and the reading as entered: "squawk '4220'", "serial icarus 'ALT 23000'".
std::string readingWords(const corrtest::Reading& r) {
    return corrtest::FormName(r.form) +
           (r.serialFormat.empty() ? std::string() : " " + r.serialFormat) + " '" +
           common::EscapeForMessage(r.text) + "'";
}

// A point as the point table shows it, with the same verdict words.
std::string pointLine(const corrtest::Point& p, std::size_t number) {
    return "point " + std::to_string(number) + ": set " + std::to_string(p.setAltitude) +
           " ft, altimeter " + std::to_string(p.altimeter) + " ft, " + readingWords(p.reading) +
           (p.address ? " from " + corrtest::AddressText(*p.address) : std::string()) + " = " +
           std::to_string(p.decoded) + " ft, difference " + signedFeet(p.difference) + ", " +
           corrtest::PointVerdict(p);
}

// A row of the point table of a stored test: a point, or a refusal.
std::string rowLine(const corrtest::TableRow& row) {
    if (row.kind == corrtest::TableRow::Kind::Recorded && row.point)
        return pointLine(*row.point, static_cast<std::size_t>(row.number));
    return "refused: set " + std::to_string(row.setAltitude) + " ft, " + readingWords(row.reading) +
           ", " + common::EscapeForMessage(corrtest::RowVerdict(row));
}

QJsonValue idJson(const std::optional<std::int64_t>& id) {
    return id ? QJsonValue(static_cast<qint64>(*id)) : QJsonValue();
}

// A due date, null for a test that carries none (corrtest::NextDue).
QJsonValue dueJson(const std::optional<corrtest::Date>& due) {
    return due ? QJsonValue(q(corrtest::DateText(*due))) : QJsonValue();
}

QJsonObject summaryJson(const corrtest::TestSummary& s) {
    return {{"id", static_cast<qint64>(s.id)},
            {"registration", q(s.registration)},
            {"testDate", q(corrtest::DateText(s.testDate))},
            {"finished", s.finished},
            {"result", s.result ? QJsonValue(corrtest::ResultName(*s.result)) : QJsonValue()},
            {"nextDue", dueJson(s.nextDue)},
            {"supersedes", idJson(s.supersedes)},
            {"supersededBy", idJson(s.supersededBy)}};
}

int start(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() != 2)
        usage("test start takes one FILE or -");
    const corrtest::TestHeader header = readDescription(call.arguments[1]);
    corrtest::CheckHeader(header);
    const conversion::Chart chart = linecheck::LoadChart(call.appDir);
    const corrtest::Plan plan =
        corrtest::ProposePoints(chart, header.fieldElevation, header.maximumAltitude, header.step);
    const std::int64_t id = records.start(header, plan.points);
    stepStored();
    // Why a section that is not asked for by name is not planned.
    std::vector<corrtest::SectionNote> notes;
    if (header.system.sections.empty())
        corrtest::SectionsThatApply(header, &notes);
    const std::vector<corrtest::Section> asked = corrtest::AskedSections(header);
    QStringList sections;
    for (const corrtest::Section s : asked)
        sections << corrtest::SectionName(s);
    QJsonArray notPlanned;
    for (const corrtest::SectionNote& note : notes)
        notPlanned.append(
            QJsonObject{{"section", corrtest::SectionName(note.section)}, {"why", q(note.why)}});
    QJsonArray points;
    QStringList steady;
    for (const corrtest::PlannedPoint& p : plan.points)
        points.append(QJsonObject{{"altitude", p.altitude}, {"forLines", p.forLines}});
    for (const conversion::Pulse line : plan.steadyLines)
        steady << conversion::PulseName(line);
    if (call.json) {
        PrintJson({{"id", static_cast<qint64>(id)},
                   {"sections", QJsonArray::fromStringList(sections)},
                   {"notPlanned", notPlanned},
                   {"proposedPoints", points},
                   {"steadyLines", QJsonArray::fromStringList(steady)}});
        return kExitOk;
    }
    std::cout << "test " << id << " started\nproposed points (ft):";
    for (const corrtest::PlannedPoint& p : plan.points)
        std::cout << ' ' << p.altitude << (p.forLines ? "*" : "");
    std::cout << "\n* for the harness: makes a line change state";
    if (!steady.isEmpty())
        std::cout << "; " << steady.join(' ').toStdString()
                  << " cannot change state below the maximum";
    std::cout << '\n';
    std::cout << "sections: " << sections.join(' ').toStdString() << " (gillham test plan " << id
              << " lists every step)\n";
    for (const corrtest::SectionNote& note : notes)
        std::cout << corrtest::SectionName(note.section) << ": not planned, " << note.why << '\n';
    return kExitOk;
}

int point(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() < 2)
        usage("test point needs ID set=ALT altimeter=ALT reading=TEXT");
    const std::int64_t id = testId(call.arguments[1]);
    const auto f = fields(call.arguments.mid(2), "point");
    for (const char* needed : {"set", "altimeter", "reading"})
        if (!f.count(needed))
            usage(std::string("test point needs ") + needed + "=");
    corrtest::Reading reading;
    // A form or a serial format of no such name is a bad word on the command
    // line, not a reading the decoders refused: nothing of it is stored.
    try {
        reading.form = f.count("form") ? corrtest::FormNamed(f.at("form").toStdString())
                                       : corrtest::ReadingForm::Altitude;
    } catch (const corrtest::Error& e) {
        usage(e.what());
    }
    reading.text = f.at("reading").toStdString();
    if (call.parser.isSet("format")) {
        if (reading.form != corrtest::ReadingForm::Serial)
            usage("--format goes with form=serial only");
        const std::string format = call.parser.value("format").toStdString();
        if (!serial::FormatFromName(format))
            usage("unknown serial format '" + format + "' (icarus, garmin, magellan or shadin)");
        reading.serialFormat = call.parser.value("format").toLower().toStdString();
    }
    const std::int32_t set = feetValue("set", f.at("set"));
    const std::int32_t altimeter = feetValue("altimeter", f.at("altimeter"));
    // The chart is opened, and its key derived, only for a reading looked up in it.
    const conversion::Chart chart = corrtest::ReadsChart(reading.form)
                                        ? linecheck::LoadChart(call.appDir)
                                        : conversion::Chart();
    const corrtest::StoredPoint stored = records.recordPoint(id, chart, set, altimeter, reading);
    stepStored();
    const corrtest::Point& p = stored.point;
    const auto number = static_cast<std::size_t>(stored.number);
    if (call.json) {
        QJsonObject o = pointJson(p, number);
        o.insert("test", static_cast<qint64>(id));
        PrintJson(o);
    } else {
        std::cout << "test " << id << ' ' << pointLine(p, number) << '\n';
    }
    return kExitOk;
}

int remove(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() != 3)
        usage("test remove takes ID and a step or point number");
    const std::int64_t id = testId(call.arguments[1]);
    bool ok = false;
    const int number = call.arguments[2].toInt(&ok);
    if (!ok || number < 1)
        usage("'" + call.arguments[2].toStdString() + "' is no step or point number");
    records.removeStep(id, number);
    stepStored();
    if (call.json)
        PrintJson({{"test", static_cast<qint64>(id)}, {"removed", number}});
    else
        std::cout << "test " << id << ": step " << number
                  << " removed; every other step keeps its number\n";
    return kExitOk;
}

// A barometric scale setting in inHg, "28.10" (or with its unit), as
// hundredths; a setting between Table IV's is the plan's to refuse.
std::int32_t settingValue(const QString& text) {
    return corrtest::ReadSetting(text.toStdString());
}

// A reading in whole feet; refused as a reading in the wrong form (exit 1).
std::int32_t readingValue(const char* name, const QString& text) {
    const std::string typed = text.toStdString();
    const auto value = conversion::ReadWholeFeet(typed);
    if (!value)
        badStep(std::string(name) + ": " + conversion::WholeFeetRefusal(typed));
    return *value;
}

std::string toleranceWords(const std::optional<std::int32_t>& tolerance) {
    return tolerance ? "within " + std::to_string(*tolerance) + " ft" : "a reference reading";
}

double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// The altitude or setting of a planned step and its pressures, as JSON.
void insertWhere(QJsonObject& o, const corrtest::PlannedStep& p) {
    if (p.role == corrtest::StepRole::BaroScale) {
        o.insert("setting", rounded(p.setting / 100.0, 2));
        o.insert("difference", p.expected);
    } else {
        o.insert("altitude", p.altitude);
    }
    o.insert("pressure_inhg", rounded(corrtest::StepPressureInHg(p), 3));
    o.insert("pressure_hpa", rounded(corrtest::StepPressureHpa(p), 1));
}

QJsonValue optionalJson(const std::optional<std::int32_t>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonObject stepJson(const corrtest::JudgedStep& j) {
    QJsonObject o{{"step", j.step.number},
                  {"planned", j.step.planned},
                  {"section", corrtest::SectionName(j.step.section)},
                  {"role", corrtest::RoleName(j.planned.role)}};
    insertWhere(o, j.planned);
    const bool twoReadings = j.step.second.has_value();
    o.insert(twoReadings                                     ? "start"
             : j.step.section == corrtest::Section::Friction ? "change"
                                                             : "reading",
             j.step.first);
    if (twoReadings)
        o.insert("after", *j.step.second);
    o.insert("tolerance", optionalJson(j.planned.tolerance));
    o.insert("error", optionalJson(j.error));
    o.insert("verdict", corrtest::VerdictName(j.verdict));
    return o;
}

int recordStep(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() < 3)
        usage("test record needs ID SECTION and its NAME=VALUE fields");
    const std::int64_t id = testId(call.arguments[1]);
    const std::string name = call.arguments[2].toStdString();
    const auto section = corrtest::SectionNamed(name);
    if (!section)
        badStep("'" + common::EscapeForMessage(name) + "' is no section (" + sectionNames() + ")");
    if (*section == corrtest::Section::Correspondence)
        badStep("a correspondence reading is recorded with test point " + std::to_string(id));
    const auto f = fields(call.arguments.mid(3), "record");
    const std::vector<const char*> names = corrtest::StepFieldNames(*section);
    std::string wanted;
    for (const char* n : names)
        wanted += (wanted.empty() ? "" : " ") + std::string(n) + "=";
    const std::string asked = "test record " + name;
    const std::string needs = asked + " needs " + wanted;
    for (const auto& field : f) {
        const QString& given = field.first;
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return given == n; })) {
            std::string message = asked;
            message += " takes " + wanted;
            message += ", not " + given.toStdString() + "=";
            usage(message);
        }
    }
    for (const char* n : names)
        if (!f.count(n))
            usage(needs);
    corrtest::StepEntry entry;
    entry.section = *section;
    if (f.count("set"))
        entry.set = readingValue("set", f.at("set"));
    if (f.count("setting"))
        entry.setting = settingValue(f.at("setting"));
    for (const char* first : {"start", "reading", "change"})
        if (f.count(first))
            entry.first = readingValue(first, f.at(first));
    if (f.count("after"))
        entry.second = readingValue("after", f.at("after"));
    const corrtest::JudgedStep judged = records.recordStep(id, entry);
    stepStored();
    if (call.json) {
        QJsonObject o = stepJson(judged);
        o.insert("test", static_cast<qint64>(id));
        PrintJson(o);
    } else {
        std::cout << "test " << id << ' ' << corrtest::StepWords(judged) << '\n';
    }
    return kExitOk;
}

int plan(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() != 2)
        usage("test plan takes one ID");
    const corrtest::TestRecord r = records.load(testId(call.arguments[1]));
    if (r.plan.empty() && !call.json)
        std::cout << "test " << r.id << " was started without a stored plan\n";
    if (!call.json) {
        // The sections that do not apply to this test, and why.
        std::vector<corrtest::SectionNote> notes;
        corrtest::SectionsThatApply(r.header, &notes);
        for (const corrtest::SectionNote& note : notes)
            std::cout << corrtest::SectionName(note.section) << ": not planned, " << note.why
                      << '\n';
    }
    for (const corrtest::PlannedStep& p : r.plan) {
        std::optional<int> recorded;
        if (p.section == corrtest::Section::Correspondence) {
            for (std::size_t i = 0; i < r.points.size() && !recorded; ++i)
                if (r.points[i].setAltitude == p.altitude)
                    recorded = i < r.pointNumbers.size() ? r.pointNumbers[i] : 0;
        } else {
            for (const corrtest::Step& s : r.steps)
                if (s.planned == p.number)
                    recorded = s.number;
        }
        if (call.json) {
            QJsonObject o{{"test", static_cast<qint64>(r.id)},
                          {"planned", p.number},
                          {"section", corrtest::SectionName(p.section)},
                          {"role", corrtest::RoleName(p.role)}};
            insertWhere(o, p);
            o.insert("tolerance", optionalJson(p.tolerance));
            o.insert("recorded", recorded ? QJsonValue(*recorded) : QJsonValue());
            if (p.forLines)
                o.insert("forLines", true);
            PrintJson(o);
            continue;
        }
        std::cout << p.number << ". " << corrtest::SectionName(p.section) << ' '
                  << corrtest::PlannedWhere(p) << ", " << toleranceWords(p.tolerance)
                  << (p.role == corrtest::StepRole::AfterEffectBefore
                          ? " before the tests"
                          : (p.role == corrtest::StepRole::AfterEffectAfter
                                 ? " after the hysteresis test"
                                 : ""))
                  << (recorded ? ", recorded as step " + std::to_string(*recorded)
                               : std::string(", to record"))
                  << '\n';
    }
    return kExitOk;
}

int transition(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() < 3)
        usage("test transition needs ID from=ALT and climbing=ALT or descending=ALT");
    const std::int64_t id = testId(call.arguments[1]);
    const auto f = fields(call.arguments.mid(2), "transition");
    if (!f.count("from"))
        usage("test transition needs from=");
    corrtest::Transition t;
    t.from = feetValue("from", f.at("from"));
    if (f.count("climbing"))
        t.climbing = feetValue("climbing", f.at("climbing"));
    if (f.count("descending"))
        t.descending = feetValue("descending", f.at("descending"));
    records.addTransition(id, t);
    stepStored();
    const std::int32_t nominal = corrtest::Nominal(t);
    if (call.json) {
        QJsonObject o{{"test", static_cast<qint64>(id)},
                      {"from", t.from},
                      {"to", t.from + 100},
                      {"nominal", nominal}};
        if (t.climbing)
            o.insert("climbingDifference", *t.climbing - nominal);
        if (t.descending)
            o.insert("descendingDifference", *t.descending - nominal);
        PrintJson(o);
        return kExitOk;
    }
    std::cout << "test " << id << ": " << transitionWords(t, false) << '\n';
    return kExitOk;
}

int finish(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() != 2)
        usage("test finish takes one ID");
    const std::int64_t id = testId(call.arguments[1]);
    std::optional<std::int32_t> testedTo;
    if (call.parser.isSet("tested-to"))
        testedTo = feetValue("--tested-to", call.parser.value("tested-to"));
    // The result and the due date as the finishing transaction stored them.
    const corrtest::FinishedTest finished = records.finishTest(id, testedTo);
    stepStored();
    const char* result = corrtest::ResultName(finished.result);
    if (call.json) {
        PrintJson({{"test", static_cast<qint64>(id)},
                   {"result", result},
                   {"testedTo", finished.testedTo},
                   {"nextDue", dueJson(finished.nextDue)}});
        return kExitOk;
    }
    std::cout << "test " << id << " finished: " << result << ", tested to " << finished.testedTo
              << " ft" << (testedTo ? " (below the test's maximum)" : "") << ", "
              << (finished.nextDue ? "next due " + corrtest::DateText(*finished.nextDue)
                                   : std::string("no next due date"))
              << '\n';
    return kExitOk;
}

int list(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() > 2)
        usage("test list takes at most one REGISTRATION");
    const std::string registration =
        call.arguments.size() == 2 ? call.arguments[1].toStdString() : std::string();
    for (const corrtest::TestSummary& s : records.list(registration)) {
        if (call.json) {
            PrintJson(summaryJson(s));
            continue;
        }
        std::cout << s.id << '\t' << common::EscapeForMessage(s.registration) << '\t'
                  << corrtest::DateText(s.testDate) << '\t'
                  << (s.result ? corrtest::ResultName(*s.result) : "open") << '\t'
                  << (s.nextDue ? "due " + corrtest::DateText(*s.nextDue) : "no due date");
        if (s.supersededBy)
            std::cout << "\tsuperseded by " << *s.supersededBy;
        std::cout << '\n';
    }
    return kExitOk;
}

int show(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() != 2)
        usage("test show takes one ID");
    const corrtest::TestRecord r = records.load(testId(call.arguments[1]));
    const corrtest::TestHeader& h = r.header;
    if (call.json) {
        const auto equipment = [](const corrtest::Equipment& e) {
            return QJsonObject{{"make", q(e.make)}, {"model", q(e.model)}, {"serial", q(e.serial)}};
        };
        const auto testSet = [](const corrtest::TestSet& t) {
            return QJsonObject{{"model", q(t.model)},
                               {"serial", q(t.serial)},
                               {"calibrationDue", q(corrtest::DateText(t.calibrationDue))}};
        };
        QJsonArray points;
        for (std::size_t i = 0; i < r.points.size(); ++i)
            points.append(pointJson(r.points[i], static_cast<std::size_t>(r.pointNumbers[i])));
        QJsonArray sections;
        for (const corrtest::SectionState& state : corrtest::SectionStates(r, r.testedTo))
            sections.append(QJsonObject{{"section", corrtest::SectionName(state.section)},
                                        {"planned", state.planned},
                                        {"needed", state.needed},
                                        {"recorded", state.recorded},
                                        {"complete", state.complete}});
        QJsonArray steps;
        for (const corrtest::JudgedStep& j : corrtest::JudgedSteps(r))
            steps.append(stepJson(j));
        QJsonArray transitions;
        for (const corrtest::Transition& t : r.transitions) {
            QJsonObject o{
                {"from", t.from}, {"to", t.from + 100}, {"nominal", corrtest::Nominal(t)}};
            if (t.climbing)
                o.insert("climbing", *t.climbing);
            if (t.descending)
                o.insert("descending", *t.descending);
            transitions.append(o);
        }
        QJsonArray refusals;
        for (const corrtest::Refusal& f : r.refusals)
            refusals.append(QJsonObject{{"set", f.setAltitude},
                                        {"form", corrtest::FormName(f.reading.form)},
                                        {"reading", q(f.reading.text)},
                                        {"message", q(f.message)}});
        const auto expected = corrtest::ExpectedAddress(h, r.points);
        QJsonObject transponder = equipment(h.transponder);
        if (h.modesAddress)
            transponder.insert("address", q(corrtest::AddressText(*h.modesAddress)));
        PrintJson(
            {{"id", static_cast<qint64>(r.id)},
             {"aircraft", QJsonObject{{"registration", q(h.aircraft.registration)},
                                      {"makeModel", q(h.aircraft.makeModel)},
                                      {"serial", q(h.aircraft.serial)}}},
             {"transponder", transponder},
             // The address the replies are held to: given, or the first reading's.
             {"modesAddress",
              expected ? QJsonValue(q(corrtest::AddressText(expected->address))) : QJsonValue()},
             {"modesAddressGiven", expected ? QJsonValue(expected->given) : QJsonValue()},
             {"encoder", equipment(h.encoder)},
             {"altimeter", equipment(h.altimeter)},
             {"pitotStaticSet", testSet(h.pitotStaticSet)},
             {"transponderSet", testSet(h.transponderSet)},
             {"maximumAltitude", h.maximumAltitude},
             {"fieldElevation", h.fieldElevation},
             {"step", h.step},
             {"technician", QJsonObject{{"name", q(h.technician)},
                                        {"certificate", q(h.certificate)},
                                        {"certificateKind", q(h.certificateKind)}}},
             {"repairStation", QJsonObject{{"name", q(h.station.name)},
                                           {"certificate", q(h.station.certificate)},
                                           {"rating", q(h.station.rating)}}},
             {"testDate", q(corrtest::DateText(h.testDate))},
             {"due", dueJson(corrtest::NextDue(h.testDate, r.result))},
             {"nextDue", dueJson(corrtest::NextDue(h.testDate, r.result))},
             {"supersedes", idJson(h.supersedes)},
             {"supersededBy", idJson(r.supersededBy)},
             {"sections", sections},
             {"testedTo", corrtest::TestedTo(r)},
             {"steps", steps},
             {"points", points},
             {"transitions", transitions},
             {"refusals", refusals},
             {"finished", r.finished},
             {"result", r.result ? QJsonValue(corrtest::ResultName(*r.result)) : QJsonValue()},
             {"digest", q(corrtest::RecordDigest(r))}});
        return kExitOk;
    }
    const auto e = [](const std::string& text) { return common::EscapeForMessage(text); };
    std::cout << "test " << r.id << ": " << e(h.aircraft.registration) << ", "
              << e(h.aircraft.makeModel) << ", serial " << e(h.aircraft.serial) << '\n';
    std::cout << "tested " << corrtest::DateText(h.testDate) << " by " << e(h.technician)
              << " (certificate " << e(h.certificate) << "), "
              << corrtest::DueWords(h.testDate, r.result) << '\n';
    // An older record names neither the kind nor the station.
    std::cout << "certificate kind: "
              << (h.certificateKind.empty() ? "not recorded" : e(h.certificateKind))
              << "; repair station: "
              << (h.station.name.empty()
                      ? std::string("not recorded")
                      : e(h.station.name) + ", certificate " + e(h.station.certificate) +
                            ", rating " + e(h.station.rating))
              << '\n';
    std::cout << corrtest::AddressLine(corrtest::ExpectedAddress(h, r.points)) << '\n';
    // Every field the worksheet carries, in its order.
    for (const auto& [item, name] : {std::pair{&h.transponder, "transponder"},
                                     {&h.encoder, "encoder"},
                                     {&h.altimeter, "altimeter"}})
        std::cout << name << ": " << e(item->make) << ' ' << e(item->model) << ", serial "
                  << e(item->serial) << '\n';
    for (const auto& [set, name] : {std::pair{&h.pitotStaticSet, "pitot-static test set"},
                                    {&h.transponderSet, "transponder test set"}})
        std::cout << name << ": " << e(set->model) << ", serial " << e(set->serial)
                  << ", calibration due " << corrtest::DateText(set->calibrationDue) << '\n';
    std::cout << "maximum altitude " << h.maximumAltitude << " ft, field elevation "
              << h.fieldElevation << " ft, step " << h.step << " ft\n";
    std::cout << "tested to " << corrtest::TestedTo(r) << " ft"
              << (r.testedTo
                      ? " (below the test's maximum, " + std::to_string(h.maximumAltitude) + " ft)"
                      : std::string())
              << ": no IFR flight in controlled airspace above it (14 CFR 91.411(d))\n";
    std::cout << (h.supersedes ? "supersedes test " + std::to_string(*h.supersedes)
                               : std::string("supersedes no earlier test"))
              << '\n';
    // The rows of the window's point table, in its order and words.
    const corrtest::PointTable table(r);
    for (const corrtest::TableRow& row : table.rows())
        std::cout << rowLine(row) << '\n';
    for (const corrtest::Transition& t : r.transitions)
        std::cout << transitionWords(t, true) << '\n';
    for (const corrtest::SectionState& state : corrtest::SectionStates(r, r.testedTo))
        std::cout << "section " << corrtest::SectionStateWords(state) << '\n';
    for (const corrtest::JudgedStep& j : corrtest::JudgedSteps(r))
        std::cout << corrtest::StepWords(j) << '\n';
    std::cout << "result: " << (r.result ? corrtest::ResultName(*r.result) : "not finished");
    if (r.supersededBy)
        std::cout << ", superseded by test " << *r.supersededBy;
    std::cout << "\ndigest " << corrtest::RecordDigest(r) << '\n';
    return kExitOk;
}

// The worksheet is painted by brannex, which has Qt Gui: what the tool can
// tell without it (no such test, the file one of the program's own) it tells
// first, then hands over; brannex reads the record again and writes it.
int exportPdf(Invocation& call, corrtest::RecordStore& records) {
    if (call.arguments.size() != 2 || !call.parser.isSet("pdf"))
        usage("test export takes one ID and --pdf FILE");
    const corrtest::TestRecord r = records.load(testId(call.arguments[1]));
    const std::filesystem::path pdfFile = common::PathFromQString(call.parser.value("pdf"));
    store::RefuseProgramFile(call.appDir, store::Utf8Path(pdfFile));
    return HandOverToBrannex("the PDF is written by",
                             PdfRequestArguments({.kind = PdfRequest::Kind::Worksheet,
                                                  .pdf = pdfFile,
                                                  .appDir = call.appDir,
                                                  .test = r.id,
                                                  .json = call.json}));
}

} // namespace

const char* TestDescriptionForm() {
    static const std::string form =
        std::string(
            "The description, every key with an example value (the Debian package installs\n"
            "it as /usr/share/doc/brannex/examples/correspondence-test.json, another prefix\n"
            "in share/doc/brannex/examples/; gillham test start takes it as it is):\n") +
        kExampleTestDescription +
        "fieldElevation (0), step (1000), testDate (today), supersedes and\n"
        "transponder.address may be left out; a key of any other name is refused by\n"
        "name. The address is the transponder's 24-bit\n"
        "Mode S address in six hex digits; every Mode S reading must come from it, or,\n"
        "where it is not given, from the address of the test's first Mode S reading.\n"
        "technician.certificateKind is one of:\n  " +
        corrtest::CertificateKindsText() +
        ".\nA test that replaces a finished one names it with \"supersedes\": 3, the\n"
        "number gillham test list shows. A test set whose calibration was due before\n"
        "the test date is refused.\n"
        "The altimeter system check adds these keys, each of which may be left out:\n"
        "  \"sections\": [\"leak\", \"scale\", \"correspondence\"]   the sections to test (by\n"
        "      default every one that applies: leak, scale, hysteresis, aftereffect,\n"
        "      friction, caseleak where the maximum reaches 18000 ft, baroscale where the\n"
        "      range below is given, correspondence)\n"
        "  \"pressurized\": true, \"maximumCabinDifferentialPsi\": 8.6   the static system's\n"
        "      limit for a pressurized aircraft (false and none by default)\n"
        "  \"barometricScale\": {\"lowestInHg\": 28.10, \"highestInHg\": 30.99}   the\n"
        "      altimeter's barometric scale range, for the baroscale section\n";
    return form.c_str();
}

int RunTest(Invocation& call) {
    try {
        if (call.arguments.isEmpty())
            usage("test needs a subcommand");
        const QString sub = call.arguments[0];
        if (sub == "help") {
            std::cout << CommandHelp("test");
            return kExitOk;
        }
        using Run = int (*)(Invocation&, corrtest::RecordStore&);
        using Access = corrtest::RecordStore::Access;
        const std::map<QString, std::pair<Run, Access>> subcommands = {
            {"start", {start, Access::Change}},       {"point", {point, Access::Change}},
            {"record", {recordStep, Access::Change}}, {"plan", {plan, Access::Read}},
            {"remove", {remove, Access::Change}},     {"transition", {transition, Access::Change}},
            {"finish", {finish, Access::Change}},     {"list", {list, Access::Read}},
            {"show", {show, Access::Read}},           {"export", {exportPdf, Access::Read}}};
        const auto found = subcommands.find(sub);
        if (found == subcommands.end())
            usage("unknown test subcommand '" + sub.toStdString() + "'");
        const auto [run, access] = found->second;
        corrtest::RecordStore records(call.appDir, access);
        return run(call, records);
    } catch (const UsageError& e) {
        PrintError(e.message + " (" + kUsage + ")");
        return kExitUsage;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

} // namespace cli
