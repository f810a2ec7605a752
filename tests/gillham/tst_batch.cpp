// Every batch command (a value per line on standard input) fed the same bad
// lines: each refused line is told on stderr as "gillham: line N (TEXT):
// REASON" with its text escaped, and under --json as one object with the
// same "error", "line" and "input" in that line's place on stdout; a line
// empty, blank or only a comment gives nothing; the exit code says whether
// any line was refused.

#include "gillham/batchio.h"
#include "toolrun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = fixture::ToolRun;

struct BatchCommand {
    const char* name;
    QStringList arguments;
    QByteArray good; // a line it answers
    // Observations read together: a refused line stops the check, whose
    // result is no line of its own; the exit code is then 2.
    bool together = false;
    // A Garmin encoder message starts with '#': a serial log has no comments.
    bool comments = true;
};

const QList<BatchCommand>& batchCommands() {
    static const QList<BatchCommand> commands = {
        {"alt", {"alt", "-"}, "23000"},
        {"squawk", {"squawk", "-"}, "5020"},
        {"code", {"code", "-"}, "00101000010"},
        {"modes", {"modes", "-"}, "8D40621D58C382D690C8AC2863A7"},
        {"a429", {"a429", "-"}, "0x62CEC0C1"},
        {"serial decode", {"serial", "decode", "-"}, "ALT 05200", false, false},
        {"linecheck", {"linecheck", "-"}, "5000=4220", true},
    };
    return commands;
}

// What becomes of the middle line of GOOD, LINE, GOOD.
enum class Fate { Refused, Skipped, Answered };

struct BadLine {
    const char* name;
    QByteArray line;
    Fate fate;
    QString shown; // the text in "line 2 (TEXT)", as a terminal gets it
    QString input; // the refusal object's "input"
};

const QList<BadLine>& lineTable() {
    constexpr qsizetype kLong = qsizetype{cli::kLongestBatchLine} + 1;
    static const QList<BadLine> lines = {
        {"over-long", QByteArray(kLong, 'A'), Fate::Refused,
         QString(80, 'A') + QString("... (%1 bytes)").arg(kLong), QString(kLong, 'A')},
        {"NUL byte",
         QByteArray("12\0"
                    "34",
                    5),
         Fate::Refused, "12\\x0034", QString("12") + QChar(0) + "34"},
        {"control bytes", "\x1b[31m12\x7f", Fate::Refused, "\\x1b[31m12\\x7f", "\x1b[31m12\x7f"},
        // Line noise in a serial log too: a line like any other.
        {"no printable character", "\x01\x7f", Fate::Refused, "\\x01\\x7f", "\x01\x7f"},
        // Each byte that is no part of well-formed UTF-8 is U+FFFD in the JSON
        // input, as a terminal decoding stderr shows it.
        {"invalid UTF-8", "12\xff\xc3", Fate::Refused, "12\uFFFD\uFFFD", "12\uFFFD\uFFFD"},
        {"overlong UTF-8", "12\xc0\xaf", Fate::Refused, "12\uFFFD\uFFFD", "12\uFFFD\uFFFD"},
        {"refused, CR LF", "zz\r", Fate::Refused, "zz", "zz"},
        {"refused, blanks around", "  zz\t", Fate::Refused, "zz", "zz"},
        {"empty", "", Fate::Skipped, {}, {}},
        {"blanks", " \t ", Fate::Skipped, {}, {}},
        {"CR alone", "\r", Fate::Skipped, {}, {}},
        {"comment", "# a note", Fate::Skipped, {}, {}},
        {"comment after blanks", "   #", Fate::Skipped, {}, {}},
        {"good, CR LF", "GOOD\r", Fate::Answered, {}, {}},
        {"good, comment after", "GOOD  # a note", Fate::Answered, {}, {}},
    };
    return lines;
}

} // namespace

class TestBatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void badLines_data();
    void badLines();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();

private:
    Run gillham(QStringList arguments, const QByteArray& input) const {
        arguments << "--dir" << appDir_;
        return fixture::runTool(GILLHAM_PATH, arguments, input);
    }

    QTemporaryDir dir_;
    QString appDir_;
};

void TestBatch::initTestCase() {
    QVERIFY(dir_.isValid());
    appDir_ = dir_.path();
    QCOMPARE(gillham({"init"}, {}).exitCode, 0);
}

void TestBatch::badLines_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("json");
    for (int c = 0; c < batchCommands().size(); ++c)
        for (int l = 0; l < lineTable().size(); ++l)
            for (const bool json : {false, true})
                QTest::addRow("%s, %s%s", batchCommands()[c].name, lineTable()[l].name,
                              json ? ", json" : "")
                    << c << l << json;
}

void TestBatch::badLines() {
    QFETCH(int, command);
    QFETCH(int, line);
    QFETCH(bool, json);
    const BatchCommand& batch = batchCommands()[command];
    BadLine bad = lineTable()[line];
    bad.line.replace("GOOD", batch.good);
    // In a serial log '#' opens a message: a comment is a line like any other.
    if (!batch.comments && bad.line.contains('#')) {
        if (bad.fate == Fate::Answered)
            QSKIP("a Garmin message starts with '#'");
        bad.fate = Fate::Refused;
        bad.shown = bad.input = QString::fromUtf8(bad.line.trimmed());
    }
    QStringList arguments = batch.arguments;
    if (json)
        arguments << "--json";
    const QByteArray good = batch.good + "\n";
    const Run run = gillham(arguments, good + bad.line + "\n" + good);

    if (bad.fate != Fate::Refused) {
        // Exactly what the good lines alone, two or three of them, give.
        const Run alone =
            gillham(arguments, bad.fate == Fate::Skipped ? good + good : good + good + good);
        QCOMPARE(alone.err, QString());
        QCOMPARE(run.out, alone.out);
        QCOMPARE(run.err, alone.err);
        QCOMPARE(run.exitCode, alone.exitCode);
        return;
    }

    // The good lines answered as they are alone; under --json the refusal
    // object in the refused line's place.
    const Run one = gillham(arguments, good);
    QCOMPARE(one.exitCode, 0);
    const QStringList out = run.out.split('\n', Qt::SkipEmptyParts);
    if (!json)
        QCOMPARE(run.out, batch.together ? QString() : one.out + one.out);
    else
        QCOMPARE(out.size(), batch.together ? 1 : 3);
    // One stderr line for the refused line, its text escaped.
    const QString prefix = "gillham: line 2 (" + bad.shown + "): ";
    QVERIFY2(run.err.startsWith(prefix), qPrintable(run.err.left(200)));
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.err.endsWith('\n'));
    QCOMPARE(run.exitCode, batch.together ? 2 : 1);
    if (!json)
        return;
    if (!batch.together) {
        QCOMPARE(out[0] + '\n', one.out);
        QCOMPARE(out[2] + '\n', one.out);
    }
    QJsonParseError parsed{};
    const QJsonObject refusal =
        QJsonDocument::fromJson(out[batch.together ? 0 : 1].toUtf8(), &parsed).object();
    QCOMPARE(parsed.error, QJsonParseError::NoError);
    QCOMPARE("gillham: " + refusal["error"].toString() + '\n', run.err);
    QCOMPARE(refusal["line"], QJsonValue(2));
    QCOMPARE(refusal["input"].toString(), bad.input);
}

void TestBatch::outputThatCannotBeWritten_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("json");
    for (int c = 0; c < batchCommands().size(); ++c)
        for (const bool json : {false, true})
            QTest::addRow("%s%s", batchCommands()[c].name, json ? ", json" : "") << c << json;
}

// Standard output that takes no bytes is told once, and the batch fails.
void TestBatch::outputThatCannotBeWritten() {
    QFETCH(int, command);
    QFETCH(bool, json);
    const BatchCommand& batch = batchCommands()[command];
    QStringList arguments = batch.arguments;
    if (json)
        arguments << "--json";
    arguments << "--dir" << appDir_;
    QProcess process;
    process.setStandardOutputFile("/dev/full");
    process.start(GILLHAM_PATH, arguments);
    // A refused line among them, but for the line check: it would stop the
    // check, which writes nothing then.
    process.write(batch.good + (batch.together ? "\n" : "\nzz\n") + batch.good + "\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(err.count("cannot write to standard output"), 1);
    QVERIFY2(err.endsWith("gillham: cannot write to standard output: No space left on device\n"),
             qPrintable(err));
    QCOMPARE(process.exitCode(), 1);
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
