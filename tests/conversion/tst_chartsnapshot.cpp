// The chart snapshot of the batch commands against the conversion request
// itself: every altitude entry form, every squawk, every code and a set of
// bad entries give the same result, the same words and the same boxes, on a
// fresh chart, on one after a second generator run and on one whose rows
// were edited to disagree with the standard code.

#include "chartfixture.h"
#include "chartsnapshot.h"
#include "conversionrequest.h"
#include "modGillhamGrayCode.h"
#include "resultmessages.h"
#include "textview.h"

#include <QTemporaryDir>
#include <QtTest>

using conversion::Box;
using conversion::ChartSnapshot;

namespace {

std::vector<std::string> altitudeEntries() {
    std::vector<std::string> entries = {"",           "abc",         "1e3",         "-",
                                        "+",          " ",           "99999999999", "-2147483648",
                                        "2147483647", "-2147483649", "23000 ft",    "0x10",
                                        "23,000",     "--100",       ".",           "-0",
                                        "+0",         "0.5",         "-0.5",        "-.5"};
    for (int feet = -1500; feet <= 127200; feet += 100) {
        const std::string n = std::to_string(feet);
        for (const std::string& form :
             {n, "+" + n, " " + n, n + " ", "\t" + n, "00" + n, n + ".0", n + ".5", n + ".49"})
            entries.push_back(form);
        for (int offset : {-51, -50, -49, 49, 50, 51})
            entries.push_back(std::to_string(feet + offset));
    }
    return entries;
}

std::vector<std::string> squawkEntries() {
    std::vector<std::string> entries = {"",      "7",     "123",  "12a4", "8000", "0009", "12345",
                                        "00428", "77777", " 123", "123 ", "-123", "+123", "5020x"};
    for (int s = 0; s < 4096; ++s) {
        std::array<char, 8> text{};
        std::snprintf(text.data(), text.size(), "%04o", s);
        entries.emplace_back(text.data());
    }
    return entries;
}

std::vector<std::string> codeEntries() {
    std::vector<std::string> entries;
    for (int c = 0; c < 2048; ++c) {
        std::string bits;
        for (int b = 10; b >= 0; --b)
            bits += (c >> b) & 1 ? '1' : '0';
        entries.push_back(bits);
    }
    return entries;
}

} // namespace

class TestChartSnapshot : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheRequest_data();
    void sameAsTheRequest();
};

void TestChartSnapshot::sameAsTheRequest_data() {
    QTest::addColumn<QString>("chart");
    QTest::newRow("fresh chart") << "fresh";
    QTest::newRow("after a second generator run") << "twice";
    QTest::newRow("rows edited to disagree") << "edited";
}

void TestChartSnapshot::sameAsTheRequest() {
    QFETCH(QString, chart);
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    if (chart == "twice")
        store::GenerateChart(appDir);
    if (chart == "edited") {
        store::GenerateChart(appDir);
        // A second 23000 ft row with another code, a squawk moved onto
        // another altitude, rows off the 100-ft grid and below the chart, a
        // squawk that is no squawk, and a bit field that is not 0 or 1.
        fixture::execute(appDir,
                         "UPDATE tblGillhamChart SET txtGillham = '00101000110', bytC1 = 1 "
                         "WHERE lngAltitude = 23000 AND rowid > 1281;"
                         "UPDATE tblGillhamChart SET txtSquawk = '5020' WHERE lngAltitude = 40000;"
                         "UPDATE tblGillhamChart SET lngAltitude = 23050 WHERE lngAltitude = 23100 "
                         "AND rowid <= 1281;"
                         "UPDATE tblGillhamChart SET lngAltitude = -5000 WHERE lngAltitude = -1000 "
                         "AND rowid > 1281;"
                         "UPDATE tblGillhamChart SET txtSquawk = '12345' WHERE lngAltitude = 500;"
                         "UPDATE tblGillhamChart SET bytA1 = 7 WHERE lngAltitude = 600;"
                         "UPDATE tblGillhamChart SET lngAltitude = 126700, txtSquawk = '0000' "
                         "WHERE lngAltitude = 126800;");
    }
    store::ChartWindowState window;
    window.cnChart = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    const auto snapshot = ChartSnapshot::Read(*window.cnChart);
    QVERIFY(snapshot);

    struct Mode {
        std::uint8_t mode;
        std::vector<std::string> entries;
    };
    const std::vector<Mode> modes = {{conversion::kModeAltitudeToCode, altitudeEntries()},
                                     {conversion::kModeSquawkToAltitude, squawkEntries()},
                                     {conversion::kModeCodeToAltitude, codeEntries()}};
    int found = 0;
    for (const Mode& m : modes) {
        for (const std::string& entry : m.entries) {
            conversion::TextView byRequest;
            if (m.mode == conversion::kModeCodeToAltitude)
                byRequest.setCode(entry);
            else
                byRequest.setText(
                    m.mode == conversion::kModeAltitudeToCode ? Box::Altitude : Box::Squawk, entry);
            const auto request = conversion::RunConversionRequest(window, m.mode, byRequest);

            const ChartSnapshot::Answer answer =
                m.mode == conversion::kModeAltitudeToCode     ? snapshot->altitude(entry)
                : m.mode == conversion::kModeSquawkToAltitude ? snapshot->squawk(entry)
                                                              : snapshot->code(entry);
            const QString where = QString("mode %1 entry '%2'").arg(m.mode).arg(entry.c_str());
            QVERIFY2(answer.result.code == request.code, qPrintable(where));
            QVERIFY2(conversion::ToolTextFor(answer.result) == conversion::ToolTextFor(request),
                     qPrintable(where));
            if (request.code != conversion::ResultCode::Found)
                continue;
            ++found;
            conversion::TextView bySnapshot;
            ChartSnapshot::Fill(m.mode, entry, answer, bySnapshot);
            QVERIFY2(bySnapshot.texts == byRequest.texts, qPrintable(where));
        }
    }
    // Most entries name a row; the sweep is no comparison of two refusals.
    QVERIFY(found > 10000);
}

QTEST_GUILESS_MAIN(TestChartSnapshot)
#include "tst_chartsnapshot.moc"
