// Every window opens whole and centred on a 1024 x 768 screen (at twice the
// scale, a screen of twice as many pixels), and closes from the keyboard:
// the Close keys (Ctrl+W) close every tool window and page of help, Escape
// closes a dialog too, and each page of help has a Close button. The screen
// is the offscreen platform's, set by the test's configuration.

#include "toolkit/windowfont.h"
#include "windowtable.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// The offscreen frame is a few pixels; a window manager's title bar is about
// this tall, in the screen's logical pixels, above the window.
constexpr int kTitleBar = 32;

} // namespace

class TestWindowFrames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWholeAndCentred_data();
    void opensWholeAndCentred();
    void closesFromTheKeyboard_data();
    void closesFromTheKeyboard();
    void helpHasACloseButton_data();
    void helpHasACloseButton();

private:
    QTemporaryDir chartDir_;
    QTemporaryDir emptyDir_;
};

void TestWindowFrames::initTestCase() {
    QVERIFY(QFontDatabase::families().contains(QString::fromUtf8(toolkit::kWindowFontFamily)));
    toolkit::UseWindowFont();
    fixture::makeChart(chartDir_);
    // The screen the configuration gives: 1024 x 768 in logical pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->availableGeometry().size(), QSize(1024, 768));
}

void TestWindowFrames::opensWholeAndCentred_data() {
    QTest::addColumn<QString>("window");
    for (const QString& row : windowtable::AllRows())
        QTest::newRow(qPrintable(row)) << row;
}

void TestWindowFrames::opensWholeAndCentred() {
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> shown = windowtable::Show(window, chartDir_, emptyDir_);
    if (!shown)
        return;
    const QRect available = shown->screen()->availableGeometry();
    const QRect frame = shown->frameGeometry();
    const QString where = QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(available.width())
                              .arg(available.height());
    QVERIFY2(available.contains(frame), qPrintable(where));
    QVERIFY2(frame.height() + kTitleBar <= available.height(), qPrintable(where));
    QVERIFY2((frame.center() - available.center()).manhattanLength() <= 2, qPrintable(where));
}

void TestWindowFrames::closesFromTheKeyboard_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeySequence>("keys");
    const QKeySequence close(Qt::CTRL | Qt::Key_W);
    const QKeySequence escape(Qt::Key_Escape);
    for (const char* row :
         {"line check", "Mode S", "serial encoder, Monitor", "serial encoder, Simulate",
          "ARINC 429 word", "correspondence test, Plan", "correspondence test, Points",
          "correspondence test, History", "report preview", "Mode S help", "ARINC 429 help", "help",
          "About"})
        QTest::addRow("%s, Ctrl+W", row) << QString::fromLatin1(row) << close;
    for (const char* row : {"About", "help", "Mode S help", "ARINC 429 help"})
        QTest::addRow("%s, Escape", row) << QString::fromLatin1(row) << escape;
}

// The keys go where the focus is, as typed; the window closes as its close
// box closes it.
void TestWindowFrames::closesFromTheKeyboard() {
    QFETCH(QString, window);
    QFETCH(QKeySequence, keys);
    const std::unique_ptr<QWidget> shown = windowtable::Show(window, chartDir_, emptyDir_);
    if (!shown)
        return;
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : shown.get();
    QVERIFY(focus->window() == shown.get());
    QTest::keySequence(focus, keys);
    QTRY_VERIFY(!shown->isVisible());
}

void TestWindowFrames::helpHasACloseButton_data() {
    QTest::addColumn<QString>("window");
    for (const char* row : {"help", "Mode S help", "ARINC 429 help"})
        QTest::newRow(row) << QString::fromLatin1(row);
}

// Below the page, clear of it, and closing the window.
void TestWindowFrames::helpHasACloseButton() {
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> shown = windowtable::Show(window, chartDir_, emptyDir_);
    if (!shown)
        return;
    auto* button = shown->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("&Close"));
    QVERIFY(button->isVisible());
    QVERIFY(shown->rect().contains(button->geometry()));
    for (const QWidget* page : shown->findChildren<QTextBrowser*>())
        QVERIFY(!page->geometry().intersects(button->geometry()));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!shown->isVisible());
}

QTEST_MAIN(TestWindowFrames)
#include "tst_windowframes.moc"
