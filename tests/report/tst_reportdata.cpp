// The chart report's rows on a real chart database: every row of the code and
// only those, each agreeing with the Gillham code worked out independently,
// in the definition's order; its pages; and each way the data can be missing.

#include "chartfixture.h"
#include "conversion/gillhamcode.h"
#include "report/report.h"
#include "report/reportdata.h"
#include "report/reporterror.h"
#include "reportfiles.h"

#include <QtTest>

namespace {

report::ReportDefinition installedDefinition() {
    return report::ReadReportDefinition(reportfiles::installedReportPath().toStdString());
}

// The installed report's cells for one altitude, from the standard code.
QStringList expectedCells(int altitude) {
    const conversion::GillhamCode code = *conversion::StandardCode(altitude);
    const QString bits = QString::fromStdString(code.text());
    QStringList cells{QString::number(altitude)};
    for (QChar bit : bits)
        cells << QString(bit);
    cells << bits << QString::fromStdString(code.squawk());
    return cells;
}

QStringList cells(const std::vector<QString>& row) {
    return {row.begin(), row.end()};
}

} // namespace

class TestReportData : public QObject {
    Q_OBJECT

private slots:
    void everyRowOfTheCode();
    void sortOrders_data();
    void sortOrders();
    void bindFailures_data();
    void bindFailures();
    void openedReportPages();
};

void TestReportData::everyRowOfTheCode() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    const report::ReportTable table = report::BindChartData(installedDefinition(), appDir);

    // -1000 to 126700 ft; the chart's rows at 126800 to 127000 ft repeat lower codes.
    QCOMPARE(int(table.rows.size()), 1278);
    QCOMPARE(cells(table.rows.front()), expectedCells(-1000));
    QCOMPARE(cells(table.rows.back()), expectedCells(126700));
    // Worked by hand: 23000 ft is A1 A4 C2, squawk 5020.
    QCOMPARE(cells(table.rows[240]), (QStringList{"23000", "0", "0", "1", "0", "1", "0", "0", "0",
                                                  "0", "1", "0", "00101000010", "5020"}));
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        QCOMPARE(cells(table.rows[i]), expectedCells(-1000 + 100 * int(i)));
}

void TestReportData::sortOrders_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("altitude descending") << "lngAltitude"
                                         << "descending" << 0 << "126700"
                                         << "-1000";
    QString lowest = QStringLiteral("7777"), highest = QStringLiteral("0000");
    for (int altitude = -1000; altitude <= 126700; altitude += 100) {
        const QString squawk = QString::fromStdString(conversion::StandardCode(altitude)->squawk());
        lowest = std::min(lowest, squawk);
        highest = std::max(highest, squawk);
    }
    QTest::newRow("squawk ascending") << "txtSquawk"
                                      << "ascending" << 13 << lowest << highest;
    QTest::newRow("squawk descending") << "txtSquawk"
                                       << "descending" << 13 << highest << lowest;
}

void TestReportData::sortOrders() {
    QFETCH(QString, field);
    QFETCH(QString, order);
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    const QByteArray json =
        QJsonDocument(reportfiles::with(reportfiles::installedReport(), {"sort"},
                                        QJsonObject{{"field", field}, {"order", order}})
                          .toObject())
            .toJson();
    const report::ReportTable table =
        report::BindChartData(report::ParseReportDefinition(json), appDir);
    QCOMPARE(int(table.rows.size()), 1278);
    QCOMPARE(table.rows.front()[column], first);
    QCOMPARE(table.rows.back()[column], last);
    const bool descending = order == u"descending";
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const QString& a = table.rows[i - 1][column];
        const QString& b = table.rows[i][column];
        // Altitudes compare as numbers, squawks as text.
        const bool inOrder = column == 0
                                 ? (descending ? a.toInt() > b.toInt() : a.toInt() < b.toInt())
                                 : (descending ? a > b : a < b);
        QVERIFY2(inOrder, qPrintable(a + " before " + b));
    }
}

void TestReportData::bindFailures_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("no chart database")
        << "remove database"
        << "cannot read the chart: the database %1/MSGRYDAT.vbx does "
           "not exist";
    QTest::newRow("no settings file") << "remove settings"
                                      << "cannot read the chart: the settings file %1/brannex.conf "
                                         "does not exist (run 'gillham init')";
    QTest::newRow("chart table gone")
        << "DROP TABLE tblGillhamChart"
        << "cannot read the chart: cannot prepare query: no such table: tblGillhamChart";
    QTest::newRow("chart table without its fields")
        << "DROP TABLE tblGillhamChart; CREATE TABLE tblGillhamChart (lngAltitude INTEGER)"
        << "cannot read the chart: cannot prepare query: no such column: txtGillham";
}

void TestReportData::bindFailures() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    if (damage == u"remove database")
        QVERIFY(QFile::remove(dir.path() + "/MSGRYDAT.vbx"));
    else if (damage == u"remove settings")
        QVERIFY(QFile::remove(dir.path() + "/brannex.conf"));
    else
        fixture::execute(appDir, damage.toUtf8().constData());
    try {
        report::BindChartData(installedDefinition(), appDir);
        QFAIL("the chart was read");
    } catch (const report::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message.replace(QStringLiteral("%1"), dir.path()));
    }
}

void TestReportData::openedReportPages() {
    QTemporaryDir dir;
    fixture::makeChart(dir);
    const QString path = dir.path() + "/rptGreyCode.rpt";
    QVERIFY(QFile::copy(reportfiles::installedReportPath(), path));
    const auto opened = report::Engine().OpenReport(path.toStdString());

    QCOMPARE(opened->pageCount(), 26);
    const report::PageSlice& firstPage = opened->layout().pages.front();
    const report::PageSlice& lastPage = opened->layout().pages.back();
    QCOMPARE(cells(opened->table().rows[firstPage.firstRow]), expectedCells(-1000));
    QCOMPARE(lastPage.rowCount, std::size_t(5));
    QCOMPARE(cells(opened->table().rows[lastPage.firstRow]), expectedCells(126300));
    QCOMPARE(cells(opened->table().rows[lastPage.firstRow + lastPage.rowCount - 1]),
             expectedCells(126700));
}

QTEST_GUILESS_MAIN(TestReportData)
#include "tst_reportdata.moc"
