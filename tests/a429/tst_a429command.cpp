// gillham a429 as a user runs it: the word's line with the chart's code and
// squawk, JSON keys, encoding, batches with bad lines, and the refusals with
// their exit codes. The words are worked out by hand (see tst_a429word.cpp);
// the codes are the standard code of the chart row.

#include "conversion/gillhamcode.h"
#include "toolrun.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = fixture::ToolRun;

Run gillham(const QStringList& arguments, const QByteArray& input = {}) {
    return fixture::runTool(GILLHAM_PATH, arguments, input);
}

QString rowOf(int feet) {
    const auto code = conversion::StandardCode(feet);
    return QString("code %1 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk %2")
        .arg(QString::fromStdString(code->text()), QString::fromStdString(code->squawk()));
}

} // namespace

class TestA429Command : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void words_data();
    void words();
    void wordJson_data();
    void wordJson();
    void wordRefused_data();
    void wordRefused();
    void batchGoesOnPastBadLines();
    void batchJsonKeepsOneObjectPerWord();
    void encodes_data();
    void encodes();
    void encodeRefused_data();
    void encodeRefused();
    void baroWordNeedsNoChart();

private:
    QTemporaryDir dir_;
    QString appDir_;
};

void TestA429Command::initTestCase() {
    appDir_ = dir_.path() + "/app";
    QCOMPARE(gillham({"init", "--dir", appDir_}).exitCode, 0);
}

void TestA429Command::words_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("out");
    const QString head = "  label 203  SDI 0  SSM normal  parity ok  altitude ";
    QTest::newRow("23000 ft") << "0x62CEC0C1"
                              << "0x62CEC0C1" + head + "23000 ft  " + rowOf(23000) + "\n";
    QTest::newRow("0 ft") << "0x600000C1"
                          << "0x600000C1" + head + "0 ft  " + rowOf(0) + "\n";
    QTest::newRow("-1000 ft") << "0x7FE0C0C1"
                              << "0x7FE0C0C1" + head + "-1000 ft  " + rowOf(-1000) + "\n";
    // Rounded to the nearest 100 ft as the conversion window rounds.
    QTest::newRow("23049 ft rounds down")
        << "0x62D048C1"
        << "0x62D048C1" + head + "23049 ft  " + rowOf(23000) + "  (chart row 23000 ft)\n";
    QTest::newRow("-950 ft rounds away from zero")
        << "0xFFE250C1"
        << "0xFFE250C1" + head + "-950 ft  " + rowOf(-1000) + "  (chart row -1000 ft)\n";
    QTest::newRow("126749 ft is the top row")
        << "0x6F78E8C1"
        << "0x6F78E8C1" + head + "126749 ft  " + rowOf(126700) + "  (chart row 126700 ft)\n";
    QTest::newRow("126750 ft is above the code")
        << "0x6F78F0C1"
        << "0x6F78F0C1" + head + "126750 ft  no chart row\n";
    QTest::newRow("-1050 ft is below the chart")
        << "0x7FDF30C1"
        << "0x7FDF30C1" + head + "-1050 ft  no chart row\n";
    QTest::newRow("131071 ft") << "0xEFFFF8C1"
                               << "0xEFFFF8C1" + head + "131071 ft  no chart row\n";
    QTest::newRow("label 204 has no chart row")
        << "0xE2CEC021"
        << "0xE2CEC021  label 204  SDI 0  SSM normal  parity ok  altitude 23000 ft "
           "(baro-corrected)\n";
    QTest::newRow("as bits") << "01100010110011101100000011000001"
                             << "0x62CEC0C1" + head + "23000 ft  " + rowOf(23000) + "\n";
    QTest::newRow("as fields") << "203:2:0001011001110110000:11:1"
                               << "0xE2CEC2C1  label 203  SDI 2  SSM normal  parity ok  altitude "
                                  "23000 ft  " +
                                      rowOf(23000) + "\n";
}

void TestA429Command::words() {
    QFETCH(QString, word);
    QFETCH(QString, out);
    const Run run = gillham({"a429", "--dir", appDir_, word});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void TestA429Command::wordJson_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("23000 ft") << "0x62CEC0C1"
                              << R"j({"word":"0x62CEC0C1","label":"203","sdi":0,"ssm":"normal",)j"
                                 R"j("parity":"ok","altitude":23000,"code":"00101000010",)j"
                                 R"j("squawk":"5020","error":null})j"
                              << 0;
    QTest::newRow("label 204") << "0xE2CEC021"
                               << R"j({"word":"0xE2CEC021","label":"204","sdi":0,"ssm":"normal",)j"
                                  R"j("parity":"ok","altitude":23000,"code":null,"squawk":null,)j"
                                  R"j("error":null})j"
                               << 0;
    // A refused word keeps its fields and says what it is; it has no altitude.
    QTest::newRow("functional test")
        << "0xC2CEC0C1"
        << R"j({"word":"0xC2CEC0C1","label":"203","sdi":0,"ssm":"test","parity":"ok",)j"
           R"j("altitude":null,"code":null,"squawk":null,"error":"SSM 10 (functional test), not )j"
           R"j(normal operation: no valid altitude"})j"
        << 1;
    QTest::newRow("parity error")
        << "0xE2CEC0C1"
        << R"j({"word":"0xE2CEC0C1","label":"203","sdi":0,"ssm":"normal","parity":"error",)j"
           R"j("altitude":null,"code":null,"squawk":null,"error":"parity error: 0xE2CEC0C1 has an )j"
           R"j(even number of 1 bits (14)"})j"
        << 1;
    QTest::newRow("unreadable")
        << R"j(0x"2CEC0C1)j"
        << R"j({"word":null,"label":null,"sdi":null,"ssm":null,)j"
           R"j("parity":null,"altitude":null,"code":null,"squawk":null,)j"
           R"j("error":"word '0x\"2CEC0C1' is not 0x and eight hex digits"})j"
        << 1;
}

void TestA429Command::wordJson() {
    QFETCH(QString, word);
    QFETCH(QString, out);
    QFETCH(int, exitCode);
    const Run run = gillham({"a429", "--json", "--dir", appDir_, word});
    QCOMPARE(run.out, out + "\n");
    QCOMPARE(run.exitCode, exitCode);
}

void TestA429Command::wordRefused_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("err");
    QTest::newRow("parity error") << "0xE2CEC0C1"
                                  << "parity error: 0xE2CEC0C1 has an even number of 1 bits (14)";
    // 206, computed airspeed, from bit 1: 0x61.
    QTest::newRow("label 206") << "0x60000061"
                               << "label 206 is not an altitude label (203 or 204)";
    QTest::newRow("no computed data")
        << "0xA00000C1"
        << "SSM 01 (no computed data), not normal operation: no valid altitude";
    QTest::newRow("failure warning")
        << "0x000000C1"
        << "SSM 00 (failure warning), not normal operation: no valid altitude";
    QTest::newRow("short hex") << "0x62CEC0C"
                               << "word '0x62CEC0C' is not 0x and eight hex digits";
    QTest::newRow("bad fields") << "203:0:0:11:0"
                                << "data '0' is not 19 0/1 digits (bits 29 to 11)";
}

void TestA429Command::wordRefused() {
    QFETCH(QString, word);
    QFETCH(QString, err);
    const Run run = gillham({"a429", "--dir", appDir_, word});
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, "gillham: " + word + ": " + err + "\n");
    QCOMPARE(run.exitCode, 1);
}

void TestA429Command::batchGoesOnPastBadLines() {
    const Run run = gillham({"a429", "--dir", appDir_, "-"},
                            "0x62CEC0C1\n# a comment\n\n  0xE2CEC0C1  \nzz\r\n0x600000C1 # 0 ft\n");
    QCOMPARE(run.out, "0x62CEC0C1  label 203  SDI 0  SSM normal  parity ok  altitude 23000 ft  " +
                          rowOf(23000) +
                          "\n0x600000C1  label 203  SDI 0  SSM normal  parity ok  altitude 0 ft  " +
                          rowOf(0) + "\n");
    QCOMPARE(run.err, QString("gillham: line 4 (0xE2CEC0C1): parity error: 0xE2CEC0C1 has an even "
                              "number of 1 bits (14)\n"
                              "gillham: line 5 (zz): word 'zz' is neither 0x and eight hex "
                              "digits, 32 0/1 digits nor LABEL:SDI:DATA:SSM:P\n"));
    QCOMPARE(run.exitCode, 1);
    const Run good = gillham({"a429", "--dir", appDir_, "-"}, "0x62CEC0C1\n0x600000C1");
    QCOMPARE(good.out.count('\n'), 2);
    QCOMPARE(good.exitCode, 0);
}

void TestA429Command::batchJsonKeepsOneObjectPerWord() {
    const Run run =
        gillham({"a429", "--json", "--dir", appDir_, "-"}, "0x62CEC0C1\nzz\n0xA00000C1\n");
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].contains(R"j("altitude":23000)j"));
    // A word that could not be read has the refusal's keys alone; one that
    // was read keeps its fields after them.
    QCOMPARE(lines[1], R"j({"error":"line 2 (zz): word 'zz' is neither 0x and eight hex digits, )j"
                       R"j(32 0/1 digits nor LABEL:SDI:DATA:SSM:P","line":2,"input":"zz"})j");
    QVERIFY(lines[2].startsWith(R"j({"error":"line 3 (0xA00000C1): )j"));
    QVERIFY(lines[2].contains(R"j("line":3,"input":"0xA00000C1","word":"0xA00000C1")j"));
    QVERIFY(lines[2].contains(R"j("ssm":"ncd")j") && lines[2].contains(R"j("altitude":null)j"));
    QCOMPARE(run.err.count('\n'), 2);
    QCOMPARE(run.exitCode, 1);
}

void TestA429Command::encodes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::newRow("23000 ft")
        << QStringList{"--encode", "23000"}
        << "0x62CEC0C1  label 203  SDI 0  SSM normal  parity bit 0\n"
           "bits   01100010110011101100000011000001\n"
           "fields 203:0:0001011001110110000:11:0\n"
           "0x62CEC0C1  label 203  SDI 0  SSM normal  parity ok  altitude 23000 ft  " +
               rowOf(23000) + "\n";
    QTest::newRow("1 ft")
        << QStringList{"--encode", "1"}
        << "0xE00008C1  label 203  SDI 0  SSM normal  parity bit 1\n"
           "bits   11100000000000000000100011000001\n"
           "fields 203:0:0000000000000000010:11:1\n"
           "0xE00008C1  label 203  SDI 0  SSM normal  parity ok  altitude 1 ft  " +
               rowOf(0) + "  (chart row 0 ft)\n";
    QTest::newRow("-1 ft, 204, SDI 1, warning")
        << QStringList{"--encode", "-1", "--label", "204", "--sdi", "1", "--ssm", "warning"}
        // 0x21 | 0x100 | 0x1FFFF800: 21 ones, odd.
        << "0x1FFFF921  label 204  SDI 1  SSM warning  parity bit 0\n"
           "bits   00011111111111111111100100100001\n"
           "fields 204:1:1111111111111111110:00:0\n"
           "altitude -1 ft encoded; SSM 00 (failure warning), not normal operation: no valid "
           "altitude\n";
}

void TestA429Command::encodes() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Run run = gillham(QStringList{"a429", "--dir", appDir_} + arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void TestA429Command::encodeRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("exitCode");
    const QString usage = "; usage: gillham a429 WORD|- | a429 --encode ALTITUDE [--label "
                          "203|204] [--sdi N] [--ssm normal|test|ncd|warning]\n";
    QTest::newRow("above the range")
        << QStringList{"--encode", "131072"}
        << "gillham: altitude 131072 ft is beyond the word's range (-131072 to 131071 ft)\n"
        << 1;
    QTest::newRow("not whole feet") << QStringList{"--encode", "23000.5"}
                                    << "gillham: altitude '23000.5' is not a whole number of feet\n"
                                    << 1;
    QTest::newRow("label 206") << QStringList{"--encode", "0", "--label", "206"}
                               << "gillham: --label takes 203 or 204, not '206'" + usage << 2;
    QTest::newRow("SDI 4") << QStringList{"--encode", "0", "--sdi", "4"}
                           << "gillham: --sdi takes 0, 1, 2 or 3, not '4'" + usage << 2;
    QTest::newRow("SSM name") << QStringList{"--encode", "0", "--ssm", "valid"}
                              << "gillham: --ssm takes normal, test, ncd or warning, not 'valid'" +
                                     usage
                              << 2;
    QTest::newRow("SSM without encode") << QStringList{"--ssm", "test", "0x600000C1"}
                                        << "gillham: --ssm goes with --encode" + usage << 2;
    QTest::newRow("no word") << QStringList{} << "gillham: " + usage.mid(2) << 2;
}

void TestA429Command::encodeRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QFETCH(int, exitCode);
    const Run run = gillham(QStringList{"a429", "--dir", appDir_} + arguments);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

// A baro-corrected word is read without the chart; a 203 word needs it.
void TestA429Command::baroWordNeedsNoChart() {
    const QString empty = dir_.path() + "/nochart";
    const Run baro = gillham({"a429", "--dir", empty, "0xE2CEC021"});
    QCOMPARE(baro.exitCode, 0);
    QVERIFY(baro.out.contains("altitude 23000 ft (baro-corrected)"));
    const Run pressure = gillham({"a429", "--dir", empty, "0x62CEC0C1"});
    QCOMPARE(pressure.exitCode, 1);
    QCOMPARE(pressure.out, QString());
    QVERIFY(pressure.err.startsWith("gillham: "));
}

QTEST_GUILESS_MAIN(TestA429Command)
#include "tst_a429command.moc"
