// The result lines of `alt -`, `squawk -` and `code -`, each made once per
// row: for every row of a generated chart, the same bytes as the line of a
// single conversion, text and JSON, first and later answers alike, with the
// input as typed; and three rows worked by hand from the code.

#include "chartfixture.h"
#include "conversion/chart.h"
#include "gillham/resultlines.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>
#include <QtTest>

using conversion::Chart;

class TestResultLines : public QObject {
    Q_OBJECT

private slots:
    void handWorkedRows_data();
    void handWorkedRows();
    void everyRowAsASingleConversion();
};

void TestResultLines::handWorkedRows_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("json");
    // 23000 ft is step 242 from -1200 ft: 500-ft group 48 (Gray 00101000 in
    // D2 D4 A1 A2 A4 B1 B2 B4), the third 100-ft step of an even group (C2).
    QTest::newRow("23000 ft")
        << 23000 << QByteArray("23000")
        << QByteArray("altitude 23000 ft  pulses A1=1 A2=0 A4=1 B1=0 B2=0 B4=0 C1=0 C2=1 C4=0 "
                      "D1=0 D2=0 D4=0  code 00101000010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  "
                      "squawk 5020\n")
        << QByteArray(R"({"altitude":23000,"code":"00101000010",)"
                      R"("code_order":"D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4","input":"23000",)"
                      R"("pulses":{"A1":1,"A2":0,"A4":1,"B1":0,"B2":0,"B4":0,"C1":0,"C2":1,)"
                      R"("C4":0,"D1":0,"D2":0,"D4":0},"squawk":"5020"})"
                      "\n");
    // -1000 ft: group 0, third step (C2); typed with a fraction and blanks.
    QTest::newRow("-1000 ft")
        << -1000 << QByteArray("-1000.4  ")
        << QByteArray("altitude -1000 ft  pulses A1=0 A2=0 A4=0 B1=0 B2=0 B4=0 C1=0 C2=1 C4=0 "
                      "D1=0 D2=0 D4=0  code 00000000010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  "
                      "squawk 0020\n")
        << QByteArray(R"({"altitude":-1000,"code":"00000000010",)"
                      R"("code_order":"D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4","input":"-1000.4  ",)"
                      R"("pulses":{"A1":0,"A2":0,"A4":0,"B1":0,"B2":0,"B4":0,"C1":0,"C2":1,)"
                      R"("C4":0,"D1":0,"D2":0,"D4":0},"squawk":"0020"})"
                      "\n");
    // 126700 ft, the top: group 255 (Gray 10000000), the last step of an odd
    // group (C4); typed as its squawk.
    QTest::newRow("126700 ft")
        << 126700 << QByteArray("0042")
        << QByteArray("altitude 126700 ft  pulses A1=0 A2=0 A4=0 B1=0 B2=0 B4=0 C1=0 C2=0 C4=1 "
                      "D1=0 D2=1 D4=0  code 10000000001 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  "
                      "squawk 0042\n")
        << QByteArray(R"({"altitude":126700,"code":"10000000001",)"
                      R"("code_order":"D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4","input":"0042",)"
                      R"("pulses":{"A1":0,"A2":0,"A4":0,"B1":0,"B2":0,"B4":0,"C1":0,"C2":0,)"
                      R"("C4":1,"D1":0,"D2":1,"D4":0},"squawk":"0042"})"
                      "\n");
}

void TestResultLines::handWorkedRows() {
    QFETCH(int, altitude);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, json);
    const Chart::Row row{altitude, *conversion::StandardCode(altitude),
                         conversion::StandardCode(altitude)->squawk()};
    cli::ResultLines textLines(false);
    cli::ResultLines jsonLines(true);
    // The first answer makes the row's line, the second writes it as made.
    for (int answer = 0; answer < 2; ++answer) {
        std::string line;
        textLines.append(line, input.toStdString(), row);
        QCOMPARE(QByteArray::fromStdString(line), text);
        line.clear();
        jsonLines.append(line, input.toStdString(), row);
        QCOMPARE(QByteArray::fromStdString(line), json);
    }
}

// Inputs as a batch meets them (whole, signed, with a fraction and blanks, a
// squawk, a code), and ones JSON escapes (a tab, a quote, a backslash, a
// byte that is no UTF-8), each answered from every row of a generated chart
// twice over, against the line of a single conversion.
void TestResultLines::everyRowAsASingleConversion() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    const Chart chart = Chart::Read(*connection);
    QCOMPARE(chart.lowest(), store::kChartBottomAltitude);
    QCOMPARE(chart.highest(), conversion::kTopOfCode);
    const std::vector<std::string> inputs = {"23000",       "-1000", "+400", "1250.5  ", "5020",
                                             "00101000010", "a\tb",  "\"",   "\\",       "\xff"};
    for (const bool json : {false, true}) {
        cli::ResultLines lines(json);
        int rows = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::int32_t feet = chart.lowest(); feet <= chart.highest(); feet += 100) {
                const Chart::Row* row = chart.atAltitude(feet);
                QVERIFY(row);
                ++rows;
                for (const std::string& input : inputs) {
                    std::string made;
                    std::string single;
                    lines.append(made, input, *row);
                    cli::AppendResultLine(single, json, input, *row);
                    if (made != single)
                        QFAIL(qPrintable(QStringLiteral("%1 ft, input '%2'%3:\n%4\n%5")
                                             .arg(feet)
                                             .arg(QString::fromStdString(input))
                                             .arg(json ? " (json)" : "")
                                             .arg(QString::fromStdString(made))
                                             .arg(QString::fromStdString(single))));
                }
            }
        }
        QCOMPARE(rows, 2 * store::kChartRowCount - 6); // the three rows above the top unshown
    }
}

QTEST_GUILESS_MAIN(TestResultLines)
#include "tst_resultlines.moc"
