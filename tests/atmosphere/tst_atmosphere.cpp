// The standard atmosphere against the regulation's own numbers: every row of
// the scale error table of the altimeter test (14 CFR 43, Appendix E,
// Table I) for the pressure of an altitude, and every pressure-altitude
// difference of its barometric scale table (Table IV) for the altitude of a
// pressure; the published
// pressure at the tropopause; the ends of the range and what lies beyond.

#include "atmosphere/appendixe.h"
#include "atmosphere/atmosphere.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

using atmosphere::ErrorKind;
using atmosphere::PressureUnit;

Q_DECLARE_METATYPE(atmosphere::PressureUnit)
Q_DECLARE_METATYPE(atmosphere::ErrorKind)

namespace {

// The kind of Error `call` raises; nothing when it raises none.
template <typename Call> std::optional<ErrorKind> refusal(Call&& call, QString* words = nullptr) {
    try {
        call();
    } catch (const atmosphere::Error& e) {
        if (words)
            *words = QString::fromUtf8(e.what());
        return e.kind();
    }
    return std::nullopt;
}

} // namespace

class TestAtmosphere : public QObject {
    Q_OBJECT

private slots:
    void scaleErrorTable_data();
    void scaleErrorTable();
    void barometricScaleDifferences_data();
    void barometricScaleDifferences();
    void inverseRoundTrip();
    void tropopause();
    void rangeEnds_data();
    void rangeEnds();
    void refusalWords();
    void pressureTexts_data();
    void pressureTexts();
    void refusedPressureTexts_data();
    void refusedPressureTexts();
};

void TestAtmosphere::scaleErrorTable_data() {
    QTest::addColumn<int>("feet");
    QTest::addColumn<QString>("inHg");
    // 14 CFR 43, Appendix E, Table I: altitude and equivalent pressure
    // (inches of mercury), every row, held as the regulation prints them (and
    // checked against its text by tst_appendixe). The pressures are given to
    // three decimals; the standard atmosphere rounded to the nearest
    // thousandth gives each of them, the closest calls being 1500 ft
    // (28.33454) and 45,000 ft (4.35498).
    for (const atmosphere::appendixe::ScaleErrorRow& row : atmosphere::appendixe::kScaleError)
        QTest::addRow("%d ft", row.feet) << row.feet << QString::number(row.inHg, 'f', 3);
}

void TestAtmosphere::scaleErrorTable() {
    QFETCH(int, feet);
    QFETCH(QString, inHg);
    const double pressure = atmosphere::PressureInHg(feet);
    QCOMPARE(QString::number(pressure, 'f', 3), inHg);
    // The hPa form is the same pressure.
    QCOMPARE(atmosphere::PressureHpa(feet), pressure * 33.86389);
    // And the table's pressure, read back, is that altitude to within what
    // its last digit leaves open: half a thousandth of an inch is 0.7 ft at
    // -1000 ft and 7 ft at 50,000 ft.
    const double from = std::max(feet - 0.5, atmosphere::kLowestFeet);
    const double feetPerInHg =
        1.0 / (atmosphere::PressureInHg(from) - atmosphere::PressureInHg(from + 1));
    QVERIFY2(std::abs(atmosphere::PressureAltitudeFeet(inHg.toDouble(), PressureUnit::InHg) -
                      feet) <= 0.0005 * feetPerInHg,
             qPrintable(QString::number(
                 atmosphere::PressureAltitudeFeet(inHg.toDouble(), PressureUnit::InHg), 'f', 3)));
}

void TestAtmosphere::barometricScaleDifferences_data() {
    QTest::addColumn<double>("setting");
    QTest::addColumn<int>("difference");
    // 14 CFR 43, Appendix E, Table IV (pressure-altitude difference): the
    // pointer's move when the barometric scale is set to each pressure, which
    // is the pressure altitude of that pressure with its sign turned.
    for (const atmosphere::appendixe::BarometricScaleRow& row :
         atmosphere::appendixe::kBarometricScale)
        QTest::addRow("%.2f inHg", row.inHg) << row.inHg << row.differenceFeet;
}

void TestAtmosphere::barometricScaleDifferences() {
    QFETCH(double, setting);
    QFETCH(int, difference);
    const long feet = std::lround(atmosphere::PressureAltitudeFeet(setting, PressureUnit::InHg));
    // The 29.92 row says 0: the table counts from the scale's 29.92 mark,
    // 0.0013 inHg below the standard 29.9213, whose altitude is +1.2 ft.
    QCOMPARE(-feet, setting == 29.92 ? -1L : long(difference));
}

void TestAtmosphere::inverseRoundTrip() {
    for (double feet = atmosphere::kLowestFeet; feet <= atmosphere::kHighestFeet; feet += 37.5) {
        const double back = atmosphere::PressureAltitudeFeet(atmosphere::PressureHpa(feet));
        QVERIFY2(std::abs(back - feet) < 1e-6, qPrintable(QString::number(feet)));
        const double inHg = atmosphere::PressureInHg(feet);
        QVERIFY(std::abs(atmosphere::PressureAltitudeFeet(inHg, PressureUnit::InHg) - feet) < 1e-6);
    }
    // Sea level is the standard pressure, both ways.
    QCOMPARE(atmosphere::PressureHpa(0), 1013.25);
    QCOMPARE(atmosphere::PressureAltitudeFeet(1013.25), 0.0);
}

void TestAtmosphere::tropopause() {
    const double at = atmosphere::kTropopauseFeet;
    QCOMPARE(QString::number(at, 'f', 2), "36089.24");
    // 226.32 hPa at 11,000 m geopotential, as the ICAO and 1976 standard
    // atmosphere tables give it.
    QCOMPARE(QString::number(atmosphere::PressureHpa(at), 'f', 2), "226.32");
    // The layers meet without a step, and the pressure falls as fast just
    // below as across and just above: the temperature, not the pressure,
    // changes its law there.
    const double step = 0.01;
    const auto drop = [](double from, double to) {
        return (atmosphere::PressureHpa(from) - atmosphere::PressureHpa(to)) / (to - from);
    };
    const double dropBelow = drop(at - 2 * step, at - step);
    const double dropAcross = drop(at - step, at + step);
    const double dropAbove = drop(at + step, at + 2 * step);
    QVERIFY(dropBelow > 0);
    QVERIFY(std::abs(dropAcross - dropBelow) < 1e-4 * dropBelow);
    QVERIFY(std::abs(dropAbove - dropBelow) < 1e-4 * dropBelow);
    // The inverse changes its law at the same pressure.
    const double hpa = atmosphere::PressureHpa(at);
    QVERIFY(std::abs(atmosphere::PressureAltitudeFeet(hpa * (1 + 1e-12)) - at) < 1e-3);
    QVERIFY(std::abs(atmosphere::PressureAltitudeFeet(hpa * (1 - 1e-12)) - at) < 1e-3);
}

void TestAtmosphere::rangeEnds_data() {
    QTest::addColumn<double>("feet");
    QTest::addColumn<bool>("covered");
    QTest::newRow("-1000 ft") << -1000.0 << true;
    QTest::newRow("65000 ft") << 65000.0 << true;
    QTest::newRow("a thousandth below -1000 ft") << -1000.001 << false;
    QTest::newRow("a thousandth above 65000 ft") << 65000.001 << false;
    QTest::newRow("-1001 ft") << -1001.0 << false;
    QTest::newRow("65001 ft") << 65001.0 << false;
}

void TestAtmosphere::rangeEnds() {
    QFETCH(double, feet);
    QFETCH(bool, covered);
    const auto kind = refusal([&] { atmosphere::PressureHpa(feet); });
    QCOMPARE(kind.has_value(), !covered);
    if (kind)
        QCOMPARE(*kind, ErrorKind::AltitudeOutOfRange);
    // The pressures of the ends are covered; a hair beyond them is not.
    const double hpa = covered ? atmosphere::PressureHpa(feet)
                               : (feet < 0 ? atmosphere::HighestPressureHpa() * (1 + 1e-6)
                                           : atmosphere::LowestPressureHpa() * (1 - 1e-6));
    const auto inverse = refusal([&] { atmosphere::PressureAltitudeFeet(hpa); });
    QCOMPARE(inverse.has_value(), !covered);
    if (inverse)
        QCOMPARE(*inverse, ErrorKind::PressureOutOfRange);
    else
        QVERIFY(std::abs(atmosphere::PressureAltitudeFeet(hpa) - feet) < 1e-6);
}

void TestAtmosphere::refusalWords() {
    QString words;
    QCOMPARE(refusal([] { atmosphere::PressureHpa(70000); }, &words),
             ErrorKind::AltitudeOutOfRange);
    QCOMPARE(words, "altitude outside the standard atmosphere covered here (-1000 to 65000 ft)");
    QCOMPARE(refusal([] { atmosphere::PressureAltitudeFeet(0.5, PressureUnit::InHg); }, &words),
             ErrorKind::PressureOutOfRange);
    QCOMPARE(words, "pressure outside the standard atmosphere covered here (1.666 to 31.018 inHg, "
                    "56.4 to 1050.4 hPa, that is 65000 to -1000 ft)");
    // Every pressure the words name is covered: the ends are rounded inwards.
    for (const auto& pressure : {std::pair{1.666, PressureUnit::InHg},
                                 {31.018, PressureUnit::InHg},
                                 {56.4, PressureUnit::Hpa},
                                 {1050.4, PressureUnit::Hpa}})
        QVERIFY2(
            !refusal([&] { atmosphere::PressureAltitudeFeet(pressure.first, pressure.second); }),
            qPrintable(QString::number(pressure.first)));
    for (const auto& pressure : {std::pair{1.665, PressureUnit::InHg},
                                 {31.019, PressureUnit::InHg},
                                 {56.3, PressureUnit::Hpa},
                                 {1050.5, PressureUnit::Hpa},
                                 {0.0, PressureUnit::Hpa},
                                 {-29.92, PressureUnit::InHg}})
        QCOMPARE(
            refusal([&] { atmosphere::PressureAltitudeFeet(pressure.first, pressure.second); }),
            ErrorKind::PressureOutOfRange);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : {nan, inf, -inf}) {
        QCOMPARE(refusal([&] { atmosphere::PressureHpa(value); }, &words), ErrorKind::NotFinite);
        QCOMPARE(words, "the altitude is not a finite number");
        QCOMPARE(refusal([&] { atmosphere::PressureAltitudeFeet(value); }, &words),
                 ErrorKind::NotFinite);
        QCOMPARE(words, "the pressure is not a finite number");
    }
}

void TestAtmosphere::pressureTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<PressureUnit>("unit");
    QTest::newRow("inHg") << "29.92inHg" << 29.92 << PressureUnit::InHg;
    QTest::newRow("hPa") << "1013.25hPa" << 1013.25 << PressureUnit::Hpa;
    QTest::newRow("blank before the unit") << "29.92 inHg" << 29.92 << PressureUnit::InHg;
    QTest::newRow("blanks around") << " \t1013.25 hPa\t " << 1013.25 << PressureUnit::Hpa;
    QTest::newRow("unit in capitals") << "29.92INHG" << 29.92 << PressureUnit::InHg;
    QTest::newRow("unit in small letters") << "1013hpa" << 1013.0 << PressureUnit::Hpa;
    QTest::newRow("no fraction") << "30inHg" << 30.0 << PressureUnit::InHg;
    QTest::newRow("point last") << "30.inHg" << 30.0 << PressureUnit::InHg;
    QTest::newRow("point first") << ".5inHg" << 0.5 << PressureUnit::InHg;
    QTest::newRow("plus sign") << "+29.92inHg" << 29.92 << PressureUnit::InHg;
    QTest::newRow("minus sign, for the range to refuse") << "-5hPa" << -5.0 << PressureUnit::Hpa;
    QTest::newRow("leading zeros") << "0029.920inHg" << 29.92 << PressureUnit::InHg;
    QTest::newRow("too many digits for a double")
        << QString(400, '9') + "hPa" << std::numeric_limits<double>::max() << PressureUnit::Hpa;
    QTest::newRow("too small for a double")
        << "0." + QString(400, '0') + "1hPa" << 0.0 << PressureUnit::Hpa;
}

void TestAtmosphere::pressureTexts() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(PressureUnit, unit);
    const QByteArray bytes = text.toUtf8();
    const auto pressure = atmosphere::ReadPressure({bytes.constData(), std::size_t(bytes.size())});
    QVERIFY(pressure);
    QCOMPARE(pressure->value, value);
    QCOMPARE(pressure->unit, unit);
}

void TestAtmosphere::refusedPressureTexts_data() {
    QTest::addColumn<QString>("text");
    // No unit is ever taken for granted, and nothing but a plain decimal
    // number is a value.
    for (const char* text : {"29.92",
                             "1013",
                             "",
                             " ",
                             "inHg",
                             "hPa",
                             ".inHg",
                             "29.92 mb",
                             "29.92mbar",
                             "29.92in",
                             "29.92 in Hg",
                             "29.92 inHg hPa",
                             "29.92inHg extra",
                             "29,92inHg",
                             "2.9.92inHg",
                             "3e1inHg",
                             "0x1Fhpa",
                             "nan hPa",
                             "inf inHg",
                             "--29.92inHg",
                             "+-29.92inHg",
                             "29.92inHg!",
                             "hPa 1013",
                             "1013.25 h Pa"})
        QTest::newRow(text) << QString(text);
    QTest::newRow("non-breaking space") << QString::fromUtf8("29.92\xC2\xA0inHg");
}

void TestAtmosphere::refusedPressureTexts() {
    QFETCH(QString, text);
    const QByteArray bytes = text.toUtf8();
    QVERIFY(!atmosphere::ReadPressure({bytes.constData(), std::size_t(bytes.size())}));
}

QTEST_GUILESS_MAIN(TestAtmosphere)
#include "tst_atmosphere.moc"
