// The ARINC 429 Word window offscreen: a typed word drawn as its fields and
// decoded beside its chart row, cells toggled by mouse and keyboard decoding
// as they change, an altitude encoded with the label, SDI and SSM chosen,
// and the help page's worked example, which must decode to what it says.
// Words are worked out by hand as in tst_a429word.cpp.

#include "a429/a429word.h"
#include "a429window/frmA429Word.h"
#include "auxwindows/frmA429Help.h"
#include "chartfixture.h"
#include "conversionwindow/frmGryDec.h"
#include "toolkit/bitcells.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include <bit>

namespace {

template <class T> T* child(const QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QString labelText(const QWidget* window, const char* name) {
    return child<QLabel>(window, name)->text();
}

// The red the line check shows its errors in, as the Mode S window does.
const QColor kErrorRed(200, 0, 0);

QColor textColour(const QWidget* window, const char* name) {
    return child<QLabel>(window, name)->palette().color(QPalette::WindowText);
}

} // namespace

class TestFrmA429Word : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedWords_data();
    void typedWords();
    void cellsHoldTheFields();
    void fitsASmallScreen();
    void toggledCellsDecodeAtOnce();
    void encodesWithLabelSdiAndSsm_data();
    void encodesWithLabelSdiAndSsm();
    void encodeRefusals_data();
    void encodeRefusals();
    void noChartIsSaid();
    void everyEntryHasAKey();
    void oneModelessInstance();
    void helpExampleDecodesAsItSays();

private:
    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    frmA429Word* window_ = nullptr;
};

void TestFrmA429Word::initTestCase() {
    appDir_ = fixture::makeChart(dir_);
}

void TestFrmA429Word::init() {
    window_ = new frmA429Word(appDir_);
    window_->show();
}

void TestFrmA429Word::cleanup() {
    delete window_;
    window_ = nullptr;
}

void TestFrmA429Word::typedWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decode");
    QTest::addColumn<QString>("chartRow");
    QTest::addColumn<QString>("status");
    QTest::newRow("23000 ft") << "0x62CEC0C1"
                              << "0x62CEC0C1  label 203  SDI 0  SSM normal operation  parity ok\n"
                                 "altitude 23000 ft"
                              << "chart row 23000 ft: code 00101000010  squawk 5020"
                              << "";
    QTest::newRow("23049 ft rounds to its row")
        << "0x62D048C1"
        << "0x62D048C1  label 203  SDI 0  SSM normal operation  parity ok\naltitude 23049 ft"
        << "chart row 23000 ft: code 00101000010  squawk 5020"
        << "";
    QTest::newRow("above the code") << "0xEFFFF8C1"
                                    << "0xEFFFF8C1  label 203  SDI 0  SSM normal operation  "
                                       "parity ok\naltitude 131071 ft"
                                    << "no chart row"
                                    << "";
    QTest::newRow("label 204") << "0xE2CEC021"
                               << "0xE2CEC021  label 204  SDI 0  SSM normal operation  parity ok\n"
                                  "altitude 23000 ft (baro-corrected; no chart row)"
                               << ""
                               << "";
    QTest::newRow("as fields") << "203:2:0001011001110110000:11:1"
                               << "0xE2CEC2C1  label 203  SDI 2  SSM normal operation  parity ok\n"
                                  "altitude 23000 ft"
                               << "chart row 23000 ft: code 00101000010  squawk 5020"
                               << "";
    QTest::newRow("parity error") << "0xE2CEC0C1"
                                  << "0xE2CEC0C1  label 203  SDI 0  SSM normal operation  parity "
                                     "error\nparity error: 0xE2CEC0C1 has an even number of 1 "
                                     "bits (14)"
                                  << ""
                                  << "";
    QTest::newRow("functional test") << "0xC2CEC0C1"
                                     << "0xC2CEC0C1  label 203  SDI 0  SSM functional test  "
                                        "parity ok\nSSM 10 (functional test), not normal "
                                        "operation: no valid altitude"
                                     << ""
                                     << "";
    QTest::newRow("label 206") << "0x60000061"
                               << "0x60000061  label 206  SDI 0  SSM normal operation  parity ok\n"
                                  "label 206 is not an altitude label (203 or 204)"
                               << ""
                               << "";
    QTest::newRow("unreadable") << "0x62CEC0C"
                                << ""
                                << ""
                                << "word '0x62CEC0C' is not 0x and eight hex digits";
}

void TestFrmA429Word::typedWords() {
    QFETCH(QString, text);
    QFETCH(QString, decode);
    QFETCH(QString, chartRow);
    QFETCH(QString, status);
    child<QLineEdit>(window_, "txtWord")->setText(text);
    QCOMPARE(labelText(window_, "lblDecode"), decode);
    QCOMPARE(labelText(window_, "lblChartRow"), chartRow);
    QCOMPARE(labelText(window_, "lblWordStatus"), status);
    QCOMPARE(child<toolkit::BitCells>(window_, "bitsLabel")->isEnabled(), status.isEmpty());
    // A word refused, or read and no altitude, is said in red; an altitude is not.
    QCOMPARE(textColour(window_, "lblWordStatus") == kErrorRed, !status.isEmpty());
    QCOMPARE(textColour(window_, "lblDecode") == kErrorRed,
             !decode.isEmpty() && !decode.contains("\naltitude "));
    QVERIFY(textColour(window_, "lblChartRow") != kErrorRed);
}

// 0x62CEC0C1 split at its field edges, each row named by its bit numbers.
void TestFrmA429Word::cellsHoldTheFields() {
    child<QLineEdit>(window_, "txtWord")->setText("0x62CEC0C1");
    const auto* label = child<toolkit::BitCells>(window_, "bitsLabel");
    QCOMPARE(label->cellCount(), 8);
    QCOMPARE(label->word(), 0xC1u);
    QCOMPARE(label->cell(0)->accessibleName(), "ARINC 429 Label (bit 1 = its high bit) bit 8");
    QCOMPARE(label->cell(7)->text(), "1"); // bit 1
    QCOMPARE(label->cell(5)->text(), "0"); // bit 3
    // Bits 28 down to 11: 23000 ft, pad 0.
    const auto* data = child<toolkit::BitCells>(window_, "bitsData");
    QCOMPARE(data->cellCount(), 18);
    QCOMPARE(data->word(), 23000u << 1);
    QCOMPARE(data->cell(17)->accessibleName(), "ARINC 429 Data (bit 12 = 1 ft; 11 pad) bit 11");
    QCOMPARE(child<toolkit::BitCells>(window_, "bitsSdi")->word(), 0u);
    QCOMPARE(child<toolkit::BitCells>(window_, "bitsSign")->word(), 0u);
    QCOMPARE(child<toolkit::BitCells>(window_, "bitsSsm")->word(), 3u);
    QCOMPARE(child<toolkit::BitCells>(window_, "bitsParity")->word(), 0u);
}

// A bench laptop's 1024 x 768: every cell and the help button on the screen.
void TestFrmA429Word::fitsASmallScreen() {
    QVERIFY2(window_->sizeHint().width() <= 1000,
             qPrintable(QString::number(window_->sizeHint().width())));
    QVERIFY(window_->sizeHint().height() <= 700);
}

void TestFrmA429Word::toggledCellsDecodeAtOnce() {
    auto* word = child<QLineEdit>(window_, "txtWord");
    word->setText("0x62CEC0C1");
    // Bit 12, the 1-ft bit, by mouse: the parity no longer holds.
    auto* data = child<toolkit::BitCells>(window_, "bitsData");
    QTest::mouseClick(data->cell(16), Qt::LeftButton);
    QCOMPARE(word->text(), "0x62CEC8C1");
    QVERIFY(labelText(window_, "lblDecode").contains("parity error"));
    QCOMPARE(labelText(window_, "lblChartRow"), QString());
    // Bit 32 by keyboard makes it good again, at 23001 ft.
    QPushButton* parity = child<toolkit::BitCells>(window_, "bitsParity")->cell(0);
    parity->setFocus();
    QTest::keyClick(parity, Qt::Key_Space);
    QCOMPARE(word->text(), "0xE2CEC8C1");
    QCOMPARE(labelText(window_, "lblDecode"),
             "0xE2CEC8C1  label 203  SDI 0  SSM normal operation  parity ok\naltitude 23001 ft");
    QCOMPARE(labelText(window_, "lblChartRow"),
             "chart row 23000 ft: code 00101000010  squawk 5020");
    // The sign bit alone turns 23001 ft into 23001 - 131072 ft.
    QTest::mouseClick(child<toolkit::BitCells>(window_, "bitsSign")->cell(0), Qt::LeftButton);
    QTest::mouseClick(parity, Qt::LeftButton);
    QCOMPARE(word->text(), "0x72CEC8C1");
    QVERIFY(labelText(window_, "lblDecode").endsWith("altitude -108071 ft"));
    QCOMPARE(labelText(window_, "lblChartRow"), "no chart row");
}

void TestFrmA429Word::encodesWithLabelSdiAndSsm_data() {
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("sdi");
    QTest::addColumn<int>("ssm");
    QTest::addColumn<QString>("word");
    QTest::newRow("23000 ft") << "23000" << 0 << 0 << 0 << "0x62CEC0C1";
    QTest::newRow("1 ft") << "1" << 0 << 0 << 0 << "0xE00008C1";
    QTest::newRow("-1000 ft") << "-1000" << 0 << 0 << 0 << "0x7FE0C0C1";
    QTest::newRow("131071 ft") << "131071" << 0 << 0 << 0 << "0xEFFFF8C1";
    QTest::newRow("label 204") << "23000" << 1 << 0 << 0 << "0xE2CEC021";
    QTest::newRow("SDI 2") << "23000" << 0 << 2 << 0 << "0xE2CEC2C1";
    // The SSM list: normal, functional test, no computed data, failure warning.
    QTest::newRow("functional test") << "0" << 0 << 0 << 1 << "0xC00000C1";
    QTest::newRow("no computed data") << "0" << 0 << 0 << 2 << "0xA00000C1";
    QTest::newRow("failure warning") << "0" << 0 << 0 << 3 << "0x000000C1";
}

void TestFrmA429Word::encodesWithLabelSdiAndSsm() {
    QFETCH(QString, altitude);
    QFETCH(int, label);
    QFETCH(int, sdi);
    QFETCH(int, ssm);
    QFETCH(QString, word);
    child<QComboBox>(window_, "cboLabel")->setCurrentIndex(label);
    child<QComboBox>(window_, "cboSdi")->setCurrentIndex(sdi);
    child<QComboBox>(window_, "cboSsm")->setCurrentIndex(ssm);
    child<QLineEdit>(window_, "txtAltitude")->setText(altitude);
    QCOMPARE(child<QLineEdit>(window_, "txtWord")->text(), word);
    QCOMPARE(labelText(window_, "lblEncodeStatus"), QString());
}

void TestFrmA429Word::encodeRefusals_data() {
    QTest::addColumn<QString>("altitude");
    QTest::addColumn<QString>("status");
    QTest::newRow("above the range")
        << "131072"
        << "altitude 131072 ft is beyond the word's range (-131072 to 131071 ft)";
    QTest::newRow("fraction") << "100.5"
                              << "'100.5' is not a whole number of feet";
}

// A refused altitude leaves the last good word in place.
void TestFrmA429Word::encodeRefusals() {
    QFETCH(QString, altitude);
    QFETCH(QString, status);
    QCOMPARE(child<QLineEdit>(window_, "txtWord")->text(), "0x62CEC0C1"); // the 23000 ft start
    child<QLineEdit>(window_, "txtAltitude")->setText(altitude);
    QCOMPARE(labelText(window_, "lblEncodeStatus"), status);
    QCOMPARE(textColour(window_, "lblEncodeStatus"), kErrorRed);
    QCOMPARE(child<QLineEdit>(window_, "txtWord")->text(), "0x62CEC0C1");
}

void TestFrmA429Word::noChartIsSaid() {
    QTemporaryDir empty;
    frmA429Word window(fixture::appDir(empty));
    child<QLineEdit>(&window, "txtWord")->setText("0x62CEC0C1");
    QVERIFY(labelText(&window, "lblDecode").endsWith("altitude 23000 ft"));
    QVERIFY(labelText(&window, "lblChartRow").startsWith("The chart could not be read: "));
    QCOMPARE(textColour(&window, "lblChartRow"), kErrorRed);
    QVERIFY(textColour(&window, "lblDecode") != kErrorRed);
}

// Every entry has a mnemonic on its label, and every cell takes the focus
// from the keyboard.
void TestFrmA429Word::everyEntryHasAKey() {
    QList<QChar> keys;
    for (const QLabel* label : window_->findChildren<QLabel*>()) {
        if (!label->buddy())
            continue;
        const qsizetype amp = label->text().indexOf('&');
        QVERIFY2(amp >= 0, qPrintable(label->text()));
        const QChar key = label->text().at(amp + 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(label->text()));
        keys << key;
    }
    QCOMPARE(keys.size(), 5); // word, altitude, label, SDI, SSM
    for (const toolkit::BitCells* cells : window_->findChildren<toolkit::BitCells*>())
        for (int i = 0; i < cells->cellCount(); ++i)
            QVERIFY(cells->cell(i)->focusPolicy() & Qt::TabFocus);
    QVERIFY(child<QPushButton>(window_, "cmdHelp")->text().contains('&'));
}

// Tools, "ARINC 429 Word" opens one modeless window, raised when chosen again.
void TestFrmA429Word::oneModelessInstance() {
    frmGryDec main(appDir_);
    auto* tools = main.findChild<QMenu*>(QStringLiteral("mnuTools"));
    QVERIFY(tools);
    auto* entry = main.findChild<QAction*>(QStringLiteral("mnuA429Word"));
    QVERIFY(entry);
    QVERIFY(tools->actions().contains(entry));
    QCOMPARE(entry->text(), "ARINC 429 &Word");
    entry->trigger();
    entry->trigger();
    QList<frmA429Word*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmA429Word*>(widget);
            window && window != window_ && window->isVisible())
            shown << window;
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown.first()->isModal());
    QVERIFY(!shown.first()->parent());
    shown.first()->close();
}

// The page's worked example, read from its own words: the word, its fields,
// its bits written out, its count of 1 bits and the altitude it names.
void TestFrmA429Word::helpExampleDecodesAsItSays() {
    QTest::mouseClick(child<QPushButton>(window_, "cmdHelp"), Qt::LeftButton);
    frmA429Help* help = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* page = qobject_cast<frmA429Help*>(widget); page && page->isVisible())
            help = page;
    QVERIFY(help);
    const QString text = child<QTextBrowser>(help, "txtPage")->toPlainText();
    help->close();

    const QRegularExpression claim(
        "the word (0x[0-9A-F]{8}) reads as label (\\d{3}), SDI (\\d), SSM ([01]{2}) \\(([a-z "
        "]+)\\), "
        "parity ok: (-?\\d+) ft, the chart row of code ([01]{11}), squawk ([0-7]{4})");
    const auto said = claim.match(text);
    QVERIFY2(said.hasMatch(), qPrintable(text));
    const std::uint32_t word = a429::ParseWord(said.captured(1).toStdString());
    const a429::Decoded decoded = a429::Decode(word);
    QCOMPARE(decoded.verdict, a429::Verdict::Altitude);
    QCOMPARE(QString::fromStdString(a429::LabelText(decoded.label)), said.captured(2));
    QCOMPARE(QString::number(decoded.sdi), said.captured(3));
    QCOMPARE(static_cast<int>(decoded.ssm), said.captured(4).toInt(nullptr, 2));
    QCOMPARE(QString(a429::SsmMeaning(decoded.ssm)), said.captured(5));
    QCOMPARE(decoded.feet, said.captured(6).toInt());
    // The same word in the window gives the chart row the page names.
    child<QLineEdit>(window_, "txtWord")->setText(said.captured(1));
    QCOMPARE(labelText(window_, "lblChartRow"),
             QString("chart row %1 ft: code %2  squawk %3")
                 .arg(said.captured(6), said.captured(7), said.captured(8)));

    const QRegularExpression bits("bits 32 to 1\\s+([01]{4}(?: [01]{4}){7})");
    const auto written = bits.match(text);
    QVERIFY(written.hasMatch());
    QCOMPARE(written.captured(1).remove(' '), QString::fromStdString(a429::WordBits(word)));
    const QRegularExpression ones(R"(1 bits: 3 \+ 8 \+ 2 = (\d+))");
    const auto counted = ones.match(text);
    QVERIFY(counted.hasMatch());
    QCOMPARE(counted.captured(1).toInt(), std::popcount(word));
}

QTEST_MAIN(TestFrmA429Word)
#include "tst_frma429word.moc"
