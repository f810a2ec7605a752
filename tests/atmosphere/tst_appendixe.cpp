// The tables of the altimeter system test against the regulation's text:
// each table of 14 CFR 43, Appendix E as the eCFR prints it (its minus signs,
// thousands commas and plus-or-minus signs kept), read here and set beside
// the rows the program holds. That the standard atmosphere makes Tables I and
// IV is tst_atmosphere's to show.

#include "atmosphere/appendixe.h"

#include <QtTest>

namespace appendixe = atmosphere::appendixe;

namespace {

// 14 CFR 43, Appendix E, Tables I to IV, each row's cells as printed.
constexpr const char* kTableI = R"(−1,000 | 31.018 | 20
0 | 29.921 | 20
500 | 29.385 | 20
1,000 | 28.856 | 20
1,500 | 28.335 | 25
2,000 | 27.821 | 30
3,000 | 26.817 | 30
4,000 | 25.842 | 35
6,000 | 23.978 | 40
8,000 | 22.225 | 60
10,000 | 20.577 | 80
12,000 | 19.029 | 90
14,000 | 17.577 | 100
16,000 | 16.216 | 110
18,000 | 14.942 | 120
20,000 | 13.750 | 130
22,000 | 12.636 | 140
25,000 | 11.104 | 155
30,000 | 8.885 | 180
35,000 | 7.041 | 205
40,000 | 5.538 | 230
45,000 | 4.355 | 255
50,000 | 3.425 | 280)";

constexpr const char* kTableII = R"(Case Leak Test | ±100
Hysteresis Test: First Test Point (50 percent of maximum altitude) | 75
Hysteresis Test: Second Test Point (40 percent of maximum altitude) | 75
After Effect Test | 30)";

constexpr const char* kTableIII = R"(1,000 | ±70
2,000 | 70
3,000 | 70
5,000 | 70
10,000 | 80
15,000 | 90
20,000 | 100
25,000 | 120
30,000 | 140
35,000 | 160
40,000 | 180
50,000 | 250)";

constexpr const char* kTableIV = R"(28.10 | −1,727
28.50 | −1,340
29.00 | −863
29.50 | −392
29.92 | 0
30.50 | + 531
30.90 | + 893
30.99 | + 974)";

// The rows of a table, each a list of its cells.
QList<QStringList> rows(const char* table) {
    QList<QStringList> result;
    for (const QString& line : QString::fromUtf8(table).split('\n')) {
        QStringList cells = line.split('|');
        for (QString& cell : cells)
            cell = cell.trimmed();
        result << cells;
    }
    return result;
}

// A number cell as printed: "−1,000", "±70", "+ 531", "31.018".
double number(QString cell) {
    cell.replace(QChar(0x2212), '-').remove(',').remove(QChar(0x00B1)).remove(' ').remove('+');
    bool ok = false;
    const double value = cell.toDouble(&ok);
    if (!ok)
        qFatal("not a number: %s", qPrintable(cell));
    return value;
}

} // namespace

class TestAppendixE : public QObject {
    Q_OBJECT

private slots:
    void scaleErrorRows();
    void testTolerances();
    void frictionRows();
    void barometricScaleRows();
    void tolerancesGrowWithAltitude();
};

void TestAppendixE::scaleErrorRows() {
    const QList<QStringList> table = rows(kTableI);
    QCOMPARE(qsizetype(appendixe::kScaleError.size()), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const appendixe::ScaleErrorRow& row = appendixe::kScaleError[std::size_t(i)];
        QCOMPARE(row.feet, int(number(table[i][0])));
        QCOMPARE(QString::number(row.inHg, 'f', 3), table[i][1]);
        QCOMPARE(row.toleranceFeet, int(number(table[i][2])));
    }
}

void TestAppendixE::testTolerances() {
    const QList<QStringList> table = rows(kTableII);
    QCOMPARE(qsizetype(appendixe::kTestTolerances.size()), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const appendixe::TestToleranceRow& row = appendixe::kTestTolerances[std::size_t(i)];
        QCOMPARE(QString(row.name), table[i][0]);
        QCOMPARE(row.toleranceFeet, int(number(table[i][1])));
    }
    const auto tolerance = [](appendixe::Test test) {
        for (const appendixe::TestToleranceRow& row : appendixe::kTestTolerances)
            if (row.test == test)
                return row.toleranceFeet;
        return -1;
    };
    QCOMPARE(tolerance(appendixe::Test::CaseLeak), 100);
    QCOMPARE(tolerance(appendixe::Test::HysteresisFirstPoint), 75);
    QCOMPARE(tolerance(appendixe::Test::HysteresisSecondPoint), 75);
    QCOMPARE(tolerance(appendixe::Test::AfterEffect), 30);
    // The text beside the table: the case leak at 18,000 ft over 1 minute,
    // the hysteresis points at 50 and 40 percent of the maximum altitude.
    QCOMPARE(appendixe::kCaseLeakFeet, 18000);
    QCOMPARE(appendixe::kCaseLeakSeconds, 60);
    QCOMPARE(appendixe::kHysteresisFirstPercent, 50);
    QCOMPARE(appendixe::kHysteresisSecondPercent, 40);
}

void TestAppendixE::frictionRows() {
    const QList<QStringList> table = rows(kTableIII);
    QCOMPARE(qsizetype(appendixe::kFriction.size()), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        QCOMPARE(appendixe::kFriction[std::size_t(i)].feet, int(number(table[i][0])));
        QCOMPARE(appendixe::kFriction[std::size_t(i)].toleranceFeet, int(number(table[i][1])));
    }
    QCOMPARE(appendixe::kFrictionFeetPerMinute, 750);
}

void TestAppendixE::barometricScaleRows() {
    const QList<QStringList> table = rows(kTableIV);
    QCOMPARE(qsizetype(appendixe::kBarometricScale.size()), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        QCOMPARE(QString::number(appendixe::kBarometricScale[std::size_t(i)].inHg, 'f', 2),
                 table[i][0]);
        QCOMPARE(appendixe::kBarometricScale[std::size_t(i)].differenceFeet,
                 int(number(table[i][1])));
    }
    QCOMPARE(appendixe::kBarometricScaleToleranceFeet, 25);
}

// Rows ascend, and no tolerance shrinks as the altitude grows: a lookup by
// the next row up never gives a tighter tolerance than the row below.
void TestAppendixE::tolerancesGrowWithAltitude() {
    for (std::size_t i = 1; i < appendixe::kScaleError.size(); ++i) {
        QVERIFY(appendixe::kScaleError[i].feet > appendixe::kScaleError[i - 1].feet);
        QVERIFY(appendixe::kScaleError[i].inHg < appendixe::kScaleError[i - 1].inHg);
        QVERIFY(appendixe::kScaleError[i].toleranceFeet >=
                appendixe::kScaleError[i - 1].toleranceFeet);
    }
    for (std::size_t i = 1; i < appendixe::kFriction.size(); ++i) {
        QVERIFY(appendixe::kFriction[i].feet > appendixe::kFriction[i - 1].feet);
        QVERIFY(appendixe::kFriction[i].toleranceFeet >= appendixe::kFriction[i - 1].toleranceFeet);
    }
    for (std::size_t i = 1; i < appendixe::kBarometricScale.size(); ++i)
        QVERIFY(appendixe::kBarometricScale[i].differenceFeet >
                appendixe::kBarometricScale[i - 1].differenceFeet);
}

QTEST_GUILESS_MAIN(TestAppendixE)
#include "tst_appendixe.moc"
