// The toolkit's text box on a shown window: change and focus events, lock,
// tab stop, colour and selection, and the tab order applied to Qt's chain.

#include "toolkit/taborder.h"
#include "toolkit/textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using toolkit::TextBox;

namespace {

// Three boxes in a row on a shown, active window; a label between them.
struct Form {
    Form() {
        window.setObjectName("form");
        window.resize(300, 60);
        first = make("first", 0);
        auto* label = new QLabel("label", &window);
        label->setObjectName("label");
        label->setGeometry(0, 30, 50, 20);
        second = make("second", 100);
        third = make("third", 200);
        window.show();
    }
    TextBox* make(const char* name, int x) {
        auto* box = new TextBox(&window);
        box->setObjectName(name);
        box->setGeometry(x, 0, 90, 25);
        return box;
    }
    QWidget window;
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    TextBox* third = nullptr;
};

QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString("(none)");
}

} // namespace

class TestTextBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void changeEvent_data();
    void changeEvent();
    void changeRunsInsideTheSet();
    void focusEvent_data();
    void focusEvent();
    void lockedBox();
    void tabStop();
    void selection_data();
    void selection();
    void backColourIsPainted();
    void tabOrderAppliedToTheFocusChain();

private:
    std::unique_ptr<Form> form_;
};

void TestTextBox::init() {
    form_ = std::make_unique<Form>();
    QVERIFY(QTest::qWaitForWindowActive(&form_->window));
    form_->first->setFocus();
}

void TestTextBox::changeEvent_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    QTest::newRow("set a new text") << "" << false << "set:abc"
                                    << "abc" << 1;
    QTest::newRow("set the text it holds") << "abc" << false << "set:abc"
                                           << "abc" << 0;
    QTest::newRow("set it empty") << "abc" << false << "set:"
                                  << "" << 1;
    QTest::newRow("set on a locked box") << "" << true << "set:abc"
                                         << "abc" << 1;
    QTest::newRow("type a key") << "ab" << false << "type:c"
                                << "abc" << 1;
    QTest::newRow("type three keys") << "" << false << "type:xyz"
                                     << "xyz" << 3;
    QTest::newRow("backspace") << "ab" << false << "backspace"
                               << "a" << 1;
    QTest::newRow("backspace in an empty box") << "" << false << "backspace"
                                               << "" << 0;
    QTest::newRow("paste") << "" << false << "paste:12"
                           << "12" << 1;
    QTest::newRow("type into a locked box") << "ab" << true << "type:c"
                                            << "ab" << 0;
    QTest::newRow("paste into a locked box") << "ab" << true << "paste:12"
                                             << "ab" << 0;
}

void TestTextBox::changeEvent() {
    QFETCH(QString, start);
    QFETCH(bool, locked);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(int, changes);

    TextBox* box = form_->first;
    box->setText(start);
    box->setLocked(locked);
    box->end(false);
    QSignalSpy spy(box, &TextBox::changed);
    if (action.startsWith("set:")) {
        box->setText(action.mid(4));
    } else if (action.startsWith("type:")) {
        QTest::keyClicks(box, action.mid(5));
    } else if (action == "backspace") {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (action.startsWith("paste:")) {
        QApplication::clipboard()->setText(action.mid(6));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(spy.count(), changes);
}

void TestTextBox::changeRunsInsideTheSet() {
    TextBox* box = form_->first;
    QStringList seen;
    connect(box, &TextBox::changed, box, [&] {
        seen << box->text();
        // A set from inside the handler runs the handler again, nested.
        if (box->text() == "7")
            box->setText("1");
    });
    box->setText("7");
    QCOMPARE(seen, (QStringList{"7", "1"}));
    QCOMPARE(box->text(), "1");
}

void TestTextBox::focusEvent_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("target"); // the box whose events are counted
    QTest::addColumn<int>("events");

    QTest::newRow("click") << "click"
                           << "second" << 1;
    QTest::newRow("tab") << "tab"
                         << "second" << 1;
    QTest::newRow("back tab") << "backtab"
                              << "third" << 1;
    QTest::newRow("set focus") << "setfocus"
                               << "second" << 1;
    QTest::newRow("set focus on the focused box") << "setfocus"
                                                  << "first" << 0;
    QTest::newRow("click on the focused box") << "click"
                                              << "first" << 0;
    QTest::newRow("its window comes back") << "reactivate"
                                           << "first" << 0;
    QTest::newRow("set focus while its window is not active") << "inactive setfocus"
                                                              << "second" << 1;
    QTest::newRow("set focus on the box its inactive window will focus") << "inactive setfocus"
                                                                         << "first" << 0;
}

void TestTextBox::focusEvent() {
    QFETCH(QString, how);
    QFETCH(QString, target);
    QFETCH(int, events);

    auto* box = form_->window.findChild<TextBox*>(target);
    QSignalSpy spy(box, &TextBox::gotFocus);
    if (how == "click") {
        QTest::mouseClick(box, Qt::LeftButton);
    } else if (how == "tab") {
        QTest::keyClick(form_->first, Qt::Key_Tab);
    } else if (how == "backtab") {
        QTest::keyClick(form_->first, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == "setfocus") {
        box->takeFocus();
    } else if (how == "reactivate" || how == "inactive setfocus") {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        if (how == "inactive setfocus") {
            box->takeFocus();
            QCOMPARE(spy.count(), 0);
        }
        other.close();
        form_->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form_->window));
    }
    QCOMPARE(focusName(), target);
    QCOMPARE(spy.count(), events);
}

void TestTextBox::lockedBox() {
    TextBox* box = form_->second;
    box->setText("5020");
    box->setLocked(true);
    QVERIFY(box->isLocked());

    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(focusName(), "second");
    QTest::keyClicks(box, "9");
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), "5020");

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->selectedText(), "5020");
    box->setSelStart(1);
    box->setSelLength(2);
    QCOMPARE(box->selectedText(), "02");
}

void TestTextBox::tabStop() {
    form_->second->setTabStop(false);
    QVERIFY(!form_->second->tabStop());
    QVERIFY(form_->third->tabStop());

    QTest::keyClick(form_->first, Qt::Key_Tab);
    QCOMPARE(focusName(), "third");
    QTest::keyClick(form_->third, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), "first");

    QTest::mouseClick(form_->second, Qt::LeftButton);
    QCOMPARE(focusName(), "second");

    form_->second->setTabStop(true);
    form_->first->setFocus();
    QTest::keyClick(form_->first, Qt::Key_Tab);
    QCOMPARE(focusName(), "second");
}

void TestTextBox::selection_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length"); // -1: no length set
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    QTest::newRow("start alone clears the selection") << 2 << -1 << "" << 2 << 0;
    QTest::newRow("start then length") << 2 << 3 << "cde" << 2 << 3;
    QTest::newRow("the whole text") << 0 << 6 << "abcdef" << 0 << 6;
    QTest::newRow("a length past the end stops there") << 4 << 99 << "ef" << 4 << 2;
    QTest::newRow("a start past the end is the end") << 99 << -1 << "" << 6 << 0;
}

void TestTextBox::selection() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, selected);
    QFETCH(int, selStart);
    QFETCH(int, selLength);

    TextBox* box = form_->first;
    box->setText("abcdef");
    box->selectAll();
    box->setSelStart(start);
    if (length >= 0)
        box->setSelLength(length);
    QCOMPARE(box->selectedText(), selected);
    QCOMPARE(box->selStart(), selStart);
    QCOMPARE(box->selLength(), selLength);
}

void TestTextBox::backColourIsPainted() {
    const QColor green(0, 255, 150);
    form_->third->setBackColor(green);
    QCOMPARE(form_->third->backColor(), green);
    const QImage image = form_->third->grab().toImage();
    QCOMPARE(image.pixelColor(image.width() / 4, image.height() / 2), green);
}

void TestTextBox::tabOrderAppliedToTheFocusChain() {
    // Created first, second, third; the model puts third first and keeps the
    // label, which never takes the focus, between the others.
    toolkit::TabOrderModel order({"third", "label", "first", "second"});
    toolkit::ApplyTabOrder(&form_->window, order);
    form_->third->setFocus();
    QStringList cycle;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        cycle << focusName();
    }
    QCOMPARE(cycle, (QStringList{"first", "second", "third"}));

    order.SetPosition("first", 0);
    toolkit::ApplyTabOrder(&form_->window, order);
    cycle.clear();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        cycle << focusName();
    }
    QCOMPARE(cycle, (QStringList{"second", "first", "third"}));
}

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
