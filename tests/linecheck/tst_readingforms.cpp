// The decoder of each reading form, shared by the line check and the
// correspondence test: what each finds, hand-worked, and whether it carries
// the Gillham lines of the harness.

#include "chartfixture.h"
#include "linecheck/linechart.h"
#include "linecheck/readingforms.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace forms = linecheck::forms;
using forms::GillhamLines;

Q_DECLARE_METATYPE(linecheck::forms::GillhamLines)

class TestReadingForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void decoders_data();
    void decoders();

private:
    forms::FormReading decode(const QString& form, const QString& text) const;

    QTemporaryDir dir_;
    conversion::Chart chart_;
};

void TestReadingForms::initTestCase() {
    chart_ = linecheck::LoadChart(fixture::makeChart(dir_));
}

forms::FormReading TestReadingForms::decode(const QString& form, const QString& text) const {
    const std::string t = text.toStdString();
    if (form == "readout")
        return forms::Readout(chart_, t);
    if (form == "squawk")
        return forms::Squawk(chart_, t);
    if (form == "code")
        return forms::Code(chart_, t);
    if (form == "pulses")
        return forms::Pulses(chart_, t);
    if (form == "field")
        return forms::ModeSField(t);
    if (form == "message")
        return forms::ModeSMessage(t);
    if (form == "a429")
        return forms::A429Word(chart_, t);
    return forms::SerialLine(chart_, t, {});
}

void TestReadingForms::decoders_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("altitude"); // empty: none
    QTest::addColumn<QString>("pulses");   // empty: none
    QTest::addColumn<GillhamLines>("lines");
    QTest::addColumn<bool>("carries");
    // 23000 ft: step (23000 + 1200) div 500 = 48, Gray 000101000 (A1 A4),
    // C state 2 of 5 (C2): squawk 5020, code 00101000010.
    QTest::newRow("readout on a chart row") << "readout"
                                            << "23000 FT"
                                            << "23000"
                                            << "" << GillhamLines::Shown << true;
    QTest::newRow("readout off the rows") << "readout"
                                          << "23040"
                                          << "23040"
                                          << "" << GillhamLines::OffChart << false;
    QTest::newRow("squawk") << "squawk"
                            << "5020"
                            << "23000"
                            << "00101000010" << GillhamLines::Pulses << true;
    // C 0 is no state of the code: the pulses, and no altitude.
    QTest::newRow("squawk of no row") << "squawk"
                                      << "0000"
                                      << ""
                                      << "00000000000" << GillhamLines::Pulses << true;
    // D 1 sets D1, which no encoder sends: no pulses, still the lines' reading.
    QTest::newRow("squawk with D1") << "squawk"
                                    << "5021"
                                    << ""
                                    << "" << GillhamLines::Pulses << true;
    QTest::newRow("code") << "code"
                          << "00101000010"
                          << "23000"
                          << "00101000010" << GillhamLines::Pulses << true;
    // Harness order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4.
    QTest::newRow("pulses") << "pulses"
                            << "101 000 010 00"
                            << "23000"
                            << "00101000010" << GillhamLines::Pulses << true;
    // AC13 C1 A1 C2 A2 C4 A4 M B1 Q B2 D2 B4 D4: 0x0C80 = A1 C2 A4, Q=0.
    QTest::newRow("AC13 field Q=0") << "field"
                                    << "0x0C80"
                                    << "23000"
                                    << "00101000010" << GillhamLines::Pulses << true;
    // C1 C2 C4 all 0: the pulses the lines sent, no altitude.
    QTest::newRow("AC13 field of no altitude") << "field"
                                               << "0x0800"
                                               << ""
                                               << "00100000000" << GillhamLines::Pulses << true;
    QTest::newRow("AC13 field Q=1 is digital") << "field"
                                               << "0x1838"
                                               << "38000"
                                               << "" << GillhamLines::Feet25 << false;
    QTest::newRow("AC13 field M=1 is digital") << "field"
                                               << "0x0040"
                                               << ""
                                               << "" << GillhamLines::Metric << false;
    // DF4, address 4840D6, AC13 0x0C80.
    QTest::newRow("DF4 reply Q=0") << "message"
                                   << "272D8C80BCC3B0"
                                   << "23000"
                                   << "00101000010" << GillhamLines::Pulses << true;
    QTest::newRow("squitter Q=1 is digital") << "message"
                                             << "8D40621D58C382D690C8AC2863A7"
                                             << "38000"
                                             << "" << GillhamLines::Feet25 << false;
    // Label 203, 23000 = 0x59D8 in bits 12-29, SSM 11.
    QTest::newRow("ARINC 429 word on a chart row") << "a429"
                                                   << "0x62CEC0C1"
                                                   << "23000"
                                                   << "" << GillhamLines::Shown << true;
    QTest::newRow("ARINC 429 word off the rows") << "a429"
                                                 << "0x62D048C1"
                                                 << "23049"
                                                 << "" << GillhamLines::OffChart << false;
    // The serial altitude reaches the transponder as the chart row it rounds to.
    QTest::newRow("serial line") << "serial"
                                 << "ALT 23040"
                                 << "23000"
                                 << "" << GillhamLines::Serial << false;
}

void TestReadingForms::decoders() {
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(QString, altitude);
    QFETCH(QString, pulses);
    QFETCH(GillhamLines, lines);
    QFETCH(bool, carries);
    const forms::FormReading found = decode(form, text);
    QCOMPARE(found.altitude ? QString::number(*found.altitude) : QString(), altitude);
    QCOMPARE(found.altitude.has_value(), found.noAltitude.empty());
    QCOMPARE(found.pulses ? QString::fromStdString(found.pulses->text()) : QString(), pulses);
    QCOMPARE(found.lines, lines);
    QCOMPARE(forms::CarriesGillhamLines(found.lines), carries);
}

QTEST_GUILESS_MAIN(TestReadingForms)
#include "tst_readingforms.moc"
