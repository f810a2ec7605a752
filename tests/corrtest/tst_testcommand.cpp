// gillham test as a user runs it: a test started from a description, points
// whose verdicts must be those of the library for the same readings, the
// result, the history, the record and its worksheet, what an older record
// holds shown escaped, the exit codes (a step stored before its output
// failed among them), and what gillham check says of the records.

#include "chartfixture.h"
#include "corrtest/corrtest.h"
#include "linecheck/linechart.h"
#include "oldrecords.h"
#include "store/database.h"
#include "testheader.h"
#include "toolrun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <map>

namespace {

const QByteArray kDescription = fixture::testDescription(fixture::testHeader("N123AB", 5000));

QJsonObject jsonOf(const QString& line) {
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

// The static system and the barometric scale beside the correspondence
// test, 5,000 ft, the scale's range 29.00 to 30.50 inHg.
QByteArray systemDescription() {
    corrtest::TestHeader h = fixture::testHeader("N123AB", 5000);
    h.system = {
        {corrtest::Section::Leak, corrtest::Section::BaroScale, corrtest::Section::Correspondence},
        false,
        {},
        2900,
        3050};
    return fixture::testDescription(h);
}

// Each line of `out` as a JSON object.
QList<QJsonObject> jsonLines(const QString& out) {
    QList<QJsonObject> objects;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        objects << jsonOf(line);
    return objects;
}

} // namespace

class TestTestCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startProposesThePlan();
    void sameVerdictsAsTheLibrary_data();
    void sameVerdictsAsTheLibrary();
    void wholeTest();
    void showPrintsTheWholeRecord();
    void dueDateOnlyOnAPass();
    void worksheetCarriesTheSections();
    void olderRecordsShowHiddenCharactersEscaped();
    void refusals_data();
    void refusals();
    void exportNeverOverwritesTheRecords();
    void storedStepWhoseOutputFails_data();
    void storedStepWhoseOutputFails();
    void checkCoversTheRecords_data();
    void checkCoversTheRecords();
    void startRefusals_data();
    void startRefusals();
    void whoWhereAndAddressAreStored_data();
    void whoWhereAndAddressAreStored();
    void modesReplyHeldToTheAircraftsAddress();
    void pointWithoutTheChart_data();
    void pointWithoutTheChart();
    void usageErrors_data();
    void usageErrors();
    void describedAsTheHelpShows();
    void systemCheckSteps();
    void stepsRefused_data();
    void stepsRefused();
    void finishedTestedToALowerMaximum();

private:
    fixture::ToolRun gillham(QStringList arguments, const QByteArray& input = {}) {
        arguments << "--dir" << dir_->path();
        return fixture::runTool(GILLHAM_PATH, arguments, input);
    }
    // The same with standard output on a device that takes no bytes.
    fixture::ToolRun gillhamOntoFullOutput(QStringList arguments, const QByteArray& input = {}) {
        arguments << "--dir" << dir_->path();
        QProcess process;
        process.setStandardOutputFile("/dev/full");
        process.start(GILLHAM_PATH, arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            qFatal("gillham did not finish");
        return {process.exitCode(), QString(), QString::fromUtf8(process.readAllStandardError())};
    }
    qint64 startTest() {
        const auto run = gillham({"test", "start", "-", "--json"}, kDescription);
        if (run.exitCode != 0)
            qFatal("start failed: %s", qPrintable(run.err));
        return jsonOf(run.out).value("id").toInteger();
    }

    QTemporaryDir chartDir_;
    conversion::Chart chart_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestTestCommand::initTestCase() {
    chart_ = linecheck::LoadChart(fixture::makeChart(chartDir_));
}

void TestTestCommand::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    fixture::makeChart(*dir_);
}

void TestTestCommand::startProposesThePlan() {
    const auto run = gillham({"test", "start", "-", "--json"}, kDescription);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject o = jsonOf(run.out);
    QCOMPARE(o.value("id").toInt(), 1);
    QList<int> points;
    for (const QJsonValue v : o.value("proposedPoints").toArray())
        points << v.toObject().value("altitude").toInt();
    // As the library plans them (hand-worked in the library's own test).
    QList<int> library;
    for (const auto& p : corrtest::ProposePoints(chart_, 0, 5000).points)
        library << p.altitude;
    QCOMPARE(points, library);
    QCOMPARE(o.value("steadyLines").toArray().size(), 4);
    // From a file, in plain words.
    const QString file = dir_->filePath("n123ab.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kDescription);
    f.close();
    const auto plain = gillham({"test", "start", file});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY2(plain.out.startsWith("test 2 started\nproposed points (ft): 0 100* 700* 1000"),
             qPrintable(plain.out));
    // A field at any whole foot: the plan the library makes, every point
    // above the ground on the 100-ft grid.
    QByteArray field = kDescription;
    field.replace(R"("maximumAltitude": 5000)", R"("maximumAltitude": 5000, "fieldElevation": 55)");
    const auto fromField = gillham({"test", "start", "-", "--json"}, field);
    QVERIFY2(fromField.exitCode == 0, qPrintable(fromField.err));
    QList<int> fieldPoints;
    for (const QJsonValue v : jsonOf(fromField.out).value("proposedPoints").toArray())
        fieldPoints << v.toObject().value("altitude").toInt();
    QList<int> fieldLibrary;
    for (const auto& p : corrtest::ProposePoints(chart_, 55, 5000).points)
        fieldLibrary << p.altitude;
    QCOMPARE(fieldPoints, fieldLibrary);
    QCOMPARE(fieldPoints.front(), 55);
    for (const int altitude : fieldPoints.mid(1))
        QVERIFY2(altitude > 55 && altitude % 100 == 0, qPrintable(QString::number(altitude)));
}

void TestTestCommand::sameVerdictsAsTheLibrary_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("serialFormat");
    QTest::addColumn<int>("altimeter");
    QTest::newRow("readout +125") << "altitude"
                                  << "23125"
                                  << "" << 23000;
    QTest::newRow("readout -126") << "altitude"
                                  << "-626"
                                  << "" << -500;
    QTest::newRow("squawk +126") << "squawk"
                                 << "5020"
                                 << "" << 22874;
    QTest::newRow("code -125") << "code"
                               << "00101000010"
                               << "" << 23125;
    QTest::newRow("pulses") << "pulses"
                            << "10100001000"
                            << "" << 23040;
    QTest::newRow("mode s") << "modes"
                            << "8D40621D58C382D690C8AC2863A7"
                            << "" << 37874;
    QTest::newRow("serial") << "serial"
                            << "ALT 23040"
                            << "icarus" << 23126;
}

void TestTestCommand::sameVerdictsAsTheLibrary() {
    QFETCH(QString, form);
    QFETCH(QString, reading);
    QFETCH(QString, serialFormat);
    QFETCH(int, altimeter);
    const qint64 id = startTest();
    QStringList arguments = {"test",
                             "point",
                             QString::number(id),
                             "set=23000",
                             QStringLiteral("altimeter=%1").arg(altimeter),
                             "reading=" + reading,
                             "form=" + form,
                             "--json"};
    if (!serialFormat.isEmpty())
        arguments << "--format" << serialFormat;
    const auto run = gillham(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QJsonObject o = jsonOf(run.out);
    const corrtest::Reading r{corrtest::FormNamed(form.toStdString()), reading.toStdString(),
                              serialFormat.toStdString()};
    const corrtest::Point p =
        corrtest::MakePoint(23000, altimeter, r, corrtest::DecodeReading(chart_, r));
    QCOMPARE(o.value("decoded").toInt(), p.decoded);
    QCOMPARE(o.value("difference").toInt(), p.difference);
    QCOMPARE(o.value("verdict").toString(), QString(p.within ? "within" : "outside"));
    QCOMPARE(o.value("reading").toString(), reading);
    // And the record says the same.
    const QJsonObject shown = jsonOf(gillham({"test", "show", QString::number(id), "--json"}).out);
    const QJsonObject stored = shown.value("points").toArray().at(0).toObject();
    QCOMPARE(stored.value("difference").toInt(), p.difference);
    QCOMPARE(stored.value("verdict").toString(), o.value("verdict").toString());
}

void TestTestCommand::wholeTest() {
    const QString id = QString::number(startTest());
    QCOMPARE(gillham({"test", "point", id, "set=0", "altimeter=20", "reading=0"}).exitCode, 0);
    const auto point =
        gillham({"test", "point", id, "set=5000", "altimeter=5010", "reading=4220", "form=squawk"});
    QCOMPARE(point.out, QString("test 1 point 2: set 5000 ft, altimeter 5010 ft, squawk '4220' = "
                                "5000 ft, difference -10 ft, within 125 ft\n"));
    const auto transition =
        gillham({"test", "transition", id, "from=4900", "climbing=4960", "descending=4930"});
    QCOMPARE(transition.out,
             QString("test 1: transition 4900 to 5000 ft, nominal 4950 ft, climbing "
                     "4960 ft (+10 ft), descending 4930 ft (-20 ft)\n"));
    const auto finish = gillham({"test", "finish", id});
    QCOMPARE(finish.exitCode, 0);
    QCOMPARE(finish.out,
             QString("test 1 finished: PASS, tested to 5000 ft, next due 2028-12-31\n"));
    // Finished: kept as it is.
    const auto again = gillham({"test", "point", id, "set=0", "altimeter=0", "reading=0"});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, QString("gillham: test 1 is finished and cannot be changed; start a new "
                                "test that supersedes it\n"));
    const auto list = gillham({"test", "list", "n123ab", "--json"});
    QCOMPARE(list.exitCode, 0);
    const QJsonObject summary = jsonOf(list.out.section('\n', 0, 0));
    QCOMPARE(summary.value("result").toString(), QString("PASS"));
    QCOMPARE(summary.value("nextDue").toString(), QString("2028-12-31"));
    QCOMPARE(gillham({"test", "list", "G-ABCD"}).out, QString());
    const QString pdf = dir_->filePath("worksheet.pdf");
    const auto exported = gillham({"test", "export", id, "--pdf", pdf, "--json"});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    const QString digest = jsonOf(exported.out).value("digest").toString();
    const QJsonObject shown = jsonOf(gillham({"test", "show", id, "--json"}).out);
    QCOMPARE(shown.value("digest").toString(), digest);
    QCOMPARE(shown.value("due").toString(), QString("2028-12-31"));
    const auto text = fixture::runTool("pdftotext", {pdf, "-"});
    QVERIFY(text.out.contains("Record digest " + digest));
    QVERIFY(text.out.contains("Result: PASS"));
}

// The whole record, every field the worksheet carries: the equipment and
// the test sets, the plan's altitudes and the altitude tested to, the rows
// of the window's point table (the points in the order recorded, then the
// refusals, each ending in the table's verdict words) and each transition
// with its climbing and descending indications.
void TestTestCommand::showPrintsTheWholeRecord() {
    corrtest::TestHeader h = fixture::testHeader("N123AB", 5000);
    h.fieldElevation = 640;
    h.step = 1500;
    const auto started = gillham({"test", "start", "-"}, fixture::testDescription(h));
    QVERIFY2(started.exitCode == 0, qPrintable(started.err));
    const QString id = "1";
    QCOMPARE(
        gillham({"test", "point", id, "set=5000", "altimeter=5010", "reading=4220", "form=squawk"})
            .exitCode,
        0);
    QCOMPARE(gillham({"test", "point", id, "set=700", "altimeter=830", "reading=700"}).exitCode, 0);
    QCOMPARE(
        gillham({"test", "point", id, "set=3000", "altimeter=3000", "reading=5080", "form=squawk"})
            .exitCode,
        1);
    QCOMPARE(gillham({"test", "transition", id, "from=4900", "climbing=4960"}).exitCode, 0);
    QCOMPARE(gillham({"test", "transition", id, "from=1200", "climbing=1262", "descending=1231"})
                 .exitCode,
             0);
    QCOMPARE(gillham({"test", "transition", id, "from=3000", "descending=3030"}).exitCode, 0);
    const auto run = gillham({"test", "show", id});
    QCOMPARE(run.exitCode, 0);
    const QString digest =
        jsonOf(gillham({"test", "show", id, "--json"}).out).value("digest").toString();
    QCOMPARE(digest.size(), 16);
    QCOMPARE(run.out,
             "test 1: N123AB, Cessna 172S, serial 172S11234\n"
             "tested 2026-12-25 by Dana Reyes (certificate 3456789), no next due date (not "
             "finished)\n"
             "certificate kind: repair station; repair station: Skyline Avionics, certificate "
             "K2VR123X, rating Instrument Class I, Radio Class III\n"
             "Mode S address: none given and no Mode S reading\n"
             "transponder: Garmin GTX 327, serial TX-4411\n"
             "encoder: ACK A-30, serial EN-0098\n"
             "altimeter: United 5934PD-3, serial AL-7781\n"
             "pitot-static test set: DPS1000, serial PS-301, calibration due 2027-03-31\n"
             "transponder test set: IFR 6000, serial TS-772, calibration due 2027-01-15\n"
             "maximum altitude 5000 ft, field elevation 640 ft, step 1500 ft\n"
             "tested to 5000 ft: no IFR flight in controlled airspace above it (14 CFR "
             "91.411(d))\n"
             "supersedes no earlier test\n"
             "point 1: set 5000 ft, altimeter 5010 ft, squawk '4220' = 5000 ft, difference -10 "
             "ft, within 125 ft\n"
             "point 2: set 700 ft, altimeter 830 ft, altitude '700' = 700 ft, difference -130 ft, "
             "OUT by more than 125 ft\n"
             "refused: set 3000 ft, squawk '5080', REFUSED: The squawk codes represent Octal "
             "Numbers and cannot exceed the value of 7\n"
             "transition 4900 to 5000 ft, nominal 4950 ft, climbing 4960 ft (+10 ft), descending "
             "not measured\n"
             "transition 1200 to 1300 ft, nominal 1250 ft, climbing 1262 ft (+12 ft), descending "
             "1231 ft (-19 ft)\n"
             "transition 3000 to 3100 ft, nominal 3050 ft, climbing not measured, descending "
             "3030 ft (-20 ft)\n"
             "section correspondence: 2 points recorded (6 proposed), complete\n"
             "result: not finished\n"
             "digest " +
                 digest + "\n");
}

// Only a PASS carries the next due date: an open test and a FAIL carry
// none, in every place the tool and the worksheet show one.
void TestTestCommand::dueDateOnlyOnAPass() {
    const QString id = QString::number(startTest());
    QCOMPARE(gillham({"test", "point", id, "set=5000", "altimeter=5200", "reading=5000"}).exitCode,
             0);
    const auto noDue = [&](const QString& state) {
        const auto show = gillham({"test", "show", id});
        QCOMPARE(show.out.section('\n', 1, 1),
                 "tested 2026-12-25 by Dana Reyes (certificate 3456789), no next due date (" +
                     state + ")");
        QVERIFY2(!show.out.contains("2028"), qPrintable(show.out));
        const QJsonObject json = jsonOf(gillham({"test", "show", id, "--json"}).out);
        QVERIFY(json.contains("due"));
        QVERIFY(json.value("due").isNull());
        QVERIFY(json.value("nextDue").isNull());
        QCOMPARE(gillham({"test", "list"}).out, "1\tN123AB\t2026-12-25\t" +
                                                    QString(state == "FAIL" ? "FAIL" : "open") +
                                                    "\tno due date\n");
        const QJsonObject listed = jsonOf(gillham({"test", "list", "--json"}).out);
        QVERIFY(listed.value("nextDue").isNull());
        const QString pdf = dir_->filePath("worksheet.pdf");
        QCOMPARE(gillham({"test", "export", id, "--pdf", pdf}).exitCode, 0);
        const QString text = fixture::runTool("pdftotext", {pdf, "-"}).out;
        QVERIFY2(text.contains("Next due: none"), qPrintable(text));
        QVERIFY2(!text.contains("2028-12-31"), qPrintable(text));
    };
    noDue("not finished");
    const auto finish = gillham({"test", "finish", id});
    QCOMPARE(finish.out, QString("test 1 finished: FAIL, tested to 5000 ft, no next due date\n"));
    QVERIFY(jsonOf(gillham({"test", "list", "--json"}).out).value("nextDue").isNull());
    noDue("FAIL");
}

// A test that asks for the static system test beside the correspondence
// test prints its sections and steps on the worksheet, and no longer says
// that paragraphs (a) and (b) are not part of the record.
void TestTestCommand::worksheetCarriesTheSections() {
    corrtest::TestHeader h = fixture::testHeader("N123AB", 5000);
    h.system.sections = {corrtest::Section::Leak, corrtest::Section::Correspondence};
    const auto started = gillham({"test", "start", "-"}, fixture::testDescription(h));
    QVERIFY2(started.exitCode == 0, qPrintable(started.err));
    // The points the start proposed, one object a line of the plan.
    int proposed = 0;
    for (const QString& line : gillham({"test", "plan", "1", "--json"}).out.split('\n'))
        proposed += jsonOf(line).value("section").toString() == "correspondence" ? 1 : 0;
    QVERIFY(proposed > 0);
    const auto leak = gillham({"test", "record", "1", "leak", "start=1000", "after=950"});
    QVERIFY2(leak.exitCode == 0, qPrintable(leak.err));
    const QString pdf = dir_->filePath("sections.pdf");
    QCOMPARE(gillham({"test", "export", "1", "--pdf", pdf}).exitCode, 0);
    // Read in the page's layout, a table's row on one line.
    const QString text = fixture::runTool("pdftotext", {"-layout", pdf, "-"}).out.simplified();
    QVERIFY2(text.contains("Section leak: 1 recorded of 1 planned, complete"), qPrintable(text));
    QVERIFY2(text.contains("Section correspondence: 0 points recorded (" +
                           QString::number(proposed) + " proposed), not complete"),
             qPrintable(text));
    // The step as a row of the steps table.
    QVERIFY2(text.contains("1 leak 1000 ft 28.856 977.2 start 1000, after 950 1000 -50 100 within"),
             qPrintable(text));
    QVERIFY2(!text.contains("are not part of this record"), qPrintable(text));
}

// A record an older version stored may hold characters a record no longer
// takes: `test show` and `test list` print them escaped, never raw, so the
// text cannot turn round or hide on the terminal.
void TestTestCommand::olderRecordsShowHiddenCharactersEscaped() {
    const QString id = QString::number(startTest());
    {
        store::Database db(dir_->filePath("brannex-tests.vbx").toStdString(),
                           store::OpenMode::ReadWrite, std::string());
        db.exec("UPDATE tests SET registration = 'N' || char(8238) || '123', make_model = "
                "'Cessna' || char(8203) || ' 172S', technician = 'Dana' || char(27) || "
                "'[2J Reyes', station_name = 'Sky' || char(8238) || 'line', encoder_serial = 'EN' "
                "|| char(8238) || '-0098', xpdr_set_model = 'IFR' || char(7) || ' 6000'");
    }
    // A reading the decoder refuses is kept as typed.
    const auto refused = gillham({"test", "point", id, "set=5000", "altimeter=5000",
                                  QString::fromUtf8("reading=23000\u202e")});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err, QString("gillham: the altitude readout '23000\\u202e' is not a whole "
                                  "number of feet\n"));
    const auto show = gillham({"test", "show", id});
    QCOMPARE(show.exitCode, 0);
    const QStringList lines = show.out.split('\n');
    QVERIFY2(lines.size() > 13, qPrintable(show.out));
    QCOMPARE(lines[0], QString("test 1: N\\u202e123, Cessna\\u200b 172S, serial 172S11234"));
    QCOMPARE(lines[1], QString("tested 2026-12-25 by Dana\\x1b[2J Reyes (certificate 3456789), "
                               "no next due date (not finished)"));
    QCOMPARE(lines[2], QString("certificate kind: repair station; repair station: "
                               "Sky\\u202eline, certificate K2VR123X, rating Instrument Class "
                               "I, Radio Class III"));
    QCOMPARE(lines[5], QString("encoder: ACK A-30, serial EN\\u202e-0098"));
    QCOMPARE(lines[8], QString("transponder test set: IFR\\x07 6000, serial TS-772, calibration "
                               "due 2027-01-15"));
    QCOMPARE(lines[12], QString("refused: set 5000 ft, altitude '23000\\u202e', REFUSED: the "
                                "altitude readout '23000\\u202e' is not a whole number of feet"));
    const auto list = gillham({"test", "list"});
    QCOMPARE(list.out, QString("1\tN\\u202e123\t2026-12-25\topen\tno due date\n"));
    for (const QString& out : {show.out, list.out})
        for (const QChar c : {QChar(0x202E), QChar(0x200B), QChar(0x1B), QChar(0x07)})
            QVERIFY2(!out.contains(c), qPrintable(out));
}

void TestTestCommand::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // The refusals kept on the record after it: a reading the decoder refused only.
    QTest::addColumn<int>("kept");
    QTest::newRow("reading refused")
        << QStringList{"point", "1", "set=5000", "altimeter=5000", "reading=5080", "form=squawk"}
        << "The squawk codes represent Octal Numbers and cannot exceed the value of 7" << 1;
    QTest::newRow("mode s refused")
        << QStringList{"point",     "1", "set=5000", "altimeter=5000", "reading=8D40621D58C3",
                       "form=modes"}
        << "message has 12 hex digits; a Mode S message has 14 or 28" << 1;
    QTest::newRow("altimeter of 32 bits")
        << QStringList{"point", "1", "set=0", "altimeter=2147483647", "reading=-1000"}
        << "the altimeter indication 2147483647 ft lies outside the test's range, -1000 to 126700 "
           "ft"
        << 0;
    QTest::newRow("set of 32 bits, reading refused")
        << QStringList{"point",        "1",          "set=2147483647", "altimeter=5000",
                       "reading=5080", "form=squawk"}
        << "the set altitude 2147483647 ft lies outside the test's range, -1000 to 126700 ft" << 0;
    QTest::newRow("descending of 32 bits")
        << QStringList{"transition", "1", "from=0", "descending=-2147483648"}
        << "the descending indication -2147483648 ft lies outside the test's range, -1000 to "
           "126700 ft"
        << 0;
    QTest::newRow("no such test") << QStringList{"finish", "9"} << "there is no test 9" << 0;
    QTest::newRow("nothing to finish")
        << QStringList{"finish", "1"} << "test 1 has no points; record one first" << 0;
    QTest::newRow("no such point")
        << QStringList{"remove", "1", "4"} << "test 1 has no step or point 4" << 0;
    QTest::newRow("transition off the grid")
        << QStringList{"transition", "1", "from=4950", "climbing=5000"}
        << "a transition starts at a 100-ft value from -1000 to 126600 ft" << 0;
}

void TestTestCommand::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, kept);
    startTest();
    const auto run = gillham(QStringList{"test"} + arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "gillham: " + error + "\n");
    QCOMPARE(run.out, QString());
    // Nothing else of it is on the record.
    const QJsonObject record = jsonOf(gillham({"test", "show", "1", "--json"}).out);
    QCOMPARE(record.value("points").toArray().size(), 0);
    QCOMPARE(record.value("transitions").toArray().size(), 0);
    QCOMPARE(record.value("refusals").toArray().size(), kept);
}

void TestTestCommand::exportNeverOverwritesTheRecords() {
    const QString id = QString::number(startTest());
    const QString records = dir_->filePath("brannex-tests.vbx");
    QFile file(records);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    for (const QString& target :
         {records, dir_->filePath("MSGRYDAT.vbx"), dir_->filePath("sub/../brannex-tests.vbx")}) {
        const auto run = gillham({"test", "export", id, "--pdf", target});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("gillham: "), qPrintable(run.err));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// A step is stored before it is printed: when the printing fails, the exit
// code is that of a change that took effect, so a script never makes the
// step again (a second point, a second test).
void TestTestCommand::storedStepWhoseOutputFails_data() {
    QTest::addColumn<int>("pointsBefore");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stored"); // what `test show 1 --json` then holds, as key=count
    QTest::newRow("start") << -1 << QStringList{"start", "-"} << "points=0";
    QTest::newRow("point") << 0
                           << QStringList{"point", "1", "set=5000", "altimeter=5000",
                                          "reading=5000"}
                           << "points=1";
    QTest::newRow("point, json") << 1 << QStringList{"point",        "1",
                                                     "set=5000",     "altimeter=5000",
                                                     "reading=5000", "--json"}
                                 << "points=2";
    QTest::newRow("remove") << 2 << QStringList{"remove", "1", "1"} << "points=1";
    QTest::newRow("transition") << 0 << QStringList{"transition", "1", "from=4900", "climbing=4950"}
                                << "transitions=1";
    QTest::newRow("finish") << 1 << QStringList{"finish", "1"} << "finished=1";
}

void TestTestCommand::storedStepWhoseOutputFails() {
    QFETCH(int, pointsBefore);
    QFETCH(QStringList, arguments);
    QFETCH(QString, stored);
    if (pointsBefore >= 0)
        startTest();
    for (int i = 0; i < pointsBefore; ++i)
        QCOMPARE(
            gillham({"test", "point", "1", "set=1000", "altimeter=1000", "reading=1000"}).exitCode,
            0);
    const auto run = gillhamOntoFullOutput(QStringList{"test"} + arguments, kDescription);
    QCOMPARE(
        run.err,
        QString("gillham: stored; cannot write to standard output: No space left on device\n"));
    QCOMPARE(run.exitCode, 4);
    const auto show = gillham({"test", "show", "1", "--json"});
    QCOMPARE(show.exitCode, 0);
    const QJsonObject record = jsonOf(show.out);
    const QString key = stored.section('=', 0, 0);
    const int count = stored.section('=', 1).toInt();
    if (key == "finished")
        QCOMPARE(record.value("finished").toBool(), count == 1);
    else
        QCOMPARE(record.value(key).toArray().size(), count);
    // Stored once: a second test would be test 2.
    QCOMPARE(gillham({"test", "list"}).out.count('\n'), 1);
}

// The records are checked as every command opens them, without a change:
// a file of version 2 is sound and stays as it is; guards missing or
// changed, or the chart under the records' name, are named, and every
// command on the records says the same.
void TestTestCommand::checkCoversTheRecords_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line"); // the last line of the check; %1 the records' path
    const QString guards = "FAIL  the test records %1 are not to be trusted: the triggers that "
                           "keep finished tests unchanged are not those this program made (";
    QTest::newRow("made by this program")
        << "sound" << 0
        << "ok    test records %1 hold 2 tests (1 finished), each finished one kept by the "
           "program's guards\n";
    QTest::newRow("of version 2")
        << "version 2" << 0
        << "ok    test records %1 hold 2 tests (1 finished), each finished one kept by the "
           "program's guards; schema 2, brought up to date by the next change\n";
    QTest::newRow("a guard dropped") << "DROP TRIGGER refusals_of_finished_test_removed" << 1
                                     << guards + "missing: refusals_of_finished_test_removed)\n";
    QTest::newRow("version 2, a guard dropped") << "version 2; DROP TRIGGER finished_test_kept" << 1
                                                << guards + "missing: finished_test_kept)\n";
    QTest::newRow("a link to the chart")
        << "link" << 1
        << "FAIL  the test records %1 are the chart database %2 under another name; the records "
           "are a file of their own\n";
}

void TestTestCommand::checkCoversTheRecords() {
    QFETCH(QString, records);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    const std::string path = dir_->filePath("brannex-tests.vbx").toStdString();
    startTest();
    QCOMPARE(gillham({"test", "point", "1", "set=0", "altimeter=0", "reading=0"}).exitCode, 0);
    QCOMPARE(gillham({"test", "finish", "1"}).exitCode, 0);
    startTest();
    if (records.startsWith("version 2"))
        fixture::makeRecordsVersionTwo(path);
    if (records == "link") {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(dir_->filePath("MSGRYDAT.vbx").toStdString(), path);
    } else if (records.contains("DROP")) {
        store::Database db(path, store::OpenMode::ReadWrite, std::string());
        db.exec(records.section("; ", -1).toUtf8().constData());
    }
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QString said = QString(line)
                             .replace("%1", QString::fromStdString(path))
                             .replace("%2", dir_->filePath("MSGRYDAT.vbx"));
    const auto check = gillham({"check"});
    QCOMPARE(check.exitCode, exitCode);
    QVERIFY2(check.out.endsWith(said), qPrintable(check.out));
    // The chart's own lines are all sound.
    QCOMPARE(check.out.count("FAIL"), exitCode);
    // Nothing is brought up to date by a check.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    for (const QStringList& command :
         {QStringList{"test", "list"}, QStringList{"test", "show", "1"},
          QStringList{"test", "point", "2", "set=0", "altimeter=0", "reading=0"}}) {
        const auto run = gillham(command);
        if (exitCode == 0) {
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            continue;
        }
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "gillham: " + said.mid(6));
    }
}

void TestTestCommand::startRefusals_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("error");
    QByteArray expired = kDescription;
    expired.replace(R"("calibrationDue": "2027-01-15")", R"("calibrationDue": "2026-11-30")");
    QTest::newRow("transponder set past calibration")
        << expired
        << "the transponder test set IFR 6000 serial TS-772 was due for calibration on "
           "2026-11-30, before the test date 2026-12-25; a test set past its calibration date "
           "cannot be used";
    QByteArray noCertificate = kDescription;
    noCertificate.replace(R"("certificate": "3456789")", R"("certificate": 3456789)");
    QTest::newRow("certificate as a number")
        << noCertificate << "the description needs technician.certificate as text";
    QByteArray badDate = kDescription;
    badDate.replace("2026-12-25", "2026-02-30");
    QTest::newRow("no such test date")
        << badDate << "'2026-02-30' is no calendar date written YYYY-MM-DD";
    QTest::newRow("not json") << QByteArray("aircraft: N123AB")
                              << "the test description is no JSON object (illegal value)";
    const auto changed = [](const char* from, const QByteArray& to) {
        QByteArray description = kDescription;
        description.replace(from, to);
        return description;
    };
    const QString hidden = ", a control or invisible formatting character, which a record cannot "
                           "keep";
    QTest::newRow("right-to-left override in the registration")
        << changed(R"("registration": "N123AB")", R"("registration": "N\u202e123AB")")
        << "the aircraft's registration holds U+202E" + hidden;
    QTest::newRow("zero-width space in a serial number")
        << changed(R"("serial": "EN-0098")", R"("serial": "EN\u200b-0098")")
        << "the encoder's serial number holds U+200B" + hidden;
    QTest::newRow("NUL in the technician's name")
        << changed(R"("name": "Dana Reyes")", R"("name": "Dana\u0000 Reyes")")
        << "the technician's name holds U+0000" + hidden;
    QTest::newRow("maximum off the grid")
        << changed(R"("maximumAltitude": 5000)", R"("maximumAltitude": 14050)")
        << "the maximum altitude must be a multiple of 100 ft, such as 14000";
    QTest::newRow("field of 32 bits")
        << changed(R"("maximumAltitude": 5000)",
                   R"("maximumAltitude": 5000, "fieldElevation": 2147483647)")
        << "the maximum altitude must lie above the field elevation, within -1000 to 126700 ft";
    QTest::newRow("step off the grid")
        << changed(R"("maximumAltitude": 5000)", R"("maximumAltitude": 5000, "step": 150)")
        << "the step between points must be a multiple of 100 ft up to 127700 ft";
    // Who tested and where, and the transponder's address.
    QTest::newRow("certificate kind left out")
        << changed(R"("certificateKind": "repair station",)", "")
        << "the description needs technician.certificateKind as text";
    QTest::newRow("certificate kind no kind of the list")
        << changed(R"("certificateKind": "repair station")", R"("certificateKind": "IA")")
        << "the technician's certificate kind 'IA' is none of repair station, A&P mechanic, "
           "airframe mechanic, repairman or manufacturer";
    QTest::newRow("certificate kind in another case")
        << changed(R"("certificateKind": "repair station")",
                   R"("certificateKind": "Repair Station")")
        << "the technician's certificate kind 'Repair Station' is none of repair station, A&P "
           "mechanic, airframe mechanic, repairman or manufacturer";
    QTest::newRow("certificate kind empty")
        << changed(R"("certificateKind": "repair station")", R"("certificateKind": " ")")
        << "the test needs the technician's certificate kind";
    QTest::newRow("zero-width space in the certificate kind")
        << changed(R"("certificateKind": "repair station")",
                   R"("certificateKind": "repair\u200b station")")
        << "the technician's certificate kind holds U+200B" + hidden;
    QTest::newRow("station name as a number")
        << changed(R"("name": "Skyline Avionics")", R"("name": 7)")
        << "the description needs repairStation.name as text";
    QTest::newRow("station rating empty")
        << changed(R"("rating": "Instrument Class I, Radio Class III")", R"("rating": "")")
        << "the test needs the repair station's rating";
    QTest::newRow("right-to-left override in the station's certificate")
        << changed(R"("certificate": "K2VR123X")", R"("certificate": "K2VR\u202e123X")")
        << "the repair station's certificate number holds U+202E" + hidden;
    const auto address = [&](const QByteArray& value) {
        return changed(R"("serial": "TX-4411")", R"("serial": "TX-4411", "address": )" + value);
    };
    const QString notAddress = "' is not an address (six hex digits), such as 4840D6";
    QTest::newRow("address of five digits")
        << address(R"("4840D")") << "the transponder's Mode S address: '4840D" + notAddress;
    QTest::newRow("address of seven digits")
        << address(R"("4840D60")") << "the transponder's Mode S address: '4840D60" + notAddress;
    QTest::newRow("address with 0x")
        << address(R"("0x4840")") << "the transponder's Mode S address: '0x4840" + notAddress;
    QTest::newRow("address not hex")
        << address(R"("4840G6")") << "the transponder's Mode S address: '4840G6" + notAddress;
    QTest::newRow("address as a number")
        << address("4755670") << "the description needs transponder.address as text";
    QTest::newRow("address empty")
        << address(R"("")") << "the transponder's Mode S address: '" + notAddress;
    // A key the program does not know is refused by name, at the top and in
    // each object, never passed over with the field left at its default.
    const QString topKeys = "aircraft, transponder, encoder, altimeter, pitotStaticSet, "
                            "transponderSet, maximumAltitude, fieldElevation, step, technician, "
                            "repairStation, testDate, supersedes, sections, pressurized, "
                            "maximumCabinDifferentialPsi, barometricScale";
    QTest::newRow("misspelt field elevation")
        << changed(R"("maximumAltitude": 5000)",
                   R"("maximumAltitude": 5000, "fieldElevaton": 1200)")
        << "the description has no key \"fieldElevaton\" (its keys are " + topKeys + ")";
    QTest::newRow("key of another case")
        << changed(R"("maximumAltitude": 5000)", R"("maximumaltitude": 5000)")
        << "the description has no key \"maximumaltitude\" (its keys are " + topKeys + ")";
    QTest::newRow("unknown key in the aircraft")
        << changed(R"("registration": "N123AB")",
                   R"("registration": "N123AB", "regstration": "N123AC")")
        << "the description's aircraft has no key \"regstration\" (its keys are registration, "
           "makeModel, serial)";
    QTest::newRow("unknown key in a test set")
        << changed(R"("calibrationDue": "2027-01-15")",
                   R"("calibrationDue": "2027-01-15", "calibrated": "2026-01-15")")
        << "the description's transponderSet has no key \"calibrated\" (its keys are model, "
           "serial, calibrationDue)";
    QTest::newRow("unknown key in the technician")
        << changed(R"("name": "Dana Reyes")", R"("name": "Dana Reyes", "licence": "A&P")")
        << "the description's technician has no key \"licence\" (its keys are name, "
           "certificate, certificateKind)";
    QTest::newRow("unknown key holding control characters")
        << changed(R"("maximumAltitude": 5000)", R"("maximumAltitude": 5000, "st\u001bep": 100)")
        << R"(the description has no key "st\x1bep" (its keys are )" + topKeys + ")";
    QTest::newRow("fifo") << QByteArray() << "";
}

// Each new key of the description as a technician may give it: every kind
// of certificate, the address in either case with blanks around it, or no
// address; each stored and shown by test show --json as the record keeps it.
void TestTestCommand::whoWhereAndAddressAreStored_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("key"); // a member of test show --json, "outer.inner"
    QTest::addColumn<QString>("value");
    for (const char* kind : corrtest::kCertificateKinds)
        QTest::addRow("kind %s", kind) << QByteArray(R"("certificateKind": "repair station")")
                                       << QByteArray(R"("certificateKind": ")") + kind + '"'
                                       << "technician.certificateKind" << QString::fromUtf8(kind);
    const QByteArray serial = R"("serial": "TX-4411")";
    QTest::newRow("address in lower case") << serial << serial + R"(, "address": " 4840d6 ")"
                                           << "transponder.address"
                                           << "4840D6";
    QTest::newRow("address held to") << serial << serial + R"(, "address": "4840d6")"
                                     << "modesAddress"
                                     << "4840D6";
    QTest::newRow("no address given") << serial << serial << "modesAddress"
                                      << "null";
    QTest::newRow("station name") << QByteArray() << QByteArray() << "repairStation.name"
                                  << "Skyline Avionics";
    QTest::newRow("station certificate")
        << QByteArray() << QByteArray() << "repairStation.certificate"
        << "K2VR123X";
    QTest::newRow("station rating") << QByteArray() << QByteArray() << "repairStation.rating"
                                    << "Instrument Class I, Radio Class III";
}

void TestTestCommand::whoWhereAndAddressAreStored() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QByteArray description = kDescription;
    if (!from.isEmpty()) {
        QVERIFY(description.contains(from));
        description.replace(from, to);
    }
    const auto started = gillham({"test", "start", "-"}, description);
    QVERIFY2(started.exitCode == 0, qPrintable(started.err));
    const auto show = gillham({"test", "show", "1", "--json"});
    QCOMPARE(show.exitCode, 0);
    QJsonValue shown = jsonOf(show.out).value(key.section('.', 0, 0));
    if (key.contains('.'))
        shown = shown.toObject().value(key.section('.', 1));
    QCOMPARE(shown.isNull() ? QString("null") : shown.toString(), value);
}

void TestTestCommand::startRefusals() {
    QFETCH(QByteArray, description);
    QFETCH(QString, error);
    QString source = "-";
    if (description.isEmpty()) {
        // A FIFO named as the file: refused at once, never waited on.
        source = dir_->filePath("description.fifo");
        QCOMPARE(::mkfifo(qPrintable(source), 0600), 0);
    }
    const auto run = gillham({"test", "start", source}, description);
    QCOMPARE(run.exitCode, 1);
    if (!error.isEmpty())
        QCOMPARE(run.err, "gillham: " + error + "\n");
    else
        QVERIFY2(run.err.contains("not a regular file"), qPrintable(run.err));
    // Nothing was started.
    QCOMPARE(gillham({"test", "list"}).out, QString());
}

// The published squitter at 38000 ft comes from 40621D: refused with exit 1
// and kept as a refusal where the description gives another address, taken
// and shown as the test's address where it gives none.
void TestTestCommand::modesReplyHeldToTheAircraftsAddress() {
    const QString squitter = "reading=8D40621D58C382D690C8AC2863A7";
    QByteArray given = kDescription;
    given.replace(R"("serial": "TX-4411")", R"("serial": "TX-4411", "address": "4840D6")");
    QCOMPARE(gillham({"test", "start", "-"}, given).exitCode, 0);
    const auto refused =
        gillham({"test", "point", "1", "set=5000", "altimeter=38000", squitter, "form=modes"});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err,
             QString("gillham: the reply is from 40621D, not the aircraft's 4840D6 that the "
                     "description gives; another transponder may be answering the test set\n"));
    const QJsonObject first = jsonOf(gillham({"test", "show", "1", "--json"}).out);
    QCOMPARE(first.value("points").toArray().size(), 0);
    QCOMPARE(first.value("refusals").toArray().size(), 1);
    QCOMPARE(first.value("modesAddress").toString(), QString("4840D6"));
    QCOMPARE(first.value("modesAddressGiven").toBool(), true);

    QCOMPARE(gillham({"test", "start", "-"}, kDescription).exitCode, 0);
    const auto taken =
        gillham({"test", "point", "2", "set=5000", "altimeter=38000", squitter, "form=modes"});
    QVERIFY2(taken.exitCode == 0, qPrintable(taken.err));
    QVERIFY2(taken.out.contains("modes '8D40621D58C382D690C8AC2863A7' from 40621D = 38000 ft"),
             qPrintable(taken.out));
    const QJsonObject second = jsonOf(gillham({"test", "show", "2", "--json"}).out);
    QCOMPARE(second.value("points").toArray().at(0).toObject().value("address").toString(),
             QString("40621D"));
    QCOMPARE(second.value("modesAddress").toString(), QString("40621D"));
    QCOMPARE(second.value("modesAddressGiven").toBool(true), false);
    const auto shown = gillham({"test", "show", "2"});
    QVERIFY2(shown.out.contains("\nMode S address 40621D (from point 1, the first Mode S "
                                "reading)\n"),
             qPrintable(shown.out));
}

// A readout in feet and a Mode S reply carry their altitude themselves: each
// is recorded though the chart is missing or no database; a reading looked
// up in the chart is then refused in the words the tool has for that chart
// elsewhere (test start reads it too), and nothing of it is stored.
void TestTestCommand::pointWithoutTheChart_data() {
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QStringList>("reading");
    QTest::addColumn<QString>("shown"); // in the point's line; empty where the chart refuses
    const QStringList feet{"altimeter=5030", "reading=5000 ft"};
    const QStringList modes{"altimeter=38000", "reading=8D40621D58C382D690C8AC2863A7",
                            "form=modes"};
    QTest::newRow("feet, no chart") << "missing" << feet << "altitude '5000 ft' = 5000 ft";
    QTest::newRow("feet, chart no database") << "junk" << feet << "altitude '5000 ft' = 5000 ft";
    QTest::newRow("mode s, no chart") << "missing" << modes << "from 40621D = 38000 ft";
    QTest::newRow("squawk, no chart")
        << "missing" << QStringList{"altimeter=5000", "reading=4220", "form=squawk"} << "";
    QTest::newRow("code, chart no database")
        << "junk" << QStringList{"altimeter=23000", "reading=00101000010", "form=code"} << "";
    QTest::newRow("serial, no chart")
        << "missing"
        << QStringList{"altimeter=23000", "reading=ALT 23000", "form=serial", "--format", "icarus"}
        << "";
}

void TestTestCommand::pointWithoutTheChart() {
    QFETCH(QString, chart);
    QFETCH(QStringList, reading);
    QFETCH(QString, shown);
    startTest();
    const QString path = dir_->filePath("MSGRYDAT.vbx");
    QVERIFY(QFile::remove(path));
    if (chart == "junk") {
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
    }
    const auto run = gillham(QStringList{"test", "point", "1", "set=5000"} + reading);
    const QJsonObject record = jsonOf(gillham({"test", "show", "1", "--json"}).out);
    QCOMPARE(record.value("refusals").toArray().size(), 0);
    if (!shown.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith("test 1 point 1: set 5000 ft"), qPrintable(run.out));
        QVERIFY2(run.out.contains(shown), qPrintable(run.out));
        QCOMPARE(record.value("points").toArray().size(), 1);
        return;
    }
    const auto start = gillham({"test", "start", "-"}, kDescription);
    QCOMPARE(start.exitCode, 1);
    QVERIFY2(start.err.contains("MSGRYDAT.vbx"), qPrintable(start.err));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, start.err);
    QCOMPARE(run.out, QString());
    QCOMPARE(record.value("points").toArray().size(), 0);
}

void TestTestCommand::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("no subcommand") << QStringList{} << "test needs a subcommand";
    QTest::newRow("unknown subcommand")
        << QStringList{"begin"} << "unknown test subcommand 'begin'";
    QTest::newRow("point without altimeter")
        << QStringList{"point", "1", "set=5000", "reading=4220"} << "test point needs altimeter=";
    QTest::newRow("point field twice")
        << QStringList{"point", "1", "set=1", "set=2"} << "set= is given twice";
    QTest::newRow("unknown field") << QStringList{"point", "1", "alt=5000"}
                                   << "'alt=5000' is none of set=, altimeter=, reading=, form=";
    QTest::newRow("altitude not a number")
        << QStringList{"point", "1", "set=5k", "altimeter=5000", "reading=1"}
        << "set: '5k' is not a whole number of feet";
    QTest::newRow("bad test id") << QStringList{"show", "x"} << "'x' is no test number";
    QTest::newRow("format without serial")
        << QStringList{"point", "1", "set=1", "altimeter=1", "reading=1", "--format", "garmin"}
        << "--format goes with form=serial only";
    QTest::newRow("export without pdf")
        << QStringList{"export", "1"} << "test export takes one ID and --pdf FILE";
    QTest::newRow("unknown form")
        << QStringList{"point", "1", "set=0", "altimeter=0", "reading=0", "form=bogus"}
        << "unknown reading form 'bogus' (altitude, squawk, code, pulses, modes or serial)";
    QTest::newRow("unknown serial format")
        << QStringList{"point",       "1",        "set=0", "altimeter=0", "reading=ALT 00000",
                       "form=serial", "--format", "ascii"}
        << "unknown serial format 'ascii' (icarus, garmin, magellan or shadin)";
}

void TestTestCommand::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const auto run = gillham(QStringList{"test"} + arguments);
    QCOMPARE(run.exitCode, 2);
    // Painting commands may get a word from the GUI platform first.
    QVERIFY2(run.err.section("gillham: ", 1).startsWith(error + " (usage: gillham test start"),
             qPrintable(run.err));
}

// The description in gillham test help is JSON the tool takes, with every key
// the reader reads given a value; the example the package installs is the
// same description and is taken too.
void TestTestCommand::describedAsTheHelpShows() {
    const auto help = gillham({"test", "help"});
    QCOMPARE(help.exitCode, 0);
    const QStringList lines = help.out.split('\n');
    const qsizetype first = lines.indexOf("{");
    const qsizetype last = lines.indexOf("}", first);
    QVERIFY2(first >= 0 && last > first, qPrintable(help.out));
    const QByteArray shown = lines.mid(first, last - first + 1).join('\n').toUtf8();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(shown, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // Every key test start reads, each with a value of its kind.
    const QStringList equipment{"make", "model", "serial"};
    const QStringList testSet{"calibrationDue", "model", "serial"};
    const std::map<QString, QStringList> objects{
        {"aircraft", {"makeModel", "registration", "serial"}},
        {"transponder", {"address", "make", "model", "serial"}},
        {"encoder", equipment},
        {"altimeter", equipment},
        {"pitotStaticSet", testSet},
        {"transponderSet", testSet},
        {"technician", {"certificate", "certificateKind", "name"}},
        {"repairStation", {"certificate", "name", "rating"}}};
    for (const auto& [key, inner] : objects) {
        QVERIFY2(o.value(key).isObject(), qPrintable(key));
        QStringList keys = o.value(key).toObject().keys();
        keys.sort();
        QCOMPARE(keys, inner);
        for (const QString& each : inner)
            QVERIFY2(!o.value(key).toObject().value(each).toString().isEmpty(),
                     qPrintable(key + "." + each));
    }
    for (const char* feet : {"maximumAltitude", "fieldElevation", "step"})
        QVERIFY2(o.value(feet).isDouble(), feet);
    QVERIFY(o.value("testDate").isString());
    QCOMPARE(o.size(), qsizetype(objects.size() + 4));
    QVERIFY(help.out.contains("\"supersedes\": 3"));

    const auto started = gillham({"test", "start", "-"}, shown);
    QVERIFY2(started.exitCode == 0, qPrintable(started.err));
    QVERIFY2(started.out.startsWith("test 1 started\n"), qPrintable(started.out));
    // The example file, as the package installs it.
    QFile example(EXAMPLE_DESCRIPTION);
    QVERIFY(example.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(example.readAll()).object(), o);
    const auto fromFile = gillham({"test", "start", EXAMPLE_DESCRIPTION});
    QVERIFY2(fromFile.exitCode == 0, qPrintable(fromFile.err));
    QVERIFY2(fromFile.out.startsWith("test 2 started\n"), qPrintable(fromFile.out));
}

// The plan with its pressures and tolerances, each step's verdict as JSON,
// a step twice refused, and the sections in the record.
void TestTestCommand::systemCheckSteps() {
    const auto started = gillham({"test", "start", "-", "--json"}, systemDescription());
    QCOMPARE(started.exitCode, 0);
    QCOMPARE(jsonOf(started.out).value("sections").toArray(),
             QJsonArray({"leak", "baroscale", "correspondence"}));
    const auto plan = gillham({"test", "plan", "1", "--json"});
    QCOMPARE(plan.exitCode, 0);
    const QList<QJsonObject> steps = jsonLines(plan.out);
    // Leak at 1,000 ft above the field (Table I's 28.856 inHg), then Table
    // IV's settings within 29.00 to 30.50 inHg, then the proposed points.
    QVERIFY(steps.size() > 5);
    QCOMPARE(steps[0].value("section").toString(), QString("leak"));
    QCOMPARE(steps[0].value("altitude").toInt(), 1000);
    QCOMPARE(steps[0].value("pressure_inhg").toDouble(), 28.856);
    QCOMPARE(steps[0].value("pressure_hpa").toDouble(), 977.2);
    QCOMPARE(steps[0].value("tolerance").toInt(), 100);
    QList<double> settings;
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(steps[i].value("section").toString(), QString("baroscale"));
        QCOMPARE(steps[i].value("tolerance").toInt(), 25);
        QVERIFY(!steps[i].contains("altitude"));
        settings << steps[i].value("setting").toDouble();
    }
    QCOMPARE(settings, QList<double>({29.00, 29.50, 29.92, 30.50}));
    // 29.00 inHg is 982.1 hPa at 33.86389 hPa to the inHg.
    QCOMPARE(steps[1].value("pressure_hpa").toDouble(), 982.1);
    QCOMPARE(steps[5].value("section").toString(), QString("correspondence"));
    // Below 18,000 ft the plan says why there is no case leak test.
    QVERIFY(gillham({"test", "plan", "1"})
                .out.startsWith("caseleak: not planned, the maximum 5000 ft does not reach 18000 "
                                "ft\n1. leak at 1000 ft (28.856 inHg, 977.2 hPa), within 100 ft, "
                                "to record\n"));

    // 100 ft lost is within; the JSON keys of a step.
    const auto leak = gillham({"test", "record", "1", "leak", "start=1000", "after=900", "--json"});
    QCOMPARE(leak.exitCode, 0);
    const QJsonObject o = jsonOf(leak.out);
    QCOMPARE(o.value("section").toString(), QString("leak"));
    QCOMPARE(o.value("step").toInt(), 1);
    QCOMPARE(o.value("tolerance").toInt(), 100);
    QCOMPARE(o.value("error").toInt(), -100);
    QCOMPARE(o.value("verdict").toString(), QString("within"));
    // Table IV: 29.50 inHg moves the pointer -392 ft; -366 is 26 ft off.
    const auto baro =
        gillham({"test", "record", "1", "baroscale", "setting=29.50", "reading=-366"});
    QCOMPARE(baro.exitCode, 0);
    QCOMPARE(baro.out, QString("test 1 step 2: baroscale setting 29.50 inHg (999.0 hPa), "
                               "difference -392 ft, reading -366 ft, error +26 ft, OUT by more "
                               "than 25 ft\n"));
    const auto twice = gillham({"test", "record", "1", "leak", "start=1000", "after=990"});
    QCOMPARE(twice.exitCode, 1);
    QCOMPARE(twice.err, QString("gillham: step 1 (leak) is recorded; remove it first with test "
                                "remove 1 1 to take the reading again\n"));
    const QJsonObject shown = jsonOf(gillham({"test", "show", "1", "--json"}).out);
    const QJsonArray recorded = shown.value("steps").toArray();
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded[0].toObject().value("after").toInt(), 900);
    QCOMPARE(shown.value("testedTo").toInt(), 5000);
    const QJsonArray sections = shown.value("sections").toArray();
    QCOMPARE(sections.size(), 3);
    QCOMPARE(sections[0].toObject().value("complete").toBool(), true);
    QCOMPARE(sections[1].toObject().value("section").toString(), QString("baroscale"));
    QCOMPARE(sections[1].toObject().value("recorded").toInt(), 1);
    QCOMPARE(sections[1].toObject().value("complete").toBool(), false);

    // Removed, the leak step's number stays with it and the others keep theirs.
    QCOMPARE(gillham({"test", "remove", "1", "1"}).exitCode, 0);
    const auto again =
        gillham({"test", "record", "1", "leak", "start=1000", "after=990", "--json"});
    QCOMPARE(jsonOf(again.out).value("step").toInt(), 3);
    const auto point =
        gillham({"test", "point", "1", "set=1000", "altimeter=1000", "reading=1000", "--json"});
    QCOMPARE(jsonOf(point.out).value("point").toInt(), 4);
    // Not complete: the finish is refused and the test stays open.
    const auto finish = gillham({"test", "finish", "1"});
    QCOMPARE(finish.exitCode, 1);
    QCOMPARE(finish.err, QString("gillham: test 1 has sections not complete: baroscale (1 of 4 "
                                 "steps recorded); record their steps, or finish stating the "
                                 "lower maximum the system was tested to\n"));
    QCOMPARE(jsonOf(gillham({"test", "show", "1", "--json"}).out).value("finished").toBool(),
             false);
    const std::vector<std::pair<const char*, const char*>> within = {
        {"29.00", "-863"}, {"29.92", "0"}, {"30.50", "531"}};
    for (const auto& [setting, reading] : within)
        QCOMPARE(gillham({"test", "record", "1", "baroscale", QString("setting=") + setting,
                          QString("reading=") + reading})
                     .exitCode,
                 0);
    // Every section complete, but 29.50 inHg was outside.
    const auto done = gillham({"test", "finish", "1", "--json"});
    QCOMPARE(done.exitCode, 0);
    QCOMPARE(jsonOf(done.out).value("result").toString(), QString("FAIL"));
}

// Each refused with its reason, exit 1, and nothing stored.
void TestTestCommand::stepsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("a section not asked for") << QStringList{"scale", "set=1000", "reading=1000"}
                                             << "test 1 does not ask for the section scale";
    QTest::newRow("no such section") << QStringList{"altimeter", "reading=1"}
                                     << "'altimeter' is no section (leak, scale, hysteresis, "
                                        "aftereffect, friction, caseleak, baroscale, "
                                        "correspondence)";
    QTest::newRow("a setting outside the instrument's range")
        << QStringList{"baroscale", "setting=28.10", "reading=-1727"}
        << "baroscale: 28.10 inHg is not a step of its plan (29.00, 29.50, 29.92, 30.50 inHg)";
    QTest::newRow("a setting between Table IV's")
        << QStringList{"baroscale", "setting=29.10", "reading=-863"}
        << "baroscale: 29.10 inHg is not a step of its plan (29.00, 29.50, 29.92, 30.50 inHg)";
    QTest::newRow("a setting in the wrong form")
        << QStringList{"baroscale", "setting=29,00", "reading=-863"}
        << "setting: '29,00' is no barometric scale setting in inHg to two decimals, such as "
           "28.10";
    QTest::newRow("a reading in the wrong form") << QStringList{"leak", "start=1000", "after=9OO"}
                                                 << "after: '9OO' is not a whole number of feet";
    QTest::newRow("correspondence") << QStringList{"correspondence", "set=1000"}
                                    << "a correspondence reading is recorded with test point 1";
}

void TestTestCommand::stepsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QCOMPARE(gillham({"test", "start", "-"}, systemDescription()).exitCode, 0);
    const auto run = gillham(QStringList{"test", "record", "1"} + arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "gillham: " + error + "\n");
    QVERIFY(run.out.isEmpty());
    const QJsonObject shown = jsonOf(gillham({"test", "show", "1", "--json"}).out);
    QVERIFY(shown.value("steps").toArray().isEmpty());
    // A field the section does not take is a usage error.
    QCOMPARE(gillham({"test", "record", "1", "leak", "reading=1000"}).exitCode, 2);
}

// Finished with sections incomplete only by stating the lower maximum, which
// the record keeps; the steps planned above it are not needed.
void TestTestCommand::finishedTestedToALowerMaximum() {
    corrtest::TestHeader h = fixture::testHeader("N123AB", 5000);
    h.system.sections = {corrtest::Section::Scale, corrtest::Section::Correspondence};
    QCOMPARE(gillham({"test", "start", "-"}, fixture::testDescription(h)).exitCode, 0);
    // Table I up to 2,000 ft: -1000 0 500 1000 1500 2000, each 10 ft high.
    for (const int at : {-1000, 0, 500, 1000, 1500, 2000})
        QCOMPARE(gillham({"test", "record", "1", "scale", "set=" + QString::number(at),
                          "reading=" + QString::number(at + 10)})
                     .exitCode,
                 0);
    QCOMPARE(gillham({"test", "point", "1", "set=0", "altimeter=0", "reading=0"}).exitCode, 0);
    QCOMPARE(gillham({"test", "finish", "1", "--tested-to", "5000"}).err,
             QString("gillham: the altitude tested to must lie below the test's maximum, 5000 ft, "
                     "and not below -1000 ft\n"));
    QCOMPARE(gillham({"test", "finish", "1", "--tested-to", "3000"}).exitCode, 1);
    const auto finish = gillham({"test", "finish", "1", "--tested-to", "2000"});
    QCOMPARE(finish.exitCode, 0);
    QCOMPARE(finish.out, QString("test 1 finished: PASS, tested to 2000 ft (below the test's "
                                 "maximum), next due 2028-12-31\n"));
    const auto shown = gillham({"test", "show", "1"});
    QVERIFY2(shown.out.contains(
                 "\ntested to 2000 ft (below the test's maximum, 5000 ft): no IFR flight"),
             qPrintable(shown.out));
    QCOMPARE(jsonOf(gillham({"test", "show", "1", "--json"}).out).value("testedTo").toInt(), 2000);
}

QTEST_GUILESS_MAIN(TestTestCommand)
#include "tst_testcommand.moc"
