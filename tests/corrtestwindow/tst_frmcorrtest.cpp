// The Correspondence Test window driven from the keyboard on a real chart:
// points recorded with the verdicts of hand-worked readings, refusals in the
// decoder's words with nothing half-entered stored, test sets past their
// calibration refused, the plan's points added, moved and removed, finishing,
// the history and superseding, the hand-over to the line check, a serial line
// read live, transitions, and every control reachable by Tab and mnemonics;
// the steps of the static system and altimeter sections judged as they are
// typed on Appendix E's tables worked by hand, recorded, refused a second
// time and removed; Finish's question and its result; closing over a typed
// reading; and the point table's room on a 1280 x 800 screen. The Plan page's description of the
// whole altimeter system check gives the plan worked by hand from Appendix E's tables with the
// standard atmosphere's pressures, stored as shown when the test starts; a section that does not
// apply says why; a test started by the tool, or left open, is taken up by a
// new window with its plan, and Propose Points never adds its points twice.
// What the window shows is checked against the records read back through
// the library from a second store on the same file, and its point table
// against what `gillham test show` prints for the same records.

#include "auxwindows/frmCorrTestHelp.h"
#include "chartfixture.h"
#include "corrtest/corrtest.h"
#include "corrtest/records.h"
#include "corrtest/sections.h"
#include "corrtestwindow/corrtestwindow.h"
#include "corrtestwindow/frmCorrTest.h"
#include "corrtestwindow/planpage.h"
#include "corrtestwindow/sectionspage.h"
#include "linecheck/linechart.h"
#include "linecheckwindow/frmLineCheck.h"
#include "messagecatcher.h"
#include "modesreference.h"
#include "ptypair.h"
#include "store/database.h"
#include "testheader.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowfont.h"
#include "toolrun.h"
#include "windowlookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

// A helper's failed check ends the test that called it.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

// The reading forms in the order the window's list gives them.
enum FormIndex { Altitude = 0, Squawk, Code, Pulses, ModeS, Serial };

// 23000 ft by hand: 500-ft count 48, Gray 00101000 on D2 D4 A1 A2 A4 B1 B2 B4;
// 100-ft count 3 on an even band, C1 C2 C4 = 010. Squawk A=5 B=0 C=2 D=0.
const QString k23000Code = QStringLiteral("00101000010");
const QString k23000Pulses = QStringLiteral("10100001000");
const QString k23000Squawk = QStringLiteral("5020");
// The published DF17 airborne position at 38000 ft.
const QString k38000ModeS = QStringLiteral("8D40621D58C382D690C8AC2863A7");

} // namespace

class TestFrmCorrTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void handWorkedVerdicts_data();
    void handWorkedVerdicts();
    void refusedReadings_data();
    void refusedReadings();
    void halfEnteredIsNotStored_data();
    void halfEnteredIsNotStored();
    void altimeterIsWholeFeet_data();
    void altimeterIsWholeFeet();
    void startRefused_data();
    void startRefused();
    void whoWhereAndAddressFromTheKeyboard();
    void firstModeSReadingGivesTheAddress();
    void proposeAddMoveRemove();
    void startStoresThePlan_data();
    void startStoresThePlan();
    void sectionsThatDoNotApply_data();
    void sectionsThatDoNotApply();
    void descriptionRefused_data();
    void descriptionRefused();
    void toolStartedTestOpensWithItsPlan();
    void reopenedWindowResumesTheNewestOpenTest();
    void windowAndLibraryAgree();
    void tableAndTestShowAgree();
    void finishHistoryAndSupersede();
    void olderRecordIsShownAsItIs();
    void failedTestHandsOverToLineCheck();
    void refusedCodeHandsOverToLineCheck();
    void handOverSaysWhatIsLeftOut();
    void serialLineFillsTheReading();
    void portsListedWhenThePointsPageShows();
    void transitions();
    void exportWritesTheStoredWorksheet();
    void tabReachesEveryControl();
    void mnemonicsAreUniqueAndLeadSomewhere();
    void oneModelessInstance();
    void helpOnTheTests();
    void liveStepVerdicts_data();
    void liveStepVerdicts();
    void recordAndRemoveSteps();
    void finishAsksAndSaysTheResult();
    void closingOverATypedReadingAsks_data();
    void closingOverATypedReadingAsks();
    void pointsTableTakesTheHeight();

private:
    template <class T> T* child(const char* name) const {
        return fixture::child<T>(*window_, name);
    }
    QTableWidget* points() const { return child<QTableWidget>("grdPoints"); }
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = points()->item(row, column);
        return item ? item->text() : QString();
    }
    // The verdict's whole words, which the cell keeps as its tooltip.
    QString verdict(int row) const {
        const QTableWidgetItem* item = points()->item(row, CorrTestPointsPage::ColVerdict);
        return item ? item->toolTip() : QString();
    }
    QString label(const char* name) const { return fixture::labelText(*window_, name); }
    corrtest::TestRecord stored() const;

    // Keys as the technician presses them, to whatever has the focus.
    static void alt(Qt::Key key);
    static void type(const QString& text);
    // Replaces what the focused box holds.
    static void retype(const QString& text);
    static void press(Qt::Key key, int times = 1);
    static void typeDate(const QString& date);

    // Ticks the sections in `wanted` and clears the others, from the keyboard.
    void askSections(const std::set<corrtest::Section>& wanted);
    void fillHeader(const QString& pitotDue = QStringLiteral("2027-06-30"),
                    const QString& transponderSetDue = QStringLiteral("2027-03-31"),
                    const QString& registration = QStringLiteral("N172AB"),
                    const QString& modesAddress = QString());
    void startTest();
    // Finish, answering its question Ok.
    void finish();
    // The window active again after a message box.
    void answered();
    // A new planned row after the last one, moved to `setAltitude`.
    void addPoint(int setAltitude);
    void enterReading(const QString& altimeter, int form, const QString& reading);
    int currentRow() const { return points()->currentRow(); }
    // A test of the whole check asking for `sections`, started through the
    // records as the tool starts it, opened in a new window from the
    // History and shown on the Static System and Altimeter page.
    std::int64_t openCheck(const std::vector<corrtest::Section>& sections,
                           std::int32_t maximum = 14000);
    // The section's page, and the row of its steps at `where` (the start of
    // PlannedWhere's words), chosen from the keyboard.
    void showSection(corrtest::Section section);
    void selectStep(corrtest::Section section, const QString& where);
    QTableWidget* steps(corrtest::Section section) const {
        return window_->findChild<QTableWidget*>(QStringLiteral("grdSteps_") +
                                                 QLatin1String(corrtest::SectionName(section)));
    }
    QLineEdit* field(corrtest::Section section, const char* name) const {
        return window_->findChild<QLineEdit*>(
            QStringLiteral("txt_%1_%2")
                .arg(QLatin1String(corrtest::SectionName(section)), QLatin1String(name)));
    }

    // fillHeader leaves the sections as the form proposes them; else it asks
    // for the correspondence section only, which the Points page records.
    bool everySection_ = false;
    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    conversion::Chart chart_;
    std::unique_ptr<frmCorrTest> window_;
};

void TestFrmCorrTest::initTestCase() {
    QVERIFY(dir_.isValid());
    appDir_ = fixture::makeChart(dir_);
    chart_ = linecheck::LoadChart(appDir_);
}

void TestFrmCorrTest::init() {
    everySection_ = false;
    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    child<QLineEdit>("txtRegistration")->setFocus();
}

void TestFrmCorrTest::cleanup() {
    window_.reset();
    for (frmLineCheck* window : fixture::shownWindows<frmLineCheck>())
        window->close();
    for (frmCorrTest* window : fixture::shownWindows<frmCorrTest>())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each test starts on empty records.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(std::filesystem::path(dir_.path().toStdString()) /
                                (std::string(store::kTestRecordsFileName) + suffix));
}

corrtest::TestRecord TestFrmCorrTest::stored() const {
    const corrtest::RecordStore records(appDir_);
    const auto tests = records.list();
    if (tests.empty())
        qFatal("no test stored");
    return records.load(tests.front().id);
}

// A button's mnemonic presses it for a moment before it clicks: wait for the click.
void TestFrmCorrTest::alt(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : QApplication::activeWindow(), key, Qt::AltModifier);
    const auto pressed = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (button->isDown())
                    return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!pressed(), 5000);
}

// A character no key of the keyboard gives (U+202E, say) comes as a key
// event that carries only its text, as an input method or a paste sends it.
void TestFrmCorrTest::type(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
}

void TestFrmCorrTest::retype(const QString& text) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    type(text);
}

void TestFrmCorrTest::press(Qt::Key key, int times) {
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget(), key);
}

void TestFrmCorrTest::typeDate(const QString& date) {
    retype(date);
}

void TestFrmCorrTest::fillHeader(const QString& pitotDue, const QString& transponderSetDue,
                                 const QString& registration, const QString& modesAddress) {
    QTest::keyClick(window_.get(), Qt::Key_1, Qt::AltModifier);
    alt(Qt::Key_G);
    retype(registration);
    press(Qt::Key_Tab);
    type(QStringLiteral("Cessna 172S"));
    press(Qt::Key_Tab);
    type(QStringLiteral("172S8123"));
    const std::array<QStringList, 3> equipment = {QStringList{"Garmin", "GTX 327", "T-4471"},
                                                  QStringList{"ACK", "A-30", "E-1022"},
                                                  QStringList{"United", "5934PD", "ALT-77"}};
    const std::array<Qt::Key, 3> keys = {Qt::Key_T, Qt::Key_N, Qt::Key_A};
    for (int u = 0; u < 3; ++u) {
        alt(keys[u]);
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                press(Qt::Key_Tab);
            type(equipment[u][c]);
        }
    }
    const std::array<QStringList, 2> sets = {QStringList{"Barfield DPS-1000", "PS-310", pitotDue},
                                             QStringList{"IFR 6000", "TS-0815", transponderSetDue}};
    const std::array<Qt::Key, 2> setKeys = {Qt::Key_I, Qt::Key_R};
    for (int s = 0; s < 2; ++s) {
        alt(setKeys[s]);
        type(sets[s][0]);
        press(Qt::Key_Tab);
        type(sets[s][1]);
        press(Qt::Key_Tab);
        typeDate(sets[s][2]);
    }
    alt(Qt::Key_X);
    retype(QStringLiteral("5000"));
    alt(Qt::Key_C);
    type(QStringLiteral("J. Rivera"));
    alt(Qt::Key_F);
    type(QStringLiteral("IA 3345678"));
    // From the empty entry to the second kind of the list.
    alt(Qt::Key_K);
    press(Qt::Key_Down, 2);
    alt(Qt::Key_O);
    type(QStringLiteral("Hangar 9 Avionics"));
    press(Qt::Key_Tab);
    type(QStringLiteral("H9AR512K"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Instrument Class I"));
    if (!modesAddress.isEmpty()) {
        alt(Qt::Key_M);
        type(modesAddress);
    }
    alt(Qt::Key_D);
    typeDate(QStringLiteral("2026-12-25"));
    if (!everySection_)
        CHECKED(askSections({corrtest::Section::Correspondence}));
    QCOMPARE(child<QLineEdit>("txtPitotStaticDue")->text(), pitotDue);
    QCOMPARE(child<QLineEdit>("txtTestDate")->text(), QStringLiteral("2026-12-25"));
    QCOMPARE(child<QSpinBox>("spnMaximum")->value(), 5000);
}

void TestFrmCorrTest::askSections(const std::set<corrtest::Section>& wanted) {
    auto* list = child<QListWidget>("lstSections");
    alt(Qt::Key_V);
    QCOMPARE(QApplication::focusWidget(), list);
    press(Qt::Key_Home);
    // Down passes over a section that does not apply.
    for (int last = -1; list->currentRow() != last;) {
        last = list->currentRow();
        QListWidgetItem* item = list->currentItem();
        const auto section = static_cast<corrtest::Section>(item->data(Qt::UserRole).toInt());
        if ((item->checkState() == Qt::Checked) != (wanted.count(section) > 0))
            press(Qt::Key_Space);
        QCOMPARE(item->checkState() == Qt::Checked, wanted.count(section) > 0);
        press(Qt::Key_Down);
    }
}

void TestFrmCorrTest::startTest() {
    CHECKED(fillHeader());
    alt(Qt::Key_S);
    QVERIFY2(window_->testId().has_value(), qPrintable(label("lblPlanStatus")));
    QCOMPARE(child<QTabWidget>("tabPages")->currentIndex(), int(frmCorrTest::PagePoints));
}

void TestFrmCorrTest::finish() {
    {
        fixture::MessageCatcher yes(QMessageBox::Ok);
        alt(Qt::Key_H);
    }
    answered();
}

void TestFrmCorrTest::answered() {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestFrmCorrTest::addPoint(int setAltitude) {
    alt(Qt::Key_P);
    QTest::keyClick(points(), Qt::Key_End, Qt::ControlModifier);
    alt(Qt::Key_D);
    QCOMPARE(QApplication::focusWidget(), child<QSpinBox>("spnSet"));
    retype(QString::number(setAltitude));
    QCOMPARE(cell(currentRow(), CorrTestPointsPage::ColSet), QString::number(setAltitude));
}

void TestFrmCorrTest::enterReading(const QString& altimeter, int form, const QString& reading) {
    alt(Qt::Key_A);
    retype(altimeter);
    alt(Qt::Key_K);
    press(Qt::Key_Home);
    press(Qt::Key_Down, form);
    QCOMPARE(child<QComboBox>("cboForm")->currentIndex(), form);
    alt(Qt::Key_E);
    retype(reading);
}

// --- verdicts ---

void TestFrmCorrTest::handWorkedVerdicts_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("altimeter");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<int>("difference");
    QTest::addColumn<bool>("within");

    QTest::newRow("readout 125 above")
        << 23000 << "22875" << int(Altitude) << "23000" << 23000 << 125 << true;
    QTest::newRow("readout 126 above")
        << 23000 << "22874" << int(Altitude) << "23000" << 23000 << 126 << false;
    QTest::newRow("readout 125 below")
        << 23000 << "23125" << int(Altitude) << "23000" << 23000 << -125 << true;
    QTest::newRow("readout 126 below")
        << 23000 << "23126" << int(Altitude) << "23000" << 23000 << -126 << false;
    QTest::newRow("squawk 100 above")
        << 23000 << "22900" << int(Squawk) << k23000Squawk << 23000 << 100 << true;
    QTest::newRow("code 126 below")
        << 23000 << "23126" << int(Code) << k23000Code << 23000 << -126 << false;
    QTest::newRow("pulses 125 above")
        << 23000 << "22875" << int(Pulses) << k23000Pulses << 23000 << 125 << true;
    QTest::newRow("mode s 126 above")
        << 38000 << "37874" << int(ModeS) << k38000ModeS << 38000 << 126 << false;
    QTest::newRow("mode s 125 below")
        << 38000 << "38125" << int(ModeS) << k38000ModeS << 38000 << -125 << true;
    QTest::newRow("serial line 125 below")
        << 23000 << "23125" << int(Serial) << "ALT 23000" << 23000 << -125 << true;
}

void TestFrmCorrTest::handWorkedVerdicts() {
    QFETCH(int, set);
    QFETCH(QString, altimeter);
    QFETCH(int, form);
    QFETCH(QString, reading);
    QFETCH(int, decoded);
    QFETCH(int, difference);
    QFETCH(bool, within);
    CHECKED(startTest());
    CHECKED(addPoint(set));
    const int row = currentRow();
    CHECKED(enterReading(altimeter, form, reading));

    // The verdict is there before anything is recorded.
    const QString words =
        within ? QStringLiteral("within 125 ft") : QStringLiteral("OUT by more than 125 ft");
    const QString shownDifference =
        difference > 0 ? QStringLiteral("+%1").arg(difference) : QString::number(difference);
    QCOMPARE(cell(row, CorrTestPointsPage::ColDecoded), QString::number(decoded));
    QCOMPARE(cell(row, CorrTestPointsPage::ColDifference), shownDifference);
    QCOMPARE(verdict(row), words + " (not recorded)");
    // The column shows the verdict's kind; the words are below and in the tooltip.
    const QString shortWord = within ? QStringLiteral("ok") : QStringLiteral("OUT");
    QCOMPARE(cell(row, CorrTestPointsPage::ColVerdict), shortWord);
    QCOMPARE(label("lblLive"), QStringLiteral("Reports %1 ft, %2 ft from the altimeter: %3")
                                   .arg(decoded)
                                   .arg(shownDifference, words));
    QVERIFY(stored().points.empty());

    alt(Qt::Key_R);
    QCOMPARE(cell(row, CorrTestPointsPage::ColNumber), QStringLiteral("1"));
    QCOMPARE(verdict(row), words);
    QCOMPARE(cell(row, CorrTestPointsPage::ColVerdict), shortWord);
    const corrtest::TestRecord record = stored();
    QCOMPARE(record.points.size(), std::size_t(1));
    const corrtest::Point& point = record.points.front();
    QCOMPARE(point.setAltitude, set);
    QCOMPARE(point.altimeter, altimeter.toInt());
    QCOMPARE(QString::fromStdString(point.reading.text), reading);
    QCOMPARE(point.decoded, decoded);
    QCOMPARE(point.difference, difference);
    QCOMPARE(point.within, within);
    QVERIFY(record.refusals.empty());
}

// --- refusals ---

void TestFrmCorrTest::refusedReadings_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("message");

    QTest::newRow("readout not a number")
        << int(Altitude) << "23000x"
        << "the altitude readout '23000x' is not a whole number of feet";
    QTest::newRow("pulses ten states")
        << int(Pulses) << "1010000100"
        << "pulses must be eleven 0/1 states in the order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4";
    QTest::newRow("squawk not octal") << int(Squawk) << "5028"
                                      << "";
    QTest::newRow("code of ten digits") << int(Code) << "0010100001"
                                        << "";
    QTest::newRow("mode s parity") << int(ModeS) << "8D40621D58C382D690C8AC2863A8"
                                   << "";
    QTest::newRow("serial line too short") << int(Serial) << "ALT 230"
                                           << "";
}

// Typed, the refusal shows at once in the decoder's words and nothing is
// stored; recorded, the refusal alone is stored, and the altitude stays to
// be read again.
void TestFrmCorrTest::refusedReadings() {
    QFETCH(int, form);
    QFETCH(QString, reading);
    QFETCH(QString, message);
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    const int row = currentRow();
    CHECKED(enterReading(QStringLiteral("23000"), form, reading));

    // The decoder's own words, whatever they are, are what the window shows.
    corrtest::Reading entered{static_cast<corrtest::ReadingForm>(form), reading.toStdString(), {}};
    QString decoderWords;
    try {
        corrtest::DecodeReading(chart_, entered);
        QFAIL("the decoder took the reading");
    } catch (const corrtest::Error& e) {
        QCOMPARE(e.kind(), corrtest::ErrorKind::ReadingRefused);
        decoderWords = QString::fromUtf8(e.what());
    }
    if (!message.isEmpty())
        QCOMPARE(decoderWords, message);
    QVERIFY(!decoderWords.isEmpty());
    QCOMPARE(label("lblLive"), "Refused: " + decoderWords);
    QCOMPARE(verdict(row), decoderWords);
    QCOMPARE(cell(row, CorrTestPointsPage::ColVerdict), QStringLiteral("unreadable"));
    QCOMPARE(cell(row, CorrTestPointsPage::ColDecoded), QString());
    corrtest::TestRecord record = stored();
    QVERIFY(record.points.empty());
    QVERIFY(record.refusals.empty());

    alt(Qt::Key_R);
    record = stored();
    QVERIFY(record.points.empty());
    QCOMPARE(record.refusals.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(record.refusals.front().message), decoderWords);
    QCOMPARE(record.refusals.front().setAltitude, 23000);
    QCOMPARE(verdict(row), "REFUSED: " + decoderWords);
    QCOMPARE(cell(row, CorrTestPointsPage::ColVerdict), QStringLiteral("REFUSED"));
    // The planned altitude follows, empty, with the focus on the reading.
    QCOMPARE(currentRow(), row + 1);
    QCOMPARE(cell(row + 1, CorrTestPointsPage::ColSet), QStringLiteral("23000"));
    QCOMPARE(child<QLineEdit>("txtReading")->text(), QString());
}

void TestFrmCorrTest::halfEnteredIsNotStored_data() {
    QTest::addColumn<QString>("altimeter");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("status");

    QTest::newRow("no altimeter") << ""
                                  << "23000"
                                  << "Enter the altimeter's indication first.";
    QTest::newRow("no reading") << "22950"
                                << ""
                                << "Enter the reading first.";
    QTest::newRow("neither") << ""
                             << ""
                             << "Enter the altimeter's indication first.";
}

void TestFrmCorrTest::halfEnteredIsNotStored() {
    QFETCH(QString, altimeter);
    QFETCH(QString, reading);
    QFETCH(QString, status);
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    const int row = currentRow();
    CHECKED(enterReading(altimeter, Altitude, reading));
    alt(Qt::Key_R);
    QCOMPARE(label("lblStatus"), status);
    QCOMPARE(cell(row, CorrTestPointsPage::ColNumber), QString());
    const corrtest::TestRecord record = stored();
    QVERIFY(record.points.empty());
    QVERIFY(record.refusals.empty());
}

// The altimeter box's validator keeps most of these from being typed, but a
// text set in the box is still read as the rest of the program reads feet.
void TestFrmCorrTest::altimeterIsWholeFeet_data() {
    QTest::addColumn<QString>("altimeter");
    QTest::addColumn<bool>("taken");
    QTest::newRow("sign and digits") << " +22950 " << true;
    QTest::newRow("two signs") << "+-500" << false;
    QTest::newRow("blank inside") << "22 950" << false;
    QTest::newRow("hex") << "0x10" << false;
    QTest::newRow("full-width digits")
        << QString::fromUtf8("\uFF12\uFF12\uFF19\uFF15\uFF10") << false;
    QTest::newRow("decimal") << "22950.0" << false;
}

void TestFrmCorrTest::altimeterIsWholeFeet() {
    QFETCH(QString, altimeter);
    QFETCH(bool, taken);
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    const int row = currentRow();
    CHECKED(enterReading(QString(), Altitude, QStringLiteral("23000")));
    child<QLineEdit>("txtAltimeter")->setText(altimeter);
    QCOMPARE(cell(row, CorrTestPointsPage::ColDecoded),
             taken ? QStringLiteral("23000") : QString());
    QCOMPARE(cell(row, CorrTestPointsPage::ColDifference),
             taken ? QStringLiteral("+50") : QString());
    child<QPushButton>("cmdRecord")->click();
    const corrtest::TestRecord record = stored();
    QCOMPARE(record.points.size(), std::size_t(taken ? 1 : 0));
    if (taken)
        QCOMPARE(record.points.front().altimeter, 22950);
    else
        QCOMPARE(label("lblStatus"), QStringLiteral("Enter the altimeter's indication first."));
}

// The kind of certificate, the repair station and the transponder's
// address are typed on the Plan page and stored; a Mode S reply from another
// address is then refused by name and kept as a refusal, and the reopened
// test shows the fields as stored.
void TestFrmCorrTest::whoWhereAndAddressFromTheKeyboard() {
    CHECKED(fillHeader(QStringLiteral("2027-06-30"), QStringLiteral("2027-03-31"),
                       QStringLiteral("N172AB"), QStringLiteral("4840d")));
    alt(Qt::Key_S);
    QVERIFY(!window_->testId());
    QCOMPARE(label("lblPlanStatus"),
             QStringLiteral("The test was not started: the transponder's Mode S address: '4840d' "
                            "is not an address (six hex digits), such as 4840D6"));
    alt(Qt::Key_M);
    press(Qt::Key_End);
    type(QStringLiteral("6"));
    alt(Qt::Key_S);
    QVERIFY2(window_->testId().has_value(), qPrintable(label("lblPlanStatus")));
    const corrtest::TestHeader h = stored().header;
    QCOMPARE(h.certificateKind, std::string("A&P mechanic"));
    QVERIFY(h.station ==
            (corrtest::RepairStation{"Hangar 9 Avionics", "H9AR512K", "Instrument Class I"}));
    QCOMPARE(h.modesAddress, std::optional<std::uint32_t>(0x4840D6));

    // The published squitter comes from 40621D, not this aircraft.
    CHECKED(addPoint(38000));
    CHECKED(enterReading(QStringLiteral("38000"), ModeS, k38000ModeS));
    const QString refusal = QStringLiteral(
        "the reply is from 40621D, not the aircraft's 4840D6 that the description gives; another "
        "transponder may be answering the test set");
    // Refused as it is typed, before anything is stored.
    QCOMPARE(label("lblLive"), "Refused: " + refusal);
    alt(Qt::Key_R);
    const corrtest::TestRecord record = stored();
    QVERIFY(record.points.empty());
    QCOMPARE(record.refusals.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(record.refusals[0].message), refusal);
    QVERIFY2(label("lblStatus").endsWith(refusal), qPrintable(label("lblStatus")));

    // Opened again from the records, the Plan page shows what they hold.
    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_3, Qt::AltModifier);
    alt(Qt::Key_T);
    alt(Qt::Key_O);
    QCOMPARE(window_->testId(), std::optional(record.id));
    QCOMPARE(child<QComboBox>("cboCertificateKind")->currentText(), QStringLiteral("A&P mechanic"));
    QCOMPARE(child<QLineEdit>("txtStationName")->text(), QStringLiteral("Hangar 9 Avionics"));
    QCOMPARE(child<QLineEdit>("txtStationRating")->text(), QStringLiteral("Instrument Class I"));
    QCOMPARE(child<QLineEdit>("txtModeSAddress")->text(), QStringLiteral("4840D6"));
    QVERIFY(child<QLineEdit>("txtModeSAddress")->isReadOnly());
}

// No address given: the first Mode S reading recorded gives it, and a
// later reply from another address is refused as it is typed and when
// recorded; one from the same address is taken.
void TestFrmCorrTest::firstModeSReadingGivesTheAddress() {
    CHECKED(startTest());
    CHECKED(addPoint(3000));
    CHECKED(enterReading(QStringLiteral("3000"), ModeS,
                         QString::fromStdString(modesref::replyAt(17, 0x4840D6, 3000))));
    alt(Qt::Key_R);
    QCOMPARE(stored().points.size(), std::size_t{1});
    CHECKED(addPoint(4000));
    CHECKED(enterReading(QStringLiteral("4000"), ModeS,
                         QString::fromStdString(modesref::replyAt(4, 0xABC123, 4000))));
    const QString refusal = QStringLiteral(
        "the reply is from ABC123, not the aircraft's 4840D6, the address of the test's first "
        "Mode S reading; another transponder may be answering the test set");
    QCOMPARE(label("lblLive"), "Refused: " + refusal);
    alt(Qt::Key_R);
    CHECKED(addPoint(4000));
    CHECKED(enterReading(QStringLiteral("4000"), ModeS,
                         QString::fromStdString(modesref::replyAt(4, 0x4840D6, 4000))));
    QVERIFY2(label("lblLive").startsWith(QStringLiteral("Reports 4000 ft")),
             qPrintable(label("lblLive")));
    alt(Qt::Key_R);
    const corrtest::TestRecord record = stored();
    QCOMPARE(record.points.size(), std::size_t{2});
    QCOMPARE(record.points[1].address, std::optional<std::uint32_t>(0x4840D6));
    QCOMPARE(record.refusals.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(record.refusals[0].message), refusal);
}

void TestFrmCorrTest::startRefused_data() {
    QTest::addColumn<QString>("pitotDue");
    QTest::addColumn<QString>("transponderSetDue");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("message");

    QTest::newRow("pitot-static set past due")
        << "2026-12-24"
        << "2027-03-31"
        << "N172AB" << 5000
        << "The test was not started: the pitot-static test set Barfield DPS-1000 serial PS-310 "
           "was due for calibration on 2026-12-24, before the test date 2026-12-25; a test set "
           "past its calibration date cannot be used";
    QTest::newRow("transponder set past due")
        << "2027-06-30"
        << "2026-11-30"
        << "N172AB" << 5000
        << "The test was not started: the transponder test set IFR 6000 serial TS-0815 was due "
           "for calibration on 2026-11-30, before the test date 2026-12-25; a test set past its "
           "calibration date cannot be used";
    QTest::newRow("no registration") << "2027-06-30"
                                     << "2027-03-31"
                                     << "" << 5000
                                     << "The test was not started: the test needs the aircraft's "
                                        "registration";
    // Typed or pasted, a character that draws nothing is named, never stored.
    QTest::newRow("right-to-left override in the registration")
        << "2027-06-30"
        << "2027-03-31" << QString::fromUtf8("N\u202e172AB") << 5000
        << "The test was not started: the aircraft's registration holds U+202E, a control or "
           "invisible formatting character, which a record cannot keep";
    QTest::newRow("maximum off the grid")
        << "2027-06-30"
        << "2027-03-31"
        << "N172AB" << 14050
        << "The test was not started: the maximum altitude must be a multiple of 100 ft, such as "
           "14000";
}

void TestFrmCorrTest::startRefused() {
    QFETCH(QString, pitotDue);
    QFETCH(QString, transponderSetDue);
    QFETCH(QString, registration);
    QFETCH(int, maximum);
    QFETCH(QString, message);
    CHECKED(fillHeader(pitotDue, transponderSetDue, registration));
    QCOMPARE(child<QLineEdit>("txtRegistration")->text(), registration);
    if (maximum != 5000) {
        alt(Qt::Key_X);
        retype(QString::number(maximum));
        QCOMPARE(child<QSpinBox>("spnMaximum")->value(), maximum);
    }
    alt(Qt::Key_S);
    QCOMPARE(label("lblPlanStatus"), message);
    QVERIFY(!window_->testId());
    QCOMPARE(child<QTabWidget>("tabPages")->currentIndex(), int(frmCorrTest::PagePlan));
    QVERIFY(corrtest::RecordStore(appDir_).list().empty());
}

// --- the plan ---

void TestFrmCorrTest::proposeAddMoveRemove() {
    CHECKED(fillHeader());
    alt(Qt::Key_P);
    const corrtest::Plan plan = corrtest::ProposePoints(chart_, 0, 5000);
    QCOMPARE(points()->rowCount(), int(plan.points.size()));
    for (int i = 0; i < points()->rowCount(); ++i) {
        const auto& planned = plan.points[std::size_t(i)];
        QCOMPARE(cell(i, CorrTestPointsPage::ColSet),
                 QString::number(planned.altitude) + (planned.forLines ? " *" : ""));
    }
    alt(Qt::Key_S);
    QVERIFY(window_->testId());
    const int proposed = points()->rowCount();

    // Added after the last, then moved: the row follows the set altitude.
    CHECKED(addPoint(5300));
    QCOMPARE(points()->rowCount(), proposed + 1);
    retype(QStringLiteral("5400"));
    QCOMPARE(cell(proposed, CorrTestPointsPage::ColSet), QStringLiteral("5400"));
    CHECKED(enterReading(QStringLiteral("5400"), Altitude, QStringLiteral("5400")));
    alt(Qt::Key_R);
    QCOMPARE(stored().points.size(), std::size_t(1));
    QCOMPARE(stored().points.front().setAltitude, 5400);

    // A planned row goes from the window only; a recorded one from the records.
    alt(Qt::Key_P);
    QTest::keyClick(points(), Qt::Key_Home, Qt::ControlModifier);
    alt(Qt::Key_V);
    QCOMPARE(points()->rowCount(), proposed);
    QCOMPARE(stored().points.size(), std::size_t(1));
    alt(Qt::Key_P);
    QTest::keyClick(points(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(cell(currentRow(), CorrTestPointsPage::ColNumber), QStringLiteral("1"));
    alt(Qt::Key_V);
    QCOMPARE(points()->rowCount(), proposed - 1);
    QVERIFY(stored().points.empty());
    QCOMPARE(label("lblStatus"), QStringLiteral("Point 1 removed from the record."));
}

// --- the whole check's plan ---

namespace {

// The plan page's row without its number, as the technician reads it.
QString planRow(const QTableWidget& plan, int row) {
    QStringList cells;
    for (int c = CorrTestPlanPage::ColSection; c < CorrTestPlanPage::PlanColumns; ++c)
        cells << plan.item(row, c)->text();
    return cells.join(QLatin1Char(' '));
}

// "leak scale" as the sections they name.
std::set<corrtest::Section> sectionsNamed(const QString& names) {
    std::set<corrtest::Section> sections;
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        sections.insert(*corrtest::SectionNamed(name.toStdString()));
    return sections;
}

// `gillham test plan ID --json`: one object a line.
QList<QJsonObject> toolPlan(const QString& dir, std::int64_t id) {
    const fixture::ToolRun run = fixture::runTool(
        GILLHAM_PATH, {"test", "plan", QString::number(id), "--json", "--dir", dir});
    if (run.exitCode != 0)
        qFatal("test plan: %s", qPrintable(run.err));
    QList<QJsonObject> steps;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        steps << QJsonDocument::fromJson(line.toUtf8()).object();
    return steps;
}

} // namespace

void TestFrmCorrTest::startStoresThePlan_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("differential"); // psi; empty: unpressurized
    QTest::addColumn<QString>("baroLowest");   // inHg; empty: no range
    QTest::addColumn<QString>("baroHighest");
    QTest::addColumn<QString>("asked"); // empty: the form's, every one that applies
    QTest::addColumn<QString>("stored");
    // Every step before the correspondence points, by hand: the altitudes of
    // Appendix E's Tables I to IV up to the maximum, the hysteresis points at
    // 50 and 40 percent of it (5000 ft is in no row of Table I, so the scale
    // run takes it as a reference), the after effect and the barometric scale
    // at the field's pressure; the pressures of the standard atmosphere
    // (Table I's own column: 10000 ft is 20.577 inHg), hPa at 33.8639 hPa to
    // the inHg. Sea level is 1013.25 hPa, which the plan shows as 1013.2 (the
    // value it works out lies a hair below the half).
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("10000 ft unpressurized, every section that applies")
        << 10000 << ""
        << ""
        << ""
        << ""
        << "leak scale hysteresis aftereffect friction correspondence"
        << QStringList{"leak 1000 ft 28.856 977.2 ±100 ft",
                       "scale -1000 ft 31.018 1050.4 ±20 ft",
                       "scale 0 ft 29.921 1013.2 ±20 ft",
                       "scale 500 ft 29.385 995.1 ±20 ft",
                       "scale 1000 ft 28.856 977.2 ±20 ft",
                       "scale 1500 ft 28.335 959.5 ±25 ft",
                       "scale 2000 ft 27.821 942.1 ±30 ft",
                       "scale 3000 ft 26.817 908.1 ±30 ft",
                       "scale 4000 ft 25.842 875.1 ±35 ft",
                       "scale 5000 ft 24.896 843.1 reference",
                       "scale 6000 ft 23.978 812.0 ±40 ft",
                       "scale 8000 ft 22.225 752.6 ±60 ft",
                       "scale 10000 ft 20.577 696.8 ±80 ft",
                       "hysteresis 5000 ft 24.896 843.1 ±75 ft",
                       "hysteresis 4000 ft 25.842 875.1 ±75 ft",
                       "aftereffect, before 0 ft 29.921 1013.2 reference",
                       "aftereffect, after 0 ft 29.921 1013.2 ±30 ft",
                       "friction 1000 ft 28.856 977.2 ±70 ft",
                       "friction 2000 ft 27.821 942.1 ±70 ft",
                       "friction 3000 ft 26.817 908.1 ±70 ft",
                       "friction 5000 ft 24.896 843.1 ±70 ft",
                       "friction 10000 ft 20.577 696.8 ±80 ft"};
    // 8.60 psi is 17.510 inHg: 12.411 inHg is left, 22421 ft, and 2 percent
    // of it, 448 ft, is more than 100 ft. Table IV's whole range, each
    // setting's difference within 25 ft.
    QTest::newRow("pressurized 8.60 psi, scale 28.10 to 30.99, leak and baroscale")
        << 5000 << "8.60"
        << "28.10"
        << "30.99"
        << "leak baroscale correspondence"
        << "leak baroscale correspondence"
        << QStringList{"leak 22421 ft 12.411 420.3 ±448 ft",
                       "baroscale setting 28.10 28.100 951.6 -1727 ±25 ft",
                       "baroscale setting 28.50 28.500 965.1 -1340 ±25 ft",
                       "baroscale setting 29.00 29.000 982.1 -863 ±25 ft",
                       "baroscale setting 29.50 29.500 999.0 -392 ±25 ft",
                       "baroscale setting 29.92 29.920 1013.2 0 ±25 ft",
                       "baroscale setting 30.50 30.500 1032.8 +531 ±25 ft",
                       "baroscale setting 30.90 30.900 1046.4 +893 ±25 ft",
                       "baroscale setting 30.99 30.990 1049.4 +974 ±25 ft"};
    QTest::newRow("a scale of 29.00 to 30.50 takes Table IV's settings within it")
        << 5000 << ""
        << "29.00"
        << "30.50"
        << "baroscale correspondence"
        << "baroscale correspondence"
        << QStringList{"baroscale setting 29.00 29.000 982.1 -863 ±25 ft",
                       "baroscale setting 29.50 29.500 999.0 -392 ±25 ft",
                       "baroscale setting 29.92 29.920 1013.2 0 ±25 ft",
                       "baroscale setting 30.50 30.500 1032.8 +531 ±25 ft"};
}

// The plan the page shows before the start is the one stored: the form's
// description with the point table's points, as `gillham test plan` lists it.
void TestFrmCorrTest::startStoresThePlan() {
    QFETCH(int, maximum);
    QFETCH(QString, differential);
    QFETCH(QString, baroLowest);
    QFETCH(QString, baroHighest);
    QFETCH(QString, asked);
    QFETCH(QString, stored);
    QFETCH(QStringList, steps);
    everySection_ = true;
    CHECKED(fillHeader());
    alt(Qt::Key_X);
    retype(QString::number(maximum));
    if (!differential.isEmpty()) {
        alt(Qt::Key_Z);
        alt(Qt::Key_U);
        retype(differential);
    }
    if (!baroLowest.isEmpty()) {
        alt(Qt::Key_B);
        retype(baroLowest);
        press(Qt::Key_Tab);
        retype(baroHighest);
    }
    if (!asked.isEmpty())
        CHECKED(askSections(sectionsNamed(asked)));
    alt(Qt::Key_P);
    const corrtest::Plan proposed = corrtest::ProposePoints(chart_, 0, maximum);
    auto* plan = child<QTableWidget>("grdPlan");
    QCOMPARE(plan->rowCount(), steps.size() + int(proposed.points.size()));
    QStringList before;
    for (int row = 0; row < plan->rowCount(); ++row)
        before << plan->item(row, CorrTestPlanPage::ColStep)->text() + ". " + planRow(*plan, row);
    alt(Qt::Key_S);
    QVERIFY2(window_->testId(), qPrintable(label("lblPlanStatus")));

    const corrtest::TestRecord record = this->stored();
    const corrtest::AltimeterSystem& system = record.header.system;
    const std::set<corrtest::Section> resolved = sectionsNamed(stored);
    QCOMPARE(system.sections, std::vector(resolved.begin(), resolved.end()));
    QCOMPARE(system.pressurized, !differential.isEmpty());
    QCOMPARE(system.cabinDifferential, differential.isEmpty()
                                           ? std::nullopt
                                           : std::optional(qRound(differential.toDouble() * 100)));
    QCOMPARE(system.baroLowest, baroLowest.isEmpty()
                                    ? std::nullopt
                                    : std::optional(qRound(baroLowest.toDouble() * 100)));
    QCOMPARE(system.baroHighest, baroHighest.isEmpty()
                                     ? std::nullopt
                                     : std::optional(qRound(baroHighest.toDouble() * 100)));
    // The hand-worked steps, then the proposed points, each within 125 ft.
    QCOMPARE(record.plan.size(), std::size_t(before.size()));
    QCOMPARE(plan->rowCount(), before.size());
    for (int row = 0; row < plan->rowCount(); ++row) {
        QCOMPARE(plan->item(row, CorrTestPlanPage::ColStep)->text() + ". " + planRow(*plan, row),
                 before[row]);
        QCOMPARE(record.plan[std::size_t(row)].number, row + 1);
        if (row < steps.size()) {
            QCOMPARE(planRow(*plan, row), steps[row]);
            continue;
        }
        const corrtest::PlannedPoint& point = proposed.points[std::size_t(row - steps.size())];
        const corrtest::PlannedStep& step = record.plan[std::size_t(row)];
        QCOMPARE(step.section, corrtest::Section::Correspondence);
        QCOMPARE(step.altitude, point.altitude);
        QCOMPARE(step.forLines, point.forLines);
        QCOMPARE(step.tolerance, std::optional(125));
        QCOMPARE(plan->item(row, CorrTestPlanPage::ColWhere)->text(),
                 QStringLiteral("%1 ft").arg(point.altitude));
    }
    // The tool lists the same plan with the same pressures.
    const QList<QJsonObject> tool = toolPlan(dir_.path(), *window_->testId());
    QCOMPARE(tool.size(), plan->rowCount());
    for (int row = 0; row < plan->rowCount(); ++row) {
        const QJsonObject& step = tool[row];
        QCOMPARE(step.value("planned").toInt(), row + 1);
        QVERIFY(planRow(*plan, row).startsWith(step.value("section").toString()));
        QCOMPARE(QString::number(step.value("pressure_inhg").toDouble(), 'f', 3),
                 plan->item(row, CorrTestPlanPage::ColInHg)->text());
        QCOMPARE(QString::number(step.value("pressure_hpa").toDouble(), 'f', 1),
                 plan->item(row, CorrTestPlanPage::ColHpa)->text());
        QVERIFY(plan->item(row, CorrTestPlanPage::ColTolerance)
                    ->text()
                    .endsWith(step.value("tolerance").isNull()
                                  ? QStringLiteral("reference")
                                  : QStringLiteral("±%1 ft").arg(step.value("tolerance").toInt())));
    }
}

void TestFrmCorrTest::sectionsThatDoNotApply_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("baroLowest");
    QTest::addColumn<QString>("baroHighest");
    // Why each section that does not apply is left out, by the regulation's
    // tables: case leak at 18,000 ft (Table II), friction from Table III's
    // first altitude, 1,000 ft, and the altimeter's tables up to 50,000 ft.
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("5000 ft, no scale range")
        << 5000 << ""
        << ""
        << QStringList{"caseleak: not planned, the maximum 5000 ft does not reach 18000 ft",
                       "baroscale: not planned, the description gives no barometric scale range"};
    QTest::newRow("500 ft, with a scale range")
        << 500 << "28.10"
        << "30.99"
        << QStringList{"friction: not planned, the maximum 500 ft lies below Table III's first "
                       "altitude, 1000 ft",
                       "caseleak: not planned, the maximum 500 ft does not reach 18000 ft"};
    const QString above = QStringLiteral(
        ": not planned, the maximum 60000 ft lies above Table I's last altitude, 50000 ft");
    QTest::newRow("60000 ft") << 60000 << "28.10"
                              << "30.99"
                              << QStringList{"scale" + above, "hysteresis" + above,
                                             "aftereffect" + above, "friction" + above,
                                             "caseleak" + above};
    QTest::newRow("18000 ft with a scale range: every section") << 18000 << "28.10"
                                                                << "30.99" << QStringList{};
}

// A section that does not apply is shown as such, with its reason, and has no step.
void TestFrmCorrTest::sectionsThatDoNotApply() {
    QFETCH(int, maximum);
    QFETCH(QString, baroLowest);
    QFETCH(QString, baroHighest);
    QFETCH(QStringList, notes);
    everySection_ = true;
    CHECKED(fillHeader());
    alt(Qt::Key_X);
    retype(QString::number(maximum));
    if (!baroLowest.isEmpty()) {
        alt(Qt::Key_B);
        retype(baroLowest);
        press(Qt::Key_Tab);
        retype(baroHighest);
    }
    QCOMPARE(label("lblSectionNotes"), notes.join(QLatin1Char('\n')));
    QCOMPARE(label("lblPlanStatus"), QString());
    auto* list = child<QListWidget>("lstSections");
    QCOMPARE(list->count(), int(corrtest::kSections.size()));
    std::set<QString> left;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QString name = QString::fromLatin1(corrtest::SectionName(corrtest::kSections[i]));
        QVERIFY2(item->text().startsWith(name), qPrintable(item->text()));
        const auto note = std::find_if(notes.begin(), notes.end(),
                                       [&](const QString& n) { return n.startsWith(name + ": "); });
        const bool applies = note == notes.end();
        QCOMPARE(item->text().endsWith(QStringLiteral(" (does not apply)")), !applies);
        QCOMPARE(bool(item->flags() & Qt::ItemIsEnabled), applies);
        QCOMPARE(item->checkState(), applies ? Qt::Checked : Qt::Unchecked);
        if (!applies) {
            QCOMPARE(item->toolTip(), note->mid(note->indexOf(QStringLiteral("planned, ")) + 9));
            left.insert(name);
        }
    }
    auto* plan = child<QTableWidget>("grdPlan");
    QVERIFY(plan->rowCount() > 0);
    for (int row = 0; row < plan->rowCount(); ++row) {
        const QString section =
            plan->item(row, CorrTestPlanPage::ColSection)->text().section(QLatin1Char(','), 0, 0);
        QVERIFY2(!left.count(section), qPrintable(section));
    }
}

void TestFrmCorrTest::descriptionRefused_data() {
    QTest::addColumn<QString>("baroLowest");
    QTest::addColumn<QString>("baroHighest");
    QTest::addColumn<bool>("noSection");
    QTest::addColumn<QString>("message");
    QTest::newRow("lowest setting only")
        << "28.10"
        << "0" << false
        << "the barometric scale range needs both its lowest and its highest setting";
    QTest::newRow("upside down") << "30.00"
                                 << "29.00" << false
                                 << "the barometric scale's lowest setting must lie below its "
                                    "highest";
    QTest::newRow("below Table IV") << "25.00"
                                    << "27.00" << false
                                    << "the barometric scale range 25.00 to 27.00 inHg holds no "
                                       "setting of Table IV (28.10 to 30.99 inHg)";
    QTest::newRow("every section left out")
        << "0"
        << "0" << true << "the test needs at least one section to check";
}

// A description the library refuses makes no plan and starts no test: the
// refusal in red, in the library's words, until the form is mended.
void TestFrmCorrTest::descriptionRefused() {
    QFETCH(QString, baroLowest);
    QFETCH(QString, baroHighest);
    QFETCH(bool, noSection);
    QFETCH(QString, message);
    everySection_ = true;
    CHECKED(fillHeader());
    alt(Qt::Key_B);
    retype(baroLowest);
    press(Qt::Key_Tab);
    retype(baroHighest);
    if (noSection)
        CHECKED(askSections({}));
    auto* status = child<QLabel>("lblPlanStatus");
    const auto isRed = [&] {
        return status->palette().color(QPalette::WindowText) == toolkit::kProblemRed;
    };
    QCOMPARE(status->text(), "No plan can be made: " + message);
    QVERIFY(isRed());
    QCOMPARE(child<QTableWidget>("grdPlan")->rowCount(), 0);
    alt(Qt::Key_S);
    QCOMPARE(status->text(), "The test was not started: " + message);
    QVERIFY(isRed());
    QVERIFY(!window_->testId());
    QVERIFY(corrtest::RecordStore(appDir_).list().empty());

    if (noSection) {
        CHECKED(askSections({corrtest::Section::Leak}));
    } else {
        alt(Qt::Key_B);
        retype(QStringLiteral("0"));
        press(Qt::Key_Tab);
        retype(QStringLiteral("0"));
    }
    QCOMPARE(status->text(), QString());
    QVERIFY(!isRed());
    QVERIFY(child<QTableWidget>("grdPlan")->rowCount() > 0);
}

// A test `gillham test start` began, with a point `test point` recorded,
// opens in a new window with its stored plan on the Plan page and its
// planned points still to record after the recorded one.
void TestFrmCorrTest::toolStartedTestOpensWithItsPlan() {
    corrtest::TestHeader header = fixture::testHeader("N123AB", 10000);
    header.system.sections.clear();
    header.system.baroLowest = 2810;
    header.system.baroHighest = 3099;
    const QString description = dir_.filePath(QStringLiteral("description.json"));
    {
        QFile file(description);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture::testDescription(header));
    }
    fixture::ToolRun run =
        fixture::runTool(GILLHAM_PATH, {"test", "start", description, "--dir", dir_.path()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    run = fixture::runTool(GILLHAM_PATH, {"test", "point", "1", "set=0", "altimeter=10",
                                          "reading=0", "--dir", dir_.path()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QList<QJsonObject> tool = toolPlan(dir_.path(), 1);

    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->testId(), std::optional<std::int64_t>(1));
    QCOMPARE(label("lblPlanStatus"),
             QStringLiteral("Test 1 of N123AB, started 2026-12-25 and not finished, is taken up "
                            "again."));
    QCOMPARE(child<QLineEdit>("txtRegistration")->text(), QStringLiteral("N123AB"));
    QVERIFY(child<QLineEdit>("txtRegistration")->isReadOnly());

    // The stored plan, row for row as the tool lists it.
    auto* plan = child<QTableWidget>("grdPlan");
    QCOMPARE(plan->rowCount(), tool.size());
    QStringList planned; // the correspondence points still to record
    for (int row = 0; row < plan->rowCount(); ++row) {
        const QJsonObject& step = tool[row];
        QCOMPARE(plan->item(row, CorrTestPlanPage::ColStep)->text(),
                 QString::number(step.value("planned").toInt()));
        QVERIFY(planRow(*plan, row).startsWith(step.value("section").toString()));
        QCOMPARE(plan->item(row, CorrTestPlanPage::ColInHg)->text(),
                 QString::number(step.value("pressure_inhg").toDouble(), 'f', 3));
        QCOMPARE(plan->item(row, CorrTestPlanPage::ColHpa)->text(),
                 QString::number(step.value("pressure_hpa").toDouble(), 'f', 1));
        if (step.value("section") == QStringLiteral("correspondence") &&
            step.value("recorded").isNull())
            planned << QString::number(step.value("altitude").toInt()) +
                           (step.value("forLines").toBool() ? " *" : "");
    }
    // Every section the tool asked for by default: case leak waits for 18000 ft.
    const QStringList sections = {"leak",     "scale",     "hysteresis",    "aftereffect",
                                  "friction", "baroscale", "correspondence"};
    for (const QString& section : sections)
        QVERIFY2(std::any_of(tool.begin(), tool.end(),
                             [&](const QJsonObject& o) { return o.value("section") == section; }),
                 qPrintable(section));
    QCOMPARE(label("lblSectionNotes"),
             QStringLiteral("caseleak: not planned, the maximum 10000 ft does not reach 18000 ft"));
    auto* list = child<QListWidget>("lstSections");
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->item(i)->checkState() == Qt::Checked,
                 sections.contains(QLatin1String(corrtest::SectionName(corrtest::kSections[i]))));
    QVERIFY(!planned.isEmpty());

    // The recorded ground point, then the plan's other points.
    QCOMPARE(points()->rowCount(), planned.size() + 1);
    QCOMPARE(cell(0, CorrTestPointsPage::ColSet), QStringLiteral("0"));
    QVERIFY(!cell(0, CorrTestPointsPage::ColNumber).isEmpty());
    for (int row = 1; row < points()->rowCount(); ++row)
        QCOMPARE(cell(row, CorrTestPointsPage::ColSet), planned[row - 1]);
    QVERIFY(!child<QPushButton>("cmdPropose")->isEnabled());
}

// Closed and opened again, the window takes up the newest test still open,
// and Propose Points never adds a started test's points a second time.
void TestFrmCorrTest::reopenedWindowResumesTheNewestOpenTest() {
    {
        corrtest::RecordStore records(appDir_);
        corrtest::TestHeader older = fixture::testHeader("N111AA", 5000);
        older.testDate = corrtest::ParseDate("2026-12-20");
        QCOMPARE(records.start(older, {{0, false}, {1000, false}}), std::int64_t{1});
    }
    // A new window takes up the open test 1; a new test starts from New Test.
    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(window_->testId(), std::optional<std::int64_t>(1));
    QTest::keyClick(window_.get(), Qt::Key_1, Qt::AltModifier);
    alt(Qt::Key_W);
    QVERIFY(!window_->testId());
    CHECKED(startTest());
    QCOMPARE(window_->testId(), std::optional<std::int64_t>(2));
    alt(Qt::Key_P);
    QTest::keyClick(points(), Qt::Key_Home, Qt::ControlModifier);
    CHECKED(enterReading(QStringLiteral("0"), Altitude, QStringLiteral("0")));
    alt(Qt::Key_R);
    QCOMPARE(stored().points.size(), std::size_t(1));
    QStringList rows;
    for (int row = 0; row < points()->rowCount(); ++row)
        rows << cell(row, CorrTestPointsPage::ColSet);
    QVERIFY(rows.size() > 1);

    const auto proposeDoesNothing = [&] {
        QTest::keyClick(window_.get(), Qt::Key_1, Qt::AltModifier);
        alt(Qt::Key_P);
        QStringList now;
        for (int row = 0; row < points()->rowCount(); ++row)
            now << cell(row, CorrTestPointsPage::ColSet);
        QCOMPARE(now, rows);
        QVERIFY(!child<QPushButton>("cmdPropose")->isEnabled());
    };
    CHECKED(proposeDoesNothing());

    // A newer test, finished, is not taken up: the newest open one is.
    {
        corrtest::RecordStore records(appDir_);
        corrtest::TestHeader newer = fixture::testHeader("N333CC", 5000);
        newer.testDate = corrtest::ParseDate("2026-12-26");
        const std::int64_t id = records.start(newer, {{0, false}});
        records.addPoint(id, chart_, 0, 0, {corrtest::ReadingForm::Altitude, "0", {}});
        records.finish(id);
    }
    window_.reset();
    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(window_->testId(), std::optional<std::int64_t>(2));
    QCOMPARE(label("lblPlanStatus"),
             QStringLiteral("Test 2 of N172AB, started 2026-12-25 and not finished, is taken up "
                            "again."));
    QCOMPARE(child<QTabWidget>("tabPages")->currentIndex(), int(frmCorrTest::PagePoints));
    QStringList reopened;
    for (int row = 0; row < points()->rowCount(); ++row)
        reopened << cell(row, CorrTestPointsPage::ColSet);
    QCOMPARE(reopened, rows);
    CHECKED(proposeDoesNothing());
}

// --- the window against the library ---

void TestFrmCorrTest::windowAndLibraryAgree() {
    CHECKED(startTest());
    struct Entry {
        int set;
        const char* altimeter;
        int form;
        QString reading;
    };
    const std::array<Entry, 4> entries = {{
        {23000, "22875", Altitude, QStringLiteral("23000")},
        {23000, "23126", Code, k23000Code},
        {38000, "37900", ModeS, k38000ModeS},
        {23000, "22990", Pulses, k23000Pulses},
    }};
    for (const Entry& entry : entries) {
        CHECKED(addPoint(entry.set));
        CHECKED(enterReading(QString::fromLatin1(entry.altimeter), entry.form, entry.reading));
        alt(Qt::Key_R);
    }
    finish();
    const corrtest::TestRecord record = stored();
    QCOMPARE(record.points.size(), std::size_t(4));
    QVERIFY(record.finished);
    QCOMPARE(record.result, corrtest::OverallResult(record.points, record.refusals));
    QCOMPARE(record.result, std::optional(corrtest::Result::Fail));
    // Only a PASS carries a due date: none beside a FAIL, here or in the history.
    QCOMPARE(label("lblResult"), QStringLiteral("Result: FAIL, no next due date"));
    QTest::keyClick(window_.get(), Qt::Key_3, Qt::AltModifier);
    auto* history = child<QTableWidget>("grdHistory");
    QCOMPARE(history->rowCount(), 1);
    QCOMPARE(history->item(0, 3)->text(), QStringLiteral("FAIL"));
    QCOMPARE(history->item(0, 4)->text(), QStringLiteral("none"));
    QTest::keyClick(window_.get(), Qt::Key_2, Qt::AltModifier);
    // Finishing drops what was only planned: the table is the record.
    QCOMPARE(points()->rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const corrtest::Point& point = record.points[std::size_t(i)];
        QCOMPARE(cell(i, CorrTestPointsPage::ColNumber), QString::number(i + 1));
        QCOMPARE(cell(i, CorrTestPointsPage::ColDecoded), QString::number(point.decoded));
        QCOMPARE(verdict(i), point.within ? QStringLiteral("within 125 ft")
                                          : QStringLiteral("OUT by more than 125 ft"));
    }
}

// Recorded out of the table's order, with a point out and a refusal: once
// finished, the window's table and `gillham test show` list the same rows in
// the same order with the same verdicts.
void TestFrmCorrTest::tableAndTestShowAgree() {
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("23126"), Code, k23000Code));
    alt(Qt::Key_R);
    // Back to the ground, the first planned row, and on to the next one.
    alt(Qt::Key_P);
    QTest::keyClick(points(), Qt::Key_Home, Qt::ControlModifier);
    CHECKED(enterReading(QStringLiteral("20"), Altitude, QStringLiteral("0")));
    alt(Qt::Key_R);
    CHECKED(enterReading(QStringLiteral("100"), Squawk, QStringLiteral("7777")));
    alt(Qt::Key_R);
    finish();
    QVERIFY2(stored().finished, qPrintable(label("lblStatus")));

    QStringList window;
    for (int row = 0; row < points()->rowCount(); ++row)
        window << cell(row, CorrTestPointsPage::ColNumber) + " " +
                      cell(row, CorrTestPointsPage::ColSet) + ": " + verdict(row);
    const QString refusal = QString::fromStdString(stored().refusals.at(0).message);
    QCOMPARE(window, QStringList({"1 23000: OUT by more than 125 ft", "2 0: within 125 ft",
                                  "- 100: REFUSED: " + refusal}));

    const fixture::ToolRun run = fixture::runTool(
        GILLHAM_PATH, {"test", "show", QString::number(*window_->testId()), "--dir", dir_.path()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    static const QRegularExpression rowLine(QStringLiteral(
        "^(?:point (\\d+)|refused): set (-?\\d+) ft, .*?, ((?:within|OUT|REFUSED).*)$"));
    QStringList tool;
    for (const QString& line : run.out.split('\n')) {
        const auto match = rowLine.match(line);
        if (match.hasMatch())
            tool << (match.captured(1).isEmpty() ? QStringLiteral("-") : match.captured(1)) + " " +
                        match.captured(2) + ": " + match.captured(3);
    }
    QCOMPARE(tool, window);
}

void TestFrmCorrTest::finishHistoryAndSupersede() {
    CHECKED(startTest());
    const std::int64_t first = *window_->testId();
    // Finishing without a point is the library's refusal.
    finish();
    QVERIFY(!stored().finished);
    QVERIFY(!label("lblStatus").isEmpty());
    QCOMPARE(label("lblResult"), QString()); // open: no result, no due date
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("22950"), Squawk, k23000Squawk));
    alt(Qt::Key_R);
    finish();
    QCOMPARE(label("lblResult"), QStringLiteral("Result: PASS, next due 2028-12-31"));
    QVERIFY(!child<QPushButton>("cmdRecord")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdAdd")->isEnabled());

    QTest::keyClick(window_.get(), Qt::Key_3, Qt::AltModifier);
    auto* history = child<QTableWidget>("grdHistory");
    QCOMPARE(history->rowCount(), 1);
    const QStringList expected = {QString::number(first), "N172AB", "2026-12-25", "PASS",
                                  "2028-12-31",           ""};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(history->item(0, c)->text(), expected[c]);

    // Supersede starts a new test of the same aircraft on the Plan page.
    alt(Qt::Key_U);
    QCOMPARE(child<QTabWidget>("tabPages")->currentIndex(), int(frmCorrTest::PagePlan));
    QCOMPARE(child<QLineEdit>("txtRegistration")->text(), QStringLiteral("N172AB"));
    QCOMPARE(label("lblSupersedes"), QStringLiteral("This test supersedes test %1.").arg(first));
    alt(Qt::Key_D);
    typeDate(QStringLiteral("2027-01-04"));
    alt(Qt::Key_S);
    QVERIFY(window_->testId());
    const std::int64_t second = *window_->testId();
    QVERIFY(second != first);
    const corrtest::RecordStore records(appDir_);
    QCOMPARE(records.load(second).header.supersedes, std::optional(first));
    QCOMPARE(records.load(first).supersededBy, std::optional(second));

    // Newest first, searchable by registration in any case; another aircraft is left out.
    QTest::keyClick(window_.get(), Qt::Key_3, Qt::AltModifier);
    QCOMPARE(history->rowCount(), 2);
    QCOMPARE(history->item(0, 0)->text(), QString::number(second));
    QCOMPARE(history->item(0, 3)->text(), QStringLiteral("open"));
    QCOMPARE(history->item(0, 4)->text(), QString()); // an open test carries no due date
    QCOMPARE(history->item(0, 5)->text(), QStringLiteral("supersedes test %1").arg(first));
    QCOMPARE(history->item(1, 5)->text(), QStringLiteral("superseded by test %1").arg(second));
    alt(Qt::Key_S);
    type(QStringLiteral("n172ab"));
    QCOMPARE(history->rowCount(), 2);
    retype(QStringLiteral("N999ZZ"));
    QCOMPARE(history->rowCount(), 0);
    retype(QString());

    // The finished test opens read-only and cannot be superseded twice.
    alt(Qt::Key_T);
    press(Qt::Key_Down);
    QCOMPARE(history->currentRow(), 1);
    QVERIFY(!child<QPushButton>("cmdSupersede")->isEnabled());
    alt(Qt::Key_O);
    QCOMPARE(window_->testId(), std::optional(first));
    QCOMPARE(child<QTabWidget>("tabPages")->currentIndex(), int(frmCorrTest::PagePoints));
    QCOMPARE(points()->rowCount(), 1);
    QVERIFY(child<QLineEdit>("txtReading")->isReadOnly());
    QVERIFY(!child<QPushButton>("cmdRecord")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdRemove")->isEnabled());
    QVERIFY(!child<QPushButton>("cmdFinish")->isEnabled());
    QCOMPARE(label("lblResult"), QStringLiteral("Result: PASS, next due 2028-12-31"));
    QVERIFY(child<QLineEdit>("txtRegistration")->isReadOnly());
}

// A record an older version stored may hold what it would refuse today: a
// character that shows nothing in its registration or a reading, and
// transition indications at the ends of 32 bits. The window shows it as the
// tool does: escaped, and the differences worked without wrapping round.
void TestFrmCorrTest::olderRecordIsShownAsItIs() {
    std::int64_t id = 0;
    {
        corrtest::RecordStore records(appDir_);
        id = records.start(fixture::testHeader());
        QCOMPARE(id, std::int64_t{1}); // each test starts on empty records
        const corrtest::Reading hidden{
            corrtest::ReadingForm::Altitude, QString::fromUtf8("23000\u202e").toStdString(), {}};
        QVERIFY_THROWS_EXCEPTION(corrtest::Error, records.addPoint(id, chart_, 5000, 5000, hidden));
    }
    {
        store::Database db((std::filesystem::path(appDir_) / store::kTestRecordsFileName).string(),
                           store::OpenMode::ReadWrite, std::string());
        db.exec("UPDATE tests SET registration = 'N' || char(8238) || '123'");
        db.exec("INSERT INTO transitions (test_id, number, from_altitude, climbing, descending) "
                "VALUES (1, 1, 4900, 2147483647, -2147483648)");
    }
    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    QTest::keyClick(window_.get(), Qt::Key_3, Qt::AltModifier);
    auto* history = child<QTableWidget>("grdHistory");
    QCOMPARE(history->rowCount(), 1);
    QCOMPARE(history->item(0, 1)->text(), QStringLiteral("N\\u202e123"));
    alt(Qt::Key_T);
    alt(Qt::Key_O);
    QCOMPARE(window_->testId(), std::optional(id));
    QCOMPARE(child<QLineEdit>("txtRegistration")->text(), QStringLiteral("N\\u202e123"));
    QCOMPARE(points()->rowCount(), 1);
    QCOMPARE(cell(0, CorrTestPointsPage::ColReading), QStringLiteral("23000\\u202e"));
    points()->setCurrentCell(0, CorrTestPointsPage::ColReading);
    QCOMPARE(child<QLineEdit>("txtReading")->text(), QStringLiteral("23000\\u202e"));
    auto* transitions = child<QListWidget>("lstTransitions");
    QCOMPARE(transitions->count(), 1);
    QCOMPARE(transitions->item(0)->text(),
             QStringLiteral("4900 to 5000 ft: nominal 4950 ft; climbing 2147483647 ft "
                            "(+2147478697 ft); descending -2147483648 ft (-2147488598 ft)"));
    for (const QWidget* widget : window_->findChildren<QWidget*>()) {
        QString shown;
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            shown = edit->text();
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            shown = label->text();
        QVERIFY2(!shown.contains(QChar(0x202E)), qPrintable(widget->objectName()));
    }
}

// --- diagnosis ---

void TestFrmCorrTest::failedTestHandsOverToLineCheck() {
    CHECKED(startTest());
    // Nothing failed yet: nothing to hand over.
    QVERIFY(!child<QPushButton>("cmdLineCheck")->isEnabled());
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("23000"), Code, k23000Code));
    alt(Qt::Key_R);
    QVERIFY(!child<QPushButton>("cmdLineCheck")->isEnabled());
    // 23000 ft with A4 stuck open: 00100000010 is 19000 ft by the same
    // working (500-ft Gray 00100000 is 63 -> 40, ... ), far outside 125 ft.
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("23000"), Pulses, QStringLiteral("10000001000")));
    alt(Qt::Key_R);
    const corrtest::TestRecord record = stored();
    QCOMPARE(record.points.size(), std::size_t(2));
    QVERIFY(!record.points.back().within);
    QVERIFY(child<QPushButton>("cmdLineCheck")->isEnabled());

    alt(Qt::Key_L);
    const auto opened = fixture::shownWindows<frmLineCheck>();
    QCOMPARE(opened.size(), 1);
    auto* grid = opened.first()->findChild<QTableWidget*>("grdObservations");
    QVERIFY(grid);
    QStringList handed;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!grid->item(row, frmLineCheck::ColReading)->text().isEmpty())
            handed << grid->item(row, frmLineCheck::ColAltitude)->text() + "=" +
                          grid->item(row, frmLineCheck::ColReading)->text();
    // The pulses go over in the line check's code order, D2 D4 first.
    QCOMPARE(handed, QStringList({"23000=" + k23000Code, "23000=00100000010"}));

    // Handed over again to the check that now holds them: asked once for
    // all the readings, and a new check holds them alone.
    fixture::MessageCatcher newCheck(QMessageBox::No);
    child<QPushButton>("cmdLineCheck")->click();
    QCOMPARE(newCheck.messages.size(), 1);
    QCOMPARE(newCheck.messages.first().prompt,
             "The line check already holds 2 observation(s). Add the 2 readings handed over to "
             "them, or start a new check with them?");
    QStringList again;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!grid->item(row, frmLineCheck::ColReading)->text().isEmpty())
            again << grid->item(row, frmLineCheck::ColAltitude)->text() + "=" +
                         grid->item(row, frmLineCheck::ColReading)->text();
    QCOMPARE(again, handed);
}

// A squawk no chart row has is what no fault-free encoder sends: refused,
// and still a reading the line check can explain.
void TestFrmCorrTest::refusedCodeHandsOverToLineCheck() {
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("23000"), Squawk, QStringLiteral("7777")));
    QVERIFY(label("lblLive").startsWith("Refused: "));
    QVERIFY(!child<QPushButton>("cmdLineCheck")->isEnabled());
    alt(Qt::Key_R);
    QCOMPARE(stored().refusals.size(), std::size_t(1));
    QVERIFY(child<QPushButton>("cmdLineCheck")->isEnabled());
    alt(Qt::Key_L);
    const auto opened = fixture::shownWindows<frmLineCheck>();
    QCOMPARE(opened.size(), 1);
    auto* grid = opened.first()->findChild<QTableWidget*>("grdObservations");
    QVERIFY(grid);
    QCOMPARE(grid->item(0, frmLineCheck::ColAltitude)->text(), QStringLiteral("23000"));
    QCOMPARE(grid->item(0, frmLineCheck::ColReading)->text(), QStringLiteral("7777"));
}

// A refused readout carries no code: it stays behind, and the status says so.
void TestFrmCorrTest::handOverSaysWhatIsLeftOut() {
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("23000"), Code, k23000Code));
    alt(Qt::Key_R);
    // A 25-ft Mode S reply agrees with the altimeter, yet says nothing of the
    // Gillham lines: the line check would refuse it, so it stays behind.
    CHECKED(addPoint(38000));
    CHECKED(enterReading(QStringLiteral("38000"), ModeS, k38000ModeS));
    alt(Qt::Key_R);
    CHECKED(addPoint(23500));
    CHECKED(enterReading(QStringLiteral("23500"), Altitude, QStringLiteral("23500x")));
    alt(Qt::Key_R);
    QCOMPARE(stored().points.size(), std::size_t(2));
    QCOMPARE(stored().refusals.size(), std::size_t(1));
    alt(Qt::Key_L);
    QCOMPARE(label("lblStatus"),
             QStringLiteral("1 readings handed to the Encoder Line Check. 2 readings left out: "
                            "the 25-ft Mode S reply at 38000 ft carries no Gillham lines; the "
                            "refused altitude reading at 23500 ft carries no code."));
    const auto opened = fixture::shownWindows<frmLineCheck>();
    QCOMPARE(opened.size(), 1);
    auto* grid = opened.first()->findChild<QTableWidget*>("grdObservations");
    QVERIFY(grid);
    QCOMPARE(grid->item(0, frmLineCheck::ColAltitude)->text(), QStringLiteral("23000"));
    QCOMPARE(grid->item(0, frmLineCheck::ColReading)->text(), k23000Code);
    QCOMPARE(grid->item(1, frmLineCheck::ColReading)->text(), QString());
}

void TestFrmCorrTest::serialLineFillsTheReading() {
    fixture::PtyPair pty;
    QVERIFY(pty.isValid());
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    alt(Qt::Key_A);
    retype(QStringLiteral("23100"));
    alt(Qt::Key_K);
    press(Qt::Key_End);
    alt(Qt::Key_M);
    press(Qt::Key_Home);
    press(Qt::Key_Down); // icarus
    QCOMPARE(child<QComboBox>("cboLineFormat")->currentText(), QStringLiteral("icarus"));
    alt(Qt::Key_T);
    retype(pty.slaveName());
    alt(Qt::Key_O);
    QCOMPARE(child<QPushButton>("cmdPortOpen")->text(), QStringLiteral("&Close"));
    QVERIFY(pty.write("ALT 23000\r"));
    QTRY_COMPARE(child<QLineEdit>("txtReading")->text(), QStringLiteral("ALT 23000"));
    QCOMPARE(child<QComboBox>("cboForm")->currentIndex(), int(Serial));
    const int row = currentRow();
    QCOMPARE(cell(row, CorrTestPointsPage::ColDifference), QStringLiteral("-100"));
    QCOMPARE(verdict(row), QStringLiteral("within 125 ft (not recorded)"));
    alt(Qt::Key_R);
    const corrtest::Point point = stored().points.at(0);
    QCOMPARE(point.reading.form, corrtest::ReadingForm::Serial);
    QCOMPARE(point.reading.serialFormat, std::string("icarus"));
    QCOMPARE(point.decoded, 23000);
    alt(Qt::Key_C);
    QCOMPARE(child<QPushButton>("cmdPortOpen")->text(), QStringLiteral("&Open"));
}

// The serial ports are listed as the Points page is first shown, not while
// the window is built (the system's list takes longer than the whole
// window), each port the system has; a port typed before then stays.
void TestFrmCorrTest::portsListedWhenThePointsPageShows() {
    auto* port = child<QComboBox>("cboPort");
    QCOMPARE(port->count(), 0);
    port->setEditText(QStringLiteral("/dev/ttyUSB7"));
    child<QTabWidget>("tabPages")->setCurrentIndex(frmCorrTest::PagePoints);
    QStringList system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system << info.systemLocation();
    QStringList listed;
    for (int i = 0; i < port->count(); ++i)
        listed << port->itemText(i);
    QCOMPARE(listed, system);
    QCOMPARE(port->currentText(), QStringLiteral("/dev/ttyUSB7"));
}

void TestFrmCorrTest::transitions() {
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    alt(Qt::Key_F);
    QCOMPARE(child<QSpinBox>("spnTransitionFrom")->value(), 22900);
    // Neither indication: the library's refusal, nothing stored.
    alt(Qt::Key_N);
    QVERIFY(!label("lblStatus").isEmpty());
    QVERIFY(stored().transitions.empty());
    alt(Qt::Key_B);
    type(QStringLiteral("22940"));
    alt(Qt::Key_G);
    type(QStringLiteral("22975"));
    alt(Qt::Key_N);
    auto* list = child<QListWidget>("lstTransitions");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("22900 to 23000 ft: nominal 22950 ft; climbing 22940 ft (-10 ft); "
                            "descending 22975 ft (+25 ft)"));
    const auto transitions = stored().transitions;
    QCOMPARE(transitions.size(), std::size_t(1));
    QCOMPARE(transitions.front().from, 22900);
    QCOMPARE(transitions.front().climbing, std::optional(22940));
    QCOMPARE(transitions.front().descending, std::optional(22975));
}

// --- the worksheet ---

void TestFrmCorrTest::exportWritesTheStoredWorksheet() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("22874"), Squawk, k23000Squawk));
    alt(Qt::Key_R);
    finish();
    const QString pdf = dir_.filePath(QStringLiteral("worksheet.pdf"));
    const auto failure = window_->exportWorksheet(pdf);
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& expected :
         {QStringLiteral("N172AB"), QStringLiteral("FAIL"), QStringLiteral("5020"),
          QStringLiteral("22874"), QStringLiteral("+126"), QStringLiteral("Next due: none"),
          QString::fromStdString(corrtest::RecordDigest(stored()))})
        QVERIFY2(words.contains(expected), qPrintable(expected + " is not on the worksheet"));

    // The program's own files are never written over.
    const auto chart = std::filesystem::path(dir_.path().toStdString()) / "MSGRYDAT.vbx";
    const auto size = std::filesystem::file_size(chart);
    QVERIFY(window_->exportWorksheet(QString::fromStdString(chart.string())).has_value());
    QCOMPARE(std::filesystem::file_size(chart), size);
    QVERIFY(!corrtest::RecordStore(appDir_).list().empty());
}

// --- the keyboard ---

// From the tab bar, Tab visits every enabled input of the page before it comes back.
void TestFrmCorrTest::tabReachesEveryControl() {
    CHECKED(startTest());
    CHECKED(addPoint(23000));
    auto* tabs = child<QTabWidget>("tabPages");
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QWidget* pageWidget = tabs->widget(page);
        std::set<QWidget*> wanted;
        for (QWidget* w : pageWidget->findChildren<QWidget*>())
            if (w->isVisibleTo(window_.get()) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->parentWidget() &&
                !qobject_cast<QTabBar*>(w))
                wanted.insert(w);
        // Line edits inside spin and date boxes take the focus for their box.
        std::erase_if(wanted, [](QWidget* w) {
            return qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr ||
                   qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
                   qobject_cast<QAbstractScrollArea*>(w->parentWidget()) != nullptr;
        });
        QVERIFY2(wanted.size() >= 3, qPrintable(QString::number(wanted.size())));
        tabs->tabBar()->setFocus();
        std::set<QWidget*> reached;
        for (int i = 0; i < 200; ++i) {
            press(Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->focusProxy())
                focus = focus->focusProxy();
            reached.insert(focus);
            if (auto* box =
                    qobject_cast<QAbstractSpinBox*>(focus ? focus->parentWidget() : nullptr))
                reached.insert(box);
        }
        for (QWidget* w : wanted)
            QVERIFY2(reached.count(w),
                     qPrintable(QStringLiteral("page %1: %2 is not reached by Tab")
                                    .arg(page)
                                    .arg(w->objectName())));
    }
}

// Every mnemonic on a page (with the tab bar's) is unique, and each label's leads to a control.
void TestFrmCorrTest::mnemonicsAreUniqueAndLeadSomewhere() {
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    auto* tabs = child<QTabWidget>("tabPages");
    // The tabs' keys and those of the controls below every page.
    QStringList frameKeys;
    for (int page = 0; page < tabs->count(); ++page)
        frameKeys << mnemonic.match(tabs->tabText(page)).captured(1).toLower();
    for (QAbstractButton* button : child<QWidget>("barFinish")->findChildren<QAbstractButton*>())
        frameKeys << mnemonic.match(button->text()).captured(1).toLower();
    // A mnemonic acts only where its control shows: each page in turn, and
    // each section's page of the static system and altimeter tests.
    const auto check = [&](int page, QWidget* pageWidget) {
        QStringList keys = frameKeys;
        for (QLabel* label : pageWidget->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window_.get()))
                continue;
            const auto match = mnemonic.match(label->text());
            if (!match.hasMatch())
                continue;
            QVERIFY2(label->buddy(), qPrintable(label->text()));
            keys << match.captured(1).toLower();
        }
        for (QAbstractButton* button : pageWidget->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(window_.get()))
                continue;
            const auto match = mnemonic.match(button->text());
            QVERIFY2(match.hasMatch(), qPrintable(button->objectName() + " has no mnemonic"));
            keys << match.captured(1).toLower();
        }
        const QSet<QString> unique(keys.begin(), keys.end());
        QVERIFY2(unique.size() == keys.size(),
                 qPrintable(QStringLiteral("page %1: %2").arg(page).arg(keys.join(' '))));
    };
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QWidget* pageWidget = tabs->widget(page);
        auto* stack = pageWidget->findChild<QStackedWidget*>(QStringLiteral("stkSections"));
        for (int section = 0; section < (stack ? stack->count() : 1); ++section) {
            if (stack)
                stack->setCurrentIndex(section);
            CHECKED(check(page, pageWidget));
        }
    }
}

void TestFrmCorrTest::oneModelessInstance() {
    corrtestwindow::ShowCorrespondenceTest();
    corrtestwindow::ShowCorrespondenceTest();
    const auto shown = fixture::shownWindows<frmCorrTest>();
    // This test's own window and the one the menu entry opens.
    QCOMPARE(shown.size(), 2);
    frmCorrTest* opened = shown.first() == window_.get() ? shown.last() : shown.first();
    QVERIFY(!opened->isModal());
    QVERIFY(!opened->parentWidget());
    QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(opened->windowTitle(), QStringLiteral("Correspondence Test"));
}

// The help on the tests of Appendix E opens from the button beside the
// pages' tabs and from F1, one page however often it is asked for.
void TestFrmCorrTest::helpOnTheTests() {
    QVERIFY(fixture::shownWindows<frmCorrTestHelp>().isEmpty());
    child<QPushButton>("cmdHelp")->click();
    auto shown = fixture::shownWindows<frmCorrTestHelp>();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->windowTitle(), QStringLiteral("The Altimeter System Tests"));
    shown.first()->close();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_F1);
    QTest::keyClick(window_.get(), Qt::Key_F1);
    shown = fixture::shownWindows<frmCorrTestHelp>();
    QCOMPARE(shown.size(), 1);
    shown.first()->close();
}

// --- the static system and altimeter sections ---

std::int64_t TestFrmCorrTest::openCheck(const std::vector<corrtest::Section>& sections,
                                        std::int32_t maximum) {
    corrtest::TestHeader header = fixture::testHeader("N123AB", maximum);
    header.system.sections = sections;
    std::int64_t id = 0;
    {
        corrtest::RecordStore records(appDir_);
        id = records.start(header);
    }
    window_ = std::make_unique<frmCorrTest>(appDir_);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        qFatal("the window never became active");
    QTest::keyClick(window_.get(), Qt::Key_3, Qt::AltModifier);
    alt(Qt::Key_T);
    press(Qt::Key_Home);
    alt(Qt::Key_O);
    if (window_->testId() != std::optional(id))
        qFatal("test %lld did not open", static_cast<long long>(id));
    QTest::keyClick(window_.get(), Qt::Key_4, Qt::AltModifier);
    return id;
}

void TestFrmCorrTest::showSection(corrtest::Section section) {
    auto* list = child<QListWidget>("lstSectionStates");
    alt(Qt::Key_O);
    QCOMPARE(QApplication::focusWidget(), list);
    press(Qt::Key_Home);
    const QString name = QLatin1String(corrtest::SectionName(section)) + QLatin1Char(':');
    for (int i = 0; i < list->count() && !list->currentItem()->text().startsWith(name); ++i)
        press(Qt::Key_Down);
    QVERIFY2(list->currentItem()->text().startsWith(name), qPrintable(name));
    QVERIFY(steps(section)->isVisible());
}

void TestFrmCorrTest::selectStep(corrtest::Section section, const QString& where) {
    CHECKED(showSection(section));
    QTableWidget* table = steps(section);
    alt(Qt::Key_P);
    QCOMPARE(QApplication::focusWidget(), table);
    press(Qt::Key_Home);
    const auto at = [&] {
        const QTableWidgetItem* item =
            table->item(table->currentRow(), CorrTestSectionsPage::ColWhere);
        return item && item->text().startsWith(where);
    };
    for (int i = 0; i < table->rowCount() && !at(); ++i)
        press(Qt::Key_Down);
    QVERIFY2(at(), qPrintable(where));
}

// Each keystroke judges the entry as the records would store it, on Part 43
// Appendix E's tables worked by hand: Table I gives 80 ft at 10,000 ft
// (20.577 inHg), Table III 70 ft at 1,000 ft (28.856 inHg, 977.2 hPa), and
// the static system may lose 100 ft in the minute at 1,000 ft above the field.
void TestFrmCorrTest::liveStepVerdicts_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("typed"); // the section's fields in order
    QTest::addColumn<QString>("live");      // after "step N: "; or the refusal
    QTest::addColumn<bool>("bad");

    const QString at10000 = QStringLiteral("scale at 10000 ft (20.577 inHg, 696.8 hPa), ");
    const QString at1000 = QStringLiteral(" at 1000 ft (28.856 inHg, 977.2 hPa), ");
    const int scale = int(corrtest::Section::Scale);
    QTest::newRow("scale 80 above")
        << scale << QStringList{"10000", "10080"}
        << at10000 + "reading 10080 ft, error +80 ft, within 80 ft" << false;
    QTest::newRow("scale 81 above")
        << scale << QStringList{"10000", "10081"}
        << at10000 + "reading 10081 ft, error +81 ft, OUT by more than 80 ft" << true;
    QTest::newRow("scale 80 below")
        << scale << QStringList{"10000", "9920"}
        << at10000 + "reading 9920 ft, error -80 ft, within 80 ft" << false;
    QTest::newRow("scale 81 below")
        << scale << QStringList{"10000", "9919"}
        << at10000 + "reading 9919 ft, error -81 ft, OUT by more than 80 ft" << true;
    const int leak = int(corrtest::Section::Leak);
    QTest::newRow("leak 100 lost")
        << leak << QStringList{"1000", "900"}
        << "leak" + at1000 + "start 1000 ft, after 900 ft, error -100 ft, within 100 ft" << false;
    QTest::newRow("leak 101 lost")
        << leak << QStringList{"1000", "899"}
        << "leak" + at1000 + "start 1000 ft, after 899 ft, error -101 ft, OUT by more than 100 ft"
        << true;
    const int friction = int(corrtest::Section::Friction);
    QTest::newRow("friction 70") << friction << QStringList{"1000", "70"}
                                 << "friction" + at1000 + "change 70 ft, error +70 ft, within 70 ft"
                                 << false;
    QTest::newRow("friction -71") << friction << QStringList{"1000", "-71"}
                                  << "friction" + at1000 +
                                         "change -71 ft, error -71 ft, OUT by more than 70 ft"
                                  << true;
    QTest::newRow("scale off the plan")
        << scale << QStringList{"10050", "10050"}
        << "Refused: scale: 10050 ft is not a step of its plan (-1000, 0, 500, 1000, 1500, 2000, "
           "3000, 4000, 6000, 8000, 10000, 12000, 14000 ft)"
        << true;
    QTest::newRow("reading not in feet")
        << scale << QStringList{"10000", "10o80"}
        << "Refused: reading: '10o80' is not a whole number of feet" << true;
}

void TestFrmCorrTest::liveStepVerdicts() {
    QFETCH(int, section);
    QFETCH(QStringList, typed);
    QFETCH(QString, live);
    QFETCH(bool, bad);
    using corrtest::Section;
    CHECKED(openCheck({Section::Leak, Section::Scale, Section::Friction}));
    const auto s = static_cast<Section>(section);
    CHECKED(showSection(s));
    const std::vector<const char*> names = corrtest::StepFieldNames(s);
    QCOMPARE(names.size(), std::size_t(typed.size()));
    const std::map<std::string, Qt::Key> keys = {{"set", Qt::Key_S},
                                                 {"start", Qt::Key_S},
                                                 {"reading", Qt::Key_E},
                                                 {"after", Qt::Key_A},
                                                 {"change", Qt::Key_C}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        alt(keys.at(names[i]));
        QCOMPARE(QApplication::focusWidget(), field(s, names[i]));
        retype(typed[int(i)]);
    }
    auto* label = child<QLabel>("lblStepLive");
    const QString shown = label->text();
    if (live.startsWith(QLatin1String("Refused: "))) {
        QCOMPARE(shown, live);
    } else {
        static const QRegularExpression numbered(QStringLiteral("^step \\d+: "));
        QVERIFY2(shown.contains(numbered), qPrintable(shown));
        QCOMPARE(shown.section(QStringLiteral(": "), 1), live);
    }
    QCOMPARE(label->palette().color(QPalette::WindowText) == toolkit::kProblemRed, bad);
    // Nothing is stored by typing.
    QVERIFY(stored().steps.empty());
}

// Record stores the step as typed, in its own commit, and the page shows it
// as stored; the same step again is refused with the reason, from the
// window or after the tool recorded it meanwhile, and stores nothing;
// Remove takes it off the record and leaves the other's number.
void TestFrmCorrTest::recordAndRemoveSteps() {
    using corrtest::Section;
    const std::int64_t id = openCheck({Section::Scale, Section::Hysteresis});
    CHECKED(selectStep(Section::Scale, QStringLiteral("at 10000 ft")));
    // The row gives its altitude; the reading is the technician's.
    QCOMPARE(field(Section::Scale, "set")->text(), QStringLiteral("10000"));
    alt(Qt::Key_E);
    retype(QStringLiteral("10060"));
    alt(Qt::Key_R);
    corrtest::TestRecord record = stored();
    QCOMPARE(record.steps.size(), std::size_t(1));
    const corrtest::Step first = record.steps.front();
    QCOMPARE(first.section, Section::Scale);
    QCOMPARE(first.first, 10060);
    const auto planned = std::find_if(record.plan.begin(), record.plan.end(),
                                      [&](const auto& p) { return p.number == first.planned; });
    QVERIFY(planned != record.plan.end());
    QCOMPARE(planned->altitude, 10000);
    QTableWidget* table = steps(Section::Scale);
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, CorrTestSectionsPage::ColStep)->text() == QString::number(first.number))
            row = r;
    QVERIFY(row >= 0);
    QVERIFY(table->item(row, CorrTestSectionsPage::ColWhere)
                ->text()
                .startsWith(QLatin1String("at 10000 ft (20.577 inHg, 696.8 hPa)")));
    QCOMPARE(table->item(row, CorrTestSectionsPage::ColTolerance)->text(), QStringLiteral("80 ft"));
    QCOMPARE(table->item(row, CorrTestSectionsPage::ColReading)->text(), QStringLiteral("10060"));
    QCOMPARE(table->item(row, CorrTestSectionsPage::ColError)->text(), QStringLiteral("+60"));
    QCOMPARE(table->item(row, CorrTestSectionsPage::ColVerdict)->text(), QStringLiteral("within"));
    QCOMPARE(field(Section::Scale, "reading")->text(), QString());
    QVERIFY2(child<QListWidget>("lstSectionStates")
                 ->item(0)
                 ->text()
                 .startsWith(QLatin1String("scale: 1 recorded of")),
             qPrintable(child<QListWidget>("lstSectionStates")->item(0)->text()));

    // The same step again: refused as it is typed and at Record, nothing stored.
    const QString again =
        QStringLiteral("step %1 (scale at 10000 ft) is recorded; remove it first with test "
                       "remove %2 %1 to take the reading again")
            .arg(first.number)
            .arg(id);
    CHECKED(selectStep(Section::Scale, QStringLiteral("at 10000 ft")));
    alt(Qt::Key_E);
    retype(QStringLiteral("10070"));
    QCOMPARE(label("lblStepLive"), QStringLiteral("Refused: ") + again);
    alt(Qt::Key_R);
    QCOMPARE(label("lblSectionsStatus"), again);
    QCOMPARE(stored().steps, record.steps);

    // The tool records 8000 ft while the window shows the record it read:
    // the window's Record is refused by the records, and stores nothing.
    {
        corrtest::RecordStore records(appDir_);
        corrtest::StepEntry entry;
        entry.section = Section::Scale;
        entry.set = 8000;
        entry.first = 8010;
        records.recordStep(id, entry);
    }
    const corrtest::TestRecord withTool = stored();
    QCOMPARE(withTool.steps.size(), std::size_t(2));
    alt(Qt::Key_S);
    retype(QStringLiteral("8000"));
    alt(Qt::Key_E);
    retype(QStringLiteral("8020"));
    alt(Qt::Key_R);
    QVERIFY2(label("lblSectionsStatus").contains(QLatin1String("is recorded; remove it first")),
             qPrintable(label("lblSectionsStatus")));
    QCOMPARE(stored().steps, withTool.steps);

    // Remove takes the selected step off; the tool's keeps its number.
    CHECKED(selectStep(Section::Scale, QStringLiteral("at 10000 ft")));
    alt(Qt::Key_V);
    const corrtest::TestRecord removed = stored();
    QCOMPARE(removed.steps.size(), std::size_t(1));
    QCOMPARE(removed.steps.front(), withTool.steps.back());
    QCOMPARE(label("lblSectionsStatus"),
             QStringLiteral("Step %1 removed from the record; every other step keeps its number.")
                 .arg(first.number));
}

// Finish asks first and says the result of the record as stored; a test
// with sections incomplete is offered only a lower altitude tested to, and
// one with no such altitude is not finished. Finish is below every page,
// so a test without a correspondence section reaches it.
void TestFrmCorrTest::finishAsksAndSaysTheResult() {
    using corrtest::Section;
    // Table I to 14,000 ft: -1000 0 500 1000 1500 2000 3000 4000 6000 8000
    // 10000 12000 14000, thirteen steps; all to 10,000 ft recorded, 10,000
    // ft one foot past its 80 ft.
    const std::int64_t id = openCheck({Section::Scale});
    int stepAt10000 = 0;
    {
        corrtest::RecordStore records(appDir_);
        for (const std::int32_t set :
             {-1000, 0, 500, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 10000}) {
            corrtest::StepEntry entry;
            entry.section = Section::Scale;
            entry.set = set;
            entry.first = set == 10000 ? 10081 : set;
            stepAt10000 = records.recordStep(id, entry).step.number;
        }
    }
    auto* finish = child<QPushButton>("cmdFinish");
    QVERIFY(finish->isVisible());
    QVERIFY(finish->isEnabled());
    {
        fixture::MessageCatcher no(QMessageBox::Cancel);
        alt(Qt::Key_H);
        QCOMPARE(no.messages.size(), 1);
        const QString question = no.messages.front().prompt;
        QVERIFY2(question.contains(QStringLiteral(
                     "Not complete to the test's maximum, 14000 ft: scale (11 of 13 recorded).")),
                 qPrintable(question));
        QVERIFY2(question.contains(QLatin1String("every asked section is complete to 10000 ft")),
                 qPrintable(question));
        QVERIFY2(question.contains(
                     QStringLiteral("its result will be FAIL (step %1: scale at 10000 ft (20.577 "
                                    "inHg, 696.8 hPa), reading 10081 ft, error +81 ft, OUT by "
                                    "more than 80 ft)")
                         .arg(stepAt10000)),
                 qPrintable(question));
        QCOMPARE(no.messages.front().flags, 32 + 1); // a question, Ok and Cancel
    }
    QVERIFY(!stored().finished);
    CHECKED(answered());
    {
        fixture::MessageCatcher yes(QMessageBox::Ok);
        alt(Qt::Key_H);
        QCOMPARE(yes.messages.size(), 1);
    }
    const corrtest::TestRecord record = stored();
    QVERIFY(record.finished);
    QCOMPARE(record.testedTo, std::optional(10000));
    QCOMPARE(record.result, std::optional(corrtest::Result::Fail));
    QCOMPARE(label("lblResult"),
             QStringLiteral("Result: FAIL, no next due date, tested to 10000 ft only"));
    QVERIFY(!finish->isEnabled());
    QVERIFY(field(Section::Scale, "reading")->isReadOnly());
    QVERIFY(!child<QPushButton>("cmdRecordStep")->isEnabled());

    // Complete and within: the question says PASS and its due date.
    cleanup();
    openCheck({Section::Leak});
    alt(Qt::Key_S);
    retype(QStringLiteral("1000"));
    alt(Qt::Key_A);
    retype(QStringLiteral("950"));
    alt(Qt::Key_R);
    {
        fixture::MessageCatcher yes(QMessageBox::Ok);
        alt(Qt::Key_H);
        QCOMPARE(yes.messages.size(), 1);
        QVERIFY2(yes.messages.front().prompt.contains(
                     QLatin1String("Its result will be PASS, next due 2028-12-31.")),
                 qPrintable(yes.messages.front().prompt));
    }
    QCOMPARE(stored().result, std::optional(corrtest::Result::Pass));
    QCOMPARE(stored().testedTo, std::nullopt);
    QCOMPARE(label("lblResult"), QStringLiteral("Result: PASS, next due 2028-12-31"));

    // Nothing recorded: no altitude to finish at, and nothing finished.
    cleanup();
    openCheck({Section::Leak, Section::Friction});
    {
        fixture::MessageCatcher ok(QMessageBox::Ok);
        alt(Qt::Key_H);
        QCOMPARE(ok.messages.size(), 1);
        QVERIFY2(ok.messages.front().prompt.contains(
                     QLatin1String("leak (0 of 1 recorded), friction (0 of 5 recorded)")),
                 qPrintable(ok.messages.front().prompt));
        QVERIFY2(ok.messages.front().prompt.contains(QLatin1String("record the missing steps")),
                 qPrintable(ok.messages.front().prompt));
    }
    QVERIFY(!stored().finished);
}

// Closing the window, by its close box or Ctrl+W, over a reading typed and
// not recorded asks whether to discard it; with nothing typed it does not.
void TestFrmCorrTest::closingOverATypedReadingAsks_data() {
    QTest::addColumn<QString>("typed"); // where: "", "points", "section"
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("closes");

    QTest::newRow("nothing typed") << "" << false << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("nothing typed, Ctrl+W")
        << "" << true << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("points, kept") << "points" << false << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("points, discarded") << "points" << false << int(QMessageBox::Ok) << true << true;
    QTest::newRow("section, kept")
        << "section" << false << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("section, Ctrl+W kept")
        << "section" << true << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("section, Ctrl+W discarded")
        << "section" << true << int(QMessageBox::Ok) << true << true;
}

void TestFrmCorrTest::closingOverATypedReadingAsks() {
    QFETCH(QString, typed);
    QFETCH(bool, byKeys);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, closes);
    using corrtest::Section;
    if (typed == QLatin1String("points")) {
        CHECKED(startTest());
        CHECKED(addPoint(23000));
        CHECKED(enterReading(QStringLiteral("22950"), Squawk, k23000Squawk));
    } else {
        openCheck({Section::Scale, Section::Correspondence});
        CHECKED(selectStep(Section::Scale, QStringLiteral("at 10000 ft")));
        if (typed == QLatin1String("section")) {
            alt(Qt::Key_E);
            type(QStringLiteral("10060"));
        }
    }
    fixture::MessageCatcher catcher(static_cast<QMessageBox::StandardButton>(answer));
    if (byKeys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    else
        window_->close();
    QCOMPARE(catcher.messages.size(), asks ? 1 : 0);
    if (asks)
        QCOMPARE(catcher.messages.front().prompt,
                 QStringLiteral("A reading is typed but not recorded. Close the window and "
                                "discard it?"));
    QCOMPARE(window_->isVisible(), !closes);
    // Nothing typed is stored either way.
    QVERIFY(stored().points.empty());
    QVERIFY(stored().steps.empty());
}

// On a 1280 x 800 screen the point table takes the page's spare height: a
// dozen rows at least; and its verdict column shows each word whole.
void TestFrmCorrTest::pointsTableTakesTheHeight() {
    const QRect screen = window_->screen()->availableGeometry();
    if (screen.width() != 1280 || screen.height() != 800)
        QSKIP("run on a 1280 x 800 screen by tst_frmcorrtest_1280x800");
    // In the program's own font, in a window built with it.
    toolkit::UseWindowFont();
    cleanup();
    CHECKED(init());
    CHECKED(startTest());
    // A refusal and a point out beside points within and the planned ones.
    CHECKED(addPoint(23000));
    CHECKED(enterReading(QStringLiteral("22850"), Squawk, k23000Squawk));
    alt(Qt::Key_R);
    CHECKED(addPoint(23100));
    CHECKED(enterReading(QStringLiteral("23100"), Squawk, QStringLiteral("7777")));
    alt(Qt::Key_R);
    QTableWidget* table = points();
    QVERIFY(table->rowCount() > 0);
    const int rows = table->viewport()->height() / table->rowHeight(0);
    QVERIFY2(rows >= 12, qPrintable(QStringLiteral("%1 rows show").arg(rows)));
    const QFontMetrics metrics(table->font());
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    QSet<QString> words;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString text = cell(row, CorrTestPointsPage::ColVerdict);
        words << text;
        QVERIFY2(metrics.horizontalAdvance(text) + 2 * margin <=
                     table->columnWidth(CorrTestPointsPage::ColVerdict),
                 qPrintable(QStringLiteral("'%1' in %2 px")
                                .arg(text)
                                .arg(table->columnWidth(CorrTestPointsPage::ColVerdict))));
    }
    QVERIFY2(words.contains(QStringLiteral("REFUSED")) && words.contains(QStringLiteral("OUT")) &&
                 words.contains(QStringLiteral("to record")),
             qPrintable(QStringList(words.begin(), words.end()).join(' ')));
}

QTEST_MAIN(TestFrmCorrTest)
#include "tst_frmcorrtest.moc"
