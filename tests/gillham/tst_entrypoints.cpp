// Every place the tool takes a whole number of feet, fed the same bad
// numbers: each refuses them with the same words and a failing exit code,
// and none takes a number that merely starts like one. And every altitude of
// a correspondence test's point, fed numbers outside the test's range: each
// refused with its words, the numbers at the range's ends taken.

#include "testheader.h"
#include "toolrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = fixture::ToolRun;

// Each entry point, "V" standing for the number under test; options take it
// after '=' so that a leading '-' is not read as an option.
struct EntryPoint {
    const char* name;
    QStringList arguments;
    int exitCode;
};

const QList<EntryPoint>& entryPoints() {
    static const QList<EntryPoint> points = {
        {"a429 --encode", {"a429", "--encode=V"}, 1},
        {"field ac13 --encode", {"field", "ac13", "--encode=V"}, 1},
        {"field ac12 --encode", {"field", "ac12", "--encode=V"}, 1},
        {"test point set=", {"test", "point", "1", "set=V", "altimeter=0", "reading=0"}, 2},
        {"test point altimeter=", {"test", "point", "1", "set=0", "altimeter=V", "reading=0"}, 2},
        {"test point reading=", {"test", "point", "1", "set=0", "altimeter=0", "reading=V"}, 1},
        {"test transition from=", {"test", "transition", "1", "from=V", "climbing=0"}, 2},
        {"test transition climbing=", {"test", "transition", "1", "from=0", "climbing=V"}, 2},
        {"test transition descending=", {"test", "transition", "1", "from=0", "descending=V"}, 2},
        {"serial send --altitude",
         {"serial", "send", "/dev/null", "--format=icarus", "--altitude=V"},
         2},
        {"serial send --profile FROM",
         {"serial", "send", "/dev/null", "--format=icarus", "--profile=V:1000:500"},
         2},
        {"serial send --profile TO",
         {"serial", "send", "/dev/null", "--format=icarus", "--profile=1000:V:500"},
         2},
        {"linecheck set altitude", {"linecheck", "--", "V=none"}, 2},
        {"linecheck --range", {"linecheck", "--range=V:1000", "0=none"}, 2},
        {"isa", {"isa", "--", "V"}, 1},
    };
    return points;
}

} // namespace

class TestEntryPoints : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void badNumbersRefusedAlike_data();
    void badNumbersRefusedAlike();
    void outsideTheTestRange_data();
    void outsideTheTestRange();

private:
    Run gillham(QStringList arguments) const {
        arguments.prepend(appDir_);
        arguments.prepend("--dir");
        return fixture::runTool(GILLHAM_PATH, arguments);
    }

    QTemporaryDir dir_;
    QString appDir_;
};

void TestEntryPoints::initTestCase() {
    appDir_ = dir_.path() + "/app";
    QCOMPARE(gillham({"init"}).exitCode, 0);
    const QString description = dir_.path() + "/test.json";
    QFile file(description);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture::testDescription(fixture::testHeader("N123AB", 5000)));
    file.close();
    const Run started = gillham({"test", "start", description});
    QCOMPARE(started.exitCode, 0);
    QVERIFY(started.out.startsWith("test 1 started\n"));
}

void TestEntryPoints::badNumbersRefusedAlike_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("value");
    // What each must refuse: a doubled or stray sign, an exponent, hex, a
    // blank inside, digits that are not ASCII, more than 32 bits, nothing.
    const QList<std::pair<const char*, QString>> values = {
        {"+-500", "+-500"},
        {"--5", "--5"},
        {"5e3", "5e3"},
        {"0x10", "0x10"},
        {"1 000", "1 000"},
        {"full-width 5000", QString::fromUtf8("\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90")},
        {"20 digits", "12345678901234567890"},
        {"empty", ""},
    };
    for (const EntryPoint& point : entryPoints())
        for (const auto& [label, value] : values) {
            QStringList arguments = point.arguments;
            for (QString& word : arguments)
                word.replace(QRegularExpression("(^|=|:)V($|:|=)"), "\\1" + value + "\\2");
            QTest::addRow("%s, %s", point.name, label) << arguments << point.exitCode << value;
        }
}

void TestEntryPoints::badNumbersRefusedAlike() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, value);
    const Run run = gillham(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith("gillham: "), qPrintable(run.err));
    QVERIFY2(run.err.contains("'" + value + "' is not a whole number of feet"),
             qPrintable(run.err));
    QCOMPARE(run.err.count('\n'), 1);
}

void TestEntryPoints::outsideTheTestRange_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("words");
    const QList<std::pair<const char*, QStringList>> points = {
        {"set altitude", {"test", "point", "1", "set=V", "altimeter=0", "reading=0"}},
        {"altimeter indication", {"test", "point", "1", "set=0", "altimeter=V", "reading=0"}},
        {"climbing indication", {"test", "transition", "1", "from=0", "climbing=V"}},
        {"descending indication", {"test", "transition", "1", "from=0", "descending=V"}},
    };
    // The test's range is -1000 to 126700 ft; past it, and at either end of 32 bits, refused.
    for (const auto& [words, arguments] : points)
        for (const char* value :
             {"-2147483648", "-1001", "-1000", "126700", "126701", "2147483647"}) {
            QStringList filled = arguments;
            for (QString& word : filled)
                word.replace(QRegularExpression("=V$"), QString("=") + value);
            QTest::addRow("%s %s", words, value) << filled << value << words;
        }
}

void TestEntryPoints::outsideTheTestRange() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    QFETCH(QString, words);
    const Run run = gillham(arguments);
    const int feet = value.toInt();
    if (feet >= -1000 && feet <= 126700) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        return;
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "gillham: the " + words + " " + value +
                          " ft lies outside the test's range, -1000 to 126700 ft\n");
    QCOMPARE(run.out, QString());
}

QTEST_GUILESS_MAIN(TestEntryPoints)
#include "tst_entrypoints.moc"
