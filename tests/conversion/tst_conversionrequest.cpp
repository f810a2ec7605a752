// The conversion request through its narrow view, on a real chart: each
// mode's lookup, messages, focus and selection, the quiet failures, and full
// sweeps against the standard Gillham code.

#include "chartfixture.h"
#include "conversionrequest.h"
#include "gillhamreference.h"
#include "resultmessages.h"
#include "textview.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>

using conversion::Box;
using conversion::ResultCode;

Q_DECLARE_METATYPE(conversion::ResultCode)

namespace {

const std::map<Box, QString> kBoxNames = {{Box::Altitude, "Altitude"},
                                          {Box::Squawk, "Squawk"},
                                          {Box::A1, "A1"},
                                          {Box::A2, "A2"},
                                          {Box::A4, "A4"},
                                          {Box::B1, "B1"},
                                          {Box::B2, "B2"},
                                          {Box::B4, "B4"},
                                          {Box::C1, "C1"},
                                          {Box::C2, "C2"},
                                          {Box::C4, "C4"},
                                          {Box::D1, "D1"},
                                          {Box::D2, "D2"},
                                          {Box::D4, "D4"}};

// Boxes as plain texts; focus, selection and messages as a log of events.
class RecordingView : public conversion::TextView {
public:
    RecordingView() {
        for (const auto& [box, name] : kBoxNames)
            texts[box] = box == Box::Altitude || box == Box::Squawk ? "" : "0";
    }
    void setFocus(Box box) override { events << "focus " + kBoxNames.at(box); }
    void selectAll(Box box) override { events << "select " + kBoxNames.at(box); }
    void tell(const conversion::RequestResult& result) override {
        const auto message = conversion::WindowMessageFor(result);
        if (!message) {
            events << "told a quiet result";
            return;
        }
        events << QString("message %1 [%2] %3")
                      .arg(message->flags)
                      .arg(QString::fromStdString(message->title),
                           QString::fromStdString(message->prompt));
    }

    // The code string D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4 of the bit boxes.
    QString bits() const {
        QString s;
        for (const auto& bit : conversion::kCodeBits)
            s += QString::fromStdString(texts.at(bit.box));
        return s;
    }
    void setBits(const std::string& bits) {
        for (std::size_t i = 0; i < conversion::kCodeBits.size(); ++i)
            texts[conversion::kCodeBits[i].box] = std::string(1, bits[i]);
    }

    QStringList events;
};

QString altitudeMessage(const QString& shown) {
    return "message 64 [Error!] There is no Gillham Grey Code representing " + shown + " feet";
}
const QString kOctalMessage = "message 65 [Error Invalid Squawk] The squawk codes represent Octal "
                              "Numbers and cannot exceed the value of 7";
const QString kLengthMessage =
    "message 64 [Error value is too great!] The squawk code can only consist of 4 digits";
QString squawkMessage(const QString& squawk) {
    return "message 64 [Error Not Found] The selected squawk code " + squawk +
           " does not exist in the Gillham Gray Code scale, please try again.";
}
const QString kCodeMessage =
    "message 64 [Error!] The Code selection does not correspond to a known Gillham Gray Code Value";

QString squawkOf(const std::string& bits) {
    auto digit = [&](int four, int two, int one) {
        return QString::number((bits[four] - '0') * 4 + (bits[two] - '0') * 2 +
                               (one < 0 ? 0 : bits[one] - '0'));
    };
    // Indexes into D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4.
    return digit(4, 3, 2) + digit(7, 6, 5) + digit(10, 9, 8) + digit(1, 0, -1);
}

} // namespace

class TestConversionRequest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void altitudeLookups_data();
    void altitudeLookups();
    void squawkLookups_data();
    void squawkLookups();
    void codeLookups_data();
    void codeLookups();
    void failedLookupKeepsPreviousResult();
    void quietFailures_data();
    void quietFailures();
    void noModeRunsNoLookup();
    void everyAltitudeGivesItsStandardCode();
    void everyCodeGivesItsStandardAltitude();
    void everySquawkGivesItsStandardAltitude();

private:
    conversion::RequestResult run(std::uint8_t mode) {
        auto result = conversion::RunConversionRequest(window_, mode, view_);
        if (window_.rsChart)
            qFatal("the request kept its recordset");
        return result;
    }

    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    store::ChartWindowState window_;
    RecordingView view_;
};

void TestConversionRequest::initTestCase() {
    appDir_ = fixture::makeChart(dir_);
    window_.cnChart = store::OpenChartConnection(appDir_);
}

void TestConversionRequest::init() {
    view_ = RecordingView();
}

void TestConversionRequest::altitudeLookups_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown"); // the altitude box afterwards
    QTest::addColumn<QString>("bits");  // "" when no row was written
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<QStringList>("events");

    const QStringList back = {"focus Altitude"};
    QTest::newRow("23049") << "23049"
                           << "23000"
                           << "00101000010"
                           << "5020" << back;
    QTest::newRow("150") << "150"
                         << "200" << reference::encode(200)->bits.c_str() << "" << back;
    QTest::newRow("149") << "149"
                         << "100" << reference::encode(100)->bits.c_str() << "" << back;
    QTest::newRow("-150") << "-150"
                          << "-200" << reference::encode(-200)->bits.c_str() << "" << back;
    QTest::newRow("-149") << "-149"
                          << "-100" << reference::encode(-100)->bits.c_str() << "" << back;
    QTest::newRow("75") << "75"
                        << "100" << reference::encode(100)->bits.c_str() << "" << back;
    QTest::newRow("49") << "49"
                        << "0"
                        << "00000011010"
                        << "0620" << back;
    QTest::newRow("0") << "0"
                       << "0"
                       << "00000011010"
                       << "0620" << back;
    QTest::newRow("-49") << "-49"
                         << "0"
                         << "00000011010"
                         << "0620" << back;
    QTest::newRow("-50") << "-50"
                         << "-100" << reference::encode(-100)->bits.c_str() << "" << back;
    QTest::newRow("-99") << "-99"
                         << "-100" << reference::encode(-100)->bits.c_str() << "" << back;
    QTest::newRow("1200") << "1200"
                          << "1200" << reference::encode(1200)->bits.c_str() << "" << back;
    QTest::newRow("+1200") << "+1200"
                           << "+1200" << reference::encode(1200)->bits.c_str() << "" << back;
    QTest::newRow("01200") << "01200"
                           << "01200" << reference::encode(1200)->bits.c_str() << "" << back;
    QTest::newRow("-1000") << "-1000"
                           << "-1000"
                           << "00000000010"
                           << "0020" << back;
    QTest::newRow("126700") << "126700"
                            << "126700"
                            << "10000000001"
                            << "0042" << back;
    QTest::newRow("1234.5 by value")
        << "1234.5"
        << "1200" << reference::encode(1200)->bits.c_str() << "" << back;
    QTest::newRow("trailing blank by value") << "23049 "
                                             << "23000"
                                             << "00101000010"
                                             << "5020" << back;
    // Not found: the message names the box's text; an entry kept as typed is selected.
    QTest::newRow("127050") << "127050"
                            << "127100"
                            << ""
                            << "" << QStringList{altitudeMessage("127100"), "focus Altitude"};
    QTest::newRow("127049 above the code")
        << "127049"
        << "127000"
        << ""
        << "" << QStringList{altitudeMessage("127000"), "focus Altitude"};
    QTest::newRow("126800 above the code")
        << "126800"
        << "126800"
        << ""
        << "" << QStringList{altitudeMessage("126800"), "select Altitude", "focus Altitude"};
    QTest::newRow("-1050") << "-1050"
                           << "-1100"
                           << ""
                           << "" << QStringList{altitudeMessage("-1100"), "focus Altitude"};
    QTest::newRow("-1100 as typed")
        << "-1100"
        << "-1100"
        << ""
        << "" << QStringList{altitudeMessage("-1100"), "select Altitude", "focus Altitude"};
    QTest::newRow("largest 32-bit value")
        << "2147483647"
        << "2147483600"
        << ""
        << "" << QStringList{altitudeMessage("2147483600"), "focus Altitude"};
}

void TestConversionRequest::altitudeLookups() {
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, bits);
    QFETCH(QString, squawk);
    QFETCH(QStringList, events);
    view_.texts[Box::Altitude] = entry.toStdString();
    const auto result = run(conversion::kModeAltitudeToCode);
    QCOMPARE(QString::fromStdString(view_.texts[Box::Altitude]), shown);
    QCOMPARE(view_.events, events);
    if (bits.isEmpty()) {
        QCOMPARE(result.code, ResultCode::NotFound);
        QCOMPARE(view_.bits(), QString("00000000000"));
        QCOMPARE(view_.texts[Box::Squawk], std::string());
    } else {
        QCOMPARE(result.code, ResultCode::Found);
        QCOMPARE(view_.bits(), bits);
        QCOMPARE(QString::fromStdString(view_.texts[Box::Squawk]),
                 squawk.isEmpty() ? squawkOf(bits.toStdString()) : squawk);
        QCOMPARE(view_.texts[Box::D1], std::string("0"));
    }
}

void TestConversionRequest::squawkLookups_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("altitude"); // "" when nothing was written
    QTest::addColumn<QString>("bits");
    QTest::addColumn<ResultCode>("outcome");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("0620") << "0620"
                          << "0"
                          << "00000011010" << ResultCode::Found << QStringList{};
    QTest::newRow("5020") << "5020"
                          << "23000"
                          << "00101000010" << ResultCode::Found << QStringList{};
    QTest::newRow("0042 is 126700") << "0042"
                                    << "126700"
                                    << "10000000001" << ResultCode::Found << QStringList{};
    QTest::newRow("0062 is 126600") << "0062"
                                    << "126600"
                                    << "10000000011" << ResultCode::Found << QStringList{};
    QTest::newRow("0022 is 126500") << "0022"
                                    << "126500"
                                    << "10000000010" << ResultCode::Found << QStringList{};
    QTest::newRow("7777 odd D digit")
        << "7777"
        << ""
        << "" << ResultCode::NotFound << QStringList{squawkMessage("7777")};
    QTest::newRow("1238") << "1238"
                          << ""
                          << "" << ResultCode::NotOctal << QStringList{kOctalMessage};
    QTest::newRow("8") << "8"
                       << ""
                       << "" << ResultCode::NotOctal << QStringList{kOctalMessage};
    QTest::newRow("long with a nine") << "12934"
                                      << ""
                                      << "" << ResultCode::NotOctal << QStringList{kOctalMessage};
    QTest::newRow("12345") << "12345"
                           << ""
                           << "" << ResultCode::TooLong
                           << QStringList{kLengthMessage, "select Squawk"};
    QTest::newRow("00428") << "00428"
                           << ""
                           << "" << ResultCode::TooLong
                           << QStringList{kLengthMessage, "select Squawk"};
}

void TestConversionRequest::squawkLookups() {
    QFETCH(QString, entry);
    QFETCH(QString, altitude);
    QFETCH(QString, bits);
    QFETCH(ResultCode, outcome);
    QFETCH(QStringList, events);
    view_.texts[Box::Squawk] = entry.toStdString();
    QCOMPARE(run(conversion::kModeSquawkToAltitude).code, outcome);
    QCOMPARE(view_.events, events);
    QCOMPARE(QString::fromStdString(view_.texts[Box::Squawk]), entry);
    QCOMPARE(QString::fromStdString(view_.texts[Box::Altitude]), altitude);
    QCOMPARE(view_.bits(), bits.isEmpty() ? QString("00000000000") : bits);
}

void TestConversionRequest::codeLookups_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("0 ft") << "00000011010"
                          << "0"
                          << "0620" << QStringList{"focus D4"};
    QTest::newRow("23000 ft") << "00101000010"
                              << "23000"
                              << "5020" << QStringList{"focus D4"};
    QTest::newRow("top of the code") << "10000000001"
                                     << "126700"
                                     << "0042" << QStringList{"focus D4"};
    QTest::newRow("126600 ft") << "10000000011"
                               << "126600"
                               << "0062" << QStringList{"focus D4"};
    QTest::newRow("all zero") << "00000000000"
                              << ""
                              << "" << QStringList{kCodeMessage, "focus D4", "focus D4"};
    QTest::newRow("C pulses all clear") << "00101000000"
                                        << ""
                                        << "" << QStringList{kCodeMessage, "focus D4", "focus D4"};
    QTest::newRow("impossible C state") << "00000000111"
                                        << ""
                                        << "" << QStringList{kCodeMessage, "focus D4", "focus D4"};
}

void TestConversionRequest::codeLookups() {
    QFETCH(QString, bits);
    QFETCH(QString, altitude);
    QFETCH(QString, squawk);
    QFETCH(QStringList, events);
    view_.setBits(bits.toStdString());
    run(conversion::kModeCodeToAltitude);
    QCOMPARE(view_.events, events);
    QCOMPARE(QString::fromStdString(view_.texts[Box::Altitude]), altitude);
    QCOMPARE(QString::fromStdString(view_.texts[Box::Squawk]), squawk);
    QCOMPARE(view_.bits(), bits);
}

void TestConversionRequest::failedLookupKeepsPreviousResult() {
    view_.texts[Box::Altitude] = "23000";
    QCOMPARE(run(conversion::kModeAltitudeToCode).code, ResultCode::Found);
    view_.texts[Box::Altitude] = "200000";
    QCOMPARE(run(conversion::kModeAltitudeToCode).code, ResultCode::NotFound);
    QCOMPARE(view_.bits(), QString("00101000010"));
    QCOMPARE(view_.texts[Box::Squawk], std::string("5020"));
    view_.texts[Box::Altitude] = "abc";
    QCOMPARE(run(conversion::kModeAltitudeToCode).code, ResultCode::NotANumber);
    QCOMPARE(view_.texts[Box::Squawk], std::string("5020"));
}

void TestConversionRequest::quietFailures_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty altitude") << 1 << ""
                                    << "not a number of feet";
    QTest::newRow("letters") << 1 << "abc"
                             << "not a number of feet";
    QTest::newRow("beyond 32 bits") << 1 << "99999999999"
                                    << "not a number of feet";
    QTest::newRow("squawk 7") << 2 << "7"
                              << "squawk must be four octal digits";
    QTest::newRow("squawk 123") << 2 << "123"
                                << "squawk must be four octal digits";
    QTest::newRow("squawk 12a4") << 2 << "12a4"
                                 << "squawk must be four octal digits";
    QTest::newRow("empty squawk") << 2 << ""
                                  << "squawk must be four octal digits";
}

void TestConversionRequest::quietFailures() {
    QFETCH(int, mode);
    QFETCH(QString, entry);
    QFETCH(QString, reason);
    const Box input = mode == 1 ? Box::Altitude : Box::Squawk;
    view_.texts[input] = entry.toStdString();
    const RecordingView before = view_;
    const auto result = run(static_cast<std::uint8_t>(mode));
    QCOMPARE(result.code, ResultCode::NotANumber);
    QCOMPARE(QString::fromStdString(conversion::ToolTextFor(result)), reason);
    QCOMPARE(view_.texts, before.texts);
    QCOMPARE(view_.events, QStringList());
}

void TestConversionRequest::noModeRunsNoLookup() {
    view_.texts[Box::Altitude] = "23000";
    QCOMPARE(run(conversion::kModeNone).code, ResultCode::NoLookup);
    QCOMPARE(view_.events, QStringList());
    QCOMPARE(view_.texts[Box::Squawk], std::string());
}

void TestConversionRequest::everyAltitudeGivesItsStandardCode() {
    for (int altitude = -1000; altitude <= 126700; altitude += 100) {
        view_.texts[Box::Altitude] = std::to_string(altitude);
        view_.events.clear();
        const auto result = run(conversion::kModeAltitudeToCode);
        const auto standard = reference::encode(altitude);
        const QByteArray where = QByteArray::number(altitude) + " ft";
        QVERIFY2(result.code == ResultCode::Found, where);
        QVERIFY2(view_.bits().toStdString() == standard->bits, where);
        QVERIFY2(view_.texts[Box::Squawk] == standard->squawk, where);
    }
}

void TestConversionRequest::everyCodeGivesItsStandardAltitude() {
    int found = 0;
    for (int code = 0; code < 2048; ++code) {
        std::string bits;
        for (int i = 10; i >= 0; --i)
            bits += (code >> i) & 1 ? '1' : '0';
        view_ = RecordingView();
        view_.setBits(bits);
        const auto result = run(conversion::kModeCodeToAltitude);
        const auto standard = reference::decode(bits);
        const QByteArray where = QByteArray::fromStdString(bits);
        if (standard && *standard >= -1000) {
            ++found;
            QVERIFY2(result.code == ResultCode::Found, where);
            QVERIFY2(view_.texts[Box::Altitude] == std::to_string(*standard), where);
            QVERIFY2(view_.texts[Box::Squawk] == reference::encode(*standard)->squawk, where);
        } else {
            QVERIFY2(result.code == ResultCode::NotFound, where);
            QVERIFY2(view_.events.first() == kCodeMessage, where);
        }
    }
    QCOMPARE(found, 1278);
}

void TestConversionRequest::everySquawkGivesItsStandardAltitude() {
    int found = 0;
    for (int value = 0; value < 4096; ++value) {
        const QString squawk = QString::number(value, 8).rightJustified(4, '0');
        view_ = RecordingView();
        view_.texts[Box::Squawk] = squawk.toStdString();
        const auto result = run(conversion::kModeSquawkToAltitude);
        const auto bits = reference::squawkToBits(squawk.toStdString());
        const auto standard = bits ? reference::decode(*bits) : std::nullopt;
        const QByteArray where = squawk.toLatin1();
        if (standard && *standard >= -1000) {
            ++found;
            QVERIFY2(result.code == ResultCode::Found, where);
            QVERIFY2(view_.texts[Box::Altitude] == std::to_string(*standard), where);
            QVERIFY2(view_.bits().toStdString() == *bits, where);
        } else {
            QVERIFY2(result.code == ResultCode::NotFound, where);
            QVERIFY2(view_.events == QStringList{squawkMessage(squawk)}, where);
        }
    }
    QCOMPARE(found, 1278);
}

QTEST_GUILESS_MAIN(TestConversionRequest)
#include "tst_conversionrequest.moc"
