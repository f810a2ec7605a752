// gillham modes and gillham field as a user runs them: output lines, JSON
// keys, batches with comments and bad lines, and the refusals with their
// exit codes.

#include "modesreference.h"
#include "toolrun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = fixture::ToolRun;

Run gillham(const QStringList& arguments, const QByteArray& input = {}) {
    return fixture::runTool(GILLHAM_PATH, arguments, input);
}

// A reply with the address under its parity and AC13 or ID13 at bits 20-32.
QString reply(int df, std::uint32_t address, int field) {
    std::vector<int> bits(df < 16 ? 56 : 112, 0);
    modesref::put(bits, 1, 5, static_cast<std::uint32_t>(df));
    modesref::put(bits, 20, 32, static_cast<std::uint32_t>(field));
    const std::uint32_t parity = modesref::parity(std::vector<int>(bits.begin(), bits.end() - 24));
    const int length = static_cast<int>(bits.size());
    modesref::put(bits, length - 23, length, parity ^ address);
    return QString::fromStdString(modesref::hexOf(bits));
}

// A DF17 or DF18 squitter, other bits 0, with its parity by long division;
// `imf` is bit 8 of the ME field.
QString squitter(int df, int cf, std::uint32_t address, int typeCode, int ac12, int imf = 0) {
    std::vector<int> bits(112, 0);
    modesref::put(bits, 1, 5, static_cast<std::uint32_t>(df));
    modesref::put(bits, 6, 8, static_cast<std::uint32_t>(cf));
    modesref::put(bits, 9, 32, address);
    modesref::put(bits, 33, 37, static_cast<std::uint32_t>(typeCode));
    modesref::put(bits, 40, 40, static_cast<std::uint32_t>(imf));
    modesref::put(bits, 41, 52, static_cast<std::uint32_t>(ac12));
    modesref::put(bits, 89, 112, modesref::parity(std::vector<int>(bits.begin(), bits.end() - 24)));
    return QString::fromStdString(modesref::hexOf(bits));
}

// A DF11 all-call reply: the address in clear, the parity XOR the interrogator code.
QString allCall(std::uint32_t address, std::uint32_t interrogatorCode) {
    std::vector<int> bits(56, 0);
    modesref::put(bits, 1, 5, 11);
    modesref::put(bits, 6, 8, 5);
    modesref::put(bits, 9, 32, address);
    modesref::put(bits, 33, 56,
                  modesref::parity(std::vector<int>(bits.begin(), bits.end() - 24)) ^
                      interrogatorCode);
    return QString::fromStdString(modesref::hexOf(bits));
}

const QString kPosition = "8D40621D58C382D690C8AC2863A7";
const QString kPositionLine = "DF17  address 40621D  altitude 38000 ft (25 ft, Q=1)  CRC ok\n";

} // namespace

class TestModesCommand : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void messageJson_data();
    void messageJson();
    void confirmation_data();
    void confirmation();
    void knownRefused_data();
    void knownRefused();
    void messageRefused_data();
    void messageRefused();
    void batchGoesOnPastBadLines();
    void batchJsonKeepsOneObjectPerMessage();
    void batchRefusesAnOverlongLine();
    void fields_data();
    void fields();
    void fieldJson_data();
    void fieldJson();
    void fieldRefused_data();
    void fieldRefused();
    void lineCheckReadsModeSAsItsPulses();
    void lineCheckRefusesDigitalAltitude();
};

void TestModesCommand::messages_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("out");
    const int ac13Of23000 = modesref::gillhamField(modesref::kAc13, "00101000010");
    QTest::newRow("airborne position") << kPosition << kPositionLine;
    QTest::newRow("receiver framing") << "*" + kPosition + ";" << kPositionLine;
    QTest::newRow("identification squitter")
        << "8D4840D6202CC371C32CE0576098"
        << "DF17  address 4840D6  type code 4, no barometric altitude  CRC ok\n";
    QTest::newRow("DF4 Gillham") << reply(4, 0x4840D6, ac13Of23000)
                                 << "DF4  address 4840D6  altitude 23000 ft (Gillham, Q=0, code "
                                    "00101000010 [D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4], squawk 5020)  "
                                    "CRC gives the address  address not "
                                    "confirmed by a squitter\n";
    QTest::newRow("DF0 not available") << reply(0, 0xABCDEF, 0)
                                       << "DF0  address ABCDEF  altitude not available  CRC gives "
                                          "the address  address not confirmed by a squitter\n";
    QTest::newRow("DF4 metric") << reply(4, 0x000001, 0x1878)
                                << "DF4  address 000001  metric altitude (M=1), not decoded  CRC "
                                   "gives the address  address not confirmed by a squitter\n";
    QTest::newRow("DF5 identity") << reply(5, 0x3C6586, 0x0AAA)
                                  << "DF5  address 3C6586  identity squawk 7700  CRC gives the "
                                     "address  address not confirmed by a squitter\n";
    // A one-bit error at bit 5 of a DF17 made a DF16 of an address nothing proves.
    QTest::newRow("squitter made a DF16 by one bit")
        << "85406B902015A678D4D220AA4BDA"
        << "DF16  address C397DB  altitude 17400 ft (25 ft, Q=1)  CRC gives the address  address "
           "not confirmed by a squitter\n";
    QTest::newRow("type code 0 with an altitude")
        << "8D554D7E00FF277EA1C8CD6919C9"
        << "DF17  address 554D7E  altitude 49850 ft (25 ft, Q=1), no position  CRC ok\n";
    QTest::newRow("type code 0 without an altitude")
        << squitter(17, 5, 0xABCDEF, 0, 0)
        << "DF17  address ABCDEF  type code 0, no position, no altitude  CRC ok\n";
    QTest::newRow("type code 20, GNSS height")
        << squitter(17, 5, 0xABCDEF, 20, 0xC38)
        << "DF17  address ABCDEF  type code 20, GNSS height, no barometric altitude  CRC ok\n";
    QTest::newRow("DF18 CF 0") << squitter(18, 0, 0xABCDEF, 11, 0xC38)
                               << "DF18 CF 0  address ABCDEF (ADS-B, ICAO address)  altitude "
                                  "38000 ft (25 ft, Q=1)  CRC ok\n";
    QTest::newRow("DF18 CF 1") << squitter(18, 1, 0xABCDEF, 11, 0xC38)
                               << "DF18 CF 1  address ABCDEF (ADS-B, non-ICAO address)  altitude "
                                  "38000 ft (25 ft, Q=1)  CRC ok\n";
    QTest::newRow("DF18 CF 2, IMF 0") << squitter(18, 2, 0xABCDEF, 11, 0xC38)
                                      << "DF18 CF 2  address ABCDEF (fine TIS-B, ICAO address)  "
                                         "altitude 38000 ft (25 ft, Q=1)  CRC ok\n";
    QTest::newRow("DF18 CF 2, IMF 1") << squitter(18, 2, 0xABCDEF, 11, 0xC38, 1)
                                      << "DF18 CF 2  address ABCDEF (fine TIS-B, non-ICAO "
                                         "address)  altitude 38000 ft (25 ft, Q=1)  CRC ok\n";
    QTest::newRow("DF18 CF 5") << squitter(18, 5, 0xABCDEF, 11, 0xC38)
                               << "DF18 CF 5  address ABCDEF (fine TIS-B, non-ICAO address)  "
                                  "altitude 38000 ft (25 ft, Q=1)  CRC ok\n";
    QTest::newRow("DF18 CF 6, IMF 1") << squitter(18, 6, 0xABCDEF, 11, 0xC38, 1)
                                      << "DF18 CF 6  address ABCDEF (ADS-R, non-ICAO address)  "
                                         "altitude 38000 ft (25 ft, Q=1)  CRC ok\n";
    QTest::newRow("DF18 CF 6, identification")
        << squitter(18, 6, 0xABCDEF, 4, 0)
        << "DF18 CF 6  address ABCDEF (ADS-R, address type not stated)  type code 4, no "
           "barometric altitude  CRC ok\n";
    QTest::newRow("DF11, interrogator code 0")
        << allCall(0x4840D6, 0) << "DF11  address 4840D6  all-call reply  CRC ok\n";
    QTest::newRow("DF11, interrogator code 5")
        << allCall(0x4840D6, 5)
        << "DF11  address 4840D6  all-call reply  CRC leaves interrogator code 5  address not "
           "confirmed by a squitter\n";
}

void TestModesCommand::messages() {
    QFETCH(QString, message);
    QFETCH(QString, out);
    const Run run = gillham({"modes", message});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void TestModesCommand::messageJson_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("json");
    QTest::newRow("25 ft")
        << kPosition
        << R"({"df":17,"address":"40621D","altitude":38000,"q":1,"m":null,)"
           R"("code":null,"squawk":null,"crc":"ok","confirmed":true,"address_type":"icao",)"
           R"("error":null})";
    QTest::newRow("Gillham, negative")
        << reply(20, 0x00A0B1, modesref::gillhamField(modesref::kAc13, "00000000010"))
        << R"({"df":20,"address":"00A0B1","altitude":-1000,"q":0,"m":0,)"
           R"("code":"00000000010","squawk":"0020","crc":"address","confirmed":false,)"
           R"("address_type":"icao","error":null})";
    QTest::newRow("identity") << reply(5, 0x3C6586, 0x0AAA)
                              << R"({"df":5,"address":"3C6586","altitude":null,"q":null,"m":null,)"
                                 R"("code":null,"squawk":"7700","crc":"address","confirmed":false,)"
                                 R"("address_type":"icao","error":null})";
    QTest::newRow("metric") << reply(4, 1, 0x1878)
                            << R"({"df":4,"address":"000001","altitude":null,"q":1,"m":1,)"
                               R"("code":null,"squawk":null,"crc":"address","confirmed":false,)"
                               R"("address_type":"icao","error":null})";
}

void TestModesCommand::messageJson() {
    QFETCH(QString, message);
    QFETCH(QString, json);
    const Run run = gillham({"modes", "--json", message});
    QCOMPARE(run.out, json + "\n");
    QVERIFY(QJsonDocument::fromJson(run.out.toUtf8()).isObject());
    QCOMPARE(run.exitCode, 0);
}

void TestModesCommand::confirmation_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("batch");
    QTest::addColumn<QList<bool>>("confirmed"); // of each line answered
    QTest::addColumn<QList<int>>("refused");    // the lines refused, from 0
    const std::uint32_t x = 0x3C6586;
    const int field = modesref::gillhamField(modesref::kAc13, "00101000010");
    QTest::newRow("a reply before and after its squitter")
        << QStringList{}
        << QStringList{reply(4, x, field), squitter(17, 5, x, 11, 0xC38), reply(4, x, field),
                       reply(21, x, 0x0AAA)}
        << QList<bool>{false, true, true, true} << QList<int>{};
    QTest::newRow("another aircraft's squitter")
        << QStringList{} << QStringList{squitter(17, 5, 0x3C6587, 11, 0xC38), reply(20, x, field)}
        << QList<bool>{true, false} << QList<int>{};
    QTest::newRow("DF11 with interrogator code 0 proves the address")
        << QStringList{} << QStringList{allCall(x, 0), reply(0, x, field)}
        << QList<bool>{true, true} << QList<int>{};
    QTest::newRow("DF11 with an interrogator code proves nothing")
        << QStringList{} << QStringList{allCall(x, 9), reply(0, x, field)}
        << QList<bool>{false, false} << QList<int>{};
    QTest::newRow("DF18 CF 0 proves the address")
        << QStringList{} << QStringList{squitter(18, 0, x, 11, 0xC38), reply(16, x, field)}
        << QList<bool>{true, true} << QList<int>{};
    QTest::newRow("a non-ICAO address proves no aircraft's")
        << QStringList{}
        << QStringList{squitter(18, 1, x, 11, 0xC38), squitter(18, 2, x, 11, 0xC38, 1),
                       reply(16, x, field)}
        << QList<bool>{true, true, false} << QList<int>{};
    QTest::newRow("TIS-B with an ICAO address proves it")
        << QStringList{} << QStringList{squitter(18, 2, x, 11, 0xC38), reply(5, x, 0x0AAA)}
        << QList<bool>{true, true} << QList<int>{};
    // The squitter itself seen first does not confirm its damaged copy's invented address.
    QTest::newRow("the squitter before its one-bit copy")
        << QStringList{}
        << QStringList{"8D406B902015A678D4D220AA4BDA", "85406B902015A678D4D220AA4BDA"}
        << QList<bool>{true, false} << QList<int>{};
    QTest::newRow("--known") << QStringList{"--known", "3c6586, 000001"}
                             << QStringList{reply(4, x, field), reply(4, 1, field),
                                            reply(4, 2, field)}
                             << QList<bool>{true, true, false} << QList<int>{};
    QTest::newRow("--known-file") << QStringList{"--known-file", "known.txt"}
                                  << QStringList{reply(5, x, 0x0AAA), reply(5, 0xABCDEF, 0x0AAA),
                                                 reply(5, 2, 0x0AAA)}
                                  << QList<bool>{true, true, false} << QList<int>{};
    // A squitter whose CRC is good but whose altitude field holds no chart
    // altitude (an encoder with a stuck C line) is refused for its altitude
    // and still proves its address: C2 stuck at 0 in 23000 ft (00101000010)
    // leaves C1 C2 C4 = 000, no 100-ft state; -1200 ft (00000000001) and
    // -1100 ft (00000000011) lie below the chart.
    const auto gillhamAc12 = [](const char* code) {
        const int ac12 = modesref::gillhamField(modesref::kAc12, code);
        if (modesref::altitude(modesref::kAc12, ac12).form != modesref::Form::Refused)
            qFatal("%s is a chart altitude", code);
        return ac12;
    };
    QTest::newRow("a squitter with a stuck C line")
        << QStringList{}
        << QStringList{reply(4, x, field), squitter(17, 5, x, 11, gillhamAc12("00101000000")),
                       reply(4, x, field), reply(21, x, 0x0AAA)}
        << QList<bool>{false, true, true} << QList<int>{1};
    QTest::newRow("squitters at -1200 and -1100 ft")
        << QStringList{}
        << QStringList{squitter(18, 0, x, 11, gillhamAc12("00000000001")), reply(16, x, field),
                       squitter(17, 5, 0x3C6587, 0, gillhamAc12("00000000011")),
                       reply(0, 0x3C6587, field)}
        << QList<bool>{true, true} << QList<int>{0, 2};
}

// Each line's JSON "confirmed" in a batch, and the text of the same batch.
void TestModesCommand::confirmation() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, batch);
    QFETCH(QList<bool>, confirmed);
    QFETCH(QList<int>, refused);
    QTemporaryDir dir;
    QFile file(dir.filePath("known.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# the bench transponder\n3C6586\n\n  abcdef  # the test set\n");
    file.close();
    for (QString& option : options)
        if (option == "known.txt")
            option = file.fileName();
    const QByteArray input = batch.join('\n').toLatin1() + '\n';
    // The refused lines on stderr, each by its number.
    QString refusedLines;
    for (const int i : refused)
        refusedLines += QString("gillham: line %1 (%2): ").arg(i + 1).arg(batch[i]);
    const auto refusals = [](const QString& err) {
        QString lines;
        for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
            lines += line.section("): ", 0, 0) + "): ";
        return lines;
    };
    const Run json = gillham(QStringList{"modes", "--json", "-"} + options, input);
    QCOMPARE(refusals(json.err), refusedLines);
    QCOMPARE(json.exitCode, refused.isEmpty() ? 0 : 1);
    const QStringList lines = json.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), batch.size());
    for (int i = 0, answered = 0; i < lines.size(); ++i) {
        const QJsonObject object = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        if (refused.contains(i)) {
            QVERIFY2(object["error"].isString(), qPrintable(lines[i]));
            continue;
        }
        const QJsonValue value = object["confirmed"];
        QVERIFY2(value.isBool(), qPrintable(lines[i]));
        QVERIFY2(value.toBool() == confirmed[answered++], qPrintable(lines[i]));
    }
    const Run text = gillham(QStringList{"modes", "-"} + options, input);
    QCOMPARE(refusals(text.err), refusedLines);
    const QStringList textLines = text.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(textLines.size(), confirmed.size());
    for (int i = 0; i < textLines.size(); ++i)
        QVERIFY2(textLines[i].endsWith("address not confirmed by a squitter") != confirmed[i],
                 qPrintable(textLines[i]));
}

void TestModesCommand::knownRefused_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("five digits") << QStringList{"--known", "3C6586,40621"} << 2
                                 << "gillham: --known: '40621' is not an address (six hex "
                                    "digits)\n";
    QTest::newRow("empty entry") << QStringList{"--known", "3C6586,,40621D"} << 2
                                 << "gillham: --known: '' is not an address (six hex digits)\n";
    QTest::newRow("file, bad line named") << QStringList{"--known-file", "DIR/bad.txt"} << 2
                                          << "gillham: --known-file DIR/bad.txt, line 3: "
                                             "'40621G' is not an address (six hex digits)\n";
    QTest::newRow("file missing")
        << QStringList{"--known-file", "DIR/none.txt"} << 1
        << "gillham: cannot open DIR/none.txt: No such file or directory\n";
    QTest::newRow("a directory") << QStringList{"--known-file", "DIR"} << 1
                                 << "gillham: DIR is not a regular file\n";
}

void TestModesCommand::knownRefused() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QFile file(dir.filePath("bad.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("3C6586\n# a comment\n40621G\n");
    file.close();
    for (QString& option : options)
        option.replace("DIR", dir.path());
    const Run run = gillham(QStringList{"modes"} + options + QStringList{kPosition});
    QCOMPARE(run.err, err.replace("DIR", dir.path()));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, exitCode);
}

void TestModesCommand::messageRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("bad CRC") << QStringList{"modes", "8D40621D58C382D690C8AC2863A6"} << 1
                             << "gillham: 8D40621D58C382D690C8AC2863A6: bad CRC: DF17 parity "
                                "leaves a remainder; not repaired\n";
    QTest::newRow("wrong length") << QStringList{"modes", "8D40621D"} << 1
                                  << "gillham: 8D40621D: message has 8 hex digits; a Mode S "
                                     "message has 14 or 28\n";
    QTest::newRow("not hex") << QStringList{"modes", "8D40621D58C3G2"} << 1
                             << "gillham: 8D40621D58C3G2: 'G' at digit 13 is not a hex digit\n";
    QTest::newRow("no message")
        << QStringList{"modes"} << 2
        << "gillham: usage: gillham modes [--known ADDR,...] [--known-file FILE] "
           "MESSAGE|-\n";
    QTest::newRow("two messages")
        << QStringList{"modes", kPosition, kPosition} << 2
        << "gillham: usage: gillham modes [--known ADDR,...] [--known-file FILE] "
           "MESSAGE|-\n";
}

void TestModesCommand::messageRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run run = gillham(arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, exitCode);
}

void TestModesCommand::batchGoesOnPastBadLines() {
    const QByteArray input = "# bench capture\n"
                             "*8D40621D58C382D690C8AC2863A7;\n"
                             "\n"
                             "   \n"
                             "zz\n"
                             "@0123456789AB8D40621D58C382D690C8AC2863A7;  # timestamped\r\n"
                             "8D40621D58C382D690C8AC2863A6\n"
                             "8D4840D6202CC371C32CE0576098";
    const Run run = gillham({"modes", "-"}, input);
    QCOMPARE(run.out, kPositionLine + kPositionLine +
                          "DF17  address 4840D6  type code 4, no barometric altitude  CRC ok\n");
    QCOMPARE(run.err, "gillham: line 5 (zz): 'z' at digit 1 is not a hex digit\n"
                      "gillham: line 7 (8D40621D58C382D690C8AC2863A6): bad CRC: DF17 parity "
                      "leaves a remainder; not repaired\n");
    QCOMPARE(run.exitCode, 1);

    const Run clean = gillham({"modes", "-"}, "# nothing bad\n" + kPosition.toLatin1() + "\n");
    QCOMPARE(clean.out, kPositionLine);
    QCOMPARE(clean.exitCode, 0);
}

void TestModesCommand::batchJsonKeepsOneObjectPerMessage() {
    const Run run = gillham({"modes", "--json", "-"}, kPosition.toLatin1() + "\n\"x\\\n");
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QJsonObject refused = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    // The refusal's own keys, as every batch command writes them.
    QCOMPARE(refused, QJsonObject({{"error", "line 2 (\"x\\): '\"' at digit 1 is not a hex digit"},
                                   {"line", 2},
                                   {"input", "\"x\\"}}));
    QCOMPARE(QJsonDocument::fromJson(lines[0].toUtf8()).object().value("altitude").toInt(), 38000);
    QCOMPARE(run.exitCode, 1);
}

void TestModesCommand::batchRefusesAnOverlongLine() {
    const QByteArray input = QByteArray(3 << 20, 'A') + "\n" + kPosition.toLatin1() + "\n";
    const Run run = gillham({"modes", "-"}, input);
    QCOMPARE(run.err, "gillham: line 1 (" + QString(80, 'A') +
                          "... (3145728 bytes)): longer than a batch line can be\n");
    QCOMPARE(run.out, kPositionLine);
    QCOMPARE(run.exitCode, 1);
}

void TestModesCommand::fields_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    const QString ac13Labels = "ac13 C1 A1 C2 A2 C4 A4  M B1  Q B2 D2 B4 D4\n";
    QTest::newRow("ac13 decode, digits")
        << QStringList{"field", "ac13", "1100000111000"}
        << ac13Labels + "      1  1  0  0  0  0  0  1  1  1  0  0  0  hex 0x1838\n"
                        "altitude 38000 ft (25 ft, Q=1)\n";
    QTest::newRow("ac13 decode, hex, Gillham")
        << QStringList{"field", "ac13", "0x0C80"}
        << ac13Labels + "      0  1  1  0  0  1  0  0  0  0  0  0  0  hex 0x0C80\n"
                        "altitude 23000 ft (Gillham, Q=0, code 00101000010 [D2 D4 A1 A2 A4 B1 B2 "
                        "B4 C1 C2 C4], squawk 5020)\n";
    QTest::newRow("ac13 encode, default Q=1")
        << QStringList{"field", "ac13", "--encode", "38000"}
        << ac13Labels + "      1  1  0  0  0  0  0  1  1  1  0  0  "
                        "0  hex 0x1838\n"
                        "altitude 38000 ft (25 ft, Q=1)\n";
    QTest::newRow("ac13 encode, negative, Q=0")
        << QStringList{"field", "ac13", "--encode", "-1000", "--q", "0"}
        << ac13Labels + "      0  0  1  0  0  0  0  0  0  0  0  0  0  hex 0x0400\n"
                        "altitude -1000 ft (Gillham, Q=0, code 00000000010 [D2 D4 A1 A2 A4 B1 B2 "
                        "B4 C1 C2 C4], squawk 0020)\n";
    QTest::newRow("ac12 encode, above the 25-ft form takes Q=0")
        << QStringList{"field", "ac12", "--encode", "50200"}
        << "ac12 C1 A1 C2 A2 C4 A4 B1  Q B2 D2 B4 D4\n"
           "      1  0  0  1  0  0  1  0  0  0  1  1  hex 0x0923\n"
           "altitude 50200 ft (Gillham, Q=0, code 01010101100 [D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4], "
           "squawk 2514)\n";
    QTest::newRow("id13 encode") << QStringList{"field", "id13", "--encode", "7700"}
                                 << "id13 C1 A1 C2 A2 C4 A4  X B1 D1 B2 D2 B4 D4\n"
                                    "      0  1  0  1  0  1  0  1  0  1  0  1  0  hex 0x0AAA\n"
                                    "identity squawk 7700\n";
    QTest::newRow("id13 decode with X") << QStringList{"field", "id13", "0x0040"}
                                        << "id13 C1 A1 C2 A2 C4 A4  X B1 D1 B2 D2 B4 D4\n"
                                           "      0  0  0  0  0  0  1  0  0  0  0  0  0  hex "
                                           "0x0040\n"
                                           "identity squawk 0000 (X=1)\n";
}

void TestModesCommand::fields() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Run run = gillham(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void TestModesCommand::fieldJson_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("json");
    QTest::newRow("ac13")
        << QStringList{"field", "ac13", "--encode", "38000"}
        << R"({"bits":"1100000111000","hex":"0x1838","altitude":38000,"q":1,"m":0})";
    QTest::newRow("ac12")
        << QStringList{"field", "ac12", "0xC38"}
        << R"({"bits":"110000111000","hex":"0x0C38","altitude":38000,"q":1,"m":null})";
    QTest::newRow("ac13 metric")
        << QStringList{"field", "ac13", "0x0040"}
        << R"({"bits":"0000001000000","hex":"0x0040","altitude":null,"q":0,"m":1})";
    QTest::newRow("id13")
        << QStringList{"field", "id13", "--encode", "1200"}
        << R"({"bits":"0100000001000","hex":"0x0808","altitude":null,"q":null,"m":null,"squawk":"1200"})";
}

void TestModesCommand::fieldJson() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, json);
    const Run run = gillham(arguments << "--json");
    QCOMPARE(run.out, json + "\n");
    QCOMPARE(run.exitCode, 0);
}

void TestModesCommand::fieldRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString usage = "gillham: usage: gillham field ac13|ac12|id13 VALUE | field ac13|ac12 "
                          "--encode ALTITUDE [--q 0|1] | field id13 --encode SQUAWK\n";
    QTest::newRow("off both grids") << QStringList{"field", "ac13", "--encode", "38010"} << 1
                                    << "gillham: altitude 38010 ft is not a multiple of 25 (Q=1) "
                                       "and not a multiple of 100 (Q=0)\n";
    QTest::newRow("above both forms")
        << QStringList{"field", "ac13", "--encode", "130000"} << 1
        << "gillham: altitude 130000 ft is outside -1000 to 50175 ft (Q=1) and outside -1000 to "
           "126700 ft (Q=0)\n";
    QTest::newRow("off the 25-ft grid, Q=1")
        << QStringList{"field", "ac12", "--encode", "38010", "--q", "1"} << 1
        << "gillham: altitude 38010 ft is not a multiple of 25 (Q=1)\n";
    QTest::newRow("above the 25-ft form, Q=1")
        << QStringList{"field", "ac12", "--encode", "130000", "--q", "1"} << 1
        << "gillham: altitude 130000 ft is outside -1000 to 50175 ft (Q=1)\n";
    QTest::newRow("not a number") << QStringList{"field", "ac13", "--encode", "38k"} << 1
                                  << "gillham: altitude '38k' is not a whole number of feet\n";
    QTest::newRow("field of the wrong length") << QStringList{"field", "ac13", "110000111000"} << 1
                                               << "gillham: ac13 field 110000111000 has 12 "
                                                  "digits; it has 13\n";
    QTest::newRow("squawk with an 8") << QStringList{"field", "id13", "--encode", "7800"} << 1
                                      << "gillham: squawk '7800' is not four octal digits\n";
    QTest::newRow("Gillham C pulses 000") << QStringList{"field", "ac13", "0x0800"} << 1
                                          << "gillham: Gillham pulses 00100000000 (Q=0): C1 C2 C4 "
                                             "= 000 is no 100-ft state\n";
    QTest::newRow("no field") << QStringList{"field"} << 2 << usage;
    QTest::newRow("no value") << QStringList{"field", "ac13"} << 2 << usage;
    QTest::newRow("unknown field") << QStringList{"field", "ac14", "0x1"} << 2
                                   << "gillham: unknown field 'ac14' (ac13, ac12 or id13)\n";
    QTest::newRow("Q for id13") << QStringList{"field", "id13", "--encode", "1200", "--q", "1"} << 2
                                << "gillham: --q goes with --encode of an ac13 or ac12 field\n";
    QTest::newRow("Q of 2") << QStringList{"field", "ac13", "--encode", "1200", "--q", "2"} << 2
                            << "gillham: --q takes 0 or 1, not '2'\n";
}

void TestModesCommand::fieldRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run run = gillham(arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void TestModesCommand::lineCheckReadsModeSAsItsPulses() {
    QTemporaryDir dir;
    const QString appDir = dir.path() + "/app";
    QCOMPARE(gillham({"init", "--dir", appDir}).exitCode, 0);
    // 5000 ft read with B1 stuck at 1, once as a code and once as an AC13 field.
    std::string stuck = conversion::StandardCode(5000)->text();
    stuck[5] = '1';
    const int field = modesref::gillhamField(modesref::kAc13, stuck);
    const Run asCodes = gillham({"linecheck", "--dir", appDir, "23000=00101000010",
                                 "5000=" + QString::fromStdString(stuck)});
    const Run asModeS =
        gillham({"linecheck", "--dir", appDir, "23000=*8D3C65865F6409A9C720E78C68D7;",
                 "5000=0x" + QString::number(field, 16)});
    QCOMPARE(asModeS.err, QString());
    QVERIFY(!asCodes.out.isEmpty());
    QCOMPARE(asModeS.out, asCodes.out);
    QCOMPARE(asModeS.exitCode, asCodes.exitCode);
}

void TestModesCommand::lineCheckRefusesDigitalAltitude() {
    QTemporaryDir dir;
    const QString appDir = dir.path() + "/app";
    QCOMPARE(gillham({"init", "--dir", appDir}).exitCode, 0);
    const Run run = gillham({"linecheck", "--dir", appDir, "38000=" + kPosition});
    QCOMPARE(run.err, "gillham: observation 1 (38000=" + kPosition + "): reading " + kPosition +
                          " reports 25-ft altitude from a digital source: no Gillham lines to "
                          "check\n");
    QCOMPARE(run.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestModesCommand)
#include "tst_modescommand.moc"
