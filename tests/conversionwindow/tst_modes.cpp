// The three conversion modes: what each gives the menus, titles, button and
// boxes, the Tab cycle it leaves, and where the focus goes.

#include "windowfixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

using fixture::action;
using fixture::box;
using fixture::focusName;

namespace {

struct BoxLook {
    QColor colour;
    bool locked = false;
    bool tabStop = false;
};

const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 255, 150);
const QColor kPaleYellow(255, 255, 150);

const BoxLook kInput{kWhite, false, true};
const BoxLook kNamedResult{kGreen, true, false};
const BoxLook kOtherResult{kPaleYellow, true, false};
const BoxLook kEditableResult{kPaleYellow, false, false};
const BoxLook kD1Locked{kPaleYellow, true, false};
const BoxLook kD1White{kWhite, true, false};

QString describe(const BoxLook& look) {
    return QString("%1 %2 %3")
        .arg(look.colour.name(), look.locked ? "locked" : "editable",
             look.tabStop ? "tab stop" : "no tab stop");
}

QString describe(const toolkit::TextBox* b) {
    return describe({b->backColor(), b->isLocked(), b->tabStop()});
}

} // namespace

Q_DECLARE_METATYPE(BoxLook)

class TestModes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void everyModeChangeEmptiesTheBoxes_data();
    void everyModeChangeEmptiesTheBoxes();
    void codeModeSelectsA1();
    void codeModeChosenFromTheKeyboardWithA1Focused();
    void d1NeverTabbedToButClickable_data();
    void d1NeverTabbedToButClickable();

private:
    void choose(const QStringList& entries);
    // Picks a "Mode Select" entry the way a person does: Alt+S, arrows, Enter.
    void chooseFromKeyboard(const QString& entry);

    QTemporaryDir dir_;
    std::unique_ptr<frmGryDec> window_;
};

void TestModes::init() {
    window_ = fixture::showWindow(fixture::appDir(dir_));
    QVERIFY(window_);
}

void TestModes::cleanup() {
    window_.reset();
}

void TestModes::choose(const QStringList& entries) {
    for (const QString& entry : entries) {
        QAction* a = action(*window_, entry);
        QVERIFY(a && a->isEnabled());
        a->trigger();
    }
}

void TestModes::chooseFromKeyboard(const QString& entry) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), "mnuAltitude");
    for (int i = 0; i < 3 && menu->activeAction()->objectName() != entry; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->objectName(), entry);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestModes::modes_data() {
    QTest::addColumn<QStringList>("entries"); // chosen after load, in order
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<bool>>("menuEnabled"); // mnuAltCode, mnuSquawk, mnuCodeAlt
    QTest::addColumn<BoxLook>("altitude");
    QTest::addColumn<BoxLook>("squawk");
    QTest::addColumn<BoxLook>("bits");
    QTest::addColumn<BoxLook>("d1");
    QTest::addColumn<QStringList>("cycle"); // from its first control round to it again
    QTest::addColumn<QString>("focus");     // right after the last entry

    const QString t1 = "Altitude To Squawk Conversion";
    const QString t2 = "Squawk to Altitude Conversion";
    const QString t3 = "Gillham Grey Code To Altitude Conversion";
    const QStringList cycle1 = {"txtAltitude", "cmdReQuery", "txtAltitude"};
    const QStringList cycle2 = {"txtSquawk", "cmdReQuery", "txtSquawk"};
    const QStringList cycle3 =
        QStringList{"txtA1"} + fixture::kCodeBitBoxes.mid(1) + QStringList{"cmdReQuery", "txtA1"};
    const QList<bool> m1 = {false, true, true};
    const QList<bool> m2 = {true, false, true};
    const QList<bool> m3 = {true, true, false};

    QTest::newRow("load") << QStringList{} << 1 << t1 << "Calculate Squawk" << m1 << kInput
                          << kNamedResult << kOtherResult << kD1Locked << cycle1 << "txtAltitude";
    QTest::newRow("squawk") << QStringList{"mnuSquawk"} << 2 << t2 << "Calculate Altitude" << m2
                            << kNamedResult << kInput << kEditableResult << kD1Locked << cycle2
                            << "txtSquawk";
    QTest::newRow("code") << QStringList{"mnuCodeAlt"} << 3 << t3 << "Calculate Altitude" << m3
                          << kNamedResult << kOtherResult << kInput << kD1White << cycle3
                          << "txtA1";
    // Position 2 now holds the squawk box instead of the altitude box.
    QTest::newRow("squawk, code") << QStringList{"mnuSquawk", "mnuCodeAlt"} << 3 << t3
                                  << "Calculate Altitude" << m3 << kNamedResult << kOtherResult
                                  << kInput << kD1White << cycle3 << "txtA1";
    QTest::newRow("code, squawk") << QStringList{"mnuCodeAlt", "mnuSquawk"} << 2 << t2
                                  << "Calculate Altitude" << m2 << kNamedResult << kInput
                                  << kEditableResult << kD1Locked << cycle2 << "txtSquawk";
    // Mode 1 sets no focus: it stays in the bit box, now locked.
    QTest::newRow("code, altitude")
        << QStringList{"mnuCodeAlt", "mnuAltCode"} << 1 << t1 << "Calculate Squawk" << m1 << kInput
        << kNamedResult << kOtherResult << kD1Locked << cycle1 << "txtA1";
    QTest::newRow("squawk, altitude")
        << QStringList{"mnuSquawk", "mnuAltCode"} << 1 << t1 << "Calculate Squawk" << m1 << kInput
        << kNamedResult << kOtherResult << kD1Locked << cycle1 << "txtSquawk";
    QTest::newRow("code, squawk, code, altitude")
        << QStringList{"mnuCodeAlt", "mnuSquawk", "mnuCodeAlt", "mnuAltCode"} << 1 << t1
        << "Calculate Squawk" << m1 << kInput << kNamedResult << kOtherResult << kD1Locked << cycle1
        << "txtA1";
}

void TestModes::modes() {
    QFETCH(QStringList, entries);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(QList<bool>, menuEnabled);
    QFETCH(BoxLook, altitude);
    QFETCH(BoxLook, squawk);
    QFETCH(BoxLook, bits);
    QFETCH(BoxLook, d1);
    QFETCH(QStringList, cycle);
    QFETCH(QString, focus);

    choose(entries);
    QCOMPARE(window_->mode(), mode);
    QCOMPARE(focusName(), focus);
    QCOMPARE(window_->findChild<QLabel*>("lblTitle")->text(), title);
    QCOMPARE(window_->findChild<QLabel*>("lblTitle02")->text(), title);
    QCOMPARE(window_->findChild<QPushButton*>("cmdReQuery")->text(), caption);
    QCOMPARE((QList<bool>{action(*window_, "mnuAltCode")->isEnabled(),
                          action(*window_, "mnuSquawk")->isEnabled(),
                          action(*window_, "mnuCodeAlt")->isEnabled()}),
             menuEnabled);
    QCOMPARE(describe(box(*window_, "txtAltitude")), describe(altitude));
    QCOMPARE(describe(box(*window_, "txtSquawk")), describe(squawk));
    for (const QString& name : fixture::kCodeBitBoxes)
        QCOMPARE(name + " " + describe(box(*window_, name)), name + " " + describe(bits));
    QCOMPARE(describe(box(*window_, "txtD1")), describe(d1));

    box(*window_, cycle.first())->setFocus();
    QCOMPARE(fixture::tabCycle(), cycle.mid(1));
    // Shift+Tab walks the same cycle backwards.
    QStringList back;
    for (int i = 0; i < cycle.size() - 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(focusName());
    }
    QCOMPARE(back, cycle.mid(0, cycle.size() - 1));
}

void TestModes::everyModeChangeEmptiesTheBoxes_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("to altitude") << "mnuAltCode";
    QTest::newRow("to squawk") << "mnuSquawk";
}

void TestModes::everyModeChangeEmptiesTheBoxes() {
    QFETCH(QString, entry);

    choose({"mnuCodeAlt"});
    for (auto* b : window_->findChildren<toolkit::TextBox*>())
        b->setText(b->objectName() == "txtAltitude" || b->objectName() == "txtSquawk" ? "1234"
                                                                                      : "1");
    QCOMPARE(box(*window_, "txtD4")->text(), "1");
    choose({entry});
    for (auto* b : window_->findChildren<toolkit::TextBox*>()) {
        const bool empties = b->objectName() == "txtAltitude" || b->objectName() == "txtSquawk";
        QCOMPARE(b->objectName() + " " + b->text(), b->objectName() + (empties ? " " : " 0"));
    }
}

void TestModes::codeModeSelectsA1() {
    QTest::mouseClick(box(*window_, "txtAltitude"), Qt::LeftButton);
    QCOMPARE(focusName(), "txtAltitude");
    chooseFromKeyboard("mnuCodeAlt");
    QCOMPARE(focusName(), "txtA1");
    QVERIFY(fixture::wholeTextSelected(box(*window_, "txtA1")));
    // The selected "0" is replaced by the key typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QCOMPARE(box(*window_, "txtA1")->text(), "1");
}

void TestModes::codeModeChosenFromTheKeyboardWithA1Focused() {
    chooseFromKeyboard("mnuSquawk");
    QCOMPARE(focusName(), "txtSquawk");
    QTest::mouseClick(box(*window_, "txtA1"), Qt::LeftButton);
    QCOMPARE(focusName(), "txtA1");
    chooseFromKeyboard("mnuCodeAlt");
    // A1 had the focus already: no focus event, so its "0" is not selected.
    QCOMPARE(window_->mode(), 3);
    QCOMPARE(focusName(), "txtA1");
    QCOMPARE(box(*window_, "txtA1")->text(), "0");
    QVERIFY(!box(*window_, "txtA1")->hasSelectedText());
}

void TestModes::d1NeverTabbedToButClickable_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("altitude to code") << "";
    QTest::newRow("squawk to altitude") << "mnuSquawk";
    QTest::newRow("code to altitude") << "mnuCodeAlt";
}

void TestModes::d1NeverTabbedToButClickable() {
    QFETCH(QString, entry);
    if (!entry.isEmpty())
        choose({entry});
    QVERIFY(!fixture::tabCycle().contains("txtD1"));

    toolkit::TextBox* d1 = box(*window_, "txtD1");
    QTest::mouseClick(d1, Qt::LeftButton);
    QCOMPARE(focusName(), "txtD1");
    QTest::keyClicks(d1, "1");
    QTest::keyClick(d1, Qt::Key_Backspace);
    QCOMPARE(d1->text(), "0");
    QTest::keyClick(d1, Qt::Key_Tab);
    QVERIFY(focusName() != "txtD1");
}

QTEST_MAIN(TestModes)
#include "tst_modes.moc"
