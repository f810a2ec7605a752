// The tab order rule without widgets: a control given a position moves there,
// the others shift, positions stay gapless from 0.

#include "toolkit/taborder.h"

#include <QtTest>

#include <stdexcept>

namespace {

std::vector<std::string> names(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

QStringList names(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

class TestTabOrder : public QObject {
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void refusals_data();
    void refusals();
};

void TestTabOrder::moves_data() {
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("moves"); // "control:position", applied in order
    QTest::addColumn<QStringList>("expected");

    const QStringList abcd = {"a", "b", "c", "d"};
    QTest::newRow("to the front") << abcd << QStringList{"c:0"} << QStringList{"c", "a", "b", "d"};
    QTest::newRow("to the back") << abcd << QStringList{"a:3"} << QStringList{"b", "c", "d", "a"};
    QTest::newRow("forward, those between shift back")
        << abcd << QStringList{"a:2"} << QStringList{"b", "c", "a", "d"};
    QTest::newRow("backward, those between shift on")
        << abcd << QStringList{"d:1"} << QStringList{"a", "d", "b", "c"};
    QTest::newRow("its own place") << abcd << QStringList{"b:1"} << abcd;
    QTest::newRow("past the end means the last")
        << abcd << QStringList{"a:99"} << QStringList{"b", "c", "d", "a"};
    QTest::newRow("negative means the first")
        << abcd << QStringList{"d:-5"} << QStringList{"d", "a", "b", "c"};
    // A later move can push an earlier one out of its place.
    QTest::newRow("second move shifts the first")
        << abcd << QStringList{"d:0", "c:0"} << QStringList{"c", "d", "a", "b"};
    // Positions 0, 1 and 3 given, 2 skipped: 2 holds whatever was shifted there.
    QTest::newRow("a skipped position keeps the shifted control")
        << QStringList{"x", "p", "q", "r", "s"} << QStringList{"p:0", "q:1", "s:3", "r:4"}
        << QStringList{"p", "q", "x", "s", "r"};
}

void TestTabOrder::moves() {
    QFETCH(QStringList, start);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, expected);

    toolkit::TabOrderModel model(names(start));
    for (const QString& move : moves) {
        const QStringList parts = move.split(':');
        model.SetPosition(parts[0].toStdString(), parts[1].toInt());
    }
    QCOMPARE(names(model.Controls()), expected);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model.Position(expected[i].toStdString()), i);
}

void TestTabOrder::refusals_data() {
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");

    QTest::newRow("move an unknown control") << QStringList{"a", "b"} << "move z"
                                             << "no control named 'z' in the tab order";
    QTest::newRow("ask an unknown control") << QStringList{"a", "b"} << "ask z"
                                            << "no control named 'z' in the tab order";
    QTest::newRow("a control twice") << QStringList{"a", "b", "a"} << "create"
                                     << "a control holds two tab positions";
}

void TestTabOrder::refusals() {
    QFETCH(QStringList, start);
    QFETCH(QString, operation);
    QFETCH(QString, message);

    try {
        toolkit::TabOrderModel model(names(start));
        if (operation == "move z")
            model.SetPosition("z", 0);
        else if (operation == "ask z")
            (void)model.Position("z");
        QFAIL("no error raised");
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestTabOrder)
#include "tst_taborder.moc"
