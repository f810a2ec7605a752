// gillham isa as a user runs it: the answer line for an altitude and for a
// pressure in either unit, the refusals with their words and exit codes, the
// JSON keys, the batch form, and the command's place in the help and the
// completion table.

#include "toolrun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = fixture::ToolRun;

} // namespace

class TestIsaCommand : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void refusals_data();
    void refusals();
    void jsonAnswers();
    void jsonErrors();
    void batches_data();
    void batches();
    void helpAndCompletion();

private:
    Run gillham(QStringList arguments, const QByteArray& input = {}) const {
        arguments << "--dir" << dir_.path();
        return fixture::runTool(GILLHAM_PATH, arguments, input);
    }

    QTemporaryDir dir_; // no chart in it: the command reads none
};

void TestIsaCommand::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    // Rows of 14 CFR 43, Appendix E, Table I for the inHg column, and the
    // ICAO standard atmosphere's 696.8 hPa at 10,000 ft, 506.0 hPa at FL180,
    // 500 hPa at 5,574 m (18,289 ft) and 250 hPa at 10,363 m (34,000 ft).
    QTest::newRow("10000 ft") << QStringList{"isa", "10000"}
                              << "altitude 10000 ft  pressure 20.577 inHg  696.8 hPa\n";
    QTest::newRow("18000 ft") << QStringList{"isa", "18000"}
                              << "altitude 18000 ft  pressure 14.942 inHg  506.0 hPa\n";
    QTest::newRow("the lowest, a negative value")
        << QStringList{"isa", "-1000"} << "altitude -1000 ft  pressure 31.018 inHg  1050.4 hPa\n";
    QTest::newRow("the highest") << QStringList{"isa", "65000"}
                                 << "altitude 65000 ft  pressure 1.665 inHg  56.4 hPa\n";
    QTest::newRow("sea level, blanks and a plus sign")
        << QStringList{"isa", " +0 "} << "altitude 0 ft  pressure 29.921 inHg  1013.2 hPa\n";
    QTest::newRow("500 hPa") << QStringList{"isa", "--pressure", "500hPa"}
                             << "altitude 18289 ft  pressure 14.765 inHg  500.0 hPa\n";
    QTest::newRow("250 hPa, a blank before the unit")
        << QStringList{"isa", "--pressure", "250 hPa"}
        << "altitude 33999 ft  pressure 7.382 inHg  250.0 hPa\n";
    QTest::newRow("a Table I pressure in inHg")
        << QStringList{"isa", "--pressure=20.577inHg"}
        << "altitude 10000 ft  pressure 20.577 inHg  696.8 hPa\n";
    // The scale's 29.92 mark lies 0.0013 inHg below the standard pressure.
    QTest::newRow("29.92 inHg") << QStringList{"isa", "--pressure", "29.92INHG"}
                                << "altitude 1 ft  pressure 29.920 inHg  1013.2 hPa\n";
    QTest::newRow("1013.25 hPa") << QStringList{"isa", "--pressure", "1013.25hpa"}
                                 << "altitude 0 ft  pressure 29.921 inHg  1013.2 hPa\n";
}

void TestIsaCommand::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Run run = gillham(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void TestIsaCommand::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString usage = "usage: gillham isa ALTITUDE|- | isa --pressure PRESSURE|-\n";
    const QString altitudes = "altitude outside the standard atmosphere covered here (-1000 to "
                              "65000 ft)\n";
    const QString pressures = "pressure outside the standard atmosphere covered here (1.666 to "
                              "31.018 inHg, 56.4 to 1050.4 hPa, that is 65000 to -1000 ft)\n";
    QTest::newRow("just above") << QStringList{"isa", "65001"} << 1
                                << "gillham: 65001: " + altitudes;
    QTest::newRow("just below") << QStringList{"isa", "-1001"} << 1
                                << "gillham: -1001: " + altitudes;
    QTest::newRow("no whole number") << QStringList{"isa", "10000.5"} << 1
                                     << "gillham: altitude '10000.5' is not a whole number of "
                                        "feet\n";
    QTest::newRow("a unit on an altitude")
        << QStringList{"isa", "10000ft"} << 1
        << "gillham: altitude '10000ft' is not a whole number of feet\n";
    QTest::newRow("a pressure without its unit")
        << QStringList{"isa", "--pressure", "29.92"} << 1
        << "gillham: '29.92' is not a pressure with its unit, such as 29.92inHg or 1013.25hPa\n";
    QTest::newRow("another unit") << QStringList{"isa", "--pressure", "1013mb"} << 1
                                  << "gillham: '1013mb' is not a pressure with its unit, such as "
                                     "29.92inHg or 1013.25hPa\n";
    QTest::newRow("an empty pressure") << QStringList{"isa", "--pressure="} << 1
                                       << "gillham: '' is not a pressure with its unit, such as "
                                          "29.92inHg or 1013.25hPa\n";
    QTest::newRow("too high a pressure") << QStringList{"isa", "--pressure", "31.019inHg"} << 1
                                         << "gillham: 31.019inHg: " + pressures;
    QTest::newRow("too low a pressure")
        << QStringList{"isa", "--pressure", "56.3hPa"} << 1 << "gillham: 56.3hPa: " + pressures;
    QTest::newRow("a negative pressure") << QStringList{"isa", "--pressure", "-29.92inHg"} << 1
                                         << "gillham: -29.92inHg: " + pressures;
    QTest::newRow("nothing") << QStringList{"isa"} << 2 << "gillham: " + usage;
    QTest::newRow("two altitudes") << QStringList{"isa", "0", "100"} << 2 << "gillham: " + usage;
    QTest::newRow("a pressure and an altitude")
        << QStringList{"isa", "--pressure", "29.92inHg", "100"} << 2
        << "gillham: --pressure takes no altitude; " + usage;
    QTest::newRow("another command's option")
        << QStringList{"isa", "--format", "csv", "0"} << 2
        << "gillham: --format does not go with isa (see gillham isa --help)\n";
}

void TestIsaCommand::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run run = gillham(arguments);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void TestIsaCommand::jsonAnswers() {
    const Run altitude = gillham({"isa", "--json", "10000"});
    QCOMPARE(altitude.exitCode, 0);
    QCOMPARE(altitude.out, "{\"altitude_ft\":10000,\"input\":\"10000\",\"pressure_hpa\":696.8,"
                           "\"pressure_inhg\":20.577}\n");
    const Run pressure = gillham({"isa", "--json", "--pressure", "500 hPa"});
    QCOMPARE(pressure.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(pressure.out.toUtf8()).object();
    QCOMPARE(object.value("input").toString(), "500 hPa");
    QCOMPARE(object.value("altitude_ft").toInteger(), 18289);
    QCOMPARE(object.value("pressure_inhg").toDouble(), 14.765);
    QCOMPARE(object.value("pressure_hpa").toDouble(), 500.0);
    QCOMPARE(object.size(), 4);
}

void TestIsaCommand::jsonErrors() {
    const Run range = gillham({"isa", "--json", "70000"});
    QCOMPARE(range.exitCode, 1);
    const QJsonObject object = QJsonDocument::fromJson(range.out.toUtf8()).object();
    QCOMPARE(object.value("input").toString(), "70000");
    QCOMPARE(object.value("error").toString(),
             "70000: altitude outside the standard atmosphere covered here (-1000 to 65000 ft)");
    QCOMPARE(range.err, "gillham: " + object.value("error").toString() + '\n');
    const Run unit = gillham({"isa", "--json", "--pressure", "30"});
    QCOMPARE(unit.exitCode, 1);
    QCOMPARE(QJsonDocument::fromJson(unit.out.toUtf8()).object().value("error").toString(),
             "'30' is not a pressure with its unit, such as 29.92inHg or 1013.25hPa");
}

void TestIsaCommand::batches_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("altitudes")
        << QStringList{"isa", "-"} << QByteArray("0\n# a comment\n\n  10000  # ten\n70000\nabc\n")
        << "altitude 0 ft  pressure 29.921 inHg  1013.2 hPa\n"
           "altitude 10000 ft  pressure 20.577 inHg  696.8 hPa\n"
        << "gillham: line 5 (70000): altitude outside the standard atmosphere covered here "
           "(-1000 to 65000 ft)\n"
           "gillham: line 6 (abc): altitude 'abc' is not a whole number of feet\n"
        << 1;
    QTest::newRow("pressures") << QStringList{"isa", "--pressure", "-"}
                               << QByteArray("20.577inHg\n500 hPa\n29.92\n")
                               << "altitude 10000 ft  pressure 20.577 inHg  696.8 hPa\n"
                                  "altitude 18289 ft  pressure 14.765 inHg  500.0 hPa\n"
                               << "gillham: line 3 (29.92): '29.92' is not a pressure with its "
                                  "unit, such as 29.92inHg or 1013.25hPa\n"
                               << 1;
    QTest::newRow("every line answered") << QStringList{"isa", "-"} << QByteArray("-1000\n65000\n")
                                         << "altitude -1000 ft  pressure 31.018 inHg  1050.4 hPa\n"
                                            "altitude 65000 ft  pressure 1.665 inHg  56.4 hPa\n"
                                         << QString() << 0;
    QTest::newRow("json") << QStringList{"isa", "--json", "-"} << QByteArray("10000\n-5000\n")
                          << "{\"altitude_ft\":10000,\"input\":\"10000\",\"pressure_hpa\":696.8,"
                             "\"pressure_inhg\":20.577}\n"
                             "{\"error\":\"line 2 (-5000): altitude outside the standard "
                             "atmosphere covered here (-1000 to 65000 ft)\",\"line\":2,\"input\":"
                             "\"-5000\"}\n"
                          << "gillham: line 2 (-5000): altitude outside the standard atmosphere "
                             "covered here (-1000 to 65000 ft)\n"
                          << 1;
}

void TestIsaCommand::batches() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, exitCode);
    const Run run = gillham(arguments, input);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void TestIsaCommand::helpAndCompletion() {
    const Run help = fixture::runTool(GILLHAM_PATH, {"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("\n  isa ALTITUDE|- | --pressure PRESSURE|-\n"));
    QVERIFY(help.out.contains("\n  gillham isa --pressure 29.92inHg\n"));
    const Run own = fixture::runTool(GILLHAM_PATH, {"isa", "--help"});
    QCOMPARE(own.exitCode, 0);
    QVERIFY(
        own.out.startsWith("Usage: gillham [options] isa ALTITUDE|- | --pressure PRESSURE|-\n"));
    for (const char* shown : {"--pressure <PRESSURE>", "--line-buffered", "no unit is assumed",
                              "altitude_ft, pressure_inhg and pressure_hpa"})
        QVERIFY2(own.out.simplified().contains(shown), shown);
    for (const QString& line : own.out.split('\n'))
        QVERIFY2(line.size() < 80, qPrintable(line));
    const Run table = fixture::runTool(GILLHAM_PATH, {"--completion-table"});
    QVERIFY(table.out.contains("\ncommand\tisa\n"));
    QVERIFY(table.out.contains("\noption\tisa\t--pressure\ttext\n"));
}

QTEST_GUILESS_MAIN(TestIsaCommand)
#include "tst_isacommand.moc"
