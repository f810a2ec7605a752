// The AC13, AC12 and ID13 fields against the tests' own reading of the field
// layouts and the chart the generator writes.

#include "chartfixture.h"
#include "modes/modeserror.h"
#include "modes/modesfield.h"
#include "modesreference.h"

#include "store/recordaccess.h"

#include <QTemporaryDir>
#include <QTest>

using modes::AltitudeForm;
using modes::ErrorKind;
using modes::FieldKind;

Q_DECLARE_METATYPE(modes::ErrorKind)
Q_DECLARE_METATYPE(modes::FieldKind)

namespace {

const std::vector<std::string>& layoutOf(FieldKind kind) {
    return kind == FieldKind::Ac12 ? modesref::kAc12 : modesref::kAc13;
}

modes::Altitude decode(FieldKind kind, int value) {
    const auto field = static_cast<std::uint16_t>(value);
    return kind == FieldKind::Ac12 ? modes::DecodeAc12(field) : modes::DecodeAc13(field);
}

std::uint16_t encode(FieldKind kind, int feet, int q) {
    return kind == FieldKind::Ac12 ? modes::EncodeAc12(feet, q) : modes::EncodeAc13(feet, q);
}

// Compares the program's decode of one field with the reference answer.
void expectAnswer(FieldKind kind, int value) {
    const auto answer = modesref::altitude(layoutOf(kind), value);
    const QByteArray where =
        QByteArray(modes::FieldName(kind)) + " " + QByteArray::number(value, 2);
    if (answer.form == modesref::Form::Refused) {
        bool refused = false;
        try {
            decode(kind, value);
        } catch (const modes::Error& e) {
            refused =
                e.kind() == ErrorKind::GillhamInvalid || e.kind() == ErrorKind::GillhamBelowChart;
        }
        QVERIFY2(refused, where);
        return;
    }
    const auto got = decode(kind, value);
    switch (answer.form) {
    case modesref::Form::NotAvailable:
        QVERIFY2(got.form == AltitudeForm::NotAvailable, where);
        break;
    case modesref::Form::Metric:
        QVERIFY2(got.form == AltitudeForm::Metric && got.m == 1, where);
        break;
    case modesref::Form::Feet25:
        QVERIFY2(got.form == AltitudeForm::Feet25 && got.q == 1, where);
        QVERIFY2(got.feet == answer.feet, where);
        break;
    case modesref::Form::Gillham:
        QVERIFY2(got.form == AltitudeForm::Gillham && got.q == 0, where);
        QVERIFY2(got.feet == answer.feet, where);
        QVERIFY2(got.code.text() == answer.code, where);
        QVERIFY2(got.code.squawk() == conversion::StandardCode(answer.feet)->squawk(), where);
        break;
    case modesref::Form::Refused:
        break;
    }
    QVERIFY2(got.m.has_value() == (kind == FieldKind::Ac13), where);
}

} // namespace

class TestModesField : public QObject {
    Q_OBJECT

private slots:
    void everyFieldValueDecodesAsTheLayoutSays_data();
    void everyFieldValueDecodesAsTheLayoutSays();
    void handWorkedFields_data();
    void handWorkedFields();
    void feet25GridRoundTrips_data();
    void feet25GridRoundTrips();
    void gillhamGridRoundTrips_data();
    void gillhamGridRoundTrips();
    void gillhamFieldsAgreeWithTheChart();
    void defaultQ_data();
    void defaultQ();
    void encodeRefused_data();
    void encodeRefused();
    void everyIdentityDecodesAsTheLayoutSays();
    void everySquawkEncodesAndDecodesBack();
    void encodeIdentityRefused_data();
    void encodeIdentityRefused();
    void parseField_data();
    void parseField();
    void parseFieldRefused_data();
    void parseFieldRefused();
};

void TestModesField::everyFieldValueDecodesAsTheLayoutSays_data() {
    QTest::addColumn<FieldKind>("kind");
    QTest::newRow("ac13, 8192 values") << FieldKind::Ac13;
    QTest::newRow("ac12, 4096 values") << FieldKind::Ac12;
}

void TestModesField::everyFieldValueDecodesAsTheLayoutSays() {
    QFETCH(FieldKind, kind);
    int refused = 0, gillham = 0, feet25 = 0, metric = 0;
    for (int value = 0; value < (1 << modes::FieldWidth(kind)); ++value) {
        expectAnswer(kind, value);
        if (QTest::currentTestFailed())
            return;
        switch (modesref::altitude(layoutOf(kind), value).form) {
        case modesref::Form::Refused:
            ++refused;
            break;
        case modesref::Form::Gillham:
            ++gillham;
            break;
        case modesref::Form::Feet25:
            ++feet25;
            break;
        case modesref::Form::Metric:
            ++metric;
            break;
        case modesref::Form::NotAvailable:
            break;
        }
    }
    // Every chart altitude from -1000 to 126700 ft has one Gillham field.
    QCOMPARE(gillham, 1278);
    QCOMPARE(feet25, 2048);
    QCOMPARE(metric, kind == FieldKind::Ac13 ? 4096 : 0);
    QCOMPARE(refused + gillham + feet25 + metric + 1, 1 << modes::FieldWidth(kind));
}

void TestModesField::handWorkedFields_data() {
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("feet");
    QTest::addColumn<int>("q");
    QTest::newRow("ac13 38000 ft, Q=1") << FieldKind::Ac13 << 0x1838 << 38000 << 1;
    QTest::newRow("ac12 38000 ft, Q=1") << FieldKind::Ac12 << 0xC38 << 38000 << 1;
    QTest::newRow("ac13 -1000 ft, Q=1") << FieldKind::Ac13 << 0x0010 << -1000 << 1;
    QTest::newRow("ac13 50175 ft, Q=1") << FieldKind::Ac13 << 0x1FBF << 50175 << 1;
    QTest::newRow("ac13 23000 ft, Gillham") << FieldKind::Ac13 << 0x0C80 << 23000 << 0;
    QTest::newRow("ac13 -1000 ft, Gillham") << FieldKind::Ac13 << 0x0400 << -1000 << 0;
    QTest::newRow("ac12 23000 ft, Gillham") << FieldKind::Ac12 << 0x640 << 23000 << 0;
}

void TestModesField::handWorkedFields() {
    QFETCH(FieldKind, kind);
    QFETCH(int, field);
    QFETCH(int, feet);
    QFETCH(int, q);
    const auto got = decode(kind, field);
    QCOMPARE(got.feet, feet);
    QCOMPARE(got.q, q);
    QCOMPARE(int(encode(kind, feet, q)), field);
}

void TestModesField::feet25GridRoundTrips_data() {
    QTest::addColumn<FieldKind>("kind");
    QTest::newRow("ac13") << FieldKind::Ac13;
    QTest::newRow("ac12") << FieldKind::Ac12;
}

void TestModesField::feet25GridRoundTrips() {
    QFETCH(FieldKind, kind);
    for (int feet = -1000; feet <= 50175; feet += 25) {
        const int field = encode(kind, feet, 1);
        const auto answer = modesref::altitude(layoutOf(kind), field);
        const QByteArray where = QByteArray::number(feet) + " ft";
        QVERIFY2(answer.form == modesref::Form::Feet25 && answer.feet == feet, where);
        const auto got = decode(kind, field);
        QVERIFY2(got.form == AltitudeForm::Feet25 && got.feet == feet, where);
    }
}

void TestModesField::gillhamGridRoundTrips_data() {
    feet25GridRoundTrips_data();
}

void TestModesField::gillhamGridRoundTrips() {
    QFETCH(FieldKind, kind);
    for (int feet = -1000; feet <= 126700; feet += 100) {
        const int field = encode(kind, feet, 0);
        const auto answer = modesref::altitude(layoutOf(kind), field);
        const QByteArray where = QByteArray::number(feet) + " ft";
        QVERIFY2(answer.form == modesref::Form::Gillham && answer.feet == feet, where);
        QVERIFY2(answer.code == conversion::StandardCode(feet)->text(), where);
        const auto got = decode(kind, field);
        QVERIFY2(got.form == AltitudeForm::Gillham && got.feet == feet, where);
    }
}

void TestModesField::gillhamFieldsAgreeWithTheChart() {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *connection);
    int rows = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int altitude = rs.Fields("lngAltitude").toInt32();
        const std::string code = rs.Fields("txtGillham").toText();
        // The three rows above 126700 ft repeat lower codes.
        if (altitude > 126700)
            continue;
        ++rows;
        const QByteArray where = QByteArray::number(altitude) + " ft";
        for (FieldKind kind : {FieldKind::Ac13, FieldKind::Ac12}) {
            const int field = modesref::gillhamField(layoutOf(kind), code);
            const auto got = decode(kind, field);
            QVERIFY2(got.form == AltitudeForm::Gillham, where);
            QVERIFY2(got.feet == altitude, where);
            QVERIFY2(got.code.text() == code, where);
            QVERIFY2(got.code.squawk() == rs.Fields("txtSquawk").toText(), where);
            QVERIFY2(encode(kind, altitude, 0) == field, where);
        }
    }
    QCOMPARE(rows, 1278);
}

void TestModesField::defaultQ_data() {
    QTest::addColumn<int>("feet");
    QTest::addColumn<int>("q");
    QTest::newRow("on the 25-ft grid") << 38025 << 1;
    QTest::newRow("lowest") << -1000 << 1;
    QTest::newRow("top of the 25-ft form") << 50175 << 1;
    QTest::newRow("above the 25-ft form") << 50200 << 0;
    QTest::newRow("top of the Gillham form") << 126700 << 0;
    QTest::newRow("off both grids") << 38010 << 0;
}

void TestModesField::defaultQ() {
    QFETCH(int, feet);
    QFETCH(int, q);
    QCOMPARE(modes::DefaultQ(feet), q);
}

void TestModesField::encodeRefused_data() {
    QTest::addColumn<int>("feet");
    QTest::addColumn<int>("q");
    QTest::addColumn<QString>("message");
    // In range and off the step, or out of the range whatever the step.
    const QString feet25Step = "not a multiple of 25 (Q=1)";
    const QString feet25Range = "outside -1000 to 50175 ft (Q=1)";
    const QString gillhamStep = "not a multiple of 100 (Q=0)";
    const QString gillhamRange = "outside -1000 to 126700 ft (Q=0)";
    QTest::newRow("off the 25-ft step") << 38010 << 1 << "altitude 38010 ft is " + feet25Step;
    QTest::newRow("below the 25-ft form") << -1025 << 1 << "altitude -1025 ft is " + feet25Range;
    QTest::newRow("above the 25-ft form") << 50200 << 1 << "altitude 50200 ft is " + feet25Range;
    QTest::newRow("a multiple of 25 above the 25-ft form")
        << 130000 << 1 << "altitude 130000 ft is " + feet25Range;
    QTest::newRow("off the 100-ft step") << 38050 << 0 << "altitude 38050 ft is " + gillhamStep;
    QTest::newRow("below the chart") << -1100 << 0 << "altitude -1100 ft is " + gillhamRange;
    QTest::newRow("above the chart") << 126800 << 0 << "altitude 126800 ft is " + gillhamRange;
    QTest::newRow("a multiple of 100 above the chart")
        << 130000 << 0 << "altitude 130000 ft is " + gillhamRange;
}

void TestModesField::encodeRefused() {
    QFETCH(int, feet);
    QFETCH(int, q);
    QFETCH(QString, message);
    for (FieldKind kind : {FieldKind::Ac13, FieldKind::Ac12}) {
        try {
            encode(kind, feet, q);
            QFAIL("encoded");
        } catch (const modes::Error& e) {
            QCOMPARE(e.kind(), ErrorKind::AltitudeOffGrid);
            QCOMPARE(QString(e.what()), message);
        }
    }
}

void TestModesField::everyIdentityDecodesAsTheLayoutSays() {
    for (int value = 0; value < 8192; ++value)
        QCOMPARE(modes::DecodeId13(static_cast<std::uint16_t>(value)), modesref::identity(value));
}

void TestModesField::everySquawkEncodesAndDecodesBack() {
    for (int value = 0; value < 4096; ++value) {
        const std::string squawk = QString::number(value, 8).rightJustified(4, '0').toStdString();
        const int field = modes::EncodeId13(squawk);
        QCOMPARE(modesref::identity(field), squawk);
        QCOMPARE(modesref::pulses(modesref::kId13, field)["X"], 0);
    }
}

void TestModesField::encodeIdentityRefused_data() {
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<QString>("message");
    QTest::newRow("an 8") << "7800"
                          << "squawk '7800' is not four octal digits";
    QTest::newRow("three digits") << "770"
                                  << "squawk '770' is not four octal digits";
    QTest::newRow("a letter") << "12a4"
                              << "squawk '12a4' is not four octal digits";
}

void TestModesField::encodeIdentityRefused() {
    QFETCH(QString, squawk);
    QFETCH(QString, message);
    try {
        modes::EncodeId13(squawk.toStdString());
        QFAIL("encoded");
    } catch (const modes::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::SquawkNotOctal);
        QCOMPARE(QString(e.what()), message);
    }
}

void TestModesField::parseField_data() {
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("hex");
    QTest::newRow("ac13 digits") << FieldKind::Ac13 << "1100000111000" << 0x1838 << "1100000111000"
                                 << "0x1838";
    QTest::newRow("ac13 hex") << FieldKind::Ac13 << "0x1838" << 0x1838 << "1100000111000"
                              << "0x1838";
    QTest::newRow("ac13 hex, leading zeros")
        << FieldKind::Ac13 << "0x00001838" << 0x1838 << "1100000111000"
        << "0x1838";
    QTest::newRow("ac13 hex, lower case, blanks")
        << FieldKind::Ac13 << " 0xc80 " << 0x0C80 << "0110010000000"
        << "0x0C80";
    QTest::newRow("ac12 digits") << FieldKind::Ac12 << "110000111000" << 0xC38 << "110000111000"
                                 << "0x0C38";
    QTest::newRow("id13 hex") << FieldKind::Id13 << "0X1FFF" << 0x1FFF << "1111111111111"
                              << "0x1FFF";
}

void TestModesField::parseField() {
    QFETCH(FieldKind, kind);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, bits);
    QFETCH(QString, hex);
    const auto field = modes::ParseField(kind, text.toStdString());
    QCOMPARE(int(field), value);
    QCOMPARE(QString::fromStdString(modes::FieldBits(kind, field)), bits);
    QCOMPARE(QString::fromStdString(modes::FieldHex(field)), hex);
}

void TestModesField::parseFieldRefused_data() {
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ErrorKind>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("ac13 of 12 digits")
        << FieldKind::Ac13 << "110000111000" << ErrorKind::FieldWrongLength
        << "ac13 field 110000111000 has 12 digits; it has 13";
    QTest::newRow("ac12 of 13 digits")
        << FieldKind::Ac12 << "1100000111000" << ErrorKind::FieldWrongLength
        << "ac12 field 1100000111000 has 13 digits; it has 12";
    QTest::newRow("a 2 among the digits")
        << FieldKind::Ac13 << "1100000121000" << ErrorKind::FieldNotBinary
        << "ac13 field '1100000121000' is neither 13 0/1 digits nor hex after 0x";
    QTest::newRow("empty") << FieldKind::Id13 << "" << ErrorKind::FieldNotBinary
                           << "id13 field '' is neither 13 0/1 digits nor hex after 0x";
    QTest::newRow("not hex after 0x") << FieldKind::Ac13 << "0x18G8" << ErrorKind::FieldNotHex
                                      << "ac13 field '0x18G8' is not hex after 0x";
    QTest::newRow("ac13 over 13 bits") << FieldKind::Ac13 << "0x2000" << ErrorKind::FieldTooWide
                                       << "ac13 field 0x2000 is wider than 13 bits";
    QTest::newRow("ac13 over 16 bits, low bits zero")
        << FieldKind::Ac13 << "0x10000" << ErrorKind::FieldTooWide
        << "ac13 field 0x10000 is wider than 13 bits";
    QTest::newRow("ac12 over 12 bits") << FieldKind::Ac12 << "0x1000" << ErrorKind::FieldTooWide
                                       << "ac12 field 0x1000 is wider than 12 bits";
}

void TestModesField::parseFieldRefused() {
    QFETCH(FieldKind, kind);
    QFETCH(QString, text);
    QFETCH(ErrorKind, error);
    QFETCH(QString, message);
    try {
        modes::ParseField(kind, text.toStdString());
        QFAIL("parsed");
    } catch (const modes::Error& e) {
        QCOMPARE(e.kind(), error);
        QCOMPARE(QString(e.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestModesField)
#include "tst_modesfield.moc"
