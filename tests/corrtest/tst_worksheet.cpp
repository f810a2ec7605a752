// The worksheet as printed: every field of the record on the page, read back
// with pdftotext, and a footer digest that changes with any stored field.

#include "corrtest/records.h"
#include "toolrun.h"
#include "worksheet/worksheet.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using corrtest::ReadingForm;
using corrtest::TestRecord;

Q_DECLARE_METATYPE(std::function<void(corrtest::TestRecord&)>)
Q_DECLARE_METATYPE(std::optional<corrtest::Result>)
Q_DECLARE_METATYPE(std::vector<corrtest::Section>)

namespace {

using Change = std::function<void(TestRecord&)>;

// Every field holds a value no other field holds, so each can be found.
TestRecord sampleRecord() {
    TestRecord r;
    r.id = 41;
    corrtest::TestHeader& h = r.header;
    h.aircraft = {"N7305Q", "Beech A36 Bonanza", "E-2611"};
    h.transponder = {"Bendix/King", "KT 74", "TXS-9021"};
    h.encoder = {"Ameri-King", "AK-350", "ENC-5530"};
    h.altimeter = {"Kollsman", "A-4136", "ALT-0772"};
    h.pitotStaticSet = {"Laversab 6300", "PSS-4418", corrtest::ParseDate("2027-05-31")};
    h.transponderSet = {"Aeroflex IFR 6000", "XTS-2290", corrtest::ParseDate("2027-08-15")};
    h.maximumAltitude = 18500;
    h.fieldElevation = 640;
    h.step = 1500;
    h.technician = "Jordan Whitaker";
    h.certificate = "CRS-884512";
    h.certificateKind = "airframe mechanic";
    h.station = {"Tri-County Instrument Shop", "T3CR418K", "Limited instrument"};
    h.testDate = corrtest::ParseDate("2026-12-25");
    h.supersedes = 37;
    h.system.sections = {corrtest::Section::Correspondence};
    r.points = {
        corrtest::MakePoint(640, 655, {ReadingForm::Squawk, "0010", ""}, 600),
        corrtest::MakePoint(18500, 18374, {ReadingForm::Code, "00001111010", ""}, 18500),
        corrtest::MakePoint(9000, 9011, {ReadingForm::Serial, "RMS +09000T+2512", "shadin"}, 9000),
        corrtest::MakePoint(16000, 16020, {ReadingForm::ModeS, "8D40621D58C382D690C8AC2863A7", ""},
                            16000)};
    r.points[3].address = 0x40621D;
    r.transitions = {{12300, 12362, 12331}};
    r.refusals = {{7500, {ReadingForm::ModeS, "8D40621D58C3", ""}, "wrong length 12"}};
    r.finished = true;
    r.result = corrtest::Result::Fail;
    return r;
}

// The sample with the static system test, the scale error, hysteresis and
// the barometric scale beside the correspondence test: its points numbered as
// a record with removals holds them, and four steps after them, one of each
// verdict but a wait.
TestRecord sectionsRecord() {
    TestRecord r = sampleRecord();
    r.finished = false;
    r.result.reset();
    corrtest::TestHeader& h = r.header;
    h.system = {{corrtest::Section::Leak, corrtest::Section::Scale, corrtest::Section::Hysteresis,
                 corrtest::Section::BaroScale, corrtest::Section::Correspondence},
                false,
                {},
                2810,
                2850};
    r.plan = corrtest::PlanSteps(h, {{640, false}, {9000, false}});
    r.pointNumbers = {2, 5, 6, 8};
    const auto add = [&](corrtest::Section section, std::optional<std::int32_t> at,
                         std::int32_t first, std::optional<std::int32_t> second = std::nullopt) {
        corrtest::StepEntry e;
        e.section = section;
        if (section == corrtest::Section::BaroScale)
            e.setting = at;
        else
            e.set = at;
        e.first = first;
        e.second = second;
        r.steps.push_back(corrtest::MakeStep(r, e));
    };
    add(corrtest::Section::Leak, {}, 1000, 950);
    add(corrtest::Section::Scale, 10000, 10081);
    add(corrtest::Section::BaroScale, 2810, -1720);
    // 50 percent of 18,500 ft is not in Table I: a reading for the hysteresis test only.
    add(corrtest::Section::Scale, 9250, 9260);
    return r;
}

QString pdfText(const TestRecord& record, const QTemporaryDir& dir) {
    const QString pdf = dir.filePath("worksheet.pdf");
    if (const auto late =
            corrtest::WriteWorksheetPdf(record, pdf.toStdString(), dir.path().toStdString()))
        qFatal("the worksheet was written, but %s", late->c_str());
    const fixture::ToolRun run = fixture::runTool("pdftotext", {"-layout", pdf, "-"});
    if (run.exitCode != 0)
        qFatal("pdftotext failed: %s", qPrintable(run.err));
    return run.out;
}

QString footerDigest(const QString& text) {
    const QRegularExpressionMatch m =
        QRegularExpression("Record digest ([0-9a-f]{16})").match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

class TestWorksheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFieldIsOnThePage_data();
    void everyFieldIsOnThePage();
    void digestFollowsEveryStoredField_data();
    void digestFollowsEveryStoredField();
    void storedRecordPrintsTheSameDigest();
    void modesAddressOnThePage_data();
    void modesAddressOnThePage();
    void openTestIsADraft();
    void descriptionCountsThePoints();
    void dueDateAndReturnToServiceFollowTheResult_data();
    void dueDateAndReturnToServiceFollowTheResult();
    void longTestRunsOntoMorePages();
    void hiddenCharactersPrintEscaped();
    void stepsAsATable_data();
    void stepsAsATable();
    void stepsTableCarriedOntoTheNextPage();
    void pageNamesWhatTheRecordCovers_data();
    void pageNamesWhatTheRecordCovers();

private:
    QTemporaryDir dir_;
    QString text_;
};

void TestWorksheet::initTestCase() {
    text_ = pdfText(sampleRecord(), dir_);
}

void TestWorksheet::everyFieldIsOnThePage_data() {
    QTest::addColumn<QString>("shown");
    QTest::newRow("registration") << "N7305Q";
    QTest::newRow("make and model") << "Beech A36 Bonanza";
    QTest::newRow("aircraft serial") << "E-2611";
    QTest::newRow("transponder") << "Bendix/King KT 74, serial TXS-9021";
    QTest::newRow("encoder") << "Ameri-King AK-350, serial ENC-5530";
    QTest::newRow("altimeter") << "Kollsman A-4136, serial ALT-0772";
    QTest::newRow("pitot-static set")
        << "Pitot-static test set: Laversab 6300, serial PSS-4418, calibration due 2027-05-31";
    QTest::newRow("transponder set")
        << "Transponder test set: Aeroflex IFR 6000, serial XTS-2290, calibration due 2027-08-15";
    QTest::newRow("maximum, elevation, step")
        << "Maximum altitude 18500 ft, field elevation 640 ft, step 1500 ft";
    QTest::newRow("supersedes") << "Supersedes test 37";
    QTest::newRow("repair station")
        << "Repair station: Tri-County Instrument Shop, certificate T3CR418K, rating Limited "
           "instrument";
    QTest::newRow("technician's certificate kind")
        << "Technician: Jordan Whitaker, airframe mechanic certificate CRS-884512";
    QTest::newRow("Mode S address")
        << "Mode S address 40621D (from point 4, the first Mode S reading)";
    // The table: set, altimeter, reading as entered, form, decoded, difference, verdict.
    QTest::newRow("point 1") << "1 640 655 0010 squawk 600 -55 within";
    QTest::newRow("point 2") << "2 18500 18374 00001111010 code 18500 +126 OUTSIDE";
    QTest::newRow("point 3") << "3 9000 9011 RMS +09000T+2512 serial shadin 9000 -11 within";
    QTest::newRow("transition")
        << "12300 ft to 12400 ft: nominal 12350 ft, climbing at 12362 ft (+12 ft), descending at "
           "12331 ft (-19 ft)";
    QTest::newRow("refusal") << "at 7500 ft, modes '8D40621D58C3': wrong length 12";
    QTest::newRow("result") << "Result: FAIL";
    QTest::newRow("test date, no due date on a FAIL")
        << "Test date: 2026-12-25 Next due: none, the test failed";
    // The entry of 14 CFR 43.9(a): what was done, to what altitude, by whom.
    QTest::newRow("description of work")
        << "Description of work (14 CFR 43.9(a)(1)): Automatic pressure altitude reporting "
           "equipment and ATC transponder system integration test of 14 CFR Part 43, Appendix E, "
           "paragraph (c), as required by 14 CFR 91.411(a) and 91.413(b) every 24 calendar "
           "months: the altitude the transponder Bendix/King KT 74, serial TXS-9021 reports when "
           "interrogated, fed by the encoder Ameri-King AK-350, serial ENC-5530, compared at 4 "
           "recorded test points with the altimeter Kollsman A-4136, serial ALT-0772, set to "
           "29.92 inHg; the difference may not exceed 125 ft.";
    QTest::newRow("what the record leaves out")
        << "The static pressure system and altimeter tests of Appendix E, paragraphs (a) and (b), "
           "are not part of this record.";
    QTest::newRow("tested to, and its limit")
        << "Tested to 18500 ft pressure altitude: under 14 CFR 91.411(d) the aircraft may not be "
           "operated under IFR in controlled airspace above this altitude.";
    QTest::newRow("no return to service on a FAIL") << "Return to service: not approved";
    QTest::newRow("technician") << "Technician: Jordan Whitaker Certificate: CRS-884512";
    QTest::newRow("signature line") << "Signature: ____";
    QTest::newRow("who signs")
        << "(the person approving the return to service, with the kind and number of the "
           "certificate held)";
    QTest::newRow("digest") << "Record digest " +
                                   QString::fromStdString(corrtest::RecordDigest(sampleRecord()));
}

void TestWorksheet::everyFieldIsOnThePage() {
    QFETCH(QString, shown);
    // No line is cut short at the page's edge.
    QVERIFY2(!text_.contains(QChar(0x2026)), qPrintable(text_));
    // Columns and spacing are the layout's; the words and their order are the record's.
    const QString simplified = text_.simplified();
    QVERIFY2(simplified.contains(shown), qPrintable(shown + "\nin:\n" + text_));
}

void TestWorksheet::digestFollowsEveryStoredField_data() {
    QTest::addColumn<Change>("change");
    const auto row = [](const char* name, const Change& change) { QTest::newRow(name) << change; };
    row("id", [](TestRecord& r) { r.id = 42; });
    row("registration", [](TestRecord& r) { r.header.aircraft.registration = "N7305R"; });
    row("make and model", [](TestRecord& r) { r.header.aircraft.makeModel = "Beech A36"; });
    row("aircraft serial", [](TestRecord& r) { r.header.aircraft.serial = "E-2612"; });
    row("transponder make", [](TestRecord& r) { r.header.transponder.make = "King"; });
    row("transponder model", [](TestRecord& r) { r.header.transponder.model = "KT 76"; });
    row("transponder serial", [](TestRecord& r) { r.header.transponder.serial = "TXS-9022"; });
    row("encoder make", [](TestRecord& r) { r.header.encoder.make = "ACK"; });
    row("encoder model", [](TestRecord& r) { r.header.encoder.model = "AK-351"; });
    row("encoder serial", [](TestRecord& r) { r.header.encoder.serial = "ENC-5531"; });
    row("altimeter make", [](TestRecord& r) { r.header.altimeter.make = "United"; });
    row("altimeter model", [](TestRecord& r) { r.header.altimeter.model = "A-4137"; });
    row("altimeter serial", [](TestRecord& r) { r.header.altimeter.serial = "ALT-0773"; });
    row("pitot set model", [](TestRecord& r) { r.header.pitotStaticSet.model = "Laversab 6600"; });
    row("pitot set serial", [](TestRecord& r) { r.header.pitotStaticSet.serial = "PSS-4419"; });
    row("pitot set due", [](TestRecord& r) { r.header.pitotStaticSet.calibrationDue.day = 30; });
    row("transponder set model", [](TestRecord& r) { r.header.transponderSet.model = "IFR 4000"; });
    row("transponder set serial",
        [](TestRecord& r) { r.header.transponderSet.serial = "XTS-2291"; });
    row("transponder set due",
        [](TestRecord& r) { r.header.transponderSet.calibrationDue.month = 9; });
    row("maximum altitude", [](TestRecord& r) { r.header.maximumAltitude = 18000; });
    row("field elevation", [](TestRecord& r) { r.header.fieldElevation = 650; });
    row("step", [](TestRecord& r) { r.header.step = 1000; });
    row("technician", [](TestRecord& r) { r.header.technician = "Jordan Whitacre"; });
    row("certificate", [](TestRecord& r) { r.header.certificate = "CRS-884513"; });
    row("certificate kind", [](TestRecord& r) { r.header.certificateKind = "repairman"; });
    row("station name", [](TestRecord& r) { r.header.station.name = "Tri-County Shop"; });
    row("station certificate", [](TestRecord& r) { r.header.station.certificate = "T3CR419K"; });
    row("station rating", [](TestRecord& r) { r.header.station.rating = "Instrument"; });
    row("Mode S address given", [](TestRecord& r) { r.header.modesAddress = 0x40621D; });
    row("point address", [](TestRecord& r) { r.points[3].address = 0x40621E; });
    row("point address removed", [](TestRecord& r) { r.points[3].address.reset(); });
    row("test date", [](TestRecord& r) { r.header.testDate.day = 24; });
    row("supersedes", [](TestRecord& r) { r.header.supersedes.reset(); });
    row("point set", [](TestRecord& r) { r.points[0].setAltitude = 700; });
    row("point altimeter", [](TestRecord& r) { r.points[0].altimeter = 656; });
    row("point form", [](TestRecord& r) { r.points[1].reading.form = ReadingForm::Pulses; });
    row("point reading", [](TestRecord& r) { r.points[0].reading.text = "0010 "; });
    row("point serial format", [](TestRecord& r) { r.points[2].reading.serialFormat.clear(); });
    row("point decoded", [](TestRecord& r) { r.points[0].decoded = 700; });
    row("point difference", [](TestRecord& r) { r.points[1].difference = 125; });
    row("point verdict", [](TestRecord& r) { r.points[1].within = true; });
    row("point removed", [](TestRecord& r) { r.points.pop_back(); });
    row("points swapped", [](TestRecord& r) { std::swap(r.points[0], r.points[2]); });
    row("highest number removed", [](TestRecord& r) { r.highestRemoved = 9; });
    row("transition from", [](TestRecord& r) { r.transitions[0].from = 12200; });
    row("transition climbing", [](TestRecord& r) { r.transitions[0].climbing = 12363; });
    row("transition descending", [](TestRecord& r) { r.transitions[0].descending.reset(); });
    row("refusal set", [](TestRecord& r) { r.refusals[0].setAltitude = 7600; });
    row("refusal form", [](TestRecord& r) { r.refusals[0].reading.form = ReadingForm::Code; });
    row("refusal reading", [](TestRecord& r) { r.refusals[0].reading.text = "8D40621D58C4"; });
    row("refusal serial format", [](TestRecord& r) { r.refusals[0].reading.serialFormat = "x"; });
    row("refusal message", [](TestRecord& r) { r.refusals[0].message = "wrong length"; });
    row("finished", [](TestRecord& r) { r.finished = false; });
    row("result", [](TestRecord& r) { r.result = corrtest::Result::Pass; });
}

void TestWorksheet::digestFollowsEveryStoredField() {
    QFETCH(Change, change);
    TestRecord changed = sampleRecord();
    change(changed);
    QVERIFY(!(changed == sampleRecord()));
    const QString before = footerDigest(text_);
    QCOMPARE(before, QString::fromStdString(corrtest::RecordDigest(sampleRecord())));
    QTemporaryDir dir;
    const QString after = footerDigest(pdfText(changed, dir));
    QVERIFY(!after.isEmpty());
    QVERIFY2(after != before, qPrintable(after));
}

void TestWorksheet::storedRecordPrintsTheSameDigest() {
    // Through the store and back, every field survives: the same digest.
    QTemporaryDir dir;
    const store::AppDirectory appDir(dir.path().toStdString());
    TestRecord wanted;
    {
        corrtest::RecordStore records(appDir);
        corrtest::TestHeader old = sampleRecord().header;
        old.supersedes.reset();
        const std::int64_t first = records.start(old);
        conversion::Chart chart({{5000, *conversion::StandardCode(5000), "4220"}});
        records.addPoint(first, chart, 5000, 5000, {ReadingForm::Squawk, "4220", ""});
        records.finish(first);
        corrtest::TestHeader h = sampleRecord().header;
        h.supersedes = first;
        const std::int64_t id = records.start(h);
        records.addPoint(id, chart, 5000, 5126, {ReadingForm::Squawk, "4220", ""});
        records.addPoint(id, chart, 5000, 5125, {ReadingForm::Altitude, "5250", ""});
        records.addTransition(id, {4900, 4960, std::nullopt});
        // A Mode S reply decodes without the chart; its address is stored with it.
        records.addPoint(id, chart, 38000, 38000,
                         {ReadingForm::ModeS, "8D40621D58C382D690C8AC2863A7", ""});
        try {
            records.addPoint(id, chart, 6000, 6000, {ReadingForm::Squawk, "5020", ""});
        } catch (const corrtest::Error&) {
        }
        records.finish(id);
        wanted = records.load(id);
    }
    QCOMPARE(wanted.points.size(), std::size_t{3});
    QCOMPARE(wanted.points[2].address, std::optional<std::uint32_t>(0x40621D));
    QCOMPARE(wanted.header.station, sampleRecord().header.station);
    QCOMPARE(wanted.refusals.size(), std::size_t{1});
    corrtest::RecordStore records(appDir);
    const TestRecord again = records.load(wanted.id);
    QVERIFY(again == wanted);
    QCOMPARE(footerDigest(pdfText(again, dir)),
             QString::fromStdString(corrtest::RecordDigest(wanted)));
}

// The address the replies were held to, as the record has it.
void TestWorksheet::modesAddressOnThePage_data() {
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("modesPoint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("given") << true << true << "Mode S address 4840D6 (given in the description)";
    QTest::newRow("from the first reading")
        << false << true << "Mode S address 40621D (from point 4, the first Mode S reading)";
    QTest::newRow("none") << false << false << "Mode S address: none given and no Mode S reading";
}

void TestWorksheet::modesAddressOnThePage() {
    QFETCH(bool, given);
    QFETCH(bool, modesPoint);
    QFETCH(QString, shown);
    TestRecord r = sampleRecord();
    if (given)
        r.header.modesAddress = 0x4840D6;
    if (!modesPoint)
        r.points.pop_back();
    QTemporaryDir dir;
    const QString text = pdfText(r, dir);
    QVERIFY2(text.simplified().contains(shown), qPrintable(text));
}

void TestWorksheet::openTestIsADraft() {
    TestRecord r = sampleRecord();
    r.finished = false;
    r.result.reset();
    QTemporaryDir dir;
    QVERIFY(pdfText(r, dir).contains("Result: not finished (draft, not for signature)"));
}

// Only a PASS carries the next due date and the return to service: a FAIL
// or a draft that printed one would read as a pass.
void TestWorksheet::dueDateAndReturnToServiceFollowTheResult_data() {
    QTest::addColumn<std::optional<corrtest::Result>>("result");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("returnToService");
    QTest::newRow("PASS") << std::optional(corrtest::Result::Pass)
                          << "Test date: 2026-12-25 Next due: 2028-12-31"
                          << "Return to service (14 CFR 43.9(a)(4)): I certify that the work "
                             "described above was performed and found to comply with 14 CFR Part "
                             "43, Appendix E, paragraph (c), and approve N7305Q for return to "
                             "service for this work only.";
    QTest::newRow("FAIL") << std::optional(corrtest::Result::Fail)
                          << "Test date: 2026-12-25 Next due: none, the test failed (only a PASS "
                             "carries a due date)"
                          << "Return to service: not approved; the test failed and must be "
                             "repeated once the fault is mended.";
    QTest::newRow("open") << std::optional<corrtest::Result>()
                          << "Test date: 2026-12-25 Next due: none until the test is finished "
                             "with a PASS"
                          << "Return to service: none, the test is not finished (draft).";
}

void TestWorksheet::dueDateAndReturnToServiceFollowTheResult() {
    QFETCH(std::optional<corrtest::Result>, result);
    QFETCH(QString, due);
    QFETCH(QString, returnToService);
    TestRecord r = sampleRecord();
    r.result = result;
    r.finished = result.has_value();
    QTemporaryDir dir;
    const QString text = pdfText(r, dir).simplified();
    QVERIFY2(text.contains(due), qPrintable(text));
    QVERIFY2(text.contains(returnToService), qPrintable(text));
    QCOMPARE(text.contains("2028-12-31"), result == corrtest::Result::Pass);
    QCOMPARE(text.contains("I certify"), result == corrtest::Result::Pass);
}

void TestWorksheet::descriptionCountsThePoints() {
    TestRecord r = sampleRecord();
    r.points.resize(1);
    QTemporaryDir dir;
    const QString text = pdfText(r, dir).simplified();
    QVERIFY2(text.contains("compared at 1 recorded test point with the altimeter"),
             qPrintable(text));
}

void TestWorksheet::longTestRunsOntoMorePages() {
    TestRecord r = sampleRecord();
    for (int a = 0; a < 80; ++a)
        r.points.push_back(corrtest::MakePoint(
            a * 100, a * 100 + 1, {ReadingForm::Altitude, std::to_string(a * 100), ""}, a * 100));
    QTemporaryDir dir;
    const QString text = pdfText(r, dir);
    // The last page is numbered as the count of pages, two or more.
    const QRegularExpressionMatch last = QRegularExpression(R"(Page (\d+) of \1\b)").match(text);
    QVERIFY2(last.hasMatch() && last.captured(1).toInt() >= 2, qPrintable(last.captured(0)));
    // The last point and the signature line both made it.
    QVERIFY(text.simplified().contains("84 7900 7901 7900 altitude 7900 -1 within"));
    QVERIFY(text.contains("Signature: ____"));
}

// A record an older version stored may hold characters that draw nothing
// (a NUL looks like a space) or turn the text round: the page shows each
// escaped, as `gillham test show` does, so it reads as the record does.
void TestWorksheet::hiddenCharactersPrintEscaped() {
    TestRecord r = sampleRecord();
    r.header.aircraft.registration = "N\u202e7305Q";
    r.header.technician = std::string("Jordan") + '\0' + "Whitaker";
    r.header.encoder.serial = "ENC\u200b-5530";
    r.points[0].reading.text = "\t0010";
    r.refusals[0].reading.text = "8D40\u2066621D58C3";
    const QString text = pdfText(r, dir_);
    for (const char* shown : {"N\\u202e7305Q", "Jordan\\x00Whitaker", "ENC\\u200b-5530",
                              "\\x090010", "8D40\\u2066621D58C3"})
        QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    for (const QChar c : {QChar(0x202E), QChar(0x200B), QChar(0x2066), QChar(0)})
        QVERIFY2(!text.contains(c), qPrintable(QString::number(c.unicode(), 16)));
}

// Each recorded step as a row of the steps table, its cells worked by hand:
// the pressures of the standard atmosphere (1,640 ft is the leak test's
// 1,000 ft above the 640-ft field), the reading less what it should read,
// and the tolerance of Appendix E's tables (Table I at 10,000 ft 80 ft, Table
// IV at 28.10 inHg -1,727 ft within 25 ft, the static system 100 ft).
void TestWorksheet::stepsAsATable_data() {
    QTest::addColumn<QString>("shown");
    QTest::newRow("headings")
        << "Step Section At inHg hPa Reading (ft) Expected (ft) Error (ft) Tol. (ft) Verdict";
    QTest::newRow("leak")
        << "9 leak 1640 ft 28.190 954.6 start 1000, after 950 1000 -50 100 within";
    QTest::newRow("scale, outside") << "10 scale 10000 ft 20.577 696.8 10081 10000 +81 80 OUTSIDE";
    QTest::newRow("barometric scale")
        << "11 baroscale setting 28.100 951.6 -1720 -1727 +7 25 within";
    QTest::newRow("reference reading") << "12 scale 9250 ft 21.183 717.3 9260 none reference";
    // The state of each section above the table.
    QTest::newRow("leak complete") << "Section leak: 1 recorded of 1 planned, complete";
    QTest::newRow("baroscale not complete")
        << "Section baroscale: 1 recorded of 2 planned, not complete";
    QTest::newRow("correspondence")
        << "Section correspondence: 4 points recorded (2 proposed), complete";
    // The points under the numbers of the record, as the tool shows them.
    QTest::newRow("point by its number") << "5 18500 18374 00001111010 code 18500 +126 OUTSIDE";
}

void TestWorksheet::stepsAsATable() {
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString text = pdfText(sectionsRecord(), dir);
    // No cell or heading is cut short.
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
    QVERIFY2(!text.contains("step 9:"), qPrintable(text));
    QVERIFY2(text.simplified().contains(shown), qPrintable(shown + "\nin:\n" + text));
}

// A steps table carried onto the next page takes its headings along: with
// ever more points before it, the table meets a page break, and every page
// with a row of it shows the headings above.
void TestWorksheet::stepsTableCarriedOntoTheNextPage() {
    TestRecord r = sectionsRecord();
    for (const int at :
         {-1000, 0, 500, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 14000, 16000, 18000}) {
        corrtest::StepEntry e;
        e.section = corrtest::Section::Scale;
        e.set = at;
        e.first = at;
        r.steps.push_back(corrtest::MakeStep(r, e));
    }
    const QRegularExpression stepRow(R"(^\s*\d+ (leak|scale|hysteresis|baroscale) )",
                                     QRegularExpression::MultilineOption);
    const QString headings = "Step Section";
    int carried = 0;
    for (int added = 0; added < 40; added += 3) {
        TestRecord longer = r;
        for (int i = 0; i < added; ++i) {
            longer.points.push_back(
                corrtest::MakePoint(1000, 1000, {ReadingForm::Altitude, "1000", ""}, 1000));
            longer.pointNumbers.push_back(100 + i);
        }
        QTemporaryDir dir;
        const QString text = pdfText(longer, dir);
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        int pagesWithRows = 0;
        for (const QString& page : text.split('\f')) {
            if (!page.contains(stepRow))
                continue;
            ++pagesWithRows;
            QVERIFY2(page.simplified().contains(headings), qPrintable(page));
        }
        carried += pagesWithRows > 1 ? 1 : 0;
    }
    QVERIFY(carried > 0);
}

QTEST_MAIN(TestWorksheet)

// The title, the description of work and the return to service name the
// paragraphs of Appendix E the test asks for, and only those: a leak and
// scale check signed as a correspondence test would certify what was not done.
void TestWorksheet::pageNamesWhatTheRecordCovers_data() {
    using corrtest::Section;
    QTest::addColumn<std::vector<Section>>("sections");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("described");
    QTest::addColumn<QString>("certified");
    QTest::newRow("correspondence only")
        << std::vector{Section::Correspondence} << "Altitude correspondence test N7305Q"
        << "integration test of 14 CFR Part 43, Appendix E, paragraph (c), as required by 14 "
           "CFR 91.411(a) and 91.413(b)"
        << "Appendix E, paragraph (c), and approve N7305Q";
    QTest::newRow("the whole check")
        << std::vector{Section::Leak, Section::Scale, Section::Correspondence}
        << "Altimeter system check N7305Q"
        << "paragraph (c), as required by 14 CFR 91.411(a)"
        << "Appendix E, paragraphs (a), (b) and (c), and approve N7305Q";
    QTest::newRow("static system and altimeter, no correspondence")
        << std::vector{Section::Leak, Section::Friction} << "Altimeter system check N7305Q"
        << "Static pressure system and altimeter tests of 14 CFR Part 43, Appendix E, "
           "paragraphs (a) and (b), as required by 14 CFR 91.411(a) every 24 calendar months, "
           "of the altimeter Kollsman A-4136, serial ALT-0772. The altitude reporting "
           "equipment's correspondence test, paragraph (c), is not part of this record."
        << "Appendix E, paragraphs (a) and (b), and approve N7305Q";
    QTest::newRow("altimeter alone")
        << std::vector{Section::Scale} << "Altimeter system check N7305Q"
        << "Appendix E, paragraph (b), as required by 14 CFR 91.411(a)"
        << "Appendix E, paragraph (b), and approve N7305Q";
}

void TestWorksheet::pageNamesWhatTheRecordCovers() {
    QFETCH(std::vector<corrtest::Section>, sections);
    QFETCH(QString, title);
    QFETCH(QString, described);
    QFETCH(QString, certified);
    TestRecord r = sampleRecord();
    r.header.system.sections = sections;
    r.result = corrtest::Result::Pass;
    QTemporaryDir dir;
    const QString text = pdfText(r, dir).simplified();
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY2(text.contains(described), qPrintable(text));
    QVERIFY2(text.contains(certified), qPrintable(text));
    const bool correspondence = std::find(sections.begin(), sections.end(),
                                          corrtest::Section::Correspondence) != sections.end();
    QCOMPARE(text.contains("integration test"), correspondence);
}

#include "tst_worksheet.moc"
