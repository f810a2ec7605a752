// The conversion request on a real chart: each mode's lookup, the result's
// words and the boxes it names, the quiet failures, and full sweeps against
// the standard Gillham code. The chart comes from the generator's counters,
// the expectations from the code's Gray definition: two separate algorithms.

#include "chartfixture.h"
#include "conversion/conversionrequest.h"
#include "conversion/gillhamcode.h"
#include "conversion/resultmessages.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>

using conversion::ResultCode;

Q_DECLARE_METATYPE(conversion::ResultCode)

namespace {

// The window's message for a result as one line, or nothing.
QStringList told(const conversion::RequestResult& result) {
    const auto message = conversion::WindowMessageFor(result);
    if (!message)
        return {};
    return {
        QString("message %1 [%2] %3")
            .arg(message->flags)
            .arg(QString::fromStdString(message->title), QString::fromStdString(message->prompt))};
}

QString codeOf(int altitude) {
    return QString::fromStdString(conversion::StandardCode(altitude)->text());
}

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
    void altitudeLookups_data();
    void altitudeLookups();
    void squawkLookups_data();
    void squawkLookups();
    void codeLookups_data();
    void codeLookups();
    void unreadableChartIsQuiet();
    void quietFailures_data();
    void quietFailures();
    void noModeRunsNoLookup();
    void everyAltitudeGivesItsStandardCode();
    void everyCodeGivesItsStandardAltitude();
    void everySquawkGivesItsStandardAltitude();

private:
    conversion::RequestResult run(std::uint8_t mode, const std::string& entry) {
        return conversion::RunConversionRequest(cnChart_.get(), mode, entry);
    }
    // A batch's FindRow shows the row of the request, or none when it has none.
    void findsTheSameRow(std::uint8_t mode, const QString& entry,
                         const conversion::RequestResult& result) {
        const conversion::Chart::Row* row = conversion::FindRow(chart_, mode, entry.toStdString());
        QCOMPARE(row != nullptr, result.row.has_value());
        if (row)
            QCOMPARE(*row, *result.row);
    }
    // The sweeps look up in the chart read once, as a batch does.
    conversion::RequestResult convert(std::uint8_t mode, const std::string& entry) {
        return conversion::Convert(chart_, mode, entry);
    }

    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    std::unique_ptr<store::Connection> cnChart_;
    conversion::Chart chart_;
};

void TestConversionRequest::initTestCase() {
    appDir_ = fixture::makeChart(dir_);
    cnChart_ = store::OpenChartConnection(appDir_);
    chart_ = conversion::Chart::Read(*cnChart_);
}

void TestConversionRequest::altitudeLookups_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown"); // the altitude box afterwards
    QTest::addColumn<QString>("bits");  // "" when no row was written
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<QStringList>("events");

    const QStringList back = {};
    QTest::newRow("23049") << "23049"
                           << "23000"
                           << "00101000010"
                           << "5020" << back;
    QTest::newRow("150") << "150"
                         << "200" << codeOf(200) << "" << back;
    QTest::newRow("149") << "149"
                         << "100" << codeOf(100) << "" << back;
    QTest::newRow("-150") << "-150"
                          << "-200" << codeOf(-200) << "" << back;
    QTest::newRow("-149") << "-149"
                          << "-100" << codeOf(-100) << "" << back;
    QTest::newRow("75") << "75"
                        << "100" << codeOf(100) << "" << back;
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
                         << "-100" << codeOf(-100) << "" << back;
    QTest::newRow("-99") << "-99"
                         << "-100" << codeOf(-100) << "" << back;
    QTest::newRow("1200") << "1200"
                          << "1200" << codeOf(1200) << "" << back;
    QTest::newRow("+1200") << "+1200"
                           << "+1200" << codeOf(1200) << "" << back;
    QTest::newRow("01200") << "01200"
                           << "01200" << codeOf(1200) << "" << back;
    QTest::newRow("-1000") << "-1000"
                           << "-1000"
                           << "00000000010"
                           << "0020" << back;
    QTest::newRow("126700") << "126700"
                            << "126700"
                            << "10000000001"
                            << "0042" << back;
    QTest::newRow("1234.5 by value") << "1234.5"
                                     << "1200" << codeOf(1200) << "" << back;
    QTest::newRow("trailing blank by value") << "23049 "
                                             << "23000"
                                             << "00101000010"
                                             << "5020" << back;
    // Not found: the message names the box's text; an entry kept as typed is selected.
    QTest::newRow("127050") << "127050"
                            << "127100"
                            << ""
                            << "" << QStringList{altitudeMessage("127100")};
    QTest::newRow("127049 above the code") << "127049"
                                           << "127000"
                                           << ""
                                           << "" << QStringList{altitudeMessage("127000")};
    QTest::newRow("126800 above the code")
        << "126800"
        << "126800"
        << ""
        << "" << QStringList{altitudeMessage("126800"), "select Altitude"};
    QTest::newRow("-1050") << "-1050"
                           << "-1100"
                           << ""
                           << "" << QStringList{altitudeMessage("-1100")};
    QTest::newRow("-1100 as typed")
        << "-1100"
        << "-1100"
        << ""
        << "" << QStringList{altitudeMessage("-1100"), "select Altitude"};
    QTest::newRow("largest 32-bit value") << "2147483647"
                                          << "2147483600"
                                          << ""
                                          << "" << QStringList{altitudeMessage("2147483600")};
}

void TestConversionRequest::altitudeLookups() {
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, bits);
    QFETCH(QString, squawk);
    QFETCH(QStringList, events);
    const auto result = run(conversion::kModeAltitudeToCode, entry.toStdString());
    findsTheSameRow(conversion::kModeAltitudeToCode, entry, result);
    QCOMPARE(QString::fromStdString(result.altitudeBox.value_or(entry.toStdString())), shown);
    QStringList happened = told(result);
    if (result.selectEntry)
        happened << "select Altitude";
    QCOMPARE(happened, events);
    if (bits.isEmpty()) {
        QCOMPARE(result.code, ResultCode::NotFound);
        QVERIFY(!result.row);
    } else {
        QCOMPARE(result.code, ResultCode::Found);
        QCOMPARE(QString::fromStdString(result.row->code.text()), bits);
        QCOMPARE(QString::fromStdString(result.row->squawk),
                 squawk.isEmpty() ? squawkOf(bits.toStdString()) : squawk);
        QCOMPARE(QString::number(result.row->altitude), QString::number(shown.toInt()));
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
                           << "" << ResultCode::TooLong << QStringList{kLengthMessage};
    QTest::newRow("00428") << "00428"
                           << ""
                           << "" << ResultCode::TooLong << QStringList{kLengthMessage};
}

void TestConversionRequest::squawkLookups() {
    QFETCH(QString, entry);
    QFETCH(QString, altitude);
    QFETCH(QString, bits);
    QFETCH(ResultCode, outcome);
    QFETCH(QStringList, events);
    const auto result = run(conversion::kModeSquawkToAltitude, entry.toStdString());
    findsTheSameRow(conversion::kModeSquawkToAltitude, entry, result);
    QCOMPARE(result.code, outcome);
    QCOMPARE(told(result), events);
    QVERIFY(!result.altitudeBox);
    if (altitude.isEmpty()) {
        QVERIFY(!result.row);
        return;
    }
    QCOMPARE(QString::number(result.row->altitude), altitude);
    QCOMPARE(QString::fromStdString(result.row->code.text()), bits);
    QCOMPARE(QString::fromStdString(result.row->squawk), entry);
}

void TestConversionRequest::codeLookups_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("0 ft") << "00000011010"
                          << "0"
                          << "0620" << QStringList{};
    QTest::newRow("23000 ft") << "00101000010"
                              << "23000"
                              << "5020" << QStringList{};
    QTest::newRow("top of the code") << "10000000001"
                                     << "126700"
                                     << "0042" << QStringList{};
    QTest::newRow("126600 ft") << "10000000011"
                               << "126600"
                               << "0062" << QStringList{};
    QTest::newRow("all zero") << "00000000000"
                              << ""
                              << "" << QStringList{kCodeMessage};
    QTest::newRow("C pulses all clear") << "00101000000"
                                        << ""
                                        << "" << QStringList{kCodeMessage};
    QTest::newRow("impossible C state") << "00000000111"
                                        << ""
                                        << "" << QStringList{kCodeMessage};
}

void TestConversionRequest::codeLookups() {
    QFETCH(QString, bits);
    QFETCH(QString, altitude);
    QFETCH(QString, squawk);
    QFETCH(QStringList, events);
    const auto result = run(conversion::kModeCodeToAltitude, bits.toStdString());
    findsTheSameRow(conversion::kModeCodeToAltitude, bits, result);
    QCOMPARE(told(result), events);
    if (altitude.isEmpty()) {
        QCOMPARE(result.code, ResultCode::NotFound);
        QVERIFY(!result.row);
        return;
    }
    QCOMPARE(result.code, ResultCode::Found);
    QCOMPARE(QString::number(result.row->altitude), altitude);
    QCOMPARE(QString::fromStdString(result.row->squawk), squawk);
    QCOMPARE(QString::fromStdString(result.row->code.text()), bits);
}

// A request that cannot open its chart is quiet, whatever the entry.
void TestConversionRequest::unreadableChartIsQuiet() {
    for (const std::uint8_t mode :
         {conversion::kModeAltitudeToCode, conversion::kModeSquawkToAltitude,
          conversion::kModeCodeToAltitude}) {
        const auto result = conversion::RunConversionRequest(nullptr, mode, "23000");
        QCOMPARE(result.code, ResultCode::ChartUnreadable);
        QCOMPARE(told(result), QStringList());
        QVERIFY(!result.row && !result.altitudeBox);
    }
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
    const auto result = run(static_cast<std::uint8_t>(mode), entry.toStdString());
    findsTheSameRow(static_cast<std::uint8_t>(mode), entry, result);
    QCOMPARE(result.code, ResultCode::NotANumber);
    QCOMPARE(QString::fromStdString(conversion::ToolTextFor(result)), reason);
    QCOMPARE(told(result), QStringList());
    QVERIFY(!result.row && !result.altitudeBox);
}

void TestConversionRequest::noModeRunsNoLookup() {
    const auto result = run(conversion::kModeNone, "23000");
    QCOMPARE(result.code, ResultCode::NoLookup);
    QCOMPARE(told(result), QStringList());
    QVERIFY(!result.row);
}

void TestConversionRequest::everyAltitudeGivesItsStandardCode() {
    for (int altitude = -1000; altitude <= 126700; altitude += 100) {
        const auto result = convert(conversion::kModeAltitudeToCode, std::to_string(altitude));
        const auto standard = conversion::StandardCode(altitude);
        const QByteArray where = QByteArray::number(altitude) + " ft";
        QVERIFY2(result.code == ResultCode::Found, where);
        QVERIFY2(result.row->code == *standard, where);
        QVERIFY2(QString::fromStdString(result.row->squawk) == squawkOf(standard->text()), where);
    }
}

void TestConversionRequest::everyCodeGivesItsStandardAltitude() {
    int found = 0;
    for (int code = 0; code < 2048; ++code) {
        std::string bits;
        for (int i = 10; i >= 0; --i)
            bits += (code >> i) & 1 ? '1' : '0';
        const auto result = convert(conversion::kModeCodeToAltitude, bits);
        const auto standard = conversion::StandardAltitude(*conversion::GillhamCode::Parse(bits));
        const QByteArray where = QByteArray::fromStdString(bits);
        if (standard && *standard >= -1000) {
            ++found;
            QVERIFY2(result.code == ResultCode::Found, where);
            QVERIFY2(result.row->altitude == *standard, where);
            QVERIFY2(QString::fromStdString(result.row->squawk) == squawkOf(bits), where);
        } else {
            QVERIFY2(result.code == ResultCode::NotFound, where);
            QVERIFY2(told(result) == QStringList{kCodeMessage}, where);
        }
    }
    QCOMPARE(found, 1278);
}

void TestConversionRequest::everySquawkGivesItsStandardAltitude() {
    // The squawk of each chart altitude, spelled by hand from its code.
    std::map<QString, int> altitudeOf;
    for (int altitude = -1000; altitude <= 126700; altitude += 100)
        altitudeOf[squawkOf(conversion::StandardCode(altitude)->text())] = altitude;
    int found = 0;
    for (int value = 0; value < 4096; ++value) {
        const QString squawk = QString::number(value, 8).rightJustified(4, '0');
        const auto result = convert(conversion::kModeSquawkToAltitude, squawk.toStdString());
        const QByteArray where = squawk.toLatin1();
        const auto standard = altitudeOf.find(squawk);
        if (standard != altitudeOf.end()) {
            ++found;
            QVERIFY2(result.code == ResultCode::Found, where);
            QVERIFY2(result.row->altitude == standard->second, where);
        } else {
            QVERIFY2(result.code == ResultCode::NotFound, where);
            QVERIFY2(told(result) == QStringList{squawkMessage(squawk)}, where);
        }
    }
    QCOMPARE(found, 1278);
}

QTEST_GUILESS_MAIN(TestConversionRequest)
#include "tst_conversionrequest.moc"
