// The Mode S Altitude window offscreen: an altitude as its three fields, a
// message decoded with its CRC verdict, bits toggled by mouse and keyboard
// decoding as they change, names for assistive tools, and one modeless
// instance.

#include "auxwindows/frmModeSHelp.h"
#include "modesreference.h"
#include "modeswindow/frmModeS.h"
#include "modeswindow/modeswindow.h"
#include "toolkit/bitcells.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

namespace {

QString labelText(const QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

toolkit::BitCells* row(const QWidget* window, const char* name) {
    return window->findChild<toolkit::BitCells*>(QLatin1String(name));
}

// The red the line check shows its errors in.
const QColor kErrorRed(200, 0, 0);

QColor textColour(const QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QLatin1String(name))->palette().color(QPalette::WindowText);
}

QString hexOf(int value) {
    return "0x" + QString::number(value, 16).toUpper().rightJustified(4, '0');
}

// The reference's words for an AC13 or AC12 field, as the window shows them.
QString referenceWords(const std::vector<std::string>& layout, int value) {
    const auto answer = modesref::altitude(layout, value);
    switch (answer.form) {
    case modesref::Form::NotAvailable:
        return "altitude not available";
    case modesref::Form::Metric:
        return "metric altitude (M=1), not decoded";
    case modesref::Form::Feet25:
        return QString("%1 ft (25 ft, Q=1)").arg(answer.feet);
    case modesref::Form::Gillham:
        return QString(
                   "%1 ft (Gillham, Q=0, code %2 [D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4], squawk %3)")
            .arg(answer.feet)
            .arg(QString::fromStdString(answer.code),
                 QString::fromStdString(conversion::StandardCode(answer.feet)->squawk()));
    case modesref::Form::Refused:
        break;
    }
    return "refused";
}

int gillhamAc13(int feet) {
    return modesref::gillhamField(modesref::kAc13, conversion::StandardCode(feet)->text());
}

int gillhamAc12(int feet) {
    return modesref::gillhamField(modesref::kAc12, conversion::StandardCode(feet)->text());
}

const QString kPosition = "8D40621D58C382D690C8AC2863A7";

// DF18 CF 6, type code 11, IMF (bit 40) 1, AC12 0xC38, the other bits 0,
// with its parity by long division.
const QString kAdsR = [] {
    std::vector<int> bits(112, 0);
    modesref::put(bits, 1, 5, 18);
    modesref::put(bits, 6, 8, 6);
    modesref::put(bits, 9, 32, 0xABCDEF);
    modesref::put(bits, 33, 37, 11);
    modesref::put(bits, 40, 40, 1);
    modesref::put(bits, 41, 52, 0xC38);
    modesref::put(bits, 89, 112, modesref::parity(std::vector<int>(bits.begin(), bits.end() - 24)));
    return QString::fromStdString(modesref::hexOf(bits));
}();

} // namespace

class TestFrmModeS : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void altitudeGivesItsFields_data();
    void altitudeGivesItsFields();
    void altitudeRefusedForms_data();
    void altitudeRefusedForms();
    void altitudeIsRounded_data();
    void altitudeIsRounded();
    void notANumberClearsTheRows();
    void centredWithHexClearOfTheCells();
    void cellsAreLabelledAndNamed();
    void clickedBitDecodesAtOnce();
    void spaceTogglesTheFocusedBit();
    void messageDecodes_data();
    void messageDecodes();
    void badCrcIsShown();
    void toggledMessageBitKeepsTheCrcSound();
    void sessionConfirmsAddressesItSawProven();
    void oneModelessInstance();
    void helpPageOnTheModeSForms();

private:
    frmModeS* window_ = nullptr;
    QLineEdit* txtAltitude_ = nullptr;
    QLineEdit* txtMessage_ = nullptr;
};

void TestFrmModeS::init() {
    window_ = new frmModeS;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    txtAltitude_ = window_->findChild<QLineEdit*>("txtAltitude");
    txtMessage_ = window_->findChild<QLineEdit*>("txtMessage");
}

void TestFrmModeS::cleanup() {
    delete window_;
    window_ = nullptr;
}

void TestFrmModeS::altitudeGivesItsFields_data() {
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q0");
    QTest::addColumn<int>("ac12");
    // Hand-worked: 38000 ft is N = 1560 = 110 0001 1000, Q after B1.
    QTest::newRow("38000 ft") << "38000" << 0x1838 << gillhamAc13(38000) << 0xC38;
    // 23000 ft is N = 960 = 011 1100 0000; A1, A4 and C2 in Gillham.
    QTest::newRow("23000 ft") << "23000" << 0x0F10 << 0x0C80 << 0x790;
    QTest::newRow("-1000 ft") << "-1000" << 0x0010 << 0x0400 << 0x010;
}

void TestFrmModeS::altitudeGivesItsFields() {
    QFETCH(QString, altitude);
    QFETCH(int, q1);
    QFETCH(int, q0);
    QFETCH(int, ac12);
    txtAltitude_->setText(altitude);
    QCOMPARE(int(row(window_, "bitsAc13Q1")->value()), q1);
    QCOMPARE(int(row(window_, "bitsAc13Q0")->value()), q0);
    QCOMPARE(int(row(window_, "bitsAc12")->value()), ac12);
    QCOMPARE(row(window_, "bitsAc13Q1")->hexLabel()->text(), hexOf(q1));
    QCOMPARE(labelText(window_, "lblAc13Q1"), referenceWords(modesref::kAc13, q1));
    QCOMPARE(labelText(window_, "lblAc13Q0"), referenceWords(modesref::kAc13, q0));
    QCOMPARE(labelText(window_, "lblAc12"), referenceWords(modesref::kAc12, ac12));
    QVERIFY(labelText(window_, "lblAc13Q1").startsWith(altitude + " ft"));
    QVERIFY(labelText(window_, "lblAc13Q0").startsWith(altitude + " ft"));
}

void TestFrmModeS::altitudeRefusedForms_data() {
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("q1");
    QTest::addColumn<QString>("q0");
    QTest::addColumn<QString>("ac12");
    QTest::newRow("above the 25-ft form") << "60000"
                                          << "altitude 60000 ft is outside -1000 to 50175 ft (Q=1)"
                                          << referenceWords(modesref::kAc13, gillhamAc13(60000))
                                          << referenceWords(modesref::kAc12, gillhamAc12(60000));
    QTest::newRow("below the chart")
        << "-1100"
        << "altitude -1100 ft is outside -1000 to 50175 ft (Q=1)"
        << "altitude -1100 ft is outside -1000 to 126700 ft (Q=0)"
        << "altitude -1100 ft is outside -1000 to 50175 ft (Q=1) and outside -1000 to 126700 ft "
           "(Q=0)";
    // A multiple of 25 and of 100, and out of both ranges.
    QTest::newRow("above the chart")
        << "130000"
        << "altitude 130000 ft is outside -1000 to 50175 ft (Q=1)"
        << "altitude 130000 ft is outside -1000 to 126700 ft (Q=0)"
        << "altitude 130000 ft is outside -1000 to 50175 ft (Q=1) and outside -1000 to 126700 ft "
           "(Q=0)";
}

void TestFrmModeS::altitudeRefusedForms() {
    QFETCH(QString, altitude);
    QFETCH(QString, q1);
    QFETCH(QString, q0);
    QFETCH(QString, ac12);
    txtAltitude_->setText(altitude);
    QCOMPARE(labelText(window_, "lblAc13Q1"), q1);
    QCOMPARE(labelText(window_, "lblAc13Q0"), q0);
    QCOMPARE(labelText(window_, "lblAc12"), ac12);
    QCOMPARE(row(window_, "bitsAc13Q1")->isEnabled(), !q1.startsWith("altitude"));
    QCOMPARE(row(window_, "bitsAc13Q0")->isEnabled(), !q0.startsWith("altitude"));
    // What is refused is in the line check's red, what is shown is not.
    QCOMPARE(textColour(window_, "lblAc13Q1") == kErrorRed, q1.startsWith("altitude"));
    QCOMPARE(textColour(window_, "lblAc13Q0") == kErrorRed, q0.startsWith("altitude"));
    QCOMPARE(textColour(window_, "lblAc12") == kErrorRed, ac12.startsWith("altitude"));
}

// The Gillham form takes the nearest 100 ft, as the conversion window does,
// the 25 ft form the nearest 25 ft; halves away from zero.
void TestFrmModeS::altitudeIsRounded_data() {
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("q1Feet");
    QTest::addColumn<int>("q0Feet");
    QTest::newRow("23049 ft") << "23049"
                              << "rounded to 23050 ft (Q=1) and 23000 ft (Q=0)" << 23050 << 23000;
    QTest::newRow("25 ft step") << "38025"
                                << "rounded to 38000 ft (Q=0)" << 38025 << 38000;
    QTest::newRow("half of 100 ft") << "38050"
                                    << "rounded to 38100 ft (Q=0)" << 38050 << 38100;
    QTest::newRow("off both grids") << "38010"
                                    << "rounded to 38000 ft" << 38000 << 38000;
    QTest::newRow("negative, half of 25 ft") << "-512"
                                             << "rounded to -500 ft" << -500 << -500;
    QTest::newRow("negative, below half")
        << "-549"
        << "rounded to -550 ft (Q=1) and -500 ft (Q=0)" << -550 << -500;
    QTest::newRow("a fraction") << "23050.4"
                                << "rounded to 23100 ft" << 23100 << 23100;
    QTest::newRow("on both grids") << "23000"
                                   << "" << 23000 << 23000;
}

void TestFrmModeS::altitudeIsRounded() {
    QFETCH(QString, altitude);
    QFETCH(QString, status);
    QFETCH(int, q1Feet);
    QFETCH(int, q0Feet);
    txtAltitude_->setText(altitude);
    QCOMPARE(labelText(window_, "lblAltitudeStatus"), status);
    QVERIFY(textColour(window_, "lblAltitudeStatus") != kErrorRed);
    QCOMPARE(labelText(window_, "lblAc13Q1"), QString("%1 ft (25 ft, Q=1)").arg(q1Feet));
    QVERIFY2(labelText(window_, "lblAc13Q0").startsWith(QString("%1 ft (Gillham").arg(q0Feet)),
             qPrintable(labelText(window_, "lblAc13Q0")));
    QCOMPARE(labelText(window_, "lblAc13Q0"), referenceWords(modesref::kAc13, gillhamAc13(q0Feet)));
    QVERIFY(row(window_, "bitsAc13Q1")->isEnabled());
    QVERIFY(row(window_, "bitsAc13Q0")->isEnabled());
}

void TestFrmModeS::notANumberClearsTheRows() {
    txtAltitude_->setText("38k");
    QCOMPARE(labelText(window_, "lblAltitudeStatus"), "'38k' is not a whole number of feet");
    QCOMPARE(textColour(window_, "lblAltitudeStatus"), kErrorRed);
    for (const char* name : {"bitsAc13Q1", "bitsAc13Q0", "bitsAc12"}) {
        QVERIFY2(!row(window_, name)->isEnabled(), name);
        QCOMPARE(row(window_, name)->hexLabel()->text(), QString());
    }
    QCOMPARE(labelText(window_, "lblAc13Q1"), QString());
}

void TestFrmModeS::centredWithHexClearOfTheCells() {
    const QPoint screenCentre = window_->screen()->availableGeometry().center();
    QVERIFY2((window_->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
             "the window is not centred on the screen");
    for (const char* name : {"bitsAc13Q1", "bitsAc13Q0", "bitsAc12", "bitsMessage"}) {
        toolkit::BitCells* cells = row(window_, name);
        QPushButton* last = cells->cell(cells->cellCount() - 1);
        QLabel* hex = cells->hexLabel();
        // Where the hex text begins, in the row's coordinates.
        const int textLeft = hex->geometry().left() + hex->contentsRect().left() + hex->indent();
        QVERIFY2(
            textLeft - last->geometry().right() >= 6,
            qPrintable(QString("%1: %2 px").arg(name).arg(textLeft - last->geometry().right())));
    }
}

void TestFrmModeS::cellsAreLabelledAndNamed() {
    const QStringList ac13 = {"C1", "A1", "C2", "A2", "C4", "A4", "M",
                              "B1", "Q",  "B2", "D2", "B4", "D4"};
    toolkit::BitCells* q1 = row(window_, "bitsAc13Q1");
    QCOMPARE(q1->cellCount(), 13);
    for (int i = 0; i < 13; ++i)
        QCOMPARE(q1->cell(i)->accessibleName(), "AC13, Q=1 bit " + ac13[i]);
    QCOMPARE(q1->hexLabel()->accessibleName(), "AC13, Q=1 hex");
    toolkit::BitCells* ac12 = row(window_, "bitsAc12");
    QCOMPARE(ac12->cellCount(), 12);
    QCOMPARE(ac12->cell(6)->accessibleName(), "AC12 bit B1");
    QCOMPARE(ac12->cell(7)->accessibleName(), "AC12 bit Q");
    QVERIFY(!ac12->cell(12)->isVisible());
    QCOMPARE(txtAltitude_->accessibleName(), "Altitude in feet");
    QCOMPARE(txtMessage_->accessibleName(), "Mode S message in hex");
    for (const char* name : {"lblAc13Q1", "lblAc13Q0", "lblAc12", "lblMessage", "lblCrc",
                             "lblMessageField", "lblAltitudeStatus"})
        QVERIFY2(!window_->findChild<QLabel*>(name)->accessibleName().isEmpty(), name);
}

void TestFrmModeS::clickedBitDecodesAtOnce() {
    txtAltitude_->setText("38000");
    toolkit::BitCells* q1 = row(window_, "bitsAc13Q1");
    // D4, the least bit: 38000 ft + 25.
    QTest::mouseClick(q1->cell(12), Qt::LeftButton);
    QCOMPARE(int(q1->value()), 0x1839);
    QCOMPARE(q1->cell(12)->text(), "1");
    QCOMPARE(labelText(window_, "lblAc13Q1"), "38025 ft (25 ft, Q=1)");
    // Q off: the same pulses read as Gillham, as the reference reads them.
    QTest::mouseClick(q1->cell(8), Qt::LeftButton);
    QCOMPARE(int(q1->value()), 0x1829);
    const auto answer = modesref::altitude(modesref::kAc13, 0x1829);
    if (answer.form == modesref::Form::Refused)
        QVERIFY(labelText(window_, "lblAc13Q1")
                    .startsWith("Gillham pulses " + QString::fromStdString(answer.code)));
    else
        QCOMPARE(labelText(window_, "lblAc13Q1"), referenceWords(modesref::kAc13, 0x1829));
    // M on: metric, not decoded.
    QTest::mouseClick(q1->cell(6), Qt::LeftButton);
    QCOMPARE(labelText(window_, "lblAc13Q1"), "metric altitude (M=1), not decoded");
    // The other rows and the altitude box are left alone.
    QCOMPARE(txtAltitude_->text(), "38000");
    QCOMPARE(int(row(window_, "bitsAc12")->value()), 0xC38);
}

void TestFrmModeS::spaceTogglesTheFocusedBit() {
    txtAltitude_->setText("23000");
    toolkit::BitCells* q0 = row(window_, "bitsAc13Q0");
    window_->activateWindow();
    q0->cell(1)->setFocus(); // A1
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QTest::keyClick(q0->cell(1), Qt::Key_Space);
    QCOMPARE(int(q0->value()), 0x0C80 & ~(1 << 11));
    QCOMPARE(labelText(window_, "lblAc13Q0"), referenceWords(modesref::kAc13, 0x0480));
}

void TestFrmModeS::messageDecodes_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("crc");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("seventhCell");
    QTest::newRow("airborne position") << kPosition << "DF17  address 40621D"
                                       << "CRC ok"
                                       << "38000 ft (25 ft, Q=1)"
                                       << "0x0C38"
                                       << "Message field bit B1";
    QTest::newRow("framed DF4 Gillham") << "*272D8C80BCC3B0;"
                                        << "DF4  address 4840D6"
                                        << "CRC gives the address; address not confirmed by a "
                                           "squitter"
                                        << "23000 ft (Gillham, Q=0, code 00101000010 [D2 D4 A1 A2 "
                                           "A4 B1 B2 B4 C1 C2 C4], squawk 5020)"
                                        << "0x0C80"
                                        << "Message field bit M";
    QTest::newRow("DF5 identity") << "28BF2AAA75361D"
                                  << "DF5  address 3C6586"
                                  << "CRC gives the address; address not confirmed by a squitter"
                                  << "identity squawk 7700"
                                  << "0x0AAA"
                                  << "Message field bit X";
    QTest::newRow("identification squitter") << "8D4840D6202CC371C32CE0576098"
                                             << "DF17  address 4840D6"
                                             << "CRC ok"
                                             << "type code 4, no barometric altitude"
                                             << ""
                                             << "";
    QTest::newRow("type code 0 with an altitude") << "8D554D7E00FF277EA1C8CD6919C9"
                                                  << "DF17  address 554D7E"
                                                  << "CRC ok"
                                                  << "49850 ft (25 ft, Q=1), no position"
                                                  << "0x0FF2"
                                                  << "Message field bit B1";
    QTest::newRow("ADS-R with a non-ICAO address") << kAdsR
                                                   << "DF18 CF 6  address ABCDEF (ADS-R, "
                                                      "non-ICAO address)"
                                                   << "CRC ok"
                                                   << "38000 ft (25 ft, Q=1)"
                                                   << "0x0C38"
                                                   << "Message field bit B1";
    QTest::newRow("wrong length") << "8D40621D"
                                  << "message has 8 hex digits; a Mode S message has 14 or 28"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
}

void TestFrmModeS::messageDecodes() {
    QFETCH(QString, message);
    QFETCH(QString, heading);
    QFETCH(QString, crc);
    QFETCH(QString, field);
    QFETCH(QString, hex);
    QFETCH(QString, seventhCell);
    txtMessage_->setText(message);
    QCOMPARE(labelText(window_, "lblMessage"), heading);
    QCOMPARE(labelText(window_, "lblCrc"), crc);
    QCOMPARE(labelText(window_, "lblMessageField"), field);
    toolkit::BitCells* cells = row(window_, "bitsMessage");
    QCOMPARE(cells->hexLabel()->text(), hex);
    QCOMPARE(cells->isEnabled(), !hex.isEmpty());
    if (!seventhCell.isEmpty()) // a message without a field leaves the last layout
        QCOMPARE(cells->cell(6)->accessibleName(), seventhCell);
}

void TestFrmModeS::badCrcIsShown() {
    txtMessage_->setText("8D40621D58C382D690C8AC2863A6");
    QCOMPARE(labelText(window_, "lblCrc"), "bad CRC");
    QCOMPARE(labelText(window_, "lblMessage"),
             "bad CRC: DF17 parity leaves a remainder; not repaired");
    QCOMPARE(textColour(window_, "lblCrc"), kErrorRed);
    QCOMPARE(textColour(window_, "lblMessage"), kErrorRed);
    QVERIFY(!row(window_, "bitsMessage")->isEnabled());
    // A sound message again is in the ordinary colour.
    txtMessage_->setText(kPosition);
    QCOMPARE(labelText(window_, "lblCrc"), "CRC ok");
    QVERIFY(textColour(window_, "lblCrc") != kErrorRed);
    QVERIFY(textColour(window_, "lblMessage") != kErrorRed);
}

// The window remembers the squitters it decoded: a reply of 4840D6 is
// unconfirmed before that aircraft's squitter and confirmed after it, and a
// reply of another address stays unconfirmed.
void TestFrmModeS::sessionConfirmsAddressesItSawProven() {
    const QString reply4840D6 = "272D8C80BCC3B0";
    const QString unconfirmed = "CRC gives the address; address not confirmed by a squitter";
    txtMessage_->setText(reply4840D6);
    QCOMPARE(labelText(window_, "lblCrc"), unconfirmed);
    txtMessage_->setText("8D4840D6202CC371C32CE0576098");
    QCOMPARE(labelText(window_, "lblCrc"), "CRC ok");
    txtMessage_->setText(reply4840D6);
    QCOMPARE(labelText(window_, "lblCrc"), "CRC gives the address; address confirmed");
    txtMessage_->setText("28BF2AAA75361D"); // DF5 of 3C6586
    QCOMPARE(labelText(window_, "lblCrc"), unconfirmed);
    // A damaged squitter proves nothing.
    txtMessage_->setText("8D3C6586202CC371C32CE0576098");
    txtMessage_->setText("28BF2AAA75361D");
    QCOMPARE(labelText(window_, "lblCrc"), unconfirmed);
    // A sound squitter whose altitude is no Gillham code (C2 stuck at 0 in
    // 23000 ft, 00101000010) proves its address all the same.
    std::vector<int> bits(112, 0);
    modesref::put(bits, 1, 5, 17);
    modesref::put(bits, 6, 8, 5);
    modesref::put(bits, 9, 32, 0x3C6586);
    modesref::put(bits, 33, 37, 11);
    modesref::put(
        bits, 41, 52,
        static_cast<std::uint32_t>(modesref::gillhamField(modesref::kAc12, "00101000000")));
    modesref::put(bits, 89, 112, modesref::parity(std::vector<int>(bits.begin(), bits.end() - 24)));
    txtMessage_->setText(QString::fromStdString(modesref::hexOf(bits)));
    QCOMPARE(labelText(window_, "lblCrc"), "CRC ok");
    QVERIFY2(labelText(window_, "lblMessageField").contains("C1 C2 C4 = 000"),
             qPrintable(labelText(window_, "lblMessageField")));
    txtMessage_->setText("28BF2AAA75361D");
    QCOMPARE(labelText(window_, "lblCrc"), "CRC gives the address; address confirmed");
}

void TestFrmModeS::toggledMessageBitKeepsTheCrcSound() {
    txtMessage_->setText(kPosition);
    toolkit::BitCells* cells = row(window_, "bitsMessage");
    QTest::mouseClick(cells->cell(11), Qt::LeftButton); // D4: 38025 ft
    const QString rewritten = txtMessage_->text();
    QVERIFY(rewritten != kPosition);
    QCOMPARE(labelText(window_, "lblCrc"), "CRC ok");
    QCOMPARE(labelText(window_, "lblMessage"), "DF17  address 40621D");
    QCOMPARE(labelText(window_, "lblMessageField"), "38025 ft (25 ft, Q=1)");
    // The reference's own parity agrees with the rewritten message.
    std::vector<int> bits;
    for (QChar digit : rewritten)
        for (int shift = 3; shift >= 0; --shift)
            bits.push_back((QString(digit).toInt(nullptr, 16) >> shift) & 1);
    std::uint32_t pi = 0;
    for (std::size_t i = 88; i < 112; ++i)
        pi = pi << 1 | static_cast<std::uint32_t>(bits[i]);
    QCOMPARE(modesref::parity(std::vector<int>(bits.begin(), bits.begin() + 88)), pi);
}

void TestFrmModeS::oneModelessInstance() {
    modeswindow::ShowModeS();
    modeswindow::ShowModeS();
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmModeS*>(widget);
            window && window != window_ && window->isVisible()) {
            ++shown;
            QVERIFY(!window->isModal());
            QCOMPARE(window->parentWidget(), nullptr);
            QCOMPARE(window->windowTitle(), "Mode S Altitude");
            window->close();
        }
    QCOMPARE(shown, 1);
}

void TestFrmModeS::helpPageOnTheModeSForms() {
    window_->findChild<QPushButton*>("cmdHelp")->click();
    window_->findChild<QPushButton*>("cmdHelp")->click();
    QList<frmModeSHelp*> pages;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* page = qobject_cast<frmModeSHelp*>(widget); page && page->isVisible())
            pages << page;
    QCOMPARE(pages.size(), 1);
    frmModeSHelp* help = pages.first();
    QCOMPARE(help->windowTitle(), "Mode S Altitude Forms");
    QVERIFY(QTest::qWaitForWindowExposed(help));
    auto* page = help->findChild<QTextBrowser*>("txtPage");
    const QString text = page->toPlainText();
    for (const char* needed :
         {"C1 A1 C2 A2 C4 A4 M B1 Q B2 D2 B4 D4", "C1 A1 C2 A2 C4 A4 B1 Q B2 D2 B4 D4",
          "M = 1 marks a metric altitude", "25 N \u2013 1000 feet",
          "from \u20131,000 to 50,175 feet in 25-foot steps",
          "from \u20131,000 to 126,700 feet in 100-foot steps", "8D40621D58C382D690C8AC2863A7",
          "40621D", "AC12 = C38", "38,000 feet",
          "so it is confirmed only once a squitter proved it"})
        QVERIFY2(text.contains(QString::fromUtf8(needed)), needed);
    QVERIFY(page->isReadOnly());
    QCOMPARE(page->verticalScrollBar()->maximum(), 0);
    QCOMPARE(page->horizontalScrollBar()->maximum(), 0);
    help->close();
}

QTEST_MAIN(TestFrmModeS)
#include "tst_frmmodes.moc"
