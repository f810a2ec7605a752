// The Serial Encoder window offscreen on a real chart and a real
// pseudo-terminal: messages written to the port show live with their verdict,
// temperature, code and pulses; the parallel side's reading is compared with
// the serial code; a disagreement hands the observation to the Encoder Line
// Check; the Simulate tab writes messages at its rate; and the window is one
// modeless instance.

#include "chartfixture.h"
#include "conversion/gillhamcode.h"
#include "linecheckwindow/frmLineCheck.h"
#include "messagecatcher.h"
#include "ptypair.h"
#include "serialwindow/frmSerialEncoder.h"
#include "serialwindow/pulsediagram.h"
#include "serialwindow/serialwindow.h"
#include "toolkit/appinfo.h"
#include "windowlookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using fixture::child;
using fixture::labelText;

void choose(QComboBox* box, const QString& startsWith) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(startsWith)) {
            box->setCurrentIndex(i);
            return;
        }
    qFatal("no entry %s", qPrintable(startsWith));
}

// The pulses of a code string (D2 D4 A1 ... C4) in harness order A1 A2 A4 B1
// B2 B4 C1 C2 C4 D2 D4.
QString harnessOrder(const std::string& code) {
    QString states;
    for (const int position : {2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1})
        states += QChar::fromLatin1(code[std::size_t(position)]);
    return states;
}

QString drawn(const PulseDiagram& diagram) {
    QString states;
    for (const char* name : {"A1", "A2", "A4", "B1", "B2", "B4", "C1", "C2", "C4", "D2", "D4"}) {
        const QString state = diagram.state(*conversion::PulseNamed(name));
        states += state.isEmpty() ? QStringLiteral("?") : state;
    }
    return states;
}

// What the window writes within `waitMs`, its timers running meanwhile.
QByteArray written(const fixture::PtyPair& pty, qsizetype wanted, int waitMs = 3000) {
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (bytes.size() < wanted && clock.elapsed() < waitMs) {
        QTest::qWait(10);
        bytes += pty.read(0);
    }
    return bytes;
}

} // namespace

class TestFrmSerialEncoder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void liveDisplay_data();
    void liveDisplay();
    void compareWithParallel_data();
    void compareWithParallel();
    void handOverToLineCheck();
    void handOverNeverMixesChecks_data();
    void handOverNeverMixesChecks();
    void staleAltitudeIsGreyed();
    void longLogLinesScroll();
    void comparisonMovesNothing();
    void simulate();
    void simulateProfileEnds();
    void portErrorsAreShown();
    void oneModelessInstance();

private:
    // Opens the window's port on the pty in `format`.
    void openOn(const QString& format);

    QTemporaryDir dir_;
    std::unique_ptr<fixture::PtyPair> pty_;
    std::unique_ptr<frmSerialEncoder> window_;
};

void TestFrmSerialEncoder::initTestCase() {
    QVERIFY(dir_.isValid());
    fixture::makeChart(dir_);
}

void TestFrmSerialEncoder::init() {
    pty_ = std::make_unique<fixture::PtyPair>();
    QVERIFY(pty_->isValid());
    window_ = std::make_unique<frmSerialEncoder>(fixture::appDir(dir_));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestFrmSerialEncoder::cleanup() {
    window_.reset();
    pty_.reset();
    for (frmLineCheck* window : fixture::shownWindows<frmLineCheck>())
        window->close();
}

void TestFrmSerialEncoder::openOn(const QString& format) {
    choose(child<QComboBox>(*window_, "cboFormat"), format);
    child<QComboBox>(*window_, "cboPort")->setCurrentText(pty_->slaveName());
    child<QPushButton>(*window_, "cmdOpen")->click();
    QCOMPARE(child<QPushButton>(*window_, "cmdOpen")->text(), "&Close");
    QVERIFY(!child<QComboBox>(*window_, "cboFormat")->isEnabled());
}

void TestFrmSerialEncoder::liveDisplay_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<int>("chartRow"); // -1: no code shown
    QTest::newRow("garmin, rounded to the chart row")
        << "Garmin" << 1200 << QByteArray("\x00\r#AL +05250T+25DD\r\n", 20) << "5250 ft"
        << "good" << QString::fromUtf8("Encoder temperature +25 \u00b0C") << 5300;
    QTest::newRow("icarus below sea level")
        << "Icarus" << 9600 << QByteArray("ALT -0500\n") << "-500 ft"
        << "good"
        << "" << -500;
    QTest::newRow("magellan bad checksum")
        << "Magellan" << 1200 << QByteArray("$MGL+05200T+25E3\r") << "5200 ft"
        << "bad checksum E3 (expected 0C)" << QString::fromUtf8("Encoder temperature +25 \u00b0C")
        << -1;
    QTest::newRow("garmin heater status")
        << "Garmin" << 1200 << QByteArray("#AL -09980T-05ED\r") << "---- ft"
        << "status -09980: heater not ready (warm-up or loss of signal)"
        << QString::fromUtf8("Encoder temperature -5 \u00b0C") << -1;
    QTest::newRow("shadin truncated") << "Shadin" << 9600 << QByteArray("RMS +0520\r") << "---- ft"
                                      << "not a message of the shadin format (too short)"
                                      << "" << -1;
}

void TestFrmSerialEncoder::liveDisplay() {
    QFETCH(QString, format);
    QFETCH(int, baud);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, altitude);
    QFETCH(QString, verdict);
    QFETCH(QString, temperature);
    QFETCH(int, chartRow);
    openOn(format);
    QCOMPARE(child<QSpinBox>(*window_, "spnBaud")->value(), baud);
    QCOMPARE(pty_->baud(), baud);
    QVERIFY(pty_->write(bytes));
    QTRY_COMPARE(labelText(*window_, "lblVerdict"), verdict);
    QCOMPARE(labelText(*window_, "lblAltitude"), altitude);
    QCOMPARE(labelText(*window_, "lblTemperature"), temperature);
    const auto* pulses = child<PulseDiagram>(*window_, "picPulses");
    if (chartRow == -1) {
        QCOMPARE(pulses->code(), std::nullopt);
        QCOMPARE(drawn(*pulses), "???????????");
    } else {
        const auto code = conversion::StandardCode(chartRow);
        QVERIFY(code);
        QCOMPARE(drawn(*pulses), harnessOrder(code->text()));
        QVERIFY(labelText(*window_, "lblCode")
                    .startsWith(QStringLiteral("code %1  squawk %2")
                                    .arg(QString::fromStdString(code->text()),
                                         QString::fromStdString(code->squawk()))));
    }
    auto* log = child<QListWidget>(*window_, "lstMessages");
    QCOMPARE(log->count(), 1);
    QVERIFY(log->item(0)->text().endsWith(verdict));
    // The window paints its pulses without trouble.
    QVERIFY(!window_->grab().isNull());
}

// 5300 ft is code 00001011100, squawk 4610; 5200 ft is 00001010100, 4210.
void TestFrmSerialEncoder::compareWithParallel_data() {
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("offersLineCheck");
    const QString agree = "The serial and parallel sides agree: 5300 ft, code 00001011100  "
                          "squawk 4610.";
    const QString disagree = "The serial and parallel sides disagree: the serial side says "
                             "5300 ft, code 00001011100  squawk 4610, the parallel side shows "
                             "%1. The Encoder Line Check can find the harness fault.";
    QTest::newRow("same squawk") << "4610" << agree << false;
    QTest::newRow("same code") << "00001011100" << agree << false;
    QTest::newRow("same altitude") << "+5300" << agree << false;
    QTest::newRow("other squawk") << "4210" << disagree.arg("squawk 4210") << true;
    QTest::newRow("other code") << "00001010100" << disagree.arg("code 00001010100") << true;
    QTest::newRow("other altitude") << "5200ft" << disagree.arg("5200 ft") << true;
    QTest::newRow("no reply") << "none" << disagree.arg("no reply / invalid") << true;
    QTest::newRow("not a reading") << "12a4"
                                   << "squawk '12a4' is not four octal digits" << false;
}

void TestFrmSerialEncoder::compareWithParallel() {
    QFETCH(QString, reading);
    QFETCH(QString, message);
    QFETCH(bool, offersLineCheck);
    openOn("Garmin");
    QVERIFY(pty_->write("#AL +05250T+25DD\r"));
    QTRY_COMPARE(labelText(*window_, "lblVerdict"), "good");
    auto* parallel = child<QLineEdit>(*window_, "txtParallel");
    QTest::keyClicks(parallel, reading);
    QCOMPARE(labelText(*window_, "lblCompare"), message);
    QCOMPARE(child<QPushButton>(*window_, "cmdLineCheck")->isEnabled(), offersLineCheck);
}

void TestFrmSerialEncoder::handOverToLineCheck() {
    openOn("Icarus");
    QVERIFY(pty_->write("ALT 23000\r"));
    QTRY_COMPARE(labelText(*window_, "lblVerdict"), "good");
    // A1 stuck active reads 23000 ft as squawk 5030 on the parallel side.
    QTest::keyClicks(child<QLineEdit>(*window_, "txtParallel"), "5030");
    auto* cmdLineCheck = child<QPushButton>(*window_, "cmdLineCheck");
    QVERIFY(cmdLineCheck->isEnabled());
    QVERIFY(fixture::shownWindows<frmLineCheck>().isEmpty());
    cmdLineCheck->click();
    const QList<frmLineCheck*> opened = fixture::shownWindows<frmLineCheck>();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first()->parentWidget(), nullptr);
    auto* grid = opened.first()->findChild<QTableWidget*>("grdObservations");
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, frmLineCheck::ColAltitude)->text(), "23000");
    QCOMPARE(grid->item(0, frmLineCheck::ColReading)->text(), "5030");
    QCOMPARE(grid->item(1, frmLineCheck::ColReading)->text(), "");
    // A second hand-over adds to the same window, when told to.
    QVERIFY(pty_->write("ALT 05200\r"));
    QTRY_VERIFY(labelText(*window_, "lblCompare").contains("5200 ft"));
    fixture::MessageCatcher addToIt(QMessageBox::Yes);
    cmdLineCheck->click();
    QCOMPARE(addToIt.messages.size(), 1);
    QCOMPARE(fixture::shownWindows<frmLineCheck>().size(), 1);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(1, frmLineCheck::ColAltitude)->text(), "5200");
    QCOMPARE(grid->item(1, frmLineCheck::ColReading)->text(), "5030");
}

void TestFrmSerialEncoder::handOverNeverMixesChecks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rows"); // set altitude=reading, the empty row left out
    QTest::addColumn<QString>("firstCandidate");
    // One encoder with C2 stuck open reads 23000 ft (5020) as squawk 5000;
    // another with A1 stuck active reads 5200 ft (4210) as 5210. No single
    // line explains both.
    QTest::newRow("add to this check")
        << int(QMessageBox::Yes) << QStringList{"23000=5000", "5200=5210"}
        << "no single-line fault explains these readings";
    QTest::newRow("start a new check")
        << int(QMessageBox::No) << QStringList{"5200=5210"} << "A1 stuck at 1";
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringList{"23000=5000"}
                            << "C2 stuck at 0";
}

// A line check that already holds rows asks before a hand-over joins them.
void TestFrmSerialEncoder::handOverNeverMixesChecks() {
    QFETCH(int, answer);
    QFETCH(QStringList, rows);
    QFETCH(QString, firstCandidate);
    // The line check the hand-over opens reads the chart of the application directory.
    toolkit::SetApplicationDirectory(fixture::appDir(dir_));
    openOn("Icarus");
    auto* cmdLineCheck = child<QPushButton>(*window_, "cmdLineCheck");
    QVERIFY(pty_->write("ALT 23000\r"));
    QTRY_COMPARE(labelText(*window_, "lblVerdict"), "good");
    QTest::keyClicks(child<QLineEdit>(*window_, "txtParallel"), "5000");
    QVERIFY(cmdLineCheck->isEnabled());
    {
        fixture::MessageCatcher none;
        cmdLineCheck->click();
        QCOMPARE(none.messages.size(), 0); // an empty check asks nothing
    }
    QVERIFY(pty_->write("ALT 05200\r"));
    QTRY_VERIFY(labelText(*window_, "lblCompare").contains("5200 ft"));
    child<QLineEdit>(*window_, "txtParallel")->setText("5210");
    QVERIFY(cmdLineCheck->isEnabled());
    fixture::MessageCatcher catcher(static_cast<QMessageBox::StandardButton>(answer));
    cmdLineCheck->click();
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages.first().prompt,
             "The line check already holds 1 observation(s). Add 5200 ft read as 5210 to them, or "
             "start a new check with it?");

    const QList<frmLineCheck*> opened = fixture::shownWindows<frmLineCheck>();
    QCOMPARE(opened.size(), 1);
    auto* grid = opened.first()->findChild<QTableWidget*>("grdObservations");
    QStringList shown;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString altitude = grid->item(row, frmLineCheck::ColAltitude)->text();
        if (!altitude.isEmpty())
            shown << altitude + "=" + grid->item(row, frmLineCheck::ColReading)->text();
    }
    QCOMPARE(shown, rows);
    auto* candidates = opened.first()->findChild<QListWidget*>("lstCandidates");
    QVERIFY(candidates->count() > 0);
    QVERIFY2(candidates->item(0)->text().startsWith(firstCandidate),
             qPrintable(candidates->item(0)->text()));
}

// No message for the timeout: the last altitude stays, greyed, with the
// time it came; the next message brings the colour back. The timeout starts
// where the tool's does and can be set.
void TestFrmSerialEncoder::staleAltitudeIsGreyed() {
    auto* timeout = child<QDoubleSpinBox>(*window_, "spnTimeout");
    QCOMPARE(timeout->value(), serial::kDefaultTimeoutSeconds);
    QCOMPARE(serial::kDefaultTimeoutSeconds, 5.0);
    timeout->setValue(0.5);
    openOn("Icarus");
    auto* altitude = child<QLabel>(*window_, "lblAltitude");
    const QColor ordinary = altitude->palette().color(QPalette::WindowText);
    QVERIFY(pty_->write("ALT 23000\r"));
    QTRY_COMPARE(labelText(*window_, "lblVerdict"), "good");
    const QString logged = child<QListWidget>(*window_, "lstMessages")->item(0)->text();
    const QString heardAt = logged.left(8); // HH:mm:ss
    QTRY_VERIFY_WITH_TIMEOUT(labelText(*window_, "lblVerdict").startsWith("no message"), 5000);
    QCOMPARE(labelText(*window_, "lblVerdict"),
             "no message for 0.5 s (the altitude shown came at " + heardAt +
                 "): check the format, the baud rate and the wiring");
    QCOMPARE(labelText(*window_, "lblAltitude"), "23000 ft");
    QCOMPARE(altitude->palette().color(QPalette::WindowText), QColor(150, 150, 150));
    QVERIFY(pty_->write("ALT 23100\r"));
    QTRY_COMPARE(labelText(*window_, "lblAltitude"), "23100 ft");
    QCOMPARE(labelText(*window_, "lblVerdict"), "good");
    QCOMPARE(altitude->palette().color(QPalette::WindowText), ordinary);
}

// A log line wider than the list is scrolled to, not cut.
void TestFrmSerialEncoder::longLogLinesScroll() {
    openOn("Icarus");
    // Too long for a message, and logged whole as the wire carried it.
    QVERIFY(pty_->write("ALT 23000" + QByteArray(200, '0') + "\r"));
    QTRY_VERIFY(labelText(*window_, "lblVerdict").endsWith("(too long)"));
    auto* log = child<QListWidget>(*window_, "lstMessages");
    QListWidgetItem* item = log->item(0);
    const int textWidth = log->fontMetrics().horizontalAdvance(item->text());
    QVERIFY2(textWidth > log->viewport()->width(), "the line is not longer than the list");
    QVERIFY(log->visualItemRect(item).width() >= textWidth);
    QTRY_VERIFY(log->horizontalScrollBar()->maximum() > 0);
}

// The comparison appearing, in either of its forms, moves nothing below it.
void TestFrmSerialEncoder::comparisonMovesNothing() {
    openOn("Icarus");
    QVERIFY(pty_->write("ALT 23000\r"));
    QTRY_COMPARE(labelText(*window_, "lblVerdict"), "good");
    auto* log = child<QListWidget>(*window_, "lstMessages");
    auto* lineCheck = child<QPushButton>(*window_, "cmdLineCheck");
    QApplication::processEvents();
    const QRect logBefore = log->geometry();
    const QRect buttonBefore = lineCheck->geometry();
    auto* parallel = child<QLineEdit>(*window_, "txtParallel");
    for (const char* typed : {"5030", "5020", ""}) {
        parallel->setText(typed);
        QApplication::processEvents();
        QCOMPARE(log->geometry(), logBefore);
        QCOMPARE(lineCheck->geometry(), buttonBefore);
    }
    parallel->setText("5030");
    QVERIFY(labelText(*window_, "lblCompare").contains("disagree"));
    // The whole disagreement is shown in the room kept for it.
    auto* compare = child<QLabel>(*window_, "lblCompare");
    QVERIFY(compare->heightForWidth(compare->width()) <= compare->height());
}

void TestFrmSerialEncoder::simulate() {
    openOn("Garmin");
    child<QSpinBox>(*window_, "spnAltitude")->setValue(-500);
    child<QSpinBox>(*window_, "spnTemperature")->setValue(-10);
    child<QDoubleSpinBox>(*window_, "spnRate")->setValue(5.0);
    child<QPushButton>(*window_, "cmdStart")->click();
    QCOMPARE(written(*pty_, 51),
             QByteArray("#AL -00500T-10D4\r#AL -00500T-10D4\r#AL -00500T-10D4\r"));
    child<QPushButton>(*window_, "cmdStop")->click();
    QVERIFY(labelText(*window_, "lblSent").endsWith("last: #AL -00500T-10D4"));
    // The heater status in place of the altitude: 208 + 311 + 84 + 142 = 745, E9.
    choose(child<QComboBox>(*window_, "cboStatus"), "-09980");
    child<QPushButton>(*window_, "cmdStart")->click();
    QCOMPARE(written(*pty_, 17), QByteArray("#AL -09980T-10E9\r"));
    // Closing the port stops the sending and frees the format.
    child<QPushButton>(*window_, "cmdOpen")->click();
    QVERIFY(!child<QPushButton>(*window_, "cmdStop")->isEnabled());
    QVERIFY(child<QComboBox>(*window_, "cboFormat")->isEnabled());
    QCOMPARE(labelText(*window_, "lblPortStatus"), "Port closed.");
    QCOMPARE(written(*pty_, 1, 500), QByteArray());
}

void TestFrmSerialEncoder::simulateProfileEnds() {
    openOn("Icarus");
    child<QSpinBox>(*window_, "spnAltitude")->setValue(1000);
    child<QCheckBox>(*window_, "chkProfile")->setChecked(true);
    child<QSpinBox>(*window_, "spnProfileTo")->setValue(1040);
    child<QSpinBox>(*window_, "spnFeetPerMinute")->setValue(6000);
    child<QDoubleSpinBox>(*window_, "spnRate")->setValue(5.0);
    child<QPushButton>(*window_, "cmdStart")->click();
    // 100 ft a second at five a second: 20 ft a message, the climb done at 1040.
    QCOMPARE(written(*pty_, 30), QByteArray("ALT 01000\rALT 01020\rALT 01040\r"));
    QTRY_VERIFY(child<QPushButton>(*window_, "cmdStart")->isEnabled());
    QCOMPARE(written(*pty_, 1, 500), QByteArray());
}

void TestFrmSerialEncoder::portErrorsAreShown() {
    child<QComboBox>(*window_, "cboPort")->setCurrentText("/dev/ttyNOSUCHPORT9");
    child<QPushButton>(*window_, "cmdOpen")->click();
    QCOMPARE(labelText(*window_, "lblPortStatus"), "cannot open /dev/ttyNOSUCHPORT9: no such port");
    QCOMPARE(child<QPushButton>(*window_, "cmdOpen")->text(), "&Open");
    child<QPushButton>(*window_, "cmdStart")->click();
    QCOMPARE(labelText(*window_, "lblSent"), "Open the port first.");
}

void TestFrmSerialEncoder::oneModelessInstance() {
    serialwindow::ShowSerialEncoder();
    serialwindow::ShowSerialEncoder();
    QList<frmSerialEncoder*> shown = fixture::shownWindows<frmSerialEncoder>();
    shown.removeAll(window_.get());
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown.first()->isModal());
    QCOMPARE(shown.first()->parentWidget(), nullptr);
    QCOMPARE(shown.first()->windowTitle(), "Serial Encoder");
    shown.first()->close();
}

QTEST_MAIN(TestFrmSerialEncoder)
#include "tst_frmserialencoder.moc"
