// The point table against hand-worked rows: a stored test whose points were
// recorded out of altitude order, with a point outside the tolerance and
// refused readings; the table while a test is recorded (proposed, recorded
// out of order, refused, removed); and what a hand-over to the line check
// sends, on a real chart.

#include "chartfixture.h"
#include "corrtest/pointtable.h"
#include "linecheck/linechart.h"

#include <QTemporaryDir>
#include <QtTest>

using corrtest::Reading;
using corrtest::ReadingForm;
using corrtest::TableRow;
using Kind = corrtest::TableRow::Kind;

Q_DECLARE_METATYPE(corrtest::ReadingForm)

namespace {

const std::string kRefusedSquawk = "no chart row has squawk 7777";
const std::string kRefusedReadout = "no whole number of feet";

// Recorded 5000, 0 and 23000 ft in that order; 23000 ft is 126 ft out. Two
// refusals: a squawk, which still carries a code, and a readout, which does not.
corrtest::TestRecord sampleRecord() {
    corrtest::TestRecord r;
    r.id = 7;
    r.points = {corrtest::MakePoint(5000, 5010, {ReadingForm::Squawk, "4220", ""}, 5000),
                corrtest::MakePoint(0, 20, {ReadingForm::Altitude, "0", ""}, 0),
                corrtest::MakePoint(23000, 23126, {ReadingForm::Code, "00101000010", ""}, 23000)};
    r.refusals = {{3000, {ReadingForm::Squawk, "7777", ""}, kRefusedSquawk},
                  {4000, {ReadingForm::Altitude, "40x0", ""}, kRefusedReadout}};
    return r;
}

// A row as kind, number, set altitude and verdict words.
QString shown(const TableRow& row) {
    const char* kind = row.kind == Kind::Planned    ? "planned"
                       : row.kind == Kind::Recorded ? "recorded"
                                                    : "refused";
    return QStringLiteral("%1 %2 %3: %4")
        .arg(QLatin1String(kind))
        .arg(row.number)
        .arg(row.setAltitude)
        .arg(QString::fromStdString(corrtest::RowVerdict(row)));
}

QStringList shown(const corrtest::PointTable& table) {
    QStringList rows;
    for (const TableRow& row : table.rows())
        rows << shown(row);
    return rows;
}

} // namespace

class TestPointTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void storedTestInRecordedOrder();
    void tableWhileRecording();
    void verdictsOfTypedReadings();
    void handOverOfAStoredTest();
    void refusedCodeText_data();
    void refusedCodeText();

private:
    QTemporaryDir dir_;
    conversion::Chart chart_;
};

void TestPointTable::initTestCase() {
    QVERIFY(dir_.isValid());
    chart_ = linecheck::LoadChart(fixture::makeChart(dir_));
}

void TestPointTable::storedTestInRecordedOrder() {
    const corrtest::PointTable table(sampleRecord());
    // The order recorded, never sorted by altitude; the refusals after the points.
    QCOMPARE(shown(table),
             QStringList({"recorded 1 5000: within 125 ft", "recorded 2 0: within 125 ft",
                          "recorded 3 23000: OUT by more than 125 ft",
                          "refused 0 3000: REFUSED: no chart row has squawk 7777",
                          "refused 0 4000: REFUSED: no whole number of feet"}));
    QList<bool> bad;
    for (const TableRow& row : table.rows())
        bad << corrtest::RowIsBad(row);
    QCOMPARE(bad, QList<bool>({false, false, true, true, true}));
    QCOMPARE(table.count(Kind::Recorded), 3);
    QCOMPARE(table.count(Kind::Refused), 2);
    QVERIFY(table.canHandOver());
    // A passing test has nothing to hand over.
    corrtest::TestRecord passed = sampleRecord();
    passed.points.pop_back();
    passed.refusals.clear();
    QVERIFY(!corrtest::PointTable(passed).canHandOver());
    QCOMPARE(corrtest::SignedFeet(126), std::string("+126"));
    QCOMPARE(corrtest::SignedFeet(-125), std::string("-125"));
    QCOMPARE(corrtest::SignedFeet(0), std::string("0"));
}

void TestPointTable::tableWhileRecording() {
    corrtest::PointTable table;
    table.propose({{{0, false}, {100, true}, {1000, false}}, {}});
    QCOMPARE(shown(table), QStringList({"planned 0 0: to record",
                                        "planned 0 100: to record (* for the Gillham lines)",
                                        "planned 0 1000: to record"}));
    // 1000 ft first, then the ground: the numbers follow the records, not the table.
    QCOMPARE(table.record(
                 2, corrtest::MakePoint(1000, 1000, {ReadingForm::Altitude, "1000", ""}, 1000), 1),
             1);
    QCOMPARE(table.record(0, corrtest::MakePoint(0, 130, {ReadingForm::Altitude, "0", ""}, 0), 2),
             2);
    QCOMPARE(table.nextPlanned(0), std::optional<std::size_t>(1));
    // The refusal goes in before the altitude, which stays to be read again, emptied.
    table.at(1).reading = {ReadingForm::Squawk, "7777", ""};
    table.at(1).message = kRefusedSquawk;
    table.refuse(1, 120, {ReadingForm::Squawk, "7777", ""}, kRefusedSquawk);
    QCOMPARE(shown(table), QStringList({"recorded 2 0: OUT by more than 125 ft",
                                        "refused 0 100: REFUSED: no chart row has squawk 7777",
                                        "planned 0 100: to record (* for the Gillham lines)",
                                        "recorded 1 1000: within 125 ft"}));
    QCOMPARE(table.at(1).altimeter, std::string("120"));
    QVERIFY(table.at(2).reading.text.empty());
    QCOMPARE(table.nextPlanned(2), std::nullopt);
    // A new proposal replaces what is only planned, after what is recorded.
    table.propose({{{2000, false}}, {}});
    QCOMPARE(shown(table),
             QStringList({"recorded 2 0: OUT by more than 125 ft",
                          "refused 0 100: REFUSED: no chart row has squawk 7777",
                          "recorded 1 1000: within 125 ft", "planned 0 2000: to record"}));
    // Point 1 removed: point 2 keeps its number, the number it has in the records.
    table.remove(2);
    table.insertPlanned(99, 2100);
    table.insertPlanned(0, -500);
    QCOMPARE(shown(table),
             QStringList({"planned 0 -500: to record", "recorded 2 0: OUT by more than 125 ft",
                          "refused 0 100: REFUSED: no chart row has squawk 7777",
                          "planned 0 2000: to record", "planned 0 2100: to record"}));
    table.dropPlanned();
    QCOMPARE(table.size(), std::size_t(2));
}

// What the entry would make, before Record.
void TestPointTable::verdictsOfTypedReadings() {
    TableRow typed;
    typed.setAltitude = 23000;
    typed.point = corrtest::MakePoint(23000, 22875, {ReadingForm::Altitude, "23000", ""}, 23000);
    QCOMPARE(corrtest::RowVerdict(typed), std::string("within 125 ft (not recorded)"));
    QVERIFY(!corrtest::RowIsBad(typed));
    typed.point = corrtest::MakePoint(23000, 22874, {ReadingForm::Altitude, "23000", ""}, 23000);
    QCOMPARE(corrtest::RowVerdict(typed), std::string("OUT by more than 125 ft (not recorded)"));
    QVERIFY(corrtest::RowIsBad(typed));
    typed.point.reset();
    typed.message = kRefusedReadout;
    QCOMPARE(corrtest::RowVerdict(typed), kRefusedReadout);
    QVERIFY(corrtest::RowIsBad(typed));
}

void TestPointTable::handOverOfAStoredTest() {
    const corrtest::TableHandOver handed = corrtest::PointTable(sampleRecord()).handOver(chart_);
    // Squawk 4220 is A4 B2 C2: code D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4 = 00001010010.
    // The readout carries no code: its altitude goes, as the line check writes it.
    // 23000 ft: 500-ft Gray 00101000 on D2..B4, C1 C2 C4 = 010. Then the refused
    // squawk, which still names its lines.
    const std::vector<corrtest::HandedReading> expected = {
        {5000, "00001010010"}, {0, "0ft"}, {23000, "00101000010"}, {3000, "7777"}};
    QCOMPARE(handed.readings, expected);
    // The refused readout is left out, and said so.
    QCOMPARE(handed.leftOut.size(), std::size_t(1));
    QCOMPARE(handed.leftOut.front().row, std::size_t(4));
    QCOMPARE(handed.leftOut.front().why,
             std::string("the refused altitude reading at 4000 ft carries no code"));
}

void TestPointTable::refusedCodeText_data() {
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("handed"); // empty: nothing goes
    QTest::newRow("squawk") << ReadingForm::Squawk << "7777"
                            << "7777";
    QTest::newRow("squawk of three digits") << ReadingForm::Squawk << "777"
                                            << "";
    QTest::newRow("code with blanks") << ReadingForm::Code << "001 0100 0010"
                                      << "00101000010";
    QTest::newRow("code of ten digits") << ReadingForm::Code << "0010100001"
                                        << "";
    // Harness order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4: D2 D4 go first.
    QTest::newRow("pulses") << ReadingForm::Pulses << "10100001001"
                            << "01101000010";
    QTest::newRow("readout") << ReadingForm::Altitude << "23000"
                             << "";
    QTest::newRow("mode s") << ReadingForm::ModeS << "8D40621D58C3"
                            << "";
    QTest::newRow("serial") << ReadingForm::Serial << "ALT 230"
                            << "";
}

void TestPointTable::refusedCodeText() {
    QFETCH(ReadingForm, form);
    QFETCH(QString, text);
    QFETCH(QString, handed);
    const auto code = corrtest::RefusedCodeText({form, text.toStdString(), ""});
    QCOMPARE(code.has_value(), !handed.isEmpty());
    if (code)
        QCOMPARE(QString::fromStdString(*code), handed);
}

QTEST_MAIN(TestPointTable)
#include "tst_pointtable.moc"
