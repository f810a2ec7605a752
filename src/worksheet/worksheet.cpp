#include "worksheet/worksheet.h"

#include "corrtest/sections.h"

#include "common/textutil.h"
#include "report/reportpainter.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace corrtest {

namespace {

// A stored text as the page shows it: a control or invisible formatting
// character (which a record written by an older version may hold) escaped,
// so that the page reads as the record does.
QString q(const std::string& text) {
    return QString::fromStdString(common::EscapeForMessage(text));
}

QString feet(std::int64_t value) {
    return QString::number(value) + " ft";
}

QString signedFeet(std::int64_t value) {
    return (value > 0 ? "+" : "") + QString::number(value) + " ft";
}

QString equipment(const char* what, const Equipment& e) {
    return QString("%1: %2 %3, serial %4").arg(what, q(e.make), q(e.model), q(e.serial));
}

QString testSet(const char* what, const TestSet& t) {
    return QString("%1: %2, serial %3, calibration due %4")
        .arg(what, q(t.model), q(t.serial), q(DateText(t.calibrationDue)));
}

QString indication(const char* direction, const std::optional<std::int32_t>& at,
                   std::int32_t nominal) {
    if (!at)
        return QString("%1 not measured").arg(direction);
    return QString("%1 at %2 (%3)")
        .arg(direction, feet(*at), signedFeet(std::int64_t{*at} - nominal));
}

// The page draws each line on one line, cut short where it is too long: a
// paragraph goes onto as many lines as it needs, broken between words, each
// line after the first indented by two blanks. 100 characters of the
// worksheet's font fit well within the width of an A4 page.
constexpr qsizetype kLineCharacters = 100;
void addParagraph(std::vector<report::ClosingLine>& lines, const QString& text) {
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > kLineCharacters) {
            lines.emplace_back(line);
            line = "  ";
        }
        line += (line.isEmpty() || line == "  " ? "" : " ") + word;
    }
    if (!line.isEmpty())
        lines.emplace_back(line);
}

// The columns of the steps table, beside those of the points table.
std::vector<report::Column> stepColumns() {
    return {{"step", "Step", 28, report::Alignment::Right},
            {"section", "Section", 56, report::Alignment::Left},
            {"at", "At", 48, report::Alignment::Right},
            {"inHg", "inHg", 42, report::Alignment::Right},
            {"hPa", "hPa", 42, report::Alignment::Right},
            {"reading", "Reading (ft)", 122, report::Alignment::Left},
            {"expected", "Expected (ft)", 64, report::Alignment::Right},
            {"error", "Error (ft)", 46, report::Alignment::Right},
            {"tolerance", "Tol. (ft)", 42, report::Alignment::Right},
            {"verdict", "Verdict", 52, report::Alignment::Left}};
}

// A recorded step as a row of the steps table: where it was taken and the
// pressure the test set held, in inHg and hPa (a barometric scale step: the
// setting), what
// was read, what it should have read (the reading less its error), and its
// verdict against the tolerance of the appendix's table.
std::vector<QString> stepRow(const JudgedStep& j) {
    const PlannedStep& p = j.planned;
    const bool baro = p.role == StepRole::BaroScale;
    const std::int32_t read = j.step.second ? *j.step.second : j.step.first;
    QString reading = QString::number(read);
    if (j.step.second)
        reading = QString("start %1, after %2").arg(j.step.first).arg(*j.step.second);
    else if (j.step.section == Section::Friction)
        reading = QString("change %1").arg(j.step.first);
    QString verdict = "waiting";
    switch (j.verdict) {
    case StepVerdict::Within:
        verdict = "within";
        break;
    case StepVerdict::Outside:
        verdict = "OUTSIDE";
        break;
    case StepVerdict::Reference:
        verdict = "reference";
        break;
    case StepVerdict::Pending:
        break;
    }
    return {QString::number(j.step.number),
            SectionName(j.step.section),
            baro ? QString("setting") : feet(p.altitude),
            q(InHgText(StepPressureInHg(p))),
            q(HpaText(StepPressureHpa(p))),
            reading,
            j.error ? QString::number(std::int64_t{read} - *j.error) : QString(),
            j.error ? (*j.error > 0 ? "+" : "") + QString::number(*j.error) : QString(),
            p.tolerance ? QString::number(*p.tolerance) : QString("none"),
            verdict};
}

// The paragraphs of Appendix E a record covers: (a) with the static system
// section, (b) with any altimeter section, (c) with the correspondence.
QString paragraphsCovered(const std::vector<SectionState>& sections) {
    const auto asks = [&](auto pred) {
        return std::any_of(sections.begin(), sections.end(), pred);
    };
    QStringList covered;
    if (asks([](const SectionState& s) { return s.section == Section::Leak; }))
        covered << "(a)";
    if (asks([](const SectionState& s) {
            return s.section != Section::Leak && s.section != Section::Correspondence;
        }))
        covered << "(b)";
    if (asks([](const SectionState& s) { return s.section == Section::Correspondence; }))
        covered << "(c)";
    if (covered.size() == 1)
        return "paragraph " + covered.front();
    const QString last = covered.takeLast();
    return "paragraphs " + covered.join(", ") + " and " + last;
}

bool asksOnlyCorrespondence(const std::vector<SectionState>& sections) {
    return std::all_of(sections.begin(), sections.end(), [](const SectionState& state) {
        return state.section == Section::Correspondence;
    });
}

// The maintenance record entry 14 CFR 43.9(a) asks for, and the tested-to
// altitude Appendix E (d) and 91.411(d) ask for, in the record's words.
std::vector<report::ClosingLine> recordEntry(const TestRecord& record) {
    const TestHeader& h = record.header;
    std::vector<report::ClosingLine> lines;
    lines.emplace_back("");
    lines.emplace_back("Description of work (14 CFR 43.9(a)(1)):");
    const std::vector<SectionState> sections = SectionStates(record, record.testedTo);
    const bool correspondenceOnly = asksOnlyCorrespondence(sections);
    const bool correspondence =
        std::any_of(sections.begin(), sections.end(), [](const SectionState& state) {
            return state.section == Section::Correspondence;
        });
    if (correspondence)
        addParagraph(
            lines,
            QString("Automatic pressure altitude reporting equipment and ATC transponder system "
                    "integration test of 14 CFR Part 43, Appendix E, paragraph (c), as required "
                    "by 14 CFR 91.411(a) and 91.413(b) every %1 calendar months: the altitude the "
                    "transponder %2, serial %3 reports when interrogated, fed by the encoder %4, "
                    "serial %5, compared at %6 with the altimeter %7, serial %8, "
                    "set to 29.92 inHg; the difference may not exceed %9.")
                .arg(QString::number(kIntervalMonths),
                     q(h.transponder.make + " " + h.transponder.model), q(h.transponder.serial),
                     q(h.encoder.make + " " + h.encoder.model), q(h.encoder.serial),
                     QString::number(record.points.size()) + (record.points.size() == 1
                                                                  ? " recorded test point"
                                                                  : " recorded test points"),
                     q(h.altimeter.make + " " + h.altimeter.model), q(h.altimeter.serial),
                     feet(kTolerance)));
    else
        addParagraph(
            lines, QString("Static pressure system and altimeter tests of 14 CFR Part 43, "
                           "Appendix E, %1, as required by 14 CFR 91.411(a) every %2 calendar "
                           "months, of the altimeter %3, serial %4. The altitude reporting "
                           "equipment's correspondence test, paragraph (c), is not part of "
                           "this record.")
                       .arg(paragraphsCovered(sections), QString::number(kIntervalMonths),
                            q(h.altimeter.make + " " + h.altimeter.model), q(h.altimeter.serial)));
    if (correspondenceOnly) {
        addParagraph(lines, "The static pressure system and altimeter tests of Appendix E, "
                            "paragraphs (a) and (b), are not part of this record.");
    } else {
        addParagraph(lines, "With it, the static pressure system and altimeter tests of "
                            "Appendix E, paragraphs (a) and (b), that the test asks for, each "
                            "step against the tolerance of the appendix's tables:");
        for (const SectionState& state : sections)
            lines.emplace_back("Section " + q(SectionStateWords(state)));
        const std::vector<JudgedStep> steps = JudgedSteps(record);
        if (steps.empty()) {
            lines.emplace_back("Steps: none recorded");
        } else {
            std::vector<QString> headings;
            for (const report::Column& column : stepColumns())
                headings.push_back(column.heading);
            lines.emplace_back(std::move(headings), true);
            for (const JudgedStep& step : steps)
                lines.emplace_back(stepRow(step), false);
        }
    }
    addParagraph(
        lines,
        QString("Tested to %1 pressure altitude: under 14 CFR 91.411(d) the aircraft may not be "
                "operated under IFR in controlled airspace above this altitude.")
            .arg(feet(TestedTo(record))));
    if (!record.result)
        addParagraph(lines, "Return to service: none, the test is not finished (draft).");
    else if (*record.result == Result::Pass)
        addParagraph(
            lines,
            QString("Return to service (14 CFR 43.9(a)(4)): I certify that the work described "
                    "above was performed and found to comply with 14 CFR Part 43, Appendix E, "
                    "%1, and approve %2 for return to service for this work only.")
                .arg(paragraphsCovered(sections), q(h.aircraft.registration)));
    else
        addParagraph(lines, "Return to service: not approved; the test failed and must be "
                            "repeated once the fault is mended.");
    return lines;
}

} // namespace

report::Report Worksheet(const TestRecord& record, const std::filesystem::path& appDir) {
    const TestHeader& h = record.header;
    report::ReportDefinition def;
    def.title = (asksOnlyCorrespondence(SectionStates(record, record.testedTo))
                     ? "Altitude correspondence test "
                     : "Altimeter system check ") +
                q(h.aircraft.registration);
    def.fontFamily = "Liberation Sans";
    def.fontPointSize = 9;
    def.marginMm = 12;
    // The reading is printed whole: a Mode S reply as entered is 28 hex digits.
    def.columns = {{"number", "No.", 20, report::Alignment::Right},
                   {"set", "Set (ft)", 36, report::Alignment::Right},
                   {"altimeter", "Altimeter (ft)", 60, report::Alignment::Right},
                   {"reading", "Reading as entered", 166, report::Alignment::Left},
                   {"form", "Form", 58, report::Alignment::Left},
                   {"decoded", "Decoded (ft)", 62, report::Alignment::Right},
                   {"difference", "Diff. (ft)", 42, report::Alignment::Right},
                   {"verdict", "Verdict (125 ft)", 70, report::Alignment::Left}};
    def.pageHeader = {"{title}", "", "Test " + QString::number(record.id)};
    def.pageFooter = {"Record digest " + q(RecordDigest(record)), "", "Page {page} of {pages}"};

    def.leadLines = {
        QString("Aircraft: %1, %2, serial %3")
            .arg(q(h.aircraft.registration), q(h.aircraft.makeModel), q(h.aircraft.serial)),
        equipment("Transponder", h.transponder),
        q(AddressLine(ExpectedAddress(h, record.points))),
        equipment("Encoder", h.encoder),
        equipment("Altimeter", h.altimeter),
        testSet("Pitot-static test set", h.pitotStaticSet),
        testSet("Transponder test set", h.transponderSet),
        h.station.name.empty()
            ? QString("Repair station: not recorded")
            : QString("Repair station: %1, certificate %2, rating %3")
                  .arg(q(h.station.name), q(h.station.certificate), q(h.station.rating)),
        QString("Technician: %1, %2 certificate %3")
            .arg(q(h.technician),
                 h.certificateKind.empty() ? QString("kind not recorded,") : q(h.certificateKind),
                 q(h.certificate)),
        QString("Maximum altitude %1, field elevation %2, step %3; altimeter set to 29.92 inHg")
            .arg(feet(h.maximumAltitude), feet(h.fieldElevation), feet(h.step)),
        h.supersedes ? QString("Supersedes test %1").arg(*h.supersedes)
                     : QString("Supersedes no earlier test"),
    };

    report::ReportTable table;
    for (std::size_t i = 0; i < record.points.size(); ++i) {
        const Point& p = record.points[i];
        QString form = FormName(p.reading.form);
        if (!p.reading.serialFormat.empty())
            form += " " + q(p.reading.serialFormat);
        // Its number in the record, as the tool and the window show it.
        const int number =
            i < record.pointNumbers.size() ? record.pointNumbers[i] : static_cast<int>(i + 1);
        table.rows.push_back({QString::number(number), QString::number(p.setAltitude),
                              QString::number(p.altimeter), q(p.reading.text), form,
                              QString::number(p.decoded),
                              (p.difference > 0 ? "+" : "") + QString::number(p.difference),
                              p.within ? "within" : "OUTSIDE"});
    }

    def.closingColumns = stepColumns();
    std::vector<report::ClosingLine>& closing = def.closingLines;
    closing.emplace_back(record.transitions.empty() ? "Transitions: none recorded"
                                                    : "Transitions:");
    for (const Transition& t : record.transitions) {
        const std::int32_t nominal = Nominal(t);
        closing.emplace_back(QString("  %1 to %2: nominal %3, %4, %5")
                                 .arg(feet(t.from), feet(t.from + 100), feet(nominal),
                                      indication("climbing", t.climbing, nominal),
                                      indication("descending", t.descending, nominal)));
    }
    closing.emplace_back(record.refusals.empty() ? "Refused readings: none" : "Refused readings:");
    for (const Refusal& r : record.refusals)
        closing.emplace_back(QString("  at %1, %2 '%3': %4")
                                 .arg(feet(r.setAltitude), FormName(r.reading.form),
                                      q(r.reading.text), q(r.message)));
    closing.emplace_back(QString("Result: %1")
                             .arg(record.result ? ResultName(*record.result)
                                                : "not finished (draft, not for signature)"));
    // Only a PASS carries a due date: beside a FAIL or a draft it would read as a pass.
    const auto due = NextDue(h.testDate, record.result);
    closing.emplace_back(
        QString("Test date: %1    Next due: %2")
            .arg(q(DateText(h.testDate)),
                 due             ? q(DateText(*due))
                 : record.result ? QString("none, the test failed (only a PASS carries a due date)")
                                 : QString("none until the test is finished with a PASS")));
    for (report::ClosingLine& line : recordEntry(record))
        closing.push_back(std::move(line));
    closing.emplace_back(
        QString("Technician: %1    Certificate: %2").arg(q(h.technician), q(h.certificate)));
    closing.emplace_back("");
    closing.emplace_back("Signature: ________________________________    Date: ______________");
    closing.emplace_back("(the person approving the return to service, with the kind and number "
                         "of the certificate held)");
    return {std::move(def), std::move(table), {}, appDir};
}

std::optional<std::string> WriteWorksheetPdf(const TestRecord& record,
                                             const std::filesystem::path& pdfPath,
                                             const std::filesystem::path& appDir) {
    return report::WritePdf(Worksheet(record, appDir), pdfPath);
}

} // namespace corrtest
