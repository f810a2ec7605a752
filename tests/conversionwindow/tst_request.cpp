// The action button's request through the window: typed entries, results in
// the boxes, the messages with their flags and titles, and the focus after.

#include "messagecatcher.h"
#include "windowfixture.h"

using fixture::action;
using fixture::box;
using fixture::codeString;
using fixture::focusName;

namespace {

// 23000 ft: A1, A4 and C2 set.
const QString kCode23000 = "00101000010";

} // namespace

class TestRequest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void found_data();
    void found();
    void messages_data();
    void messages();
    void quietFailures_data();
    void quietFailures();
    void enterDoesNotPressTheButton();
    void failedLookupKeepsThePreviousResult();

private:
    void enter(const QString& entry, const QString& typed);
    void clickReQuery() { fixture::clickReQuery(*window_); }

    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    std::unique_ptr<frmGryDec> window_;
};

void TestRequest::initTestCase() {
    appDir_ = fixture::makeChart(dir_);
}

void TestRequest::init() {
    window_ = fixture::showWindow(appDir_);
    QVERIFY(window_);
}

void TestRequest::cleanup() {
    window_.reset();
}

// Chooses the mode and types into its input: the altitude or squawk text,
// or for the code the names of the bit boxes to set, typed as "1" in turn.
void TestRequest::enter(const QString& entry, const QString& typed) {
    if (!entry.isEmpty())
        action(*window_, entry)->trigger();
    if (entry == "mnuCodeAlt") {
        for (const QString& name : typed.split(' ', Qt::SkipEmptyParts)) {
            QVERIFY(fixture::tabTo(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        }
        return;
    }
    QTest::keyClicks(QApplication::focusWidget(), typed);
}

void TestRequest::found_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("focus");

    QTest::newRow("altitude 23049 rounds to 23000") << ""
                                                    << "23049"
                                                    << "23000"
                                                    << "5020" << kCode23000 << "txtAltitude";
    QTest::newRow("altitude -1000, the lowest row") << ""
                                                    << "-1000"
                                                    << "-1000"
                                                    << "0020"
                                                    << "00000000010"
                                                    << "txtAltitude";
    // The squawk lookup moves no focus: it stays on the button clicked.
    QTest::newRow("squawk 5020") << "mnuSquawk"
                                 << "5020"
                                 << "23000"
                                 << "5020" << kCode23000 << "cmdReQuery";
    QTest::newRow("code A1 A4 C2") << "mnuCodeAlt"
                                   << "txtA1 txtA4 txtC2"
                                   << "23000"
                                   << "5020" << kCode23000 << "txtD4";
}

void TestRequest::found() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, altitude);
    QFETCH(QString, squawk);
    QFETCH(QString, code);
    QFETCH(QString, focus);

    fixture::MessageCatcher catcher;
    enter(entry, typed);
    clickReQuery();
    QCOMPARE(catcher.messages.size(), 0);
    QCOMPARE(box(*window_, "txtAltitude")->text(), altitude);
    QCOMPARE(box(*window_, "txtSquawk")->text(), squawk);
    QCOMPARE(codeString(*window_), code);
    QCOMPARE(box(*window_, "txtD1")->text(), "0");
    QCOMPARE(focusName(), focus);
    if (entry == "mnuCodeAlt")
        QVERIFY(fixture::wholeTextSelected(box(*window_, "txtD4")));
}

void TestRequest::messages_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected"); // the focused box's whole text

    QTest::newRow("altitude rounded above the chart")
        << ""
        << "127050"
        << "There is no Gillham Grey Code representing 127100 feet" << 64 << "Error!"
        << "txtAltitude" << false;
    QTest::newRow("altitude below the chart, kept as typed")
        << ""
        << "-1100"
        << "There is no Gillham Grey Code representing -1100 feet" << 64 << "Error!"
        << "txtAltitude" << true;
    QTest::newRow("squawk with an 8")
        << "mnuSquawk"
        << "1238"
        << "The squawk codes represent Octal Numbers and cannot exceed the value of 7" << 65
        << "Error Invalid Squawk"
        << "cmdReQuery" << false;
    QTest::newRow("squawk of five digits")
        << "mnuSquawk"
        << "50201"
        << "The squawk code can only consist of 4 digits" << 64 << "Error value is too great!"
        << "txtSquawk" << true;
    QTest::newRow("squawk not in the chart") << "mnuSquawk"
                                             << "0000"
                                             << "The selected squawk code 0000 does not exist in "
                                                "the Gillham Gray Code scale, please try again."
                                             << 64 << "Error Not Found"
                                             << "cmdReQuery" << false;
    // D4's focus routine selects its digit once the window has the focus back.
    QTest::newRow("code not in the chart")
        << "mnuCodeAlt"
        << ""
        << "The Code selection does not correspond to a known Gillham Gray Code Value" << 64
        << "Error!"
        << "txtD4" << true;
}

void TestRequest::messages() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, prompt);
    QFETCH(int, flags);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(bool, selected);

    fixture::MessageCatcher catcher;
    enter(entry, typed);
    clickReQuery();
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages[0].prompt, prompt);
    QCOMPARE(catcher.messages[0].flags, flags);
    QCOMPARE(catcher.messages[0].title, title);
    QVERIFY(fixture::regainActivation(*window_));
    QCOMPARE(focusName(), focus);
    if (auto* b = qobject_cast<toolkit::TextBox*>(QApplication::focusWidget())) {
        QCOMPARE(fixture::wholeTextSelected(b), selected);
        if (selected)
            QCOMPARE(b->selectionStart(), 0);
    }
    // Nothing was found, so no result was written.
    QCOMPARE(box(*window_, "txtD1")->text(), "0");
    if (entry != "mnuCodeAlt")
        QCOMPARE(codeString(*window_), "00000000000");
}

void TestRequest::quietFailures_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");

    QTest::newRow("empty altitude") << ""
                                    << "";
    QTest::newRow("altitude of letters") << ""
                                         << "abc";
    QTest::newRow("altitude beyond 32 bits") << ""
                                             << "3000000000";
    QTest::newRow("squawk of letters") << "mnuSquawk"
                                       << "ab12";
    QTest::newRow("empty squawk") << "mnuSquawk"
                                  << "";
}

void TestRequest::quietFailures() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);

    fixture::MessageCatcher catcher;
    enter(entry, typed);
    const auto before = fixture::texts(*window_);
    clickReQuery();
    QCOMPARE(catcher.messages.size(), 0);
    QCOMPARE(fixture::texts(*window_), before);
    QCOMPARE(focusName(), "cmdReQuery");
}

void TestRequest::enterDoesNotPressTheButton() {
    fixture::MessageCatcher catcher;
    QTest::keyClicks(box(*window_, "txtAltitude"), "23049");
    QTest::keyClick(box(*window_, "txtAltitude"), Qt::Key_Return);
    // A press the key queued would have run by now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(box(*window_, "txtAltitude")->text(), "23049");
    QCOMPARE(box(*window_, "txtSquawk")->text(), "");
    QCOMPARE(catcher.messages.size(), 0);
}

void TestRequest::failedLookupKeepsThePreviousResult() {
    fixture::MessageCatcher catcher;
    enter("", "23049");
    clickReQuery();
    QCOMPARE(box(*window_, "txtSquawk")->text(), "5020");
    box(*window_, "txtAltitude")->setFocus();
    box(*window_, "txtAltitude")->selectAll();
    QTest::keyClicks(box(*window_, "txtAltitude"), "127050");
    clickReQuery();
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(box(*window_, "txtAltitude")->text(), "127100");
    QCOMPARE(box(*window_, "txtSquawk")->text(), "5020");
    QCOMPARE(codeString(*window_), kCode23000);
}

QTEST_MAIN(TestRequest)
#include "tst_request.moc"
