// The gillham tool as a user runs it: each subcommand's output, exit code and
// error wording, batches from standard input, the health check on a sound and
// a tampered chart, the marker reset, re-keying, and where the password may
// and may not appear.

#include "chartfixture.h"
#include "testheader.h"
#include "toolrun.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cctype>
#include <csignal>

namespace {

using Run = fixture::ToolRun;

// The arguments as given, "DIR" standing for the application directory.
Run gillhamAsGiven(const QString& appDir, QStringList arguments) {
    arguments.replaceInStrings(QRegularExpression("^DIR$"), appDir);
    return fixture::runTool(GILLHAM_PATH, arguments);
}

Run gillham(const QString& appDir, QStringList arguments, const QByteArray& input = {}) {
    arguments << "--dir" << appDir;
    return fixture::runTool(GILLHAM_PATH, arguments, input);
}

const char* const kLine23000 =
    "altitude 23000 ft  pulses A1=1 A2=0 A4=1 B1=0 B2=0 B4=0 C1=0 C2=1 C4=0 D1=0 D2=0 D4=0  "
    "code 00101000010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 5020\n";

} // namespace

class TestGillham : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void conversions_data();
    void conversions();
    void refusals_data();
    void refusals();
    void argumentForms_data();
    void argumentForms();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void commandHelp_data();
    void commandHelp();
    void optionsAgreeAcrossCommands();
    void jsonResult();
    void jsonErrors_data();
    void jsonErrors();
    void batchExitCodes_data();
    void batchExitCodes();
    void codeStringNamesItsOrder_data();
    void codeStringNamesItsOrder();
    void batchGoesOnPastBadLines();
    void refusedLinesAreShownSafely_data();
    void refusedLinesAreShownSafely();
    void batchMatchesOneShot_data();
    void batchMatchesOneShot();
    void batchAsCoprocess_data();
    void batchAsCoprocess();
    void chartFormats_data();
    void chartFormats();
    void initRefusesExistingDatabase();
    void checkSoundChart();
    void checkNamesTamperedRow();
    void checkNamesADamagedFile_data();
    void checkNamesADamagedFile();
    void damagedChartGivesNoAnswer_data();
    void damagedChartGivesNoAnswer();
    void markerLeftByAKilledWindow();
    void passwordChange();
    void passwordNeverLeaks();
    void reportBesideTheProgram();
    void handedToBrannex_data();
    void handedToBrannex();
    void previewOpensInBrannex();
    void qtMessagesCarryTheToolsName_data();
    void qtMessagesCarryTheToolsName();
    void nonAsciiApplicationDirectory();

private:
    QTemporaryDir dir_;
    QString appDir_;
};

void TestGillham::initTestCase() {
    appDir_ = dir_.path() + "/app";
    const Run init = gillham(appDir_, {"init"});
    QCOMPARE(init.exitCode, 0);
    QCOMPARE(init.out, "created " + appDir_ + "/MSGRYDAT.vbx with 1281 chart rows\n");
}

void TestGillham::conversions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::newRow("altitude rounded") << QStringList{"alt", "23049"} << kLine23000;
    QTest::newRow("altitude fraction") << QStringList{"alt", "23000.4"} << kLine23000;
    QTest::newRow("squawk") << QStringList{"squawk", "5020"} << kLine23000;
    QTest::newRow("code") << QStringList{"code", "00101000010"} << kLine23000;
    QTest::newRow("squawk at the top of the code")
        << QStringList{"squawk", "0042"}
        << "altitude 126700 ft  pulses A1=0 A2=0 A4=0 B1=0 B2=0 B4=0 C1=0 C2=0 C4=1 D1=0 D2=1 D4=0 "
           " "
           "code 10000000001 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 0042\n";
    QTest::newRow("code at the top of the code")
        << QStringList{"code", "10000000001"}
        << "altitude 126700 ft  pulses A1=0 A2=0 A4=0 "
           "B1=0 B2=0 B4=0 C1=0 C2=0 C4=1 D1=0 D2=1 D4=0  "
           "code 10000000001 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 0042\n";
    QTest::newRow("altitude kept as typed")
        << QStringList{"alt", "+1200"}
        << "altitude 1200 ft  pulses A1=0 A2=0 A4=0 B1=1 B2=1 B4=0 C1=1 C2=0 C4=0 D1=0 D2=0 D4=0  "
           "code 00000110100 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 0310\n";
}

void TestGillham::conversions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Run run = gillham(appDir_, arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void TestGillham::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("above the code")
        << QStringList{"alt", "127049"} << 1
        << "gillham: 127049: There is no Gillham Grey Code representing 127000 feet\n";
    QTest::newRow("not a number") << QStringList{"alt", "abc"} << 1
                                  << "gillham: abc: not a number of feet\n";
    QTest::newRow("octal digit")
        << QStringList{"squawk", "1238"} << 1
        << "gillham: 1238: The squawk codes represent Octal Numbers and cannot "
           "exceed the value of 7\n";
    QTest::newRow("squawk too long")
        << QStringList{"squawk", "12345"} << 1
        << "gillham: 12345: The squawk code can only consist of 4 digits\n";
    QTest::newRow("squawk short") << QStringList{"squawk", "123"} << 1
                                  << "gillham: 123: squawk must be four octal digits\n";
    QTest::newRow("squawk not in the chart") << QStringList{"squawk", "7777"} << 1
                                             << "gillham: 7777: The selected squawk code 7777 does "
                                                "not exist in the Gillham Gray Code scale, "
                                                "please try again.\n";
    QTest::newRow("code not in the chart") << QStringList{"code", "00000000000"} << 1
                                           << "gillham: 00000000000: The Code selection does not "
                                              "correspond to a known Gillham Gray Code Value\n";
    QTest::newRow("code too short")
        << QStringList{"code", "0010100001"} << 1
        << "gillham: 0010100001: code must be eleven 0/1 digits in the order "
           "D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4\n";
    QTest::newRow("no value") << QStringList{"alt"} << 2 << "gillham: usage: gillham alt TEXT|-\n";
    QTest::newRow("unknown command") << QStringList{"convert"} << 2
                                     << "gillham: unknown command 'convert' (see gillham --help)\n";
    QTest::newRow("unknown chart format")
        << QStringList{"chart", "--format", "xml"} << 2
        << "gillham: unknown chart format 'xml' (use csv, tsv or json)\n";
    QTest::newRow("password on the command line")
        << QStringList{"password", "set", "qwerty"} << 2
        << "gillham: usage: gillham password set (the new password is read from standard input)\n";
}

void TestGillham::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run run = gillham(appDir_, arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, exitCode);
}

void TestGillham::argumentForms_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    // -500 ft: seven 100-ft steps above -1200 ft, one 500-ft step (B4) and
    // the second C step counted backwards (C2); squawk A0 B4 C2 D0.
    const QString minus500 =
        "altitude -500 ft  pulses A1=0 A2=0 A4=0 B1=0 B2=0 B4=1 C1=0 C2=1 "
        "C4=0 D1=0 D2=0 D4=0  code 00000001010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 0420\n";
    QTest::newRow("negative altitude")
        << QStringList{"--dir", "DIR", "alt", "-500"} << 0 << minus500;
    QTest::newRow("negative altitude after --")
        << QStringList{"--dir", "DIR", "alt", "--", "-500"} << 0 << minus500;
    QTest::newRow("negative altitude before an option")
        << QStringList{"alt", "-500", "--dir", "DIR"} << 0 << minus500;

    // At -800 ft only C1 is set, so C1 open leaves no valid code: no reply. At
    // 5000 ft (A4 B2 C2, squawk 4220) C1 is 0 and so is every line swapped
    // with it in this list.
    const QString c1Open = "-800 ft set, read as no reply / invalid\n"
                           "5000 ft set, read as squawk 4220\n"
                           "C1 stuck at 0\n"
                           "A1 and C1 swapped\n"
                           "A2 and C1 swapped\n"
                           "B1 and C1 swapped\n"
                           "B4 and C1 swapped\n"
                           "C1 and C4 swapped\n"
                           "C1 and D2 swapped\n"
                           "C1 and D4 swapped\n";
    QTest::newRow("line check at a negative altitude")
        << QStringList{"--dir", "DIR", "linecheck", "-800=none", "5000=4220"} << 0 << c1Open;
    QTest::newRow("line check with a negative range")
        << QStringList{"--dir",       "DIR",       "linecheck", "--range",
                       "-1000:50000", "-800=none", "5000=4220"}
        << 0 << c1Open;
    QTest::newRow("line check after --")
        << QStringList{"--dir", "DIR", "linecheck", "--", "-800=none", "5000=4220"} << 0 << c1Open;
    QTest::newRow("four digits that could be feet")
        << QStringList{"--dir", "DIR", "linecheck", "5000=5000"} << 3
        << "5000 ft set, read as squawk 5000 (write 5000ft if the display showed feet)\n"
           "no single-line fault explains these readings\n";
    QTest::newRow("four digits beyond the range")
        << QStringList{"--dir", "DIR", "linecheck", "--range", "0:999", "5000=1000"} << 3
        << "5000 ft set, read as squawk 1000\n"
           "no single-line fault explains these readings\n";
    // 0620 is 4220 with A4 and B4 traded; 620 ft is no chart altitude.
    QTest::newRow("four digits no chart altitude has")
        << QStringList{"--dir", "DIR", "linecheck", "5000=0620"} << 0
        << "5000 ft set, read as squawk 0620\n"
           "A4 and B4 swapped\n";
}

void TestGillham::argumentForms() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const Run run = gillhamAsGiven(appDir_, arguments);
    QCOMPARE(run.err, QString());
    // The line check's next test altitude is checked with the line check.
    QCOMPARE(run.out.left(out.size()), out);
    QCOMPARE(run.exitCode, exitCode);
}

void TestGillham::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    QTest::newRow("unknown option") << QStringList{"--dir", "DIR", "--bogus", "alt", "1"}
                                    << "gillham: unknown option 'bogus' (see gillham --help)\n";
    QTest::newRow("--dir without a value")
        << QStringList{"alt", "1", "--dir"}
        << "gillham: missing value after '--dir' (see gillham --help)\n";
    QTest::newRow("empty --dir") << QStringList{"--dir", "", "alt", "1"}
                                 << "gillham: --dir needs a directory name (see gillham --help)\n";
    QTest::newRow("a value for a switch")
        << QStringList{"--dir", "DIR", "--json=yes", "alt", "1"}
        << "gillham: unexpected value after '--json' (see gillham --help)\n";
    QTest::newRow("no command") << QStringList{"--dir", "DIR"}
                                << "gillham: no command given (see gillham --help)\n";
    QTest::newRow("another command's option")
        << QStringList{"--dir", "DIR", "alt", "5000", "--format", "csv"}
        << "gillham: --format does not go with alt (see gillham alt --help)\n";
    QTest::newRow("a serial option with chart")
        << QStringList{"--dir", "DIR", "chart", "--baud", "9600"}
        << "gillham: --baud does not go with chart (see gillham chart --help)\n";
    QTest::newRow("a negative number for a range")
        << QStringList{"--dir", "DIR", "linecheck", "--range", "-1000", "5000=4220"}
        << "gillham: --range -1000: expected FROM:TO in feet, e.g. -1000:50000\n";
}

void TestGillham::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    const Run run = gillhamAsGiven(appDir_, arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 2);
}

void TestGillham::helpAndVersion() {
    const Run version = fixture::runTool(GILLHAM_PATH, {"--version"});
    QCOMPARE(version.out, QString("gillham 1.0.0\n"));
    QCOMPARE(version.exitCode, 0);

    const Run help = fixture::runTool(GILLHAM_PATH, {"--help"});
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.err, QString());
    QVERIFY(help.out.startsWith("Usage: gillham [options] <command> [arguments]\n"));
    const qsizetype commands = help.out.indexOf("\nCommands:\n");
    const qsizetype options = help.out.indexOf("\nOptions:\n");
    QVERIFY(commands > 0 && options > commands);
    // Each command on a line of its own with what it does, before the options.
    const QString commandList = help.out.mid(commands, options - commands);
    for (const char* name : {"init", "check", "marker", "generate", "alt", "squawk", "code",
                             "chart", "report", "password", "linecheck"})
        QVERIFY2(commandList.contains(QRegularExpression(QString("\n  %1( |\n)").arg(name))), name);
    QVERIFY(commandList.contains("  alt TEXT|-                      altitude in feet to code and "
                                 "squawk\n"));
    QVERIFY(help.out.mid(options).contains("\n  --dir <DIR>"));
    for (const QString& line : help.out.split('\n'))
        QVERIFY2(line.size() < 80, qPrintable(line));
}

// Each command's own help: its usage, options (with their values where they
// are fixed), examples and rules, and none of another command's options.
void TestGillham::commandHelp_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("alt") << "alt"
                         << "Usage: gillham [options] alt TEXT|-\n"
                         << QStringList{"--line-buffered",
                                        "--dir <DIR>",
                                        "gillham alt 23049",
                                        "pulse order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4",
                                        "0 when every line was converted",
                                        "1 when any line was refused"}
                         << QStringList{"--format", "--clear", "--baud"};
    QTest::newRow("code") << "code"
                          << "Usage: gillham [options] code BITS|-\n"
                          << QStringList{"pulse order D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4",
                                         "boxes run A1 to D4", "gillham code 00101000010"}
                          << QStringList{"--range"};
    QTest::newRow("serial") << "serial"
                            << "Usage: gillham [options] serial read PORT --format"
                            << QStringList{"serial decode [--format FORMAT] -",
                                           "serial send",
                                           "--format <icarus|garmin|magellan|shadin>",
                                           "--status <heater|fault|range>",
                                           "--timeout <S>",
                                           "--baud <N>",
                                           "gillham serial read /dev/ttyUSB0 --format garmin",
                                           "0 when every line was decoded",
                                           "(a bad checksum, or a line in no format)"}
                            << QStringList{"--line-buffered", "csv", "--clear"};
    QTest::newRow("field") << "field"
                           << "Usage: gillham [options] field ac13 VALUE"
                           << QStringList{"field id13", "-q <0|1>", "--encode <VALUE>",
                                          "gillham field ac13 --encode 38000"}
                           << QStringList{"--format", "--line-buffered"};
    QTest::newRow("chart") << "chart"
                           << "Usage: gillham [options] chart [--format csv|tsv|json]\n"
                           << QStringList{"--format <csv|tsv|json>",
                                          "chart --format json is one JSON document, an array"}
                           << QStringList{"--baud", "icarus"};
    QTest::newRow("modes") << "modes"
                           << "Usage: gillham [options] modes [--known ADDR,...] [--known-file "
                              "FILE] MESSAGE|-\n"
                           << QStringList{"--line-buffered", "--known <ADDR,...>",
                                          "--known-file <FILE>", "1 when any line was refused"}
                           << QStringList{"--format"};
    QTest::newRow("report") << "report"
                            << "Usage: gillham [options] report --pdf FILE | --preview\n"
                            << QStringList{"--pdf <FILE>", "--preview"}
                            << QStringList{"--format", "--line-buffered"};
    QTest::newRow("password") << "password"
                              << "Usage: gillham [options] password set\n"
                              << QStringList{"echo qwerty | gillham password set"}
                              << QStringList{"--format"};
    QTest::newRow("linecheck") << "linecheck"
                               << "Usage: gillham [options] linecheck [--range FROM:TO]"
                               << QStringList{"--range <FROM:TO>"} << QStringList{"--format"};
}

void TestGillham::commandHelp() {
    QFETCH(QString, command);
    QFETCH(QString, usage);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    for (const QStringList& arguments :
         {QStringList{command, "--help"}, QStringList{"--help", command},
          QStringList{command, "-h"}}) {
        const Run help = fixture::runTool(GILLHAM_PATH, arguments);
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QString());
        QVERIFY2(help.out.startsWith(usage), qPrintable(help.out));
        const QString text = help.out.simplified();
        for (const QString& words : shown)
            QVERIFY2(text.contains(words.simplified()), qPrintable(words));
        for (const QString& word : absent)
            QVERIFY2(!help.out.contains(word), qPrintable(word));
        for (const QString& line : help.out.split('\n'))
            QVERIFY2(line.size() < 80, qPrintable(line));
    }
    const Run unknown = fixture::runTool(GILLHAM_PATH, {"bogus", "--help"});
    QCOMPARE(unknown.exitCode, 2);
    QCOMPARE(unknown.err, QString("gillham: unknown command 'bogus' (see gillham --help)\n"));
}

// The parser holds one option per name: two commands whose option of one
// name differ in taking a value would break one of them.
void TestGillham::optionsAgreeAcrossCommands() {
    const Run table = fixture::runTool(GILLHAM_PATH, {"--completion-table"});
    QCOMPARE(table.exitCode, 0);
    QMap<QString, bool> takesValue;
    QStringList commands;
    for (const QString& line : table.out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields[0] == "command")
            commands << fields[1];
        if (fields[0] != "option")
            continue;
        QVERIFY2(fields.size() >= 4, qPrintable(line));
        const bool valued = fields[3] != "switch";
        QVERIFY2(!takesValue.contains(fields[2]) || takesValue[fields[2]] == valued,
                 qPrintable(line));
        takesValue[fields[2]] = valued;
        QVERIFY2(fields[3] != "choice" || fields.size() > 4, qPrintable(line));
    }
    QVERIFY(commands.contains("serial") && commands.contains("field"));
    QVERIFY(takesValue.contains("-q") && takesValue.contains("--format"));
    QVERIFY(!takesValue.contains("--encode:"));
}

void TestGillham::jsonResult() {
    const Run run = gillham(appDir_, {"squawk", "5020", "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(result["altitude"].toInt(), 23000);
    QCOMPARE(result["code"].toString(), QString("00101000010"));
    QCOMPARE(result["squawk"].toString(), QString("5020"));
    QCOMPARE(result["pulses"].toObject()["A4"].toInt(), 1);
    QCOMPARE(result["pulses"].toObject()["B1"].toInt(), 0);
    QCOMPARE(result["code_order"].toString(), QString("D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4"));
}

// Every command tells an error under --json as one object with an "error"
// key on stdout, its message the one on stderr, with the exit code it has
// without --json.
void TestGillham::jsonErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("alt, not a number") << QStringList{"alt", "abc"} << 1;
    QTest::newRow("alt, above the code") << QStringList{"alt", "127049"} << 1;
    QTest::newRow("squawk") << QStringList{"squawk", "1238"} << 1;
    QTest::newRow("code") << QStringList{"code", "0010100001"} << 1;
    QTest::newRow("modes") << QStringList{"modes", "zz"} << 1;
    QTest::newRow("field") << QStringList{"field", "ac13", "0x0800"} << 1;
    QTest::newRow("linecheck observation") << QStringList{"linecheck", "5000=12a4"} << 2;
    QTest::newRow("unknown command") << QStringList{"convert"} << 2;
    QTest::newRow("no value") << QStringList{"alt"} << 2;
    QTest::newRow("another command's option") << QStringList{"alt", "1", "--format", "csv"} << 2;
    QTest::newRow("chart with an argument") << QStringList{"chart", "csv"} << 2;
    QTest::newRow("serial usage") << QStringList{"serial", "decode"} << 2;
    QTest::newRow("serial port") << QStringList{"serial", "read", "MISSING", "--format", "garmin"}
                                 << 1;
    QTest::newRow("no chart") << QStringList{"alt", "5000", "--dir", "MISSING"} << 1;
    QTest::newRow("a429, bad parity") << QStringList{"a429", "0xE2CEC0C1"} << 1;
    QTest::newRow("a429, encode") << QStringList{"a429", "--encode", "abc"} << 1;
    QTest::newRow("test, no such test") << QStringList{"test", "show", "99"} << 1;
    QTest::newRow("test, usage") << QStringList{"test", "point", "1", "set=abc"} << 2;
}

void TestGillham::jsonErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const QString missing = dir_.path() + "/missing";
    arguments.replaceInStrings(QRegularExpression("^MISSING$"), missing);
    arguments << "--json";
    if (!arguments.contains("--dir"))
        arguments << "--dir" << appDir_;
    const Run run = fixture::runTool(GILLHAM_PATH, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.endsWith('\n') && run.out.count('\n') == 1, qPrintable(run.out));
    QJsonParseError parsed;
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8(), &parsed).object();
    QCOMPARE(parsed.error, QJsonParseError::NoError);
    const QString error = object["error"].toString();
    QVERIFY2(!error.isEmpty(), qPrintable(run.out));
    QVERIFY2(run.err.startsWith("gillham: ") && run.err.endsWith(error + "\n"),
             qPrintable(run.err));
}

// With -, every batch command exits with 0 when every line was converted and
// 1 when any was refused; a serial status code is decoded, not refused.
void TestGillham::batchExitCodes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    const QByteArray message = "8D40621D58C382D690C8AC2863A7\n";
    QTest::newRow("alt, all converted")
        << QStringList{"alt", "-"} << QByteArray("23000\n-500\n") << 0;
    QTest::newRow("alt, one refused") << QStringList{"alt", "-"} << QByteArray("23000\nabc\n") << 1;
    QTest::newRow("squawk, all converted")
        << QStringList{"squawk", "-"} << QByteArray("5020\n") << 0;
    QTest::newRow("squawk, one refused")
        << QStringList{"squawk", "-"} << QByteArray("5020\n7777\n") << 1;
    QTest::newRow("code, all converted")
        << QStringList{"code", "-"} << QByteArray("00101000010\n") << 0;
    QTest::newRow("code, one refused")
        << QStringList{"code", "-"} << QByteArray("00000000000\n00101000010\n") << 1;
    QTest::newRow("modes, all decoded") << QStringList{"modes", "-"} << message << 0;
    QTest::newRow("modes, one refused") << QStringList{"modes", "-"} << message + "zz\n" << 1;
    QTest::newRow("serial, all decoded, a status among them")
        << QStringList{"serial", "decode", "-"}
        << QByteArray("#AL +05200T+25D8\r#AL -09980T+25ED\rALT 05200\r") << 0;
    QTest::newRow("serial, a bad checksum")
        << QStringList{"serial", "decode", "-"}
        << QByteArray("#AL +05200T+25D8\r#AL +05200T+25D7\r") << 1;
    QTest::newRow("serial, a line in no format")
        << QStringList{"serial", "decode", "-"} << QByteArray("ALT 05200\rjunk\r") << 1;
    QTest::newRow("serial, a format given, a line of another")
        << QStringList{"serial", "decode", "--format", "garmin", "-"}
        << QByteArray("#AL +05200T+25D8\rALT 05200\r") << 1;
}

void TestGillham::batchExitCodes() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    for (const bool json : {false, true}) {
        QStringList withJson = arguments;
        if (json)
            withJson << "--json";
        const Run run = gillham(appDir_, withJson, input);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.out.isEmpty());
    }
}

// The code string printed beside the pulses is in the order its label
// names: each digit is the pulse named at its place.
void TestGillham::codeStringNamesItsOrder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("23000 ft, A1 A4 C2") << QStringList{"alt", "23000"};
    QTest::newRow("126700 ft, D2 C4") << QStringList{"squawk", "0042"};
    QTest::newRow("-500 ft, B4 C2") << QStringList{"alt", "-500"};
    QTest::newRow("62800 ft, D2 first set") << QStringList{"alt", "62800"};
}

void TestGillham::codeStringNamesItsOrder() {
    QFETCH(QStringList, arguments);
    const Run run = gillham(appDir_, arguments);
    QCOMPARE(run.exitCode, 0);
    static const QRegularExpression pulse(R"(\b([ABCD][124])=([01])\b)");
    QMap<QString, QString> pulses;
    for (auto it = pulse.globalMatch(run.out); it.hasNext();) {
        const auto match = it.next();
        pulses[match.captured(1)] = match.captured(2);
    }
    QCOMPARE(pulses.size(), 12);
    static const QRegularExpression code(R"(  code ([01]{11}) \(([ABCD124 ]+)\)  squawk )");
    const auto match = code.match(run.out);
    QVERIFY2(match.hasMatch(), qPrintable(run.out));
    const QStringList order = match.captured(2).split(' ');
    QCOMPARE(order, QString("D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4").split(' '));
    const QString bits = match.captured(1);
    for (qsizetype i = 0; i < order.size(); ++i)
        QCOMPARE(QString(bits[i]), pulses[order[i]]);
}

void TestGillham::batchGoesOnPastBadLines() {
    const Run run = gillham(appDir_, {"alt", "-"}, "23049\nabc\n\n126800\n-1000\r\n");
    QCOMPARE(run.exitCode, 1);
    const QStringList out = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0] + "\n", QString(kLine23000));
    QVERIFY(out[1].startsWith("altitude -1000 ft"));
    QCOMPARE(
        run.err,
        QString(
            "gillham: line 2 (abc): not a number of feet\n"
            "gillham: line 4 (126800): There is no Gillham Grey Code representing 126800 feet\n"));
}

// What a refused line quotes reaches a terminal: control bytes escaped,
// everything after a NUL kept, a long line cut to its start and length.
void TestGillham::refusedLinesAreShownSafely_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err");
    const QByteArray control("\x1b[31mX\a\0\n", 9);
    const QString shown = R"(gillham: line 1 (\x1b[31mX\x07\x00): )";
    QTest::newRow("alt") << QStringList{"alt", "-"} << control << shown + "not a number of feet\n";
    QTest::newRow("squawk") << QStringList{"squawk", "-"} << control
                            << shown + "squawk must be four octal digits\n";
    QTest::newRow("code") << QStringList{"code", "-"} << control
                          << shown +
                                 "code must be eleven 0/1 digits in the order D2 D4 A1 A2 A4 B1 "
                                 "B2 B4 C1 C2 C4\n";
    QTest::newRow("modes") << QStringList{"modes", "-"} << control
                           << shown + "'\\x1b' at digit 1 is not a hex digit\n";
    QTest::newRow("a line of 10000 digits")
        << QStringList{"alt", "-"} << QByteArray(10000, '7') + "\n"
        << "gillham: line 1 (" + QString(80, '7') + "... (10000 bytes)): not a number of feet\n";
    QTest::newRow("one value of 10000 digits")
        << QStringList{"squawk", QString(10000, '7')} << QByteArray()
        << "gillham: " + QString(80, '7') +
               "... (10000 bytes): The squawk code can only consist of 4 digits\n";
}

void TestGillham::refusedLinesAreShownSafely() {
    QFETCH(QStringList, command);
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    const Run run = gillham(appDir_, command, input);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
}

void TestGillham::batchAsCoprocess_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("alt") << QStringList{"alt", "-"} << QByteArray("23049\n")
                         << QByteArray(kLine23000);
    QTest::newRow("squawk") << QStringList{"squawk", "-"} << QByteArray("5020\n")
                            << QByteArray(kLine23000);
    QTest::newRow("code") << QStringList{"code", "-"} << QByteArray("00101000010\n")
                          << QByteArray(kLine23000);
    QTest::newRow("modes") << QStringList{"modes", "-"}
                           << QByteArray("8D40621D58C382D690C8AC2863A7\n")
                           << QByteArray("DF17  address 40621D  altitude 38000 ft (25 ft, Q=1)  "
                                         "CRC ok\n");
}

// With --line-buffered each answer comes while standard input is still open,
// so another program can ask one line at a time; without it, on a pipe, the
// answers wait in the buffer until the input ends.
void TestGillham::batchAsCoprocess() {
    QFETCH(QStringList, command);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    for (const bool lineBuffered : {true, false}) {
        QProcess tool;
        QStringList arguments = command;
        arguments << "--dir" << appDir_;
        if (lineBuffered)
            arguments << "--line-buffered";
        tool.start(GILLHAM_PATH, arguments);
        QVERIFY(tool.waitForStarted());
        for (int ask = 0; ask < 2; ++ask) {
            tool.write(line);
            if (!lineBuffered)
                break;
            QByteArray got;
            QElapsedTimer waited;
            waited.start();
            while (got.size() < answer.size() && waited.elapsed() < 10000 &&
                   (tool.bytesAvailable() > 0 || tool.waitForReadyRead(10000)))
                got += tool.readAllStandardOutput();
            QCOMPARE(got, answer);
        }
        if (!lineBuffered) {
            QVERIFY(!tool.waitForReadyRead(500));
            QCOMPARE(tool.bytesAvailable(), qint64(0));
        }
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(tool.readAllStandardOutput(), lineBuffered ? QByteArray() : answer);
    }
}

void TestGillham::batchMatchesOneShot_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("input");
    // Blank, garbage, an overlong line, a NUL byte, bytes that are no UTF-8.
    const QByteArray bad = "\n\r\n \nabc\n-\n\t\n1e3\n99999999999\n0x10\n12 34\n" +
                           QByteArray(10000, '7') + "\n" + QByteArray("nul\0line\n", 9) +
                           "\xff\xfe\n";
    QByteArray altitudes = bad + "\n";
    for (int feet = -1500; feet <= 127200; feet += 100)
        for (const char* form : {"%d\n", "+%d\n", " %d \n", "%d.5\r\n", "%d.49\n"})
            altitudes += QString::asprintf(form, feet).toLatin1();
    QByteArray squawks = bad + "\n8000\n12345\n00428\n";
    for (int s = 0; s < 4096; ++s)
        squawks += QString::asprintf("%04o\n", s).toLatin1();
    QByteArray codes = bad + "\n0010100001\n001010000100\n0010100001x\n";
    for (int c = 0; c < 2048; ++c) {
        for (int b = 10; b >= 0; --b)
            codes += (c >> b) & 1 ? '1' : '0';
        codes += '\n';
    }
    // Each ends on a line without its newline.
    altitudes += "23000";
    squawks += "5020";
    codes += "00101000010";
    for (const bool json : {false, true}) {
        const char* suffix = json ? ", json" : "";
        QTest::addRow("altitude forms and bad lines%s", suffix) << "alt" << json << altitudes;
        QTest::addRow("every squawk and bad lines%s", suffix) << "squawk" << json << squawks;
        QTest::addRow("every code and bad lines%s", suffix) << "code" << json << codes;
    }
}

// A batch answers each line as the one-shot command answers that value: the
// same result line, or the same reason on stderr. Every line's answer is
// found in the batch's output, and a spread of them is asked again one by one.
void TestGillham::batchMatchesOneShot() {
    QFETCH(QString, mode);
    QFETCH(bool, json);
    QFETCH(QByteArray, input);
    QStringList arguments{mode, "-"};
    if (json)
        arguments << "--json";
    const Run batch = gillham(appDir_, arguments, input);
    QCOMPARE(batch.exitCode, 1);

    QList<QByteArray> lines = input.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // A line of blanks alone is skipped, and answered by nothing.
    const auto skipped = [&lines](int number) { return lines[number - 1].trimmed().isEmpty(); };
    int answered = 0;
    for (int number = 1; number <= lines.size(); ++number)
        answered += skipped(number) ? 0 : 1;
    // Each refused line by its number; the found ones take the result lines in order.
    QMap<int, QString> refusals;
    QMap<int, QString> refusalLines;
    for (const QString& line : batch.err.split('\n', Qt::SkipEmptyParts)) {
        static const QRegularExpression refusal(R"(^gillham: line (\d+) \((.*)\): (.*)$)");
        const auto match = refusal.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        refusals.insert(match.captured(1).toInt(), match.captured(3));
        refusalLines.insert(match.captured(1).toInt(), line);
    }
    QStringList results = batch.out.split('\n', Qt::SkipEmptyParts);
    // Under --json a refused line's error object stands in its place on stdout,
    // with the message stderr has.
    if (json) {
        QCOMPARE(results.size(), answered);
        QStringList found;
        for (int number = 1, at = 0; number <= lines.size(); ++number) {
            if (skipped(number))
                continue;
            const QString& result = results[at++];
            if (!refusals.contains(number)) {
                found << result;
                continue;
            }
            const QJsonObject error = QJsonDocument::fromJson(result.toUtf8()).object();
            QCOMPARE(error["line"].toInt(), number);
            QCOMPARE("gillham: " + error["error"].toString(), refusalLines[number]);
        }
        results = found;
    }
    QCOMPARE(results.size() + refusals.size(), answered);
    QVERIFY(results.size() > 1000);

    constexpr int kBadLines = 20;
    int asked = 0;
    for (int number = 1, result = 0; number <= lines.size(); ++number) {
        const QByteArray& line = lines[number - 1];
        if (skipped(number))
            continue;
        const bool refused = refusals.contains(number);
        const QString answer = refused ? refusals[number] : results[result++];
        // The bad lines at the start and one line in 193, those that can be given
        // as an argument.
        const bool option = line.startsWith('-') && (line.size() < 2 || !std::isdigit(line[1]));
        const bool control = std::any_of(
            line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if ((number > kBadLines && number % 193 != 0) || option || control ||
            QString::fromUtf8(line).toUtf8() != line || line.size() > 100)
            continue;
        QStringList one{mode, QString::fromUtf8(line)};
        if (json)
            one << "--json";
        const Run single = gillham(appDir_, one);
        const QString where = QString("line %1 (%2)").arg(number).arg(QString::fromUtf8(line));
        QVERIFY2(single.exitCode == (refused ? 1 : 0), qPrintable(where));
        if (refused) {
            QCOMPARE(single.err, "gillham: " + QString::fromUtf8(line) + ": " + answer + "\n");
            if (json)
                QCOMPARE(single.out, QJsonDocument(QJsonObject{{"error", QString::fromUtf8(line) +
                                                                             ": " + answer},
                                                               {"input", QString::fromUtf8(line)}})
                                             .toJson(QJsonDocument::Compact) +
                                         "\n");
        } else if (json) {
            // The batch's input is the line without the blanks around it.
            QJsonObject object = QJsonDocument::fromJson(single.out.toUtf8()).object();
            object["input"] = QString::fromUtf8(line.trimmed());
            QCOMPARE(object, QJsonDocument::fromJson(answer.toUtf8()).object());
        } else {
            QCOMPARE(single.out, answer + "\n");
        }
        ++asked;
    }
    QVERIFY(asked > 10);
}

void TestGillham::chartFormats_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("firstRow");
    QTest::newRow("csv") << QStringList{"chart"}
                         << "lngAltitude,txtGillham,bytD2,bytD4,bytA1,bytA2,bytA4,bytB1,bytB2,"
                            "bytB4,bytC1,bytC2,bytC4,txtSquawk"
                         << "-1000,00000000010,0,0,0,0,0,0,0,0,0,1,0,0020";
    QTest::newRow("tsv") << QStringList{"chart", "--format", "tsv"}
                         << "lngAltitude\ttxtGillham\tbytD2\tbytD4\tbytA1\tbytA2\tbytA4\tbytB1\tbyt"
                            "B2\tbytB4\tbytC1\tbytC2\tbytC4\ttxtSquawk"
                         << "-1000\t00000000010\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0020";
}

void TestGillham::chartFormats() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, header);
    QFETCH(QString, firstRow);
    const Run run = gillham(appDir_, arguments);
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1282);
    QCOMPARE(lines[0], header);
    QCOMPARE(lines[1], firstRow);
    QVERIFY(lines.last().startsWith("127000"));

    const Run json = gillham(appDir_, {"chart", "--format", "json"});
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(rows.size(), 1281);
    QCOMPARE(rows[240].toObject()["txtSquawk"].toString(), QString("5020"));
    QCOMPARE(rows[240].toObject()["lngAltitude"].toInt(), 23000);
}

void TestGillham::initRefusesExistingDatabase() {
    const Run run = gillham(appDir_, {"init"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("already exists"), qPrintable(run.err));
}

void TestGillham::checkSoundChart() {
    QTemporaryDir dir;
    QCOMPARE(gillham(dir.path(), {"init"}).exitCode, 0);
    QCOMPARE(gillham(dir.path(), {"generate"}).exitCode, 0);
    const Run run = gillham(dir.path(), {"check"});
    QCOMPARE(run.out,
             "ok    settings file " + dir.path() +
                 "/brannex.conf is readable by its owner only\n"
                 "ok    database " +
                 dir.path() +
                 "/MSGRYDAT.vbx opens with the setting\n"
                 "ok    tables tblGillhamChart and tblOption and the option row are present\n"
                 "ok    in-use marker is free\n"
                 "ok    chart holds 2562 rows (2 full generator runs)\n"
                 "ok    every chart row agrees with the standard Gillham code\n"
                 "ok    no test records yet (" +
                 dir.path() + "/brannex-tests.vbx is made by the first test)\n");
    QCOMPARE(run.exitCode, 0);
}

void TestGillham::checkNamesTamperedRow() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    {
        auto c = store::OpenChartConnection(appDir);
        c->Execute("UPDATE tblGillhamChart SET txtGillham = '00101000110' "
                   "WHERE lngAltitude = 23000");
    }
    const Run run = gillham(dir.path(), {"check"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.out.contains("FAIL  1 chart rows disagree with the standard Gillham code\n"
                         "      row 23000 ft: code 00101000110 is not the standard 00101000010\n"),
        qPrintable(run.out));

    std::filesystem::permissions(store::SettingsFilePath(appDir),
                                 std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    const Run unsafe = gillham(dir.path(), {"check"});
    QCOMPARE(unsafe.exitCode, 1);
    QVERIFY(unsafe.out.startsWith("FAIL  the settings file " + dir.path() +
                                  "/brannex.conf may be read by others"));
}

// Beyond its rows: a marker that is neither free nor set, a journal the
// writers do not expect, objects that no tool made. Each is named, and a
// path that holds a control byte is shown escaped.
void TestGillham::checkNamesADamagedFile_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("fail");
    QTest::newRow("marker of 2") << "UPDATE tblOption SET bolLoaded = 2"
                                 << "FAIL  in-use marker holds 2, neither 0 (free) nor 1 (set): "
                                    "'gillham marker --clear' sets it free\n";
    QTest::newRow("rollback journal")
        << "PRAGMA journal_mode = DELETE"
        << "FAIL  the chart database is not as the tools made it: its journal mode is delete, "
           "not wal\n";
    QTest::newRow("a trigger and a view")
        << "CREATE TRIGGER trgLoaded AFTER UPDATE ON tblOption BEGIN SELECT 1; END;"
           "CREATE VIEW vwChart AS SELECT * FROM tblGillhamChart"
        << "FAIL  the chart database is not as the tools made it: it holds objects that are no "
           "part of the chart: trigger trgLoaded, view vwChart\n";
}

void TestGillham::checkNamesADamagedFile() {
    QFETCH(QString, damage);
    QFETCH(QString, fail);
    QTemporaryDir dir;
    // A newline in the directory's name.
    const QString appDir = dir.path() + "/app\nx";
    QCOMPARE(gillham(appDir, {"init"}).exitCode, 0);
    fixture::execute(appDir.toStdString(), damage.toStdString().c_str());
    const Run run = gillham(appDir, {"check"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(fail), qPrintable(run.out));
    QVERIFY2(run.out.contains("ok    database " + dir.path() + "/app\\x0ax/MSGRYDAT.vbx opens"),
             qPrintable(run.out));
}

void TestGillham::damagedChartGivesNoAnswer_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("checkLine"); // what gillham check says of it
    // Two swapped rows would otherwise give 23000 ft the squawk of 23100 ft.
    QTest::newRow("two rows swapped")
        << "UPDATE tblGillhamChart SET lngAltitude = -lngAltitude WHERE lngAltitude IN (23000, "
           "23100); UPDATE tblGillhamChart SET lngAltitude = 23100 WHERE lngAltitude = -23000; "
           "UPDATE tblGillhamChart SET lngAltitude = 23000 WHERE lngAltitude = -23100"
        << "the chart row at 23000 ft has the code 00101000110, not the standard 00101000010 of "
           "its altitude"
        << "      row 23000 ft: code 00101000110 is not the standard 00101000010\n";
    // Without its row, 5000 ft would read as no altitude of the code.
    QTest::newRow("a missing row") << "DELETE FROM tblGillhamChart WHERE lngAltitude = 5000"
                                   << "the chart has no row at 5000 ft"
                                   << "      no row at 5000 ft\n";
}

// A chart with a damaged or a missing row answers nothing, in every command
// that reads it, and says where to look.
void TestGillham::damagedChartGivesNoAnswer() {
    QFETCH(QString, damage);
    QFETCH(QString, refusal);
    QFETCH(QString, checkLine);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(appDir, damage.toStdString().c_str());
    const QString told = refusal + " ('gillham check' lists the damaged rows)\n";
    // A single value is named before the reason; a batch stops before its first line.
    const std::vector<std::pair<QStringList, QString>> commands = {
        {{"alt", "5000"}, "gillham: 5000: "},
        {{"squawk", "5020"}, "gillham: 5020: "},
        {{"code", "00101000010"}, "gillham: 00101000010: "},
        {{"alt", "-"}, "gillham: "},
        {{"serial", "decode", "-"}, "gillham: the chart lookup failed: "},
    };
    for (const auto& [command, prefix] : commands) {
        const Run run = gillham(dir.path(), command, "ALT 05000\r\n");
        QCOMPARE(run.err, prefix + told);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 1);
    }
    const Run check = gillham(dir.path(), {"check"});
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains(checkLine), qPrintable(check.out));
}

void TestGillham::markerLeftByAKilledWindow() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    {
        // A window that claims the marker and ends without its unload.
        store::WindowChart window;
        store::ClaimInUseMarker(window, appDir);
    }
    QCOMPARE(gillham(dir.path(), {"marker"}).out, QString("in-use marker: set\n"));
    const Run clear = gillham(dir.path(), {"marker", "--clear"});
    QCOMPARE(clear.out, QString("in-use marker cleared\n"));
    QCOMPARE(clear.exitCode, 0);
    QVERIFY(!fixture::markerIsSet(appDir));
    QCOMPARE(gillham(dir.path(), {"marker", "--clear"}).out,
             QString("in-use marker was already free\n"));
}

void TestGillham::passwordChange() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    const std::string old = store::ReadChartDatabasePassword(appDir);
    const Run bad = gillham(dir.path(), {"password", "set"}, "Qwerty\n");
    QCOMPARE(bad.exitCode, 1);
    QCOMPARE(bad.err, QString("gillham: the new password must be six lower-case letters\n"));

    const Run set = gillham(dir.path(), {"password", "set"}, "plokmn\n");
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(store::ReadChartDatabasePassword(appDir), std::string("plokmn"));
    QCOMPARE(gillham(dir.path(), {"squawk", "5020"}).out, QString(kLine23000));

    store::WriteChartDatabasePassword(appDir, old);
    const Run stale = gillham(dir.path(), {"squawk", "5020"});
    QCOMPARE(stale.exitCode, 1);
    QVERIFY2(stale.err.startsWith("gillham: the password does not open"), qPrintable(stale.err));
}

void TestGillham::passwordNeverLeaks() {
    QTemporaryDir dir;
    const QString app = dir.path();
    store::WriteChartDatabasePassword(fixture::appDir(dir), "zqxjkv");
    QString seen;
    const QList<QStringList> runs = {
        {"init"},           {"check"},          {"check", "--json"},
        {"marker"},         {"generate"},       {"alt", "23049"},
        {"chart"},          {"squawk", "1238"}, {"code", "00000000000"},
        {"password", "set"}};
    for (const QStringList& arguments : runs) {
        const Run run = gillham(app, arguments, "mnbvcx\n");
        seen += run.out + run.err;
    }
    for (const char* secret : {"zqxjkv", "mnbvcx"}) {
        QVERIFY2(!seen.contains(secret), secret);
        QDirIterator files(app, QDir::Files | QDir::Hidden);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith("/brannex.conf"))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(secret), qPrintable(path + " holds " + secret));
        }
    }
    QCOMPARE(store::ReadChartDatabasePassword(fixture::appDir(dir)), std::string("mnbvcx"));
}

void TestGillham::reportBesideTheProgram() {
    // A directory with a chart and no report definition: the one beside the
    // program is read, over the directory's chart.
    QTemporaryDir dir;
    fixture::makeChart(dir);
    const QString own = QFileInfo(GILLHAM_PATH).absolutePath() + "/rptGreyCode.rpt";
    QVERIFY(QFile::exists(own));
    QVERIFY(!QFile::exists(dir.path() + "/rptGreyCode.rpt"));
    const QString pdf = dir.path() + "/chart.pdf";
    const Run run = gillham(dir.path(), {"report", "--pdf", pdf});
    QCOMPARE(run.out, "wrote " + pdf + " from " + own + "\n");
    QCOMPARE(run.exitCode, 0);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
}

// The preview and the PDFs are brannex's: a copy of the tool beside a
// stand-in brannex shows what it is handed (the directory and the file by
// name, the environment the tool was given and no Qt platform of the tool's
// choosing, nothing on the command line but the options of the request) and
// that its exit status is the tool's; without it the tool says where it
// looked and what brannex was for.
void TestGillham::handedToBrannex_data() {
    QTest::addColumn<QStringList>("arguments"); // DIR: the application directory
    QTest::addColumn<QString>("handed");        // what brannex gets, a line each
    QTest::addColumn<QString>("purpose");       // what the missing brannex was for
    QTest::newRow("report --preview")
        << QStringList{"report", "--preview"} << "--report-preview\n--dir=DIR\n"
        << "the report preview is shown by";
    QTest::newRow("report --pdf") << QStringList{"report", "--pdf", "DIR/chart.pdf"}
                                  << "--report-pdf=DIR/chart.pdf\n--dir=DIR\n"
                                  << "the PDF is written by";
    QTest::newRow("report --pdf --json")
        << QStringList{"report", "--pdf", "DIR/chart.pdf", "--json"}
        << "--report-pdf=DIR/chart.pdf\n--dir=DIR\n--json\n"
        << "the PDF is written by";
    QTest::newRow("test export --pdf")
        << QStringList{"test", "export", "1", "--pdf", "DIR/worksheet.pdf"}
        << "--worksheet-pdf=DIR/worksheet.pdf\n--test=1\n--dir=DIR\n"
        << "the PDF is written by";
}

void TestGillham::handedToBrannex() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, handed);
    QFETCH(QString, purpose);
    QTemporaryDir programDir;
    QTemporaryDir data;
    const QString appDir = data.path();
    QCOMPARE(gillham(appDir, {"init"}).exitCode, 0);
    QCOMPARE(gillham(appDir, {"test", "start", "-"}, fixture::testDescription()).exitCode, 0);
    arguments.replaceInStrings(QRegularExpression("^DIR"), appDir);
    handed.replace("DIR", appDir);
    const QString tool = programDir.path() + "/gillham";
    const QString brannex = programDir.path() + "/brannex";
    QVERIFY(QFile::copy(GILLHAM_PATH, tool));
    QFile standIn(brannex);
    QVERIFY(standIn.open(QIODevice::WriteOnly));
    standIn.write("#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$@\" >\"$here/arguments\"\n"
                  "printf '%s\\n' \"${QT_QPA_PLATFORM-unset}\" \"${PREVIEW_MARK-unset}\" "
                  ">\"$here/environment\"\n"
                  "exit 7\n");
    standIn.close();
    QVERIFY(standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto run = [&] {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("PREVIEW_MARK", "given");
        process.setProcessEnvironment(environment);
        process.start(tool, QStringList(arguments) << "--dir" << appDir);
        if (!process.waitForFinished(60000))
            qFatal("gillham did not finish");
        return Run{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
    };
    const auto contents = [&](const QString& name) {
        QFile file(programDir.path() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    const Run handedOver = run();
    QCOMPARE(handedOver.err, QString());
    QCOMPARE(handedOver.out, QString());
    QCOMPARE(handedOver.exitCode, 7);
    QCOMPARE(contents("arguments"), handed);
    QCOMPARE(contents("environment"), QString("unset\ngiven\n"));

    QVERIFY(QFile::remove(brannex));
    const Run missing = run();
    QCOMPARE(missing.err, "gillham: " + purpose + " " + brannex +
                              ", which is not there; install brannex beside gillham\n");
    QCOMPARE(missing.out, arguments.contains("--json")
                              ? "{\"error\":\"" + purpose + " " + brannex +
                                    ", which is not there; install brannex beside gillham\"}\n"
                              : QString());
    QCOMPARE(missing.exitCode, 1);
}

// The real handover: the tool's process becomes brannex's preview, which
// takes an ending signal as the window does and ends with 128 plus its
// number, and that is the tool's exit status. brannex refuses anything else
// beside --report-preview.
void TestGillham::previewOpensInBrannex() {
    const QString brannex =
        QFileInfo(QFileInfo(GILLHAM_PATH).absolutePath() + "/brannex").canonicalFilePath();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(GILLHAM_PATH, {"report", "--preview", "--dir", appDir_});
    QVERIFY(process.waitForStarted());
    const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());
    // SIGTERM (15) among the caught signals: brannex's handler is in place.
    const auto catchesTerm = [&] {
        QFile status(proc + "status");
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> 14 & 1) != 0;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(proc + "exe").symLinkTarget() == brannex && catchesTerm(),
                             30000);
    QFile commandLine(proc + "cmdline");
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    QCOMPARE(commandLine.readAll().split('\0').mid(1, 2),
             (QList<QByteArray>{"--report-preview", "--dir=" + appDir_.toUtf8()}));
    commandLine.close();
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);

    QProcess refused;
    refused.setProcessEnvironment(environment);
    refused.start(brannex, {"--report-preview", "--dir", appDir_, "extra"});
    QVERIFY(refused.waitForFinished(30000));
    // After whatever Qt says of the session (no XDG_RUNTIME_DIR under CI).
    const QString refusal = QString::fromUtf8(refused.readAllStandardError());
    QVERIFY2(refusal.endsWith("\nbrannex: usage: brannex --report-preview [--dir DIR]\n") ||
                 refusal == "brannex: usage: brannex --report-preview [--dir DIR]\n",
             qPrintable(refusal));
    QCOMPARE(refused.exitCode(), 2);
    // Nor does it take a PDF request of any other form than the tool's.
    const QString pdf = "--report-pdf=" + appDir_ + "/chart.pdf";
    const QString worksheet = "--worksheet-pdf=" + appDir_ + "/worksheet.pdf";
    const QString dir = "--dir=" + appDir_;
    for (const QStringList& arguments :
         {QStringList{pdf}, QStringList{pdf, dir, "extra"}, QStringList{pdf, "--json", dir},
          QStringList{pdf, "--dir="}, QStringList{worksheet, dir},
          QStringList{worksheet, "--test=0", dir}, QStringList{worksheet, "--test=1x", dir}}) {
        QProcess misused;
        misused.setProcessEnvironment(environment);
        misused.start(brannex, arguments);
        QVERIFY(misused.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(misused.readAllStandardError()),
                 "brannex: usage: brannex --report-pdf=FILE --dir=DIR [--json] | "
                 "--worksheet-pdf=FILE --test=ID --dir=DIR [--json]\n");
        QCOMPARE(misused.exitCode(), 2);
        QVERIFY(!QFile::exists(appDir_ + "/chart.pdf") &&
                !QFile::exists(appDir_ + "/worksheet.pdf"));
    }
}

void TestGillham::qtMessagesCarryTheToolsName_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: the tool's own choice
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR: "unset", or a directory that is "open"
    QTest::addColumn<QString>("told");    // what stderr must hold; empty: nothing at all
    QTest::newRow("report --pdf") << QStringList{"report", "--pdf", "DIR/chart.pdf"} << QString()
                                  << "unset" << QString();
    QTest::newRow("test export --pdf")
        << QStringList{"test", "export", "1", "--pdf", "DIR/worksheet.pdf"} << QString() << "unset"
        << QString();
    // As under su keeping the session's variables: a runtime directory that
    // is not this user's alone. The tool keeps nothing there either.
    QTest::newRow("report --pdf, a runtime directory others may read")
        << QStringList{"report", "--pdf", "DIR/chart.pdf"} << QString() << "open" << QString();
    QTest::newRow("test export --pdf, a runtime directory others may read")
        << QStringList{"test", "export", "1", "--pdf", "DIR/worksheet.pdf"} << QString() << "open"
        << QString();
    // A warning the user needs is still told, every line of it named.
    QTest::newRow("no such platform")
        << QStringList{"report", "--pdf", "DIR/chart.pdf"} << "nosuchplatform"
        << "unset"
        << "\"nosuchplatform\"";
}

// Run as under su, cron or ssh without a session (no XDG_RUNTIME_DIR), every
// line that reaches stderr is the tool's, Qt's own messages among them.
void TestGillham::qtMessagesCarryTheToolsName() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, runtime);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString appDir = dir.path();
    const QString runtimeDir = appDir + "/runtime";
    QVERIFY(QDir().mkdir(runtimeDir));
    QVERIFY(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    QCOMPARE(gillham(appDir, {"init"}).exitCode, 0);
    QCOMPARE(gillham(appDir, {"test", "start", "-"}, fixture::testDescription()).exitCode, 0);
    arguments.replaceInStrings(QRegularExpression("^DIR"), appDir);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    if (runtime == "open")
        environment.insert("XDG_RUNTIME_DIR", runtimeDir);
    environment.remove("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    process.setProcessEnvironment(environment);
    process.start(GILLHAM_PATH, arguments << "--dir" << appDir);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (told.isEmpty()) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, qPrintable(err));
        QVERIFY(QFile::exists(arguments.at(arguments.indexOf("--pdf") + 1)));
        QCOMPARE(err, QString());
    } else {
        QVERIFY2(err.contains(told), qPrintable(err));
    }
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith("gillham: "), qPrintable(err));
    QVERIFY(err.isEmpty() || err.endsWith('\n'));
}

void TestGillham::nonAsciiApplicationDirectory() {
    // Every name the tool builds, prints and opens keeps the directory's
    // umlaut and symbol as they are.
    QTemporaryDir dir;
    const QString appDir = dir.path() + QString::fromUtf8("/H\u00f6henmesser \u2708");
    const Run init = gillham(appDir, {"init", "--json"});
    QCOMPARE(init.err, QString());
    QCOMPARE(init.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(init.out.toUtf8()).object().value("database").toString(),
             appDir + "/MSGRYDAT.vbx");
    QVERIFY(QFile::exists(appDir + "/MSGRYDAT.vbx"));
    QVERIFY(QFile::exists(appDir + "/brannex.conf"));

    const Run alt = gillham(appDir, {"alt", "23000"});
    QCOMPARE(alt.err, QString());
    QCOMPARE(alt.out, QString::fromUtf8(kLine23000));

    const QString pdf = appDir + QString::fromUtf8("/Karte \u00fc.pdf");
    const Run report = gillham(appDir, {"report", "--pdf", pdf});
    QCOMPARE(report.out, "wrote " + pdf + " from " + appDir + "/rptGreyCode.rpt\n");
    QCOMPARE(report.exitCode, 0);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
}

QTEST_GUILESS_MAIN(TestGillham)
#include "tst_gillham.moc"
