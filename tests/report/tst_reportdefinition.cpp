// Reading report definitions: the chart report as installed, the variants the
// format allows, every malformed or hostile definition refused with its own
// message, and the pagination of the rows onto pages.

#include "report/reportdefinition.h"
#include "report/reporterror.h"
#include "report/reportlayout.h"
#include "reportfiles.h"

#include <QtTest>

using report::ParseReportDefinition;
using reportfiles::changed;
using reportfiles::without;

class TestReportDefinition : public QObject {
    Q_OBJECT

private slots:
    void installedChartReport();
    void goodDefinitions_data();
    void goodDefinitions();
    void badDefinitions_data();
    void badDefinitions();
    void unreadableFiles_data();
    void unreadableFiles();
    void bandTexts_data();
    void bandTexts();
    void pagination_data();
    void pagination();
    void pageGeometry();
    void closingTableTakesItsHeadingAlong_data();
    void closingTableTakesItsHeadingAlong();
};

void TestReportDefinition::installedChartReport() {
    const report::ReportDefinition def =
        report::ReadReportDefinition(reportfiles::installedReportPath().toStdString());
    QCOMPARE(def.title, QStringLiteral("Mode C Encoder Data"));
    QCOMPARE(def.database, QStringLiteral("MSGRYDAT.vbx"));
    QCOMPARE(def.table, QStringLiteral("tblGillhamChart"));

    QStringList fields, headings;
    for (const report::Column& column : def.columns) {
        fields << column.field;
        headings << column.heading;
    }
    QCOMPARE(fields,
             QStringList({"lngAltitude", "bytD2", "bytD4", "bytA1", "bytA2", "bytA4", "bytB1",
                          "bytB2", "bytB4", "bytC1", "bytC2", "bytC4", "txtGillham", "txtSquawk"}));
    QCOMPARE(headings, QStringList({"Altitude (ft)", "D2", "D4", "A1", "A2", "A4", "B1", "B2", "B4",
                                    "C1", "C2", "C4", "Code D2 D4 A1...C4", "Squawk"}));
    QCOMPARE(def.sortField, QStringLiteral("lngAltitude"));
    QCOMPARE(def.sortOrder, report::SortOrder::Ascending);
    QCOMPARE(def.pageSize, report::PageSizeName::A4);
    QCOMPARE(def.orientation, report::Orientation::Portrait);
    QCOMPARE(def.pageHeader.left, QStringLiteral("{title}"));
    QCOMPARE(def.pageFooter.right, QStringLiteral("Page {page} of {pages}"));
}

void TestReportDefinition::goodDefinitions_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<int>("sortOrder");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("columns");

    QTest::newRow("installed") << reportfiles::installedText() << "lngAltitude"
                               << int(report::SortOrder::Ascending)
                               << int(report::Orientation::Portrait) << 14;
    QTest::newRow("descending by squawk")
        << QJsonDocument(
               reportfiles::with(reportfiles::installedReport(), {"sort"},
                                 QJsonObject{{"field", "txtSquawk"}, {"order", "descending"}})
                   .toObject())
               .toJson()
        << "txtSquawk" << int(report::SortOrder::Descending) << int(report::Orientation::Portrait)
        << 14;
    QTest::newRow("landscape letter")
        << QJsonDocument(
               reportfiles::with(
                   reportfiles::installedReport(), {"page"},
                   QJsonObject{{"size", "Letter"}, {"orientation", "landscape"}, {"marginMm", 10}})
                   .toObject())
               .toJson()
        << "lngAltitude" << int(report::SortOrder::Ascending) << int(report::Orientation::Landscape)
        << 14;
    QTest::newRow("one column, empty bands")
        << QJsonDocument(
               reportfiles::with(reportfiles::with(reportfiles::installedReport(), {"columns"},
                                                   QJsonArray{QJsonObject{{"field", "txtSquawk"},
                                                                          {"heading", "Squawk"},
                                                                          {"width", 1},
                                                                          {"align", "left"}}}),
                                 {"pageHeader"}, QJsonObject{})
                   .toObject())
               .toJson()
        << "lngAltitude" << int(report::SortOrder::Ascending) << int(report::Orientation::Portrait)
        << 1;
}

void TestReportDefinition::goodDefinitions() {
    QFETCH(QByteArray, json);
    QFETCH(QString, sortField);
    QFETCH(int, sortOrder);
    QFETCH(int, orientation);
    QFETCH(int, columns);
    const report::ReportDefinition def = ParseReportDefinition(json);
    QCOMPARE(def.sortField, sortField);
    QCOMPARE(int(def.sortOrder), sortOrder);
    QCOMPARE(int(def.orientation), orientation);
    QCOMPARE(int(def.columns.size()), columns);
}

void TestReportDefinition::badDefinitions_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty file") << QByteArray()
                                << "report definition is not valid JSON: illegal value at offset 0";
    QTest::newRow("cut short") << changed("title", "x").left(60)
                               << "report definition is not valid JSON: unterminated object at "
                                  "offset 60";
    QTest::newRow("top level is a list")
        << QByteArray("[1, 2]") << "report definition must be an object";
    QTest::newRow("nested too deeply") << QByteArray(5000, '[')
                                       << "report definition is not valid JSON: too deeply nested "
                                          "document at offset 1025";
    QTest::newRow("far too large")
        << changed("title", QString(qsizetype{300} * 1024, QLatin1Char('x')))
        << "report definition is larger than 262144 bytes";
    QTest::newRow("another format") << changed("format", "crystal") << "not a brannex-report file";
    QTest::newRow("later version") << changed("version", 2)
                                   << "unsupported report format version (this program reads "
                                      "version 1)";
    QTest::newRow("version as text") << changed("version", "1")
                                     << "unsupported report format version (this program reads "
                                        "version 1)";
    QTest::newRow("unknown key") << changed("script", "rm -rf /")
                                 << "unknown key 'script' in report definition";
    QTest::newRow("no title") << without("title") << "missing key 'title' in report definition";
    QTest::newRow("title not text")
        << changed("title", 7) << "'title' in report definition must be a string";
    QTest::newRow("title too long") << changed("title", QString(201, QLatin1Char('t')))
                                    << "'title' in report definition is longer than 200 characters";
    QTest::newRow("database elsewhere") << changed("dataSource/database", "../../etc/passwd")
                                        << "dataSource database must be the chart database "
                                           "MSGRYDAT.vbx";
    QTest::newRow("another table")
        << changed("dataSource/table", "tblOption") << "unknown table 'tblOption' in dataSource";
    QTest::newRow("table with sql")
        << changed("dataSource/table", "tblGillhamChart; DROP TABLE x")
        << "unknown table 'tblGillhamChart; DROP TABLE x' in dataSource";
    QTest::newRow("data source not an object")
        << changed("dataSource", "MSGRYDAT.vbx") << "dataSource must be an object";
    QTest::newRow("unknown field")
        << changed("columns/3/field", "bytQ9") << "unknown field 'bytQ9' in column 4";
    QTest::newRow("field with sql") << changed("columns/0/field", "lngAltitude FROM tblOption --")
                                    << "unknown field 'lngAltitude FROM tblOption --' in column 1";
    QTest::newRow("field in other case")
        << changed("columns/0/field", "LNGALTITUDE") << "unknown field 'LNGALTITUDE' in column 1";
    QTest::newRow("D1 is not in the chart")
        << changed("columns/1/field", "bytD1") << "unknown field 'bytD1' in column 2";
    QTest::newRow("field shown twice")
        << changed("columns/1/field", "lngAltitude") << "field 'lngAltitude' is shown twice";
    QTest::newRow("no columns") << changed("columns", QJsonArray())
                                << "columns must be a list of 1 to 32 columns";
    QTest::newRow("columns not a list")
        << changed("columns", QJsonObject()) << "columns must be a list of 1 to 32 columns";
    QJsonArray many;
    for (int i = 0; i < 33; ++i)
        many.append(reportfiles::installedReport()["columns"].toArray().at(0));
    QTest::newRow("too many columns")
        << changed("columns", many) << "columns must be a list of 1 to 32 columns";
    QTest::newRow("column not an object")
        << changed("columns/0", "lngAltitude") << "column 1 must be an object";
    QTest::newRow("column width zero")
        << changed("columns/2/width", 0) << "'width' in column 3 must be a number from 1 to 1000";
    QTest::newRow("column width huge") << changed("columns/2/width", 1e300)
                                       << "'width' in column 3 must be a number from 1 to 1000";
    QTest::newRow("column width as text") << changed("columns/2/width", "24")
                                          << "'width' in column 3 must be a number from 1 to 1000";
    QTest::newRow("unknown alignment") << changed("columns/0/align", "justify")
                                       << "'align' in column 1 must be one of left, center, right";
    QTest::newRow("sort by unknown field")
        << changed("sort/field", "rowid") << "unknown field 'rowid' in sort";
    QTest::newRow("unknown sort order") << changed("sort/order", "random")
                                        << "'order' in sort must be one of ascending, descending";
    QTest::newRow("unknown page size")
        << changed("page/size", "A0") << "'size' in page must be one of A4, Letter";
    QTest::newRow("margin too wide")
        << changed("page/marginMm", 200) << "'marginMm' in page must be a number from 5 to 40";
    QTest::newRow("font too small")
        << changed("font/size", 1) << "'size' in font must be a number from 6 to 16";
    QTest::newRow("unknown placeholder")
        << changed("pageFooter/left", "{user}") << "unknown placeholder '{user}' in pageFooter";
    QTest::newRow("unclosed placeholder")
        << changed("pageHeader/right", "Page {page") << "unmatched '{' in pageHeader";
    QTest::newRow("stray closing brace")
        << changed("pageHeader/right", "Page} {page}") << "unmatched '}' in pageHeader";
    QTest::newRow("unknown band key")
        << changed("pageHeader/middle", "x") << "unknown key 'middle' in pageHeader";
}

void TestReportDefinition::badDefinitions() {
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        ParseReportDefinition(json);
        QFAIL("the definition was accepted");
    } catch (const report::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void TestReportDefinition::unreadableFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing")
        << "absent.rpt"
        << "cannot open the report definition %1/absent.rpt: No such file or directory";
    QTest::newRow("a directory")
        << "folder.rpt"
        << "cannot open the report definition %1/folder.rpt: file to open is a directory";
}

void TestReportDefinition::unreadableFiles() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.rpt")));
    try {
        report::ReadReportDefinition((dir.path() + QLatin1Char('/') + name).toStdString());
        QFAIL("the file was read");
    } catch (const report::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message.arg(dir.path()));
    }
}

void TestReportDefinition::bandTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page of pages") << "Page {page} of {pages}"
                                   << "T"
                                   << "Page 3 of 26";
    QTest::newRow("title") << "{title}"
                           << "Mode C Encoder Data"
                           << "Mode C Encoder Data";
    QTest::newRow("title holding a placeholder") << "{title}, {page}"
                                                 << "{pages}"
                                                 << "{pages}, 3";
    QTest::newRow("plain") << "Brannex"
                           << "T"
                           << "Brannex";
}

void TestReportDefinition::bandTexts() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(report::ExpandBandText(text, title, 3, 26), expected);
}

void TestReportDefinition::pagination_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");

    // At 9 pt a row takes 13.5 pt. A4 portrait leaves 666 pt for rows under the
    // title on the first page (49 rows) and 698.35 pt on the others (51); US
    // Letter landscape 436.06 pt (32) and 468.46 pt (34).
    const QByteArray a4 = reportfiles::installedText();
    QTest::newRow("whole chart") << a4 << 1278
                                 << QList<int>{49, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51,
                                               51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 5};
    QTest::newRow("no rows") << a4 << 0 << QList<int>{0};
    QTest::newRow("first page exactly full") << a4 << 49 << QList<int>{49};
    QTest::newRow("one row over the first page") << a4 << 50 << QList<int>{49, 1};
    QTest::newRow("landscape letter")
        << QJsonDocument(
               reportfiles::with(
                   reportfiles::installedReport(), {"page"},
                   QJsonObject{{"size", "Letter"}, {"orientation", "landscape"}, {"marginMm", 15}})
                   .toObject())
               .toJson()
        << 100 << QList<int>{32, 34, 34};
}

void TestReportDefinition::pagination() {
    QFETCH(QByteArray, json);
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    const report::ReportLayout layout = report::Paginate(ParseReportDefinition(json), rows);
    QList<int> counts;
    std::size_t next = 0;
    for (const report::PageSlice& page : layout.pages) {
        QCOMPARE(page.firstRow, next); // gapless, in order
        next += page.rowCount;
        counts << int(page.rowCount);
    }
    QCOMPARE(counts, rowsPerPage);
}

void TestReportDefinition::pageGeometry() {
    const report::ReportLayout layout =
        report::Paginate(ParseReportDefinition(reportfiles::installedText()), 1278);
    const report::PageGeometry& g = layout.geometry;
    QCOMPARE(qRound(g.pageSize.width()), 595);
    QCOMPARE(qRound(g.pageSize.height()), 842);
    // The columns fill the width between the margins, left to right.
    QCOMPARE(g.columnLeft.front(), g.margin);
    QVERIFY(qAbs(g.columnLeft.back() + g.columnWidth.back() - (g.pageSize.width() - g.margin)) <
            1e-9);
    // Every row of the fullest page ends above the footer.
    const double lastRowBottom = g.firstRowTop(1) + 51 * g.rowPitch;
    QVERIFY(lastRowBottom <= g.footerTop);
    QVERIFY(lastRowBottom + g.rowPitch > g.footerTop);
}

// Closing lines after no rows: `before` lines of text, a table of a heading
// and `rows` rows, `after` lines of text. The installed report's A4 page
// holds 49 lines on its first page and 51 on the others; each page that
// begins inside the table gives one of them to its heading. Each page as
// "first closing line, count, heading repeated" (-1: none).
void TestReportDefinition::closingTableTakesItsHeadingAlong_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("after");
    QTest::addColumn<QList<QList<int>>>("pages");
    QTest::newRow("on one page") << 10 << 20 << 5 << QList<QList<int>>{{0, 36, -1}};
    QTest::newRow("carried over") << 40 << 19 << 0 << QList<QList<int>>{{0, 49, -1}, {49, 11, 40}};
    QTest::newRow("over two page breaks")
        << 0 << 150 << 0 << QList<QList<int>>{{0, 49, -1}, {49, 50, 0}, {99, 50, 0}, {149, 2, 0}};
    QTest::newRow("its heading last on the page")
        << 48 << 3 << 0 << QList<QList<int>>{{0, 49, -1}, {49, 3, 48}};
    QTest::newRow("ending at the page's foot")
        << 38 << 10 << 4 << QList<QList<int>>{{0, 49, -1}, {49, 4, -1}};
    QTest::newRow("text after it carried over")
        << 10 << 20 << 30 << QList<QList<int>>{{0, 49, -1}, {49, 12, -1}};
}

void TestReportDefinition::closingTableTakesItsHeadingAlong() {
    QFETCH(int, before);
    QFETCH(int, rows);
    QFETCH(int, after);
    QFETCH(QList<QList<int>>, pages);
    report::ReportDefinition def = ParseReportDefinition(reportfiles::installedText());
    def.closingColumns = {{"a", "A", 1, report::Alignment::Left},
                          {"b", "B", 3, report::Alignment::Right}};
    for (int i = 0; i < before; ++i)
        def.closingLines.emplace_back(QString("text %1").arg(i));
    def.closingLines.emplace_back(std::vector<QString>{"A", "B"}, true);
    for (int i = 0; i < rows; ++i)
        def.closingLines.emplace_back(std::vector<QString>{QString::number(i), "b"}, false);
    for (int i = 0; i < after; ++i)
        def.closingLines.emplace_back(QString("after %1").arg(i));
    const report::ReportLayout layout = report::Paginate(def, 0);
    QList<QList<int>> got;
    for (const report::PageSlice& page : layout.pages)
        got.append({int(page.firstClosing), int(page.closingCount),
                    page.repeatedHeading ? int(*page.repeatedHeading) : -1});
    QCOMPARE(got, pages);
    // The closing columns fill the width between the margins, a quarter and three.
    const report::PageGeometry& g = layout.geometry;
    QCOMPARE(g.closingColumnLeft.front(), g.margin);
    QVERIFY(qAbs(g.closingColumnWidth.back() - 3 * g.closingColumnWidth.front()) < 1e-9);
}

QTEST_GUILESS_MAIN(TestReportDefinition)
#include "tst_reportdefinition.moc"
