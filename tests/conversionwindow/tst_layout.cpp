// The conversion window as it first shows: its settings, every control's
// place and look, the menus, the names screen readers use, and resizing that
// moves nothing.

#include "windowfixture.h"

#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <array>

using fixture::action;
using fixture::box;

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowSettings();
    void startState();
    void places_data();
    void places();
    void fonts_data();
    void fonts();
    void labelBackgrounds_data();
    void labelBackgrounds();
    void shadowedTitle();
    void boxesLieAboveLabels();
    void menus_data();
    void menus();
    void menuBarOrder();
    void greyedEntriesAndHiddenButtonStaySo();
    void accessibleNames_data();
    void accessibleNames();
    void resizingMovesNothing();

private:
    QTemporaryDir dir_; // no chart database: the window opens all the same
    std::unique_ptr<frmGryDec> window_;
};

void TestLayout::init() {
    window_ = fixture::showWindow(fixture::appDir(dir_));
    QVERIFY(window_);
}

void TestLayout::cleanup() {
    window_.reset();
}

void TestLayout::windowSettings() {
    QCOMPARE(window_->windowTitle(), "Gillham / Altitude Conversions");
    QVERIFY(!window_->windowIcon().isNull());
    QCOMPARE(window_->windowIcon().pixmap(32).toImage(),
             toolkit::ApplicationIcon().pixmap(32).toImage());
    // The client area below the menu bar is 8025 x 4830 twips.
    QCOMPARE(window_->menuBar()->geometry().top(), 0);
    QCOMPARE(window_->centralWidget()->geometry().top(),
             window_->menuBar()->geometry().bottom() + 1);
    QCOMPARE(window_->centralWidget()->size(), QSize(8025 / 15, 4830 / 15));
    const QPoint screenCentre = window_->screen()->availableGeometry().center();
    QVERIFY2((window_->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
             "the window is not centred on the screen");
    QVERIFY(window_->windowFlags() & Qt::WindowMinMaxButtonsHint);
    QCOMPARE(window_->parentWidget(), nullptr);
}

void TestLayout::startState() {
    QCOMPARE(window_->mode(), 1);
    QCOMPARE(window_->findChild<QLabel*>("lblTitle")->text(), "Altitude To Squawk Conversion");
    QCOMPARE(window_->findChild<QLabel*>("lblTitle02")->text(), "Altitude To Squawk Conversion");
    QCOMPARE(window_->findChild<QPushButton*>("cmdReQuery")->text(), "Calculate Squawk");
    QVERIFY(!action(*window_, "mnuAltCode")->isEnabled());
    QVERIFY(action(*window_, "mnuSquawk")->isEnabled());
    QVERIFY(action(*window_, "mnuCodeAlt")->isEnabled());
    QCOMPARE(fixture::focusName(), "txtAltitude");
}

void TestLayout::places_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels"); // left, top, width, height at 96 dpi

    // Each bit box is 33 x 25 px at 104 px down; its label 25 x 17 px sits
    // 8 px right of the box and 24 px above it. The groups of three stand
    // 32 px apart, 48 px between groups.
    QTest::newRow("lblA1") << "lblA1" << QRect(48, 80, 25, 17);
    QTest::newRow("txtA1") << "txtA1" << QRect(40, 104, 33, 25);
    QTest::newRow("lblA2") << "lblA2" << QRect(80, 80, 25, 17);
    QTest::newRow("txtA2") << "txtA2" << QRect(72, 104, 33, 25);
    QTest::newRow("lblA4") << "lblA4" << QRect(112, 80, 25, 17);
    QTest::newRow("txtA4") << "txtA4" << QRect(104, 104, 33, 25);
    QTest::newRow("lblB1") << "lblB1" << QRect(160, 80, 25, 17);
    QTest::newRow("txtB1") << "txtB1" << QRect(152, 104, 33, 25);
    QTest::newRow("lblB2") << "lblB2" << QRect(192, 80, 25, 17);
    QTest::newRow("txtB2") << "txtB2" << QRect(184, 104, 33, 25);
    QTest::newRow("lblB4") << "lblB4" << QRect(224, 80, 25, 17);
    QTest::newRow("txtB4") << "txtB4" << QRect(216, 104, 33, 25);
    QTest::newRow("lblC1") << "lblC1" << QRect(272, 80, 25, 17);
    QTest::newRow("txtC1") << "txtC1" << QRect(264, 104, 33, 25);
    QTest::newRow("lblC2") << "lblC2" << QRect(304, 80, 25, 17);
    QTest::newRow("txtC2") << "txtC2" << QRect(296, 104, 33, 25);
    QTest::newRow("lblC4") << "lblC4" << QRect(336, 80, 25, 17);
    QTest::newRow("txtC4") << "txtC4" << QRect(328, 104, 33, 25);
    QTest::newRow("lblD1") << "lblD1" << QRect(384, 80, 25, 17);
    QTest::newRow("txtD1") << "txtD1" << QRect(376, 104, 33, 25);
    QTest::newRow("lblD2") << "lblD2" << QRect(416, 80, 25, 17);
    QTest::newRow("txtD2") << "txtD2" << QRect(408, 104, 33, 25);
    QTest::newRow("lblD4") << "lblD4" << QRect(448, 80, 25, 17);
    QTest::newRow("txtD4") << "txtD4" << QRect(440, 104, 33, 25);
    QTest::newRow("lblTitle") << "lblTitle" << QRect(40, 24, 455, 25);
    QTest::newRow("lblTitle02") << "lblTitle02" << QRect(39, 23, 455, 25);
    QTest::newRow("cmdReQuery") << "cmdReQuery" << QRect(176, 184, 161, 25);
    QTest::newRow("lblAltTitle") << "lblAltTitle" << QRect(48, 248, 68, 21);
    QTest::newRow("txtAltitude") << "txtAltitude" << QRect(120, 248, 89, 25);
    QTest::newRow("lblSquawk") << "lblSquawk" << QRect(320, 248, 68, 21);
    QTest::newRow("txtSquawk") << "txtSquawk" << QRect(392, 248, 81, 25);
    QTest::newRow("cmdUpdate") << "cmdUpdate" << QRect(440, 0, 89, 33);
    QTest::newRow("lblChartProblem") << "lblChartProblem" << QRect(40, 280, 455, 40);
}

void TestLayout::places() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);

    auto* control = window_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), window_->centralWidget());
    QCOMPARE(control->logicalDpiX(), 96);
    QCOMPARE(control->geometry(), pixels);
}

void TestLayout::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family"); // as resolved on this machine; empty: the default font
    QTest::addColumn<qreal>("points");

    for (const char* pulse :
         {"A1", "A2", "A4", "B1", "B2", "B4", "C1", "C2", "C4", "D1", "D2", "D4"})
        QTest::addRow("lbl%s", pulse) << QString("lbl") + pulse << "Liberation Sans" << 9.75;
    QTest::newRow("lblTitle") << "lblTitle"
                              << "Liberation Serif" << 14.25;
    QTest::newRow("lblTitle02") << "lblTitle02"
                                << "Liberation Serif" << 14.25;
    QTest::newRow("lblAltTitle") << "lblAltTitle"
                                 << "Liberation Serif" << 12.0;
    QTest::newRow("lblSquawk") << "lblSquawk"
                               << "Liberation Serif" << 12.0;
    QTest::newRow("cmdReQuery") << "cmdReQuery"
                                << "Liberation Serif" << 12.0;
    QTest::newRow("txtAltitude") << "txtAltitude"
                                 << "" << 0.0;
    QTest::newRow("txtA1") << "txtA1"
                           << "" << 0.0;
    QTest::newRow("cmdUpdate") << "cmdUpdate"
                               << "" << 0.0;
}

void TestLayout::fonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(qreal, points);

    auto* control = window_->findChild<QWidget*>(name);
    QVERIFY(control);
    if (family.isEmpty()) {
        QCOMPARE(control->font(), QApplication::font(control));
        return;
    }
    const QFontInfo info(control->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(control->font().pointSizeF(), points);
    QVERIFY(info.bold());
}

void TestLayout::labelBackgrounds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<QColor>("text"); // invalid: the default text colour

    QTest::newRow("lblTitle") << "lblTitle" << true << QColor(255, 255, 0);
    QTest::newRow("lblTitle02") << "lblTitle02" << false << QColor();
    QTest::newRow("lblAltTitle") << "lblAltTitle" << true << QColor();
    QTest::newRow("lblA1") << "lblA1" << true << QColor();
    QTest::newRow("lblD1") << "lblD1" << true << QColor();
}

void TestLayout::labelBackgrounds() {
    QFETCH(QString, name);
    QFETCH(bool, opaque);
    QFETCH(QColor, text);

    auto* label = window_->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->autoFillBackground(), opaque);
    QCOMPARE(label->palette().color(QPalette::Window), window_->palette().color(QPalette::Window));
    const QColor expectedText =
        text.isValid() ? text : window_->palette().color(QPalette::WindowText);
    QCOMPARE(label->palette().color(QPalette::WindowText), expectedText);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void TestLayout::shadowedTitle() {
    // Dark text over a yellow copy of itself, one pixel down and right.
    auto* title = window_->findChild<QLabel*>("lblTitle");
    const QImage shot = window_->centralWidget()->grab(title->geometry()).toImage();
    int yellow = 0;
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80)
                ++yellow;
            if (c.lightness() < 60)
                ++dark;
        }
    }
    QVERIFY2(yellow > 20, "no yellow shadow drawn");
    QVERIFY2(dark > 100, "no dark title text drawn");
}

void TestLayout::boxesLieAboveLabels() {
    const QObjectList stack = window_->centralWidget()->children();
    const auto level = [&](const char* name) {
        return stack.indexOf(window_->findChild<QWidget*>(name));
    };
    QVERIFY(level("lblTitle02") > level("lblTitle"));
    int topLabel = -1;
    for (auto* label : window_->centralWidget()->findChildren<QLabel*>())
        topLabel = std::max(topLabel, static_cast<int>(stack.indexOf(label)));
    for (auto* b : window_->centralWidget()->findChildren<toolkit::TextBox*>())
        QVERIFY2(stack.indexOf(b) > topLabel, qPrintable(b->objectName()));
    QVERIFY(level("cmdReQuery") > topLabel);
}

void TestLayout::menus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("mnuPrintPreview") << "mnuPrintPreview"
                                     << "mnuFile" << 0 << "Print Pre&view" << false;
    QTest::newRow("mnuPrint") << "mnuPrint"
                              << "mnuFile" << 1 << "&Print" << false;
    QTest::newRow("mnuSeperator01") << "mnuSeperator01"
                                    << "mnuFile" << 2 << "" << true;
    QTest::newRow("mnuExit") << "mnuExit"
                             << "mnuFile" << 3 << "E&xit" << true;
    QTest::newRow("mnuAltCode") << "mnuAltCode"
                                << "mnuAltitude" << 0 << "Altitude To Code" << false;
    QTest::newRow("mnuSquawk") << "mnuSquawk"
                               << "mnuAltitude" << 1 << "Squawk to Altitude" << true;
    QTest::newRow("mnuCodeAlt") << "mnuCodeAlt"
                                << "mnuAltitude" << 2 << "Code to Altitude" << true;
    QTest::newRow("mnuLineCheck") << "mnuLineCheck"
                                  << "mnuTools" << 0 << "Encoder &Line Check" << true;
    QTest::newRow("mnuModeS") << "mnuModeS"
                              << "mnuTools" << 1 << "Mode S &Altitude" << true;
    QTest::newRow("mnuSerialEncoder") << "mnuSerialEncoder"
                                      << "mnuTools" << 2 << "Serial &Encoder" << true;
    QTest::newRow("mnuAboutGrayCode") << "mnuAboutGrayCode"
                                      << "mnuHelp" << 0 << "&About Gillham Grey Code" << true;
    QTest::newRow("mnuDeveloped") << "mnuDeveloped"
                                  << "mnuHelp" << 1 << "&Developed By" << true;
}

void TestLayout::menus() {
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    auto* m = window_->findChild<QMenu*>(menu);
    QVERIFY(m);
    QAction* entry = m->actions().value(index);
    QVERIFY(entry);
    QCOMPARE(entry->objectName(), name);
    QCOMPARE(entry->isSeparator(), name == "mnuSeperator01");
    QCOMPARE(entry->text(), caption);
    QCOMPARE(entry->isEnabled(), enabled);
    QVERIFY(entry->shortcut().isEmpty());
}

void TestLayout::menuBarOrder() {
    QStringList top;
    for (QAction* a : window_->menuBar()->actions())
        top << a->menu()->objectName() + " " + a->text();
    QCOMPARE(top, (QStringList{"mnuFile &File", "mnuAltitude Mode &Select", "mnuTools &Tools",
                               "mnuHelp &Help"}));
}

void TestLayout::greyedEntriesAndHiddenButtonStaySo() {
    for (const char* mode : {"mnuSquawk", "mnuCodeAlt", "mnuAltCode", "mnuCodeAlt", "mnuSquawk"}) {
        action(*window_, mode)->trigger();
        QVERIFY(!action(*window_, "mnuPrintPreview")->isEnabled());
        QVERIFY(!action(*window_, "mnuPrint")->isEnabled());
        QVERIFY(!window_->findChild<QPushButton*>("cmdUpdate")->isVisible());
    }
}

void TestLayout::accessibleNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessible");

    for (const char* pulse :
         {"A1", "A2", "A4", "B1", "B2", "B4", "C1", "C2", "C4", "D1", "D2", "D4"})
        QTest::addRow("txt%s", pulse) << QString("txt") + pulse << QString(pulse);
    QTest::newRow("txtAltitude") << "txtAltitude"
                                 << "Altitude";
    QTest::newRow("txtSquawk") << "txtSquawk"
                               << "Squawk";
    QTest::newRow("cmdReQuery") << "cmdReQuery"
                                << "Calculate Squawk";
    QTest::newRow("cmdUpdate") << "cmdUpdate"
                               << "Update Rec";
}

void TestLayout::accessibleNames() {
    QFETCH(QString, name);
    QFETCH(QString, accessible);

    auto* control = window_->findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessible);
}

void TestLayout::resizingMovesNothing() {
    auto geometries = [&] {
        QMap<QString, QRect> out;
        for (auto* w : window_->centralWidget()->findChildren<QWidget*>())
            out[w->objectName()] = w->geometry();
        return out;
    };
    const auto before = geometries();
    QCOMPARE(before.size(), 33);
    window_->resize(window_->width() + 300, window_->height() + 200);
    QTRY_COMPARE(window_->centralWidget()->width(), 535 + 300);
    QCOMPARE(geometries(), before);
    window_->resize(200, 150);
    QTRY_COMPARE(window_->width(), 200);
    QCOMPARE(geometries(), before);
    window_->showMaximized();
    QTRY_VERIFY(window_->isMaximized());
    QCOMPARE(geometries(), before);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
