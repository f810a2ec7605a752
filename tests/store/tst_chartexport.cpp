// The chart written out: the exact bytes of its first row in each format, for
// the chart as generated and for a row changed by hand to hold the texts that
// need quoting or escaping.

#include "chartexport/chartexport.h"
#include "chartfixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

class TestChartExport : public QObject {
    Q_OBJECT

private slots:
    void firstRow_data();
    void firstRow();
    void formatNames();
};

namespace {

const char* const kCsvHeader = "lngAltitude,txtGillham,bytD2,bytD4,bytA1,bytA2,bytA4,bytB1,bytB2,"
                               "bytB4,bytC1,bytC2,bytC4,txtSquawk\n";
const char* const kTsvHeader = "lngAltitude\ttxtGillham\tbytD2\tbytD4\tbytA1\tbytA2\tbytA4\tbytB1\t"
                               "bytB2\tbytB4\tbytC1\tbytC2\tbytC4\ttxtSquawk\n";
const char* const kJsonRowStart =
    "[\n  {\"lngAltitude\": -1000, \"txtGillham\": \"00000000010\", \"bytD2\": 0, \"bytD4\": 0, "
    "\"bytA1\": 0, \"bytA2\": 0, \"bytA4\": 0, \"bytB1\": 0, \"bytB2\": 0, \"bytB4\": 0, "
    "\"bytC1\": 0, \"bytC2\": 1, \"bytC4\": 0, \"txtSquawk\": ";

} // namespace

void TestChartExport::firstRow_data() {
    QTest::addColumn<QString>("squawkSql"); // the -1000 ft row's squawk; empty: as generated
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("start"); // the output up to the second row

    const QByteArray csv = QByteArray(kCsvHeader) + "-1000,00000000010,0,0,0,0,0,0,0,0,0,1,0,";
    const QByteArray tsv =
        QByteArray(kTsvHeader) + "-1000\t00000000010\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t";
    const QByteArray json = kJsonRowStart;
    const int kCsv = static_cast<int>(store::ExportFormat::Csv);
    const int kTsv = static_cast<int>(store::ExportFormat::Tsv);
    const int kJson = static_cast<int>(store::ExportFormat::Json);

    QTest::newRow("generated, csv") << "" << kCsv << csv + "0020\n-900,";
    QTest::newRow("generated, tsv") << "" << kTsv << tsv + "0020\n-900\t";
    QTest::newRow("generated, json")
        << "" << kJson << json + "\"0020\"},\n  {\"lngAltitude\": -900,";

    QTest::newRow("quote, csv") << "'0\"20'" << kCsv << csv + "\"0\"\"20\"\n-900,";
    QTest::newRow("quote, tsv") << "'0\"20'" << kTsv << tsv + "\"0\"\"20\"\n-900\t";
    QTest::newRow("quote, json") << "'0\"20'" << kJson << json + "\"0\\\"20\"},\n";
    QTest::newRow("comma, csv") << "'0,20'" << kCsv << csv + "\"0,20\"\n-900,";
    QTest::newRow("comma, tsv") << "'0,20'" << kTsv << tsv + "0,20\n-900\t";
    QTest::newRow("tab, csv") << "'0' || char(9) || '20'" << kCsv << csv + "0\t20\n-900,";
    QTest::newRow("tab, tsv") << "'0' || char(9) || '20'" << kTsv << tsv + "\"0\t20\"\n-900\t";
    QTest::newRow("tab, json") << "'0' || char(9) || '20'" << kJson << json + "\"0\\t20\"},\n";
    QTest::newRow("line break, csv")
        << "'0' || char(13, 10) || '20'" << kCsv << csv + "\"0\r\n20\"\n-900,";
    QTest::newRow("line break, json")
        << "'0' || char(13, 10) || '20'" << kJson << json + "\"0\\r\\n20\"},\n";
    QTest::newRow("backslash, json") << "'0\\20'" << kJson << json + "\"0\\\\20\"},\n";
    QTest::newRow("control character, csv") << "'0' || char(1) || '20'" << kCsv
                                            << csv + "0\x01"
                                                     "20\n-900,";
    QTest::newRow("control character, json")
        << "'0' || char(1) || '20'" << kJson << json + "\"0\\u000120\"},\n";
}

void TestChartExport::firstRow() {
    QFETCH(QString, squawkSql);
    QFETCH(int, format);
    QFETCH(QByteArray, start);

    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto connection = store::OpenChartConnection(appDir);
    if (!squawkSql.isEmpty())
        connection->Execute(("UPDATE tblGillhamChart SET txtSquawk = " + squawkSql.toStdString() +
                             " WHERE lngAltitude = -1000")
                                .c_str());
    std::ostringstream out;
    store::WriteChart(*connection, static_cast<store::ExportFormat>(format), out);
    const QByteArray written = QByteArray::fromStdString(out.str());
    QCOMPARE(written.left(start.size()), start);
}

void TestChartExport::formatNames() {
    QCOMPARE(store::ExportFormatFromName("csv"), store::ExportFormat::Csv);
    QCOMPARE(store::ExportFormatFromName("tsv"), store::ExportFormat::Tsv);
    QCOMPARE(store::ExportFormatFromName("json"), store::ExportFormat::Json);
    QVERIFY(!store::ExportFormatFromName("CSV"));
    QVERIFY(!store::ExportFormatFromName("xml"));
    QVERIFY(!store::ExportFormatFromName(""));
}

QTEST_GUILESS_MAIN(TestChartExport)
#include "tst_chartexport.moc"
