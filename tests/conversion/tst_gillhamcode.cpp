// The Gillham code type and the standard code, judged by sources that do not
// share its arithmetic: rows copied from a published altitude-to-Gillham
// table, rows worked by hand from the code's definition, the chart
// generator's counter walk, and the one-pulse step between adjacent altitudes.

#include "chartfixture.h"
#include "conversion/gillhamcode.h"
#include "store/chartstore.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>
#include <QtTest>

#include <bit>
#include <vector>

using conversion::GillhamCode;
using conversion::Pulse;

class TestGillhamCode : public QObject {
    Q_OBJECT

private slots:
    void publishedRows_data();
    void publishedRows();
    void handWorkedRows_data();
    void handWorkedRows();
    void adjacentAltitudesDifferInOnePulse();
    void generatorWalkIsTheStandardCode();
    void chartRowCodes_data();
    void chartRowCodes();
    void pulsesByName();
    void refusedAltitudes_data();
    void refusedAltitudes();
    void refusedCodes_data();
    void refusedCodes();
    void refusedTexts_data();
    void refusedTexts();
};

// Copied from a published encoder reference table, whose columns run D1 D2 D4
// A1 A2 A4 B1 B2 B4 C1 C2 C4: every 500-ft step boundary of its range below
// 6500 ft with the rows on both sides, -1200, -1000 and 0.
void TestGillhamCode::publishedRows_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QString>("published"); // with D1 first
    const std::vector<std::pair<int, const char*>> rows = {
        {-1200, "000000000001"}, {-1100, "000000000011"}, {-1000, "000000000010"},
        {-900, "000000000110"},  {-800, "000000000100"},  {-700, "000000001100"},
        {-500, "000000001010"},  {-300, "000000001001"},  {-200, "000000011001"},
        {0, "000000011010"},     {200, "000000011100"},   {300, "000000010100"},
        {700, "000000010001"},   {800, "000000110001"},   {1200, "000000110100"},
        {1300, "000000111100"},  {1700, "000000111001"},  {1800, "000000101001"},
        {2200, "000000101100"},  {2300, "000000100100"},  {2700, "000000100001"},
        {2800, "000001100001"},  {3200, "000001100100"},  {3300, "000001101100"},
        {4300, "000001110100"},  {4700, "000001110001"},  {4800, "000001010001"},
        {5700, "000001011001"},  {5800, "000001001001"},  {6300, "000001000100"},
        {6400, "000001000110"},
    };
    for (const auto& [altitude, published] : rows)
        QTest::addRow("%d ft", altitude) << altitude << QString(published);
}

void TestGillhamCode::publishedRows() {
    QFETCH(int, altitude);
    QFETCH(QString, published);
    QVERIFY(published.startsWith('0')); // D1 is never set
    const QString code = published.mid(1);
    QCOMPARE(QString::fromStdString(conversion::StandardCode(altitude).value().text()), code);
    QCOMPARE(conversion::StandardAltitude(*GillhamCode::Parse(code.toStdString())),
             std::optional<std::int32_t>(altitude));
}

// Worked by hand from the code's definition: n = (altitude + 1200) div 500;
// D2 D4 A1 A2 A4 B1 B2 B4 are the eight low bits of n xor (n >> 1); the
// 100-ft step within n runs C1 C2 C4 through 001 011 010 110 100 for an even
// n and backwards for an odd one; the squawk digits are A4A2A1 B4B2B1 C4C2C1
// D4D2D1 read as octal. Above the published table's range they reach the
// D pulses' boundaries and the top of the code.
void TestGillhamCode::handWorkedRows_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("squawk");
    // n = 48 (gray 40 = 00101000), step 2 of an even n: 010.
    QTest::newRow("23000 ft") << 23000 << "00101000010"
                              << "5020";
    // n = 0, step 2: 010.
    QTest::newRow("-1000 ft") << -1000 << "00000000010"
                              << "0020";
    // n = 63 (gray 32 = 00100000), step 4 of an odd n, backwards: 001.
    QTest::newRow("30700 ft, the last without D4") << 30700 << "00100000001"
                                                   << "1040";
    // n = 64 (gray 96 = 01100000), step 0 of an even n: 001.
    QTest::newRow("30800 ft, the first with D4") << 30800 << "01100000001"
                                                 << "1044";
    // n = 128 (gray 192 = 11000000), step 0 of an even n: 001.
    QTest::newRow("62800 ft, the first with D2") << 62800 << "11000000001"
                                                 << "0046";
    // n = 255 (gray 128 = 10000000), step 4 of an odd n, backwards: 001.
    QTest::newRow("126700 ft, the top of the code") << 126700 << "10000000001"
                                                    << "0042";
}

void TestGillhamCode::handWorkedRows() {
    QFETCH(int, altitude);
    QFETCH(QString, code);
    QFETCH(QString, squawk);
    const auto standard = conversion::StandardCode(altitude);
    QVERIFY(standard);
    QCOMPARE(QString::fromStdString(standard->text()), code);
    QCOMPARE(QString::fromStdString(standard->squawk()), squawk);
    QCOMPARE(conversion::StandardAltitude(*standard), std::optional<std::int32_t>(altitude));
}

// A Gray code steps one pulse at a time: a code that changed in two pulses
// between adjacent 100-ft altitudes would be misread mid-change.
void TestGillhamCode::adjacentAltitudesDifferInOnePulse() {
    for (int altitude = conversion::kLowestCode; altitude < conversion::kTopOfCode;
         altitude += 100) {
        const auto low = conversion::StandardCode(altitude);
        const auto high = conversion::StandardCode(altitude + 100);
        const QByteArray where = QByteArray::number(altitude) + " ft";
        QVERIFY2(low && high, where);
        QVERIFY2(std::popcount(static_cast<unsigned>(low->bits() ^ high->bits())) == 1, where);
        QVERIFY2(conversion::StandardAltitude(*high) == altitude + 100, where);
    }
}

// The generator walks the code with one counter and toggle per pulse; the
// standard code is the Gray formula: every chart row must be the same code.
void TestGillhamCode::generatorWalkIsTheStandardCode() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *connection);
    int rows = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++rows) {
        const int altitude = rs.Fields("lngAltitude").toInt32();
        const auto code = GillhamCode::Parse(rs.Fields("txtGillham").toText());
        const QByteArray where = QByteArray::number(altitude) + " ft";
        QVERIFY2(code, where);
        QVERIFY2(conversion::ChartRowCode(altitude) == code, where);
        QVERIFY2(rs.Fields("txtSquawk").toText() == code->squawk(), where);
    }
    QCOMPARE(rows, 1281);
}

void TestGillhamCode::chartRowCodes_data() {
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("codeOf");
    QTest::newRow("bottom of the chart") << -1000 << -1000;
    QTest::newRow("top of the code") << 126700 << 126700;
    QTest::newRow("126800 repeats 126700") << 126800 << 126700;
    QTest::newRow("126900 repeats 126600") << 126900 << 126600;
    QTest::newRow("127000 repeats 126500") << 127000 << 126500;
}

void TestGillhamCode::chartRowCodes() {
    QFETCH(int, altitude);
    QFETCH(int, codeOf);
    QCOMPARE(conversion::ChartRowCode(altitude), conversion::StandardCode(codeOf));
}

void TestGillhamCode::pulsesByName() {
    // 23000 ft: A1, A4 and C2 set.
    const auto code = *GillhamCode::Parse("00101000010");
    QVERIFY(code[Pulse::A1] && code[Pulse::A4] && code[Pulse::C2]);
    QVERIFY(!code[Pulse::D2] && !code[Pulse::D4] && !code[Pulse::C1]);
    QCOMPARE(code.with(Pulse::A1, false).text(), std::string("00001000010"));
    QCOMPARE(code.with(Pulse::D2, true).squawk(), std::string("5022"));
    QCOMPARE(conversion::PulseNamed("B4"), std::optional<Pulse>(Pulse::B4));
    QCOMPARE(conversion::PulseNamed("D1"), std::nullopt);
    QCOMPARE(QString(conversion::PulseName(Pulse::C4)), QString("C4"));
}

void TestGillhamCode::refusedAltitudes_data() {
    QTest::addColumn<int>("altitude");
    QTest::newRow("above the code") << 126800;
    QTest::newRow("below the code") << -1300;
    QTest::newRow("not a multiple of 100") << 150;
}

void TestGillhamCode::refusedAltitudes() {
    QFETCH(int, altitude);
    QCOMPARE(conversion::StandardCode(altitude), std::nullopt);
}

void TestGillhamCode::refusedCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("C pulses all clear") << "00101000000";
    QTest::newRow("C pulses all set") << "00101000111";
    QTest::newRow("C1 and C4 without C2") << "00101000101";
}

void TestGillhamCode::refusedCodes() {
    QFETCH(QString, code);
    QCOMPARE(conversion::StandardAltitude(*GillhamCode::Parse(code.toStdString())), std::nullopt);
}

void TestGillhamCode::refusedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("ten digits") << "0000001101";
    QTest::newRow("twelve digits") << "000000110100";
    QTest::newRow("not binary") << "0000001101x";
    QTest::newRow("a two") << "00000011012";
    QTest::newRow("the character before 0") << "000000110/1";
    QTest::newRow("a blank") << "0000001101 ";
}

void TestGillhamCode::refusedTexts() {
    QFETCH(QString, text);
    QCOMPARE(GillhamCode::Parse(text.toStdString()), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGillhamCode)
#include "tst_gillhamcode.moc"
