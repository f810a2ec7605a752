// gillham linecheck as a technician runs it: observations as arguments or on
// standard input, the faults left and the next test altitude as text or JSON,
// the exit codes, and the exact error for each bad entry.

#include "chartfixture.h"
#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = fixture::ToolRun;

Run gillham(const QString& appDir, const QStringList& arguments, const QByteArray& input = {}) {
    // --dir first: a "--" among the arguments ends the options.
    return fixture::runTool(GILLHAM_PATH, QStringList{"--dir", appDir, "linecheck"} + arguments,
                            input);
}

} // namespace

class TestLineCheckCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void results_data();
    void results();
    void refusals_data();
    void refusals();
    void startWithoutReadings();
    void jsonResult();
    void unexplainedJson();
    void missingDatabase();

private:
    QTemporaryDir dir_;
    QString appDir_;
};

void TestLineCheckCommand::initTestCase() {
    QVERIFY(dir_.isValid());
    fixture::makeChart(dir_);
    appDir_ = dir_.path();
}

void TestLineCheckCommand::results_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    const QString aloneA1 = "A1 stuck at 1\nnext test altitude: none (one candidate left)\n";
    // A1 stuck active reads 5000 ft as 24500 ft: nothing else does that.
    // Each observation first, as the line check read it.
    QTest::newRow("isolated by one altitude") << QStringList{"5000=24500"} << QByteArray() << 0
                                              << "5000 ft set, read as 24500 ft\n" + aloneA1;
    QTest::newRow("same from standard input")
        << QStringList{"-"} << QByteArray("# at the bench\n\n  5000=24500\r\n") << 0
        << "5000 ft set, read as 24500 ft\n" + aloneA1;
    QTest::newRow("by squawk") << QStringList{"5000=5220"} << QByteArray() << 0
                               << "5000 ft set, read as squawk 5220\n" + aloneA1;
    // An ARINC 429 converter on the same harness writes 24500 ft in its word:
    // 24500 = 0x5FB4 in bits 12-29, label 203, SSM 11.
    QTest::newRow("by ARINC 429 word") << QStringList{"5000=0x62FDA0C1"} << QByteArray() << 0
                                       << "5000 ft set, read as 24500 ft\n" + aloneA1;
    QTest::newRow("by code") << QStringList{"5000=00101010010"} << QByteArray() << 0
                             << "5000 ft set, read as code 00101010010\n" + aloneA1;
    // The readings a sound harness gives at the suggested altitudes, on a
    // tester that stops below 62800 ft, where D2 first goes on.
    QTest::newRow("sound harness on a low tester")
        << QStringList{"--range",   "-1000:50000", "1400=0730",
                       "7600=6460", "31800=1644",  "15100=3030"}
        << QByteArray() << 0
        << "1400 ft set, read as squawk 0730\n7600 ft set, read as squawk 6460\n"
           "31800 ft set, read as squawk 1644\n15100 ft set, read as squawk 3030\n"
           "no fault\nD2 stuck at 0\n"
           "cannot be told apart within -1000 to 50000 ft: no fault, D2 stuck at 0\n"
           "next test altitude: none (no reading within -1000 to 50000 ft tells the candidates "
           "apart)\n";
    // -800 ft sends C1 alone of the 100-ft lines: losing it, or moving it onto
    // a line that is off at 5000 and 23000 ft, leaves no valid chart code.
    QTest::newRow("negative set altitude after --")
        << QStringList{"--", "-800=none", "5000=4220", "23000=5020"} << QByteArray() << 0
        << "-800 ft set, read as no reply / invalid\n5000 ft set, read as squawk 4220\n"
           "23000 ft set, read as squawk 5020\n"
           "C1 stuck at 0\nA2 and C1 swapped\nB1 and C1 swapped\nB4 and C1 swapped\nC1 and C4 "
           "swapped\nC1 and D2 swapped\nC1 and D4 swapped\nnext test altitude: -900 ft\n";
    QTest::newRow("two faults at once")
        << QStringList{"5000=24500", "23000=22800"} << QByteArray() << 3
        << "5000 ft set, read as 24500 ft\n"
           "23000 ft set, read as 22800 ft\n"
           "no single-line fault explains these readings\n";
}

void TestLineCheckCommand::results() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const Run run = gillham(appDir_, arguments, input);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

void TestLineCheckCommand::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err");
    QTest::newRow("letter in a squawk")
        << QStringList{"1400=0730", "5000=12a4"} << QByteArray()
        << "gillham: observation 2 (5000=12a4): squawk '12a4' is not four octal digits\n";
    QTest::newRow("bad line on standard input")
        << QStringList{"-"} << QByteArray("1400=0730\n# comment\n5050=4220\n")
        << "gillham: line 3 (5050=4220): set altitude 5050 is not a multiple of 100 within "
           "the chart (-1000 to 126700 ft)\n";
    QTest::newRow("code too short")
        << QStringList{"5000=0000101001"} << QByteArray()
        << "gillham: observation 1 (5000=0000101001): code 0000101001 has 10 digits; a code has 11 "
           "(D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)\n";
    QTest::newRow("nine in a squawk")
        << QStringList{"5000=4290"} << QByteArray()
        << "gillham: observation 1 (5000=4290): squawk 4290 has an 8 or 9; squawk digits are octal "
           "(0 to 7)\n";
    QTest::newRow("range not FROM:TO")
        << QStringList{"--range", "0-50000", "5000=4220"} << QByteArray()
        << "gillham: --range 0-50000: expected FROM:TO in feet, e.g. -1000:50000\n";
    QTest::newRow("range upside down")
        << QStringList{"--range", "60000:50000"} << QByteArray()
        << "gillham: the test range 60000 to 50000 ft holds no chart altitude\n";
    QTest::newRow("standard input with no observations")
        << QStringList{"-"} << QByteArray("# only a comment\n\n")
        << "gillham: no observations on standard input: one ALT=READING per line (usage: gillham "
           "linecheck [--range FROM:TO] [ALT=READING ...|-])\n";
    // Control bytes escaped, and the message whole past a NUL.
    QTest::newRow("control bytes in a reading")
        << QStringList{"-"} << QByteArray("5000=12\x1b\0a4\n", 12)
        << "gillham: line 1 (5000=12\\x1b\\x00a4): reading '12\\x1b\\x00a4' is not a "
           "code, a squawk, an altitude or none\n";
    QTest::newRow("dash among observations")
        << QStringList{"5000=4220", "-"} << QByteArray()
        << "gillham: '-' reads the observations from standard input, alone (usage: gillham "
           "linecheck [--range FROM:TO] [ALT=READING ...|-])\n";
}

void TestLineCheckCommand::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    const Run run = gillham(appDir_, arguments, input);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 2);
}

void TestLineCheckCommand::startWithoutReadings() {
    const Run run = gillham(appDir_, {});
    QCOMPARE(run.exitCode, 0);
    QStringList lines = run.out.split('\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), QStringLiteral("next test altitude: 1400 ft"));
    QCOMPARE(lines.size(), 78); // every fault, none yet ruled out
    QCOMPARE(lines.front(), QStringLiteral("no fault"));
    QVERIFY(lines.contains("D2 and D4 swapped"));
}

void TestLineCheckCommand::jsonResult() {
    const Run run = gillham(appDir_, {"--json", "--range", "0:20000", "1400=1400ft", "9500=+9500"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.endsWith('\n') && run.out.count('\n') == 1);
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(result["observations"].toInt(), 2);
    QCOMPARE(result["range"].toObject()["from"].toInt(), 0);
    QCOMPARE(result["range"].toObject()["to"].toInt(), 20000);
    QCOMPARE(result["readout"].toString(), QStringLiteral("altitude"));
    QCOMPARE(result["explained"].toBool(), true);
    QVERIFY(!result.contains("message"));
    const QJsonArray candidates = result["candidates"].toArray();
    QCOMPARE(candidates.first().toObject(),
             (QJsonObject{{"fault", "no fault"}, {"kind", "none"}, {"lines", QJsonArray{}}}));
    QVERIFY(candidates.contains(QJsonObject{
        {"fault", "A1 and D4 swapped"}, {"kind", "swapped"}, {"lines", QJsonArray{"A1", "D4"}}}));
    QVERIFY(candidates.contains(QJsonObject{
        {"fault", "C4 stuck at 0"}, {"kind", "stuck-at-0"}, {"lines", QJsonArray{"C4"}}}));
    // Below 30800 ft both D lines stay off.
    const QJsonArray groups = result["groups"].toArray();
    QCOMPARE(groups.first().toArray(),
             (QJsonArray{"no fault", "D2 stuck at 0", "D4 stuck at 0", "D2 and D4 swapped"}));
    qsizetype grouped = 0;
    for (const auto& group : groups)
        grouped += group.toArray().size();
    QCOMPARE(grouped, candidates.size());
    const int next = result["next"].toInt();
    QVERIFY(next >= 0 && next <= 20000 && next % 100 == 0);
}

void TestLineCheckCommand::unexplainedJson() {
    const Run run = gillham(appDir_, {"--json", "5000=24500", "23000=22800"});
    QCOMPARE(run.exitCode, 3);
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(result["explained"].toBool(), false);
    QCOMPARE(result["message"].toString(),
             QStringLiteral("no single-line fault explains these readings"));
    QVERIFY(result["candidates"].toArray().isEmpty());
    QVERIFY(result["groups"].toArray().isEmpty());
    QVERIFY(result["next"].isNull());
}

void TestLineCheckCommand::missingDatabase() {
    QTemporaryDir empty;
    const Run run = gillham(empty.path(), {"5000=4220"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("gillham: ") && run.err.count('\n') == 1, qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

QTEST_GUILESS_MAIN(TestLineCheckCommand)
#include "tst_linecheckcommand.moc"
