// The chart generator's rows judged against the standard Gillham code, and
// what a run leaves in the table when it succeeds, repeats or fails.

#include "chartfixture.h"
#include "conversion/gillhamcode.h"
#include "store/modGillhamGrayCode.h"

#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <map>
#include <set>

namespace {

struct ChartRow {
    int altitude;
    std::string gillham;
    std::string bits; // from the eleven byte fields, in code string order
    std::string squawk;
};

std::vector<ChartRow> readChart(const store::AppDirectory& appDir) {
    auto c = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *c);
    std::vector<ChartRow> rows;
    static const std::array<const char*, 11> kBitFields = {"bytD2", "bytD4", "bytA1", "bytA2",
                                                           "bytA4", "bytB1", "bytB2", "bytB4",
                                                           "bytC1", "bytC2", "bytC4"};
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ChartRow row{rs.Fields("lngAltitude").toInt32(), rs.Fields("txtGillham").toText(), "",
                     rs.Fields("txtSquawk").toText()};
        for (const char* field : kBitFields)
            row.bits += rs.Fields(field).toText();
        rows.push_back(row);
    }
    return rows;
}

} // namespace

class TestGenerator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tellingRows_data();
    void tellingRows();
    void everyRowIsTheStandardCode();
    void topRowsRepeatLowerCodes();
    void secondRunAppendsAFullSet();
    void failedRunKeepsStoredRows();
    void octalDigits_data();
    void octalDigits();
    void notOctalDigits_data();
    void notOctalDigits();

private:
    QTemporaryDir dir_;
    std::vector<ChartRow> chart_;
};

void TestGenerator::initTestCase() {
    chart_ = readChart(fixture::makeChart(dir_));
    QCOMPARE(chart_.size(), 1281u);
}

void TestGenerator::tellingRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QString>("gillham");
    QTest::addColumn<QString>("squawk");
    QTest::newRow("row 1") << 1 << -1000 << "00000000010"
                           << "0020";
    QTest::newRow("row 2") << 2 << -900 << "00000000110"
                           << "0030";
    QTest::newRow("row 3") << 3 << -800 << "00000000100"
                           << "0010";
    QTest::newRow("row 4") << 4 << -700 << "00000001100"
                           << "0410";
    QTest::newRow("row 11") << 11 << 0 << "00000011010"
                            << "0620";
    QTest::newRow("row 241") << 241 << 23000 << "00101000010"
                             << "5020";
    QTest::newRow("row 319") << 319 << 30800 << "01100000001"
                             << "1044";
    QTest::newRow("row 639") << 639 << 62800 << "11000000001"
                             << "0046";
    QTest::newRow("row 1278") << 1278 << 126700 << "10000000001"
                              << "0042";
    QTest::newRow("row 1279") << 1279 << 126800 << "10000000001"
                              << "0042";
    QTest::newRow("row 1280") << 1280 << 126900 << "10000000011"
                              << "0062";
    QTest::newRow("row 1281") << 1281 << 127000 << "10000000010"
                              << "0022";
}

void TestGenerator::tellingRows() {
    QFETCH(int, row);
    QFETCH(int, altitude);
    QFETCH(QString, gillham);
    QFETCH(QString, squawk);
    const ChartRow& r = chart_.at(static_cast<std::size_t>(row - 1));
    QCOMPARE(r.altitude, altitude);
    QCOMPARE(QString::fromStdString(r.gillham), gillham);
    QCOMPARE(QString::fromStdString(r.bits), gillham);
    QCOMPARE(QString::fromStdString(r.squawk), squawk);
}

void TestGenerator::everyRowIsTheStandardCode() {
    std::set<std::string> codes;
    std::set<std::string> squawks;
    for (std::size_t i = 0; i < chart_.size(); ++i) {
        const ChartRow& r = chart_[i];
        QCOMPARE(r.altitude, -1000 + 100 * static_cast<int>(i));
        QCOMPARE(r.bits, r.gillham);
        const QByteArray where = QByteArray::number(r.altitude) + " ft";
        QVERIFY2(QByteArray("0246").contains(r.squawk[3]), where);
        QVERIFY2(QByteArray("12346").contains(r.squawk[2]), where);
        if (r.altitude > 126700)
            continue;
        // The counters' walk against the Gray formula.
        const auto standard = conversion::StandardCode(r.altitude);
        QVERIFY2(standard, where);
        QCOMPARE(r.gillham, standard->text());
        QCOMPARE(r.squawk, standard->squawk());
        QCOMPARE(conversion::StandardAltitude(*standard), std::optional<std::int32_t>(r.altitude));
        codes.insert(r.gillham);
        squawks.insert(r.squawk);
    }
    QCOMPARE(codes.size(), 1278u);
    QCOMPARE(squawks.size(), 1278u);
}

void TestGenerator::topRowsRepeatLowerCodes() {
    std::map<int, const ChartRow*> byAltitude;
    for (const ChartRow& r : chart_)
        byAltitude[r.altitude] = &r;
    for (const auto& [high, low] :
         {std::pair{126800, 126700}, {126900, 126600}, {127000, 126500}}) {
        QCOMPARE(byAltitude[high]->gillham, byAltitude[low]->gillham);
        QCOMPARE(byAltitude[high]->squawk, byAltitude[low]->squawk);
    }
}

void TestGenerator::secondRunAppendsAFullSet() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    store::GenerateChart(appDir);
    const auto rows = readChart(appDir);
    QCOMPARE(rows.size(), 2u * 1281u);
    // Ordered by altitude, each altitude appears twice with the same content.
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        QCOMPARE(rows[i].altitude, chart_[i / 2].altitude);
        QCOMPARE(rows[i + 1].altitude, chart_[i / 2].altitude);
        QCOMPARE(rows[i].gillham, chart_[i / 2].gillham);
        QCOMPARE(rows[i + 1].squawk, chart_[i / 2].squawk);
    }
}

void TestGenerator::failedRunKeepsStoredRows() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    fixture::execute(
        appDir,
        "DELETE FROM tblGillhamChart;"
        "CREATE TRIGGER trgStop BEFORE INSERT ON tblGillhamChart WHEN NEW.lngAltitude = 500 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    try {
        store::GenerateChart(appDir);
        QFAIL("the refused row went unnoticed");
    } catch (const store::Error& e) {
        QVERIFY(QString(e.what()).contains("refused"));
    }
    const auto rows = readChart(appDir);
    QCOMPARE(rows.size(), 15u); // -1000 ft to 400 ft
    QCOMPARE(rows.back().altitude, 400);
    QCOMPARE(rows.back().gillham, chart_[14].gillham);
}

void TestGenerator::octalDigits_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("digit");
    // Three pulses 4 2 1, the first the most significant: 4*b0 + 2*b1 + b2.
    QTest::newRow("none") << "000"
                          << "0";
    QTest::newRow("one") << "001"
                         << "1";
    QTest::newRow("two") << "010"
                         << "2";
    QTest::newRow("two and one") << "011"
                                 << "3";
    QTest::newRow("four") << "100"
                          << "4";
    QTest::newRow("four and one") << "101"
                                  << "5";
    QTest::newRow("four and two") << "110"
                                  << "6";
    QTest::newRow("all three") << "111"
                               << "7";
}

void TestGenerator::notOctalDigits_data() {
    QTest::addColumn<QString>("bits");
    QTest::newRow("empty") << "";
    QTest::newRow("four characters") << "0010";
    QTest::newRow("two characters") << "01";
    QTest::newRow("not binary") << "012";
    QTest::newRow("blank inside") << "0 1";
}

void TestGenerator::notOctalDigits() {
    QFETCH(QString, bits);
    QCOMPARE(QString::fromStdString(store::BitsToOctalDigit(bits.toStdString())), QString());
}

void TestGenerator::octalDigits() {
    QFETCH(QString, bits);
    QFETCH(QString, digit);
    QCOMPARE(QString::fromStdString(store::BitsToOctalDigit(bits.toStdString())), digit);
}

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
