// The code bit boxes: whatever is typed or pasted, each holds "0" or "1",
// and in "Code to Altitude" keeps its digit selected.

#include "windowfixture.h"

#include <QClipboard>

using fixture::action;
using fixture::box;
using fixture::focusName;

class TestBitBoxes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typing_data();
    void typing();
    void clickSelectsTheDigit_data();
    void clickSelectsTheDigit();
    void writesFromCode_data();
    void writesFromCode();
    void resetMovesNeitherFocusNorSelection();

private:
    QTemporaryDir dir_;
    std::unique_ptr<frmGryDec> window_;
};

void TestBitBoxes::init() {
    window_ = fixture::showWindow(fixture::appDir(dir_));
    QVERIFY(window_);
}

void TestBitBoxes::cleanup() {
    window_.reset();
}

void TestBitBoxes::typing_data() {
    QTest::addColumn<QString>("entry");  // the mode entry chosen after load; empty: mode 1
    QTest::addColumn<QString>("target"); // the box typed into
    QTest::addColumn<bool>("byTab");     // reached with Tab from the mode's first box, else a click
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");

    auto keys = [](const QString& typed) {
        QTestEventList events;
        for (const QChar c : typed) {
            if (c == '<')
                events.addKeyClick(Qt::Key_Backspace);
            else if (c == '>')
                events.addKeyClick(Qt::Key_End);
            else if (c == '*')
                events.addKeyClick(Qt::Key_A, Qt::ControlModifier);
            else if (c == '^')
                events.addKeyClick(Qt::Key_V, Qt::ControlModifier);
            else
                events.addKeyClicks(QString(c));
        }
        return events;
    };
    // In the key strings: '<' Backspace, '>' End, '*' Ctrl+A, '^' Ctrl+V.

    const QString code = "mnuCodeAlt";
    QTest::newRow("code: tabbing in selects the digit")
        << code << "txtB2" << true << "" << keys("") << "0" << true;
    QTest::newRow("code: 1 replaces 0")
        << code << "txtB2" << true << "" << keys("1") << "1" << true;
    QTest::newRow("code: 1 then 0") << code << "txtB2" << true << "" << keys("10") << "0" << true;
    for (char digit = '0'; digit <= '9'; ++digit)
        QTest::addRow("code: digit %c", digit)
            << code << "txtC4" << true << "" << keys(QString(digit)) << (digit == '0' ? "0" : "1")
            << true;
    QTest::newRow("code: deleting the digit leaves 0")
        << code << "txtD4" << true << "" << keys("1<") << "0" << true;
    QTest::newRow("code: paste 12") << code << "txtA1" << true << "12" << keys("^") << "1" << true;
    QTest::newRow("code: paste -5") << code << "txtA1" << true << "-5" << keys("1^") << "0" << true;
    QTest::newRow("code: paste a letter keeps 1")
        << code << "txtA2" << true << "x" << keys("1^") << "1" << true;
    QTest::newRow("code: paste a letter keeps 0")
        << code << "txtA2" << true << "x" << keys("^") << "0" << true;
    QTest::newRow("code: a lone minus keeps 1")
        << code << "txtA2" << true << "" << keys("1-") << "1" << true;
    QTest::newRow("code: a space keeps 1")
        << code << "txtA2" << true << "" << keys("1 ") << "1" << true;
    QTest::newRow("code: paste beyond 16 bits")
        << code << "txtB1" << true << "99999" << keys("^") << "1" << true;
    QTest::newRow("code: paste below 16 bits")
        << code << "txtB1" << true << "-99999" << keys("1^") << "0" << true;
    QTest::newRow("code: click in and type 7")
        << code << "txtC1" << false << "" << keys("7") << "1" << true;

    const QString squawk = "mnuSquawk";
    QTest::newRow("squawk: type 7")
        << squawk << "txtA4" << false << "" << keys("7") << "1" << false;
    QTest::newRow("squawk: type 7 then 0")
        << squawk << "txtA4" << false << "" << keys("7>0") << "1" << false;
    QTest::newRow("squawk: delete the digit")
        << squawk << "txtA4" << false << "" << keys("7><") << "0" << false;
    QTest::newRow("squawk: paste 12 over it")
        << squawk << "txtD2" << false << "12" << keys("*^") << "1" << false;
    QTest::newRow("squawk: paste -5 over it")
        << squawk << "txtD2" << false << "-5" << keys("7*^") << "0" << false;
    QTest::newRow("squawk: paste a letter over it")
        << squawk << "txtD2" << false << "x" << keys("7*^") << "1" << false;

    QTest::newRow("altitude: typing is refused")
        << ""
        << "txtB4" << false << "" << keys("7") << "0" << false;
    QTest::newRow("altitude: pasting is refused")
        << ""
        << "txtB4" << false << "1" << keys("*^") << "0" << true;
    QTest::newRow("altitude: deleting is refused")
        << ""
        << "txtB4" << false << "" << keys("><") << "0" << false;
}

void TestBitBoxes::typing() {
    QFETCH(QString, entry);
    QFETCH(QString, target);
    QFETCH(bool, byTab);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(bool, selected);

    if (!entry.isEmpty())
        action(*window_, entry)->trigger();
    toolkit::TextBox* b = box(*window_, target);
    if (byTab) {
        for (int i = 0; i < 12 && focusName() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(focusName(), target);
    QApplication::clipboard()->setText(clipboard);

    keys.simulate(b);
    QCOMPARE(b->text(), text);
    QCOMPARE(fixture::wholeTextSelected(b), selected);
    QCOMPARE(focusName(), target);
}

void TestBitBoxes::clickSelectsTheDigit_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("before"); // the digit the box shows when it is clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // Typing a digit into an unselected box leaves "10" or "01", which reads
    // as 1 either way: only a selected digit lets 0 replace a 1.
    QTest::newRow("click into a 1 and type 0") << "txtB4"
                                               << "1"
                                               << "0"
                                               << "0";
    QTest::newRow("click into a 0 and type 1") << "txtC2"
                                               << "0"
                                               << "1"
                                               << "1";
    QTest::newRow("click into a 1 and type 1") << "txtD2"
                                               << "1"
                                               << "1"
                                               << "1";
}

void TestBitBoxes::clickSelectsTheDigit() {
    QFETCH(QString, target);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    action(*window_, "mnuCodeAlt")->trigger();
    toolkit::TextBox* b = box(*window_, target);
    b->setText(before);
    // Writing the digit took the focus to the box; the click must bring it back.
    QTest::mouseClick(box(*window_, "txtA1"), Qt::LeftButton);
    QCOMPARE(focusName(), "txtA1");
    QCOMPARE(b->text(), before);

    // A click off the middle of the box, where the caret would land beside the digit.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
    QCOMPARE(focusName(), target);
    QVERIFY(fixture::wholeTextSelected(b));
    QTest::keyClicks(b, typed);
    QCOMPARE(b->text(), after);
    QVERIFY(fixture::wholeTextSelected(b));
}

void TestBitBoxes::writesFromCode_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text"); // written into txtB2, which holds "0"
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");

    QTest::newRow("altitude: 1 over 0") << ""
                                        << "1" << 1 << "txtAltitude" << false;
    QTest::newRow("altitude: 0 over 0") << ""
                                        << "0" << 0 << "txtAltitude" << false;
    QTest::newRow("squawk: 1 over 0") << "mnuSquawk"
                                      << "1" << 1 << "txtSquawk" << false;
    QTest::newRow("squawk: 7 over 0") << "mnuSquawk"
                                      << "7" << 2 << "txtSquawk" << false;
    // In "Code to Altitude" the focus routine takes the focus to the box.
    QTest::newRow("code: 1 over 0") << "mnuCodeAlt"
                                    << "1" << 1 << "txtB2" << true;
    QTest::newRow("code: 0 over 0") << "mnuCodeAlt"
                                    << "0" << 0 << "txtA1" << false;
}

void TestBitBoxes::writesFromCode() {
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(int, changes);
    QFETCH(QString, focus);
    QFETCH(bool, selected);

    if (!entry.isEmpty())
        action(*window_, entry)->trigger();
    toolkit::TextBox* b = box(*window_, "txtB2");
    // A1's own selection from the mode change is not what is looked at.
    box(*window_, "txtA1")->deselect();
    QSignalSpy spy(b, &toolkit::TextBox::changed);
    b->setText(text);
    QCOMPARE(spy.count(), changes);
    QCOMPARE(b->text(), text == "0" ? "0" : "1");
    QCOMPARE(focusName(), focus);
    QCOMPARE(fixture::wholeTextSelected(b), selected);
}

void TestBitBoxes::resetMovesNeitherFocusNorSelection() {
    action(*window_, "mnuCodeAlt")->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QCOMPARE(focusName(), "txtA2");
    action(*window_, "mnuAltCode")->trigger();
    // Both boxes went back from "1" to "0" while no mode was set.
    QCOMPARE(box(*window_, "txtA1")->text(), "0");
    QCOMPARE(box(*window_, "txtA2")->text(), "0");
    QCOMPARE(focusName(), "txtA2");
    QVERIFY(!box(*window_, "txtA1")->hasSelectedText());
    QVERIFY(!box(*window_, "txtA2")->hasSelectedText());
}

QTEST_MAIN(TestBitBoxes)
#include "tst_bitboxes.moc"
