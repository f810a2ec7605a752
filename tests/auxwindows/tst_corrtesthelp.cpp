// The help page on the altimeter system tests: each test of 14 CFR Part 43,
// Appendix E named with what it asks and the table its tolerance comes from,
// and the four tables as the regulation prints them (rows typed here from
// the eCFR text, never from the program's copy).

#include "auxwindows/frmCorrTestHelp.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// The tables of the page, in order, each as its rows of cells.
QList<QList<QStringList>> tablesOf(const QTextDocument& document) {
    QList<QList<QStringList>> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        const auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QList<QStringList> rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText().trimmed();
            }
            rows << cells;
        }
        tables << rows;
    }
    return tables;
}

// The paragraph that starts with `start`.
QString paragraphStarting(const QTextDocument& document, const QString& start) {
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(start))
            return b.text();
    return {};
}

const QString kMinus = QString(QChar(0x2212));
const QString kPlusMinus = QString(QChar(0x00B1));

} // namespace

class TestCorrTestHelp : public QObject {
    Q_OBJECT

private slots:
    void eachTestCitesItsTable_data();
    void eachTestCitesItsTable();
    void tablesAsTheRegulationPrintsThem();
    void pageShowsTheDocument();

private:
    QTextDocument document_;
};

void TestCorrTestHelp::eachTestCitesItsTable_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("(a)") << "The system is free of trapped moisture"
                         << QStringList{"25.1325(c)(2)", "1 inch of mercury",
                                        "1,000 ft",      "1 minute",
                                        "100 ft",        "2 percent"};
    QTest::newRow("(b)(1)") << "Paragraph (b)(1)" << QStringList{"29.92 inHg", "(b)(2)"};
    QTest::newRow("(i)") << "(i) Scale error."
                         << QStringList{"each altitude of Table I", "tolerance Table I gives"};
    QTest::newRow("(ii)") << "(ii) Hysteresis."
                          << QStringList{"50 percent", "40 percent", "scale error reading",
                                         "Table II"};
    QTest::newRow("(iii)") << "(iii) After effect." << QStringList{"Table II"};
    QTest::newRow("(iv)") << "(iv) Friction."
                          << QStringList{"750 ft a minute", "each altitude of Table III",
                                         "Table III gives"};
    QTest::newRow("(v)") << "(v) Case leak." << QStringList{"18,000 ft", "60 seconds", "Table II"};
    QTest::newRow("(vi)") << "(vi) Barometric scale error."
                          << QStringList{"each pressure of Table IV", "within 25 ft"};
    QTest::newRow("(c)") << "Under the conditions of paragraph (a)"
                         << QStringList{"Mode C", "no more than 125 ft"};
    QTest::newRow("(d)") << "The record follows 14 CFR 43.9"
                         << QStringList{"signature", "maximum altitude"};
    QTest::newRow("91.411") << "An airplane or helicopter may fly IFR"
                            << QStringList{"24 calendar months", "91.411(a)(1)", "91.413",
                                           "91.411(d)", "Advisory Circular 43-6D"};
}

void TestCorrTestHelp::eachTestCitesItsTable() {
    QFETCH(QString, start);
    QFETCH(QStringList, words);
    document_.setHtml(auxwindows::CorrTestHelpDocument());
    const QString text = paragraphStarting(document_, start);
    QVERIFY2(!text.isEmpty(), qPrintable(start + " is not on the page"));
    for (const QString& word : words)
        QVERIFY2(text.contains(word), qPrintable(word + " is not in: " + text));
}

void TestCorrTestHelp::tablesAsTheRegulationPrintsThem() {
    document_.setHtml(auxwindows::CorrTestHelpDocument());
    const auto tables = tablesOf(document_);
    QCOMPARE(tables.size(), 4);
    // A heading row, then the regulation's rows.
    QCOMPARE(tables[0].size(), 1 + 23);
    QCOMPARE(tables[0][1], (QStringList{kMinus + "1,000", "31.018", "20"}));
    QCOMPARE(tables[0][5], (QStringList{"1,500", "28.335", "25"}));
    QCOMPARE(tables[0][11], (QStringList{"10,000", "20.577", "80"}));
    QCOMPARE(tables[0][23], (QStringList{"50,000", "3.425", "280"}));
    QCOMPARE(tables[1].size(), 1 + 4);
    QCOMPARE(tables[1][1], (QStringList{"Case Leak Test", kPlusMinus + "100"}));
    QCOMPARE(
        tables[1][2],
        (QStringList{"Hysteresis Test: First Test Point (50 percent of maximum altitude)", "75"}));
    QCOMPARE(
        tables[1][3],
        (QStringList{"Hysteresis Test: Second Test Point (40 percent of maximum altitude)", "75"}));
    QCOMPARE(tables[1][4], (QStringList{"After Effect Test", "30"}));
    QCOMPARE(tables[2].size(), 1 + 12);
    QCOMPARE(tables[2][1], (QStringList{"1,000", kPlusMinus + "70"}));
    QCOMPARE(tables[2][5], (QStringList{"10,000", kPlusMinus + "80"}));
    QCOMPARE(tables[2][12], (QStringList{"50,000", kPlusMinus + "250"}));
    QCOMPARE(tables[3].size(), 1 + 8);
    QCOMPARE(tables[3][1], (QStringList{"28.10", kMinus + "1,727"}));
    QCOMPARE(tables[3][5], (QStringList{"29.92", "0"}));
    QCOMPARE(tables[3][6], (QStringList{"30.50", "+531"}));
    QCOMPARE(tables[3][8], (QStringList{"30.99", "+974"}));
}

void TestCorrTestHelp::pageShowsTheDocument() {
    frmCorrTestHelp page;
    QCOMPARE(page.objectName(), QStringLiteral("frmCorrTestHelp"));
    auto* browser = page.findChild<QTextBrowser*>(QStringLiteral("txtPage"));
    QVERIFY(browser);
    QVERIFY(browser->toPlainText().startsWith("The Altimeter System Tests"));
    QVERIFY(browser->toPlainText().contains("(vi) Barometric scale error."));
}

QTEST_MAIN(TestCorrTestHelp)
#include "tst_corrtesthelp.moc"
