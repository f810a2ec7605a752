// The Encoder Line Check window on a real chart: readings typed into the
// table narrow the candidates down to the fault, bad entries are named where
// they stand, the test range groups what it cannot show, and the window is
// one modeless instance with the application icon.

#include "chartfixture.h"
#include "faultnames.h"
#include "linecheck/linechart.h"
#include "linecheck/linecheck.h"
#include "linecheckwindow/frmLineCheck.h"
#include "linecheckwindow/linecheckwindow.h"
#include "linecheckwindow/linediagram.h"
#include "windowlookup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

using conversion::Pulse;
using linecheck::Fault;
using linecheck::ReadingForm;

Q_DECLARE_METATYPE(linecheck::ReadingForm)

namespace {

using fixture::faultNamed;

// How a technician types the reading: a four-digit altitude needs "ft".
QString typed(const linecheck::Reading& reading) {
    switch (reading.form) {
    case ReadingForm::Code:
        return QString::fromStdString(reading.code.text());
    case ReadingForm::Squawk:
        return QString::fromStdString(reading.squawk);
    case ReadingForm::Altitude:
        return QString::number(reading.altitude) + "ft";
    case ReadingForm::NoReply:
        break;
    }
    return QStringLiteral("none");
}

QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestFrmLineCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithEveryFault();
    void typedReadingsIsolateTheFault_data();
    void typedReadingsIsolateTheFault();
    void badEntryIsNamedInItsRow();
    void readingsNoFaultExplains();
    void rangeGroupsWhatItCannotShow();
    void emptyRangeIsSaid();
    void removeAndClearRows();
    void defaultRangeIsRemembered();
    void keyboardAfterClear();
    void bareFourDigitsGetAHint_data();
    void bareFourDigitsGetAHint();
    void oneModelessInstanceWithTheIcon();
    void centredWithALegendUnderTheDiagram();

private:
    template <class T> T* child(const char* name) const {
        return fixture::child<T>(*window_, name);
    }
    QTableWidget* table() const { return child<QTableWidget>("grdObservations"); }
    QListWidget* candidates() const { return child<QListWidget>("lstCandidates"); }
    QString label(const char* name) const { return fixture::labelText(*window_, name); }
    void enter(int row, const QString& altitude, const QString& reading);
    // The number in "Next test altitude: 1400 ft".
    int suggested() const;

    QTemporaryDir dir_;
    conversion::Chart chart_;
    std::unique_ptr<frmLineCheck> window_;
};

void TestFrmLineCheck::initTestCase() {
    // The remembered test range goes to a settings folder of the tests' own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    chart_ = linecheck::LoadChart(fixture::makeChart(dir_));
}

// Most cases check over the whole chart, as a user who set that range.
void TestFrmLineCheck::init() {
    QSettings settings(frmLineCheck::kSettingsOrganisation, frmLineCheck::kSettingsApplication);
    settings.clear();
    settings.setValue("LineCheck/RangeFrom", chart_.lowest());
    settings.setValue("LineCheck/RangeTo", chart_.highest());
    settings.sync();
    window_ = std::make_unique<frmLineCheck>(chart_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestFrmLineCheck::cleanup() {
    window_.reset();
    for (frmLineCheck* window : fixture::shownWindows<frmLineCheck>())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmLineCheck::enter(int row, const QString& altitude, const QString& reading) {
    QTableWidget* grid = table();
    QVERIFY(row < grid->rowCount());
    grid->item(row, frmLineCheck::ColAltitude)->setText(altitude);
    grid->item(row, frmLineCheck::ColReading)->setText(reading);
}

int TestFrmLineCheck::suggested() const {
    const QString text = label("lblNext");
    const QString prefix = QStringLiteral("Next test altitude: ");
    if (!text.startsWith(prefix) || !text.endsWith(" ft"))
        return INT_MIN;
    return text.mid(prefix.size(), text.size() - prefix.size() - 3).toInt();
}

void TestFrmLineCheck::startsWithEveryFault() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Encoder Line Check"));
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(candidates()->count(), 78);
    QCOMPARE(candidates()->item(0)->text(), QStringLiteral("no fault"));
    QCOMPARE(label("lblCandidates"), QStringLiteral("&Candidates: 78 of 78 faults"));
    QCOMPARE(label("lblNext"), QStringLiteral("Next test altitude: 1400 ft"));
    QCOMPARE(label("lblStatus"), QString());
    QCOMPARE(child<QSpinBox>("spnFrom")->value(), -1000);
    QCOMPARE(child<QSpinBox>("spnTo")->value(), 126700);
    // Every line may yet be the faulty one.
    QCOMPARE(child<LineDiagram>("picLines")->suspectLines().size(), std::size_t(11));
    QCOMPARE(child<LineDiagram>("picLines")->marks(Pulse::A1), QStringLiteral("0 1 x"));
}

void TestFrmLineCheck::typedReadingsIsolateTheFault_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<ReadingForm>("form");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("marks");
    QTest::newRow("open line, squawks")
        << "A2 stuck at 0" << ReadingForm::Squawk << QStringList{"A2"} << "0";
    QTest::newRow("active line, altitudes")
        << "D4 stuck at 1" << ReadingForm::Altitude << QStringList{"D4"} << "1";
    QTest::newRow("swapped lines, codes")
        << "B1 and C4 swapped" << ReadingForm::Code << QStringList{"B1", "C4"} << "x";
}

// The technician takes each suggested altitude with the button and types the
// reading into the cell it opens.
void TestFrmLineCheck::typedReadingsIsolateTheFault() {
    QFETCH(QString, fault);
    QFETCH(ReadingForm, form);
    QFETCH(QStringList, lines);
    QFETCH(QString, marks);
    auto* useNext = child<QPushButton>("cmdUseNext");
    int left = candidates()->count();
    int readings = 0;
    while (useNext->isEnabled()) {
        QVERIFY(readings < 7);
        const int altitude = suggested();
        QVERIFY(chart_.atAltitude(altitude));
        const auto reading = linecheck::PredictReading(chart_, faultNamed(fault), altitude, form);
        QTest::mouseClick(useNext, Qt::LeftButton);
        QTableWidget* grid = table();
        const int row = grid->currentRow();
        QCOMPARE(grid->item(row, frmLineCheck::ColAltitude)->text(), QString::number(altitude));
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, typed(*reading));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the edit from the event loop.
        QTRY_COMPARE(grid->item(row, frmLineCheck::ColReadAs)->text(),
                     QString::fromStdString(linecheck::DescribeReading(*reading)));
        QCOMPARE(grid->rowCount(), row + 2); // a fresh row for the next test
        QVERIFY2(candidates()->count() < left, qPrintable(QString("still %1").arg(left)));
        left = candidates()->count();
        ++readings;
    }
    QCOMPARE(listTexts(candidates()), QStringList{fault});
    QCOMPARE(label("lblCandidates"), QStringLiteral("&Candidates: 1 of 78 faults"));
    QCOMPARE(label("lblNext"), QStringLiteral("Next test altitude: none (one candidate left)"));
    auto* diagram = child<LineDiagram>("picLines");
    QStringList suspects;
    for (const Pulse line : diagram->suspectLines()) {
        suspects << conversion::PulseName(line);
        QCOMPARE(diagram->marks(line), marks);
    }
    QCOMPARE(suspects, lines);
}

void TestFrmLineCheck::badEntryIsNamedInItsRow() {
    enter(0, "1400", "0730");
    const int afterOne = candidates()->count();
    QVERIFY(afterOne < 78);
    enter(1, "5000", "12a4");
    QTableWidgetItem* readAs = table()->item(1, frmLineCheck::ColReadAs);
    QCOMPARE(readAs->text(), QStringLiteral("squawk '12a4' is not four octal digits"));
    QCOMPARE(label("lblStatus"),
             QStringLiteral("observation 2 (5000=12a4): squawk '12a4' is not four octal digits"));
    // In red, in the row and under the table, as every window says what is wrong.
    const QColor red(200, 0, 0);
    QCOMPARE(readAs->foreground().color(), red);
    QCOMPARE(child<QLabel>("lblStatus")->palette().color(QPalette::WindowText), red);
    QCOMPARE(candidates()->count(), afterOne); // the bad row takes no part
    QCOMPARE(table()->item(0, frmLineCheck::ColReadAs)->text(), QStringLiteral("squawk 0730"));

    table()->item(1, frmLineCheck::ColReading)->setText("4220");
    QCOMPARE(readAs->text(), QStringLiteral("squawk 4220"));
    QCOMPARE(label("lblStatus"), QString());
    QVERIFY(candidates()->count() < afterOne);

    table()->item(1, frmLineCheck::ColAltitude)->setText("5050");
    QCOMPARE(label("lblStatus"),
             QStringLiteral("observation 2 (5050=4220): set altitude 5050 is not a multiple of 100 "
                            "within the chart (-1000 to 126700 ft)"));
    QCOMPARE(candidates()->count(), afterOne);
}

void TestFrmLineCheck::readingsNoFaultExplains() {
    enter(0, "5000", "24500");
    QCOMPARE(listTexts(candidates()), QStringList{"A1 stuck at 1"});
    enter(1, "23000", "22800");
    QCOMPARE(listTexts(candidates()), QStringList{"no single-line fault explains these readings"});
    QCOMPARE(label("lblCandidates"), QStringLiteral("&Candidates: 0 of 78 faults"));
    QCOMPARE(label("lblNext"), QStringLiteral("Next test altitude: none"));
    QVERIFY(!child<QPushButton>("cmdUseNext")->isEnabled());
    QVERIFY(child<LineDiagram>("picLines")->suspectLines().empty());
}

void TestFrmLineCheck::rangeGroupsWhatItCannotShow() {
    child<QSpinBox>("spnTo")->setValue(20000);
    QCOMPARE(candidates()->count(), 75);
    QCOMPARE(candidates()->item(0)->text(),
             QStringLiteral("no fault, D2 stuck at 0, D4 stuck at 0, D2 and D4 swapped (cannot be "
                            "told apart within -1000 to 20000 ft)"));
    QVERIFY(suggested() <= 20000);
    // A reading above the range still counts: at 62800 ft both D lines are
    // on, so only their swap stays hidden.
    enter(0, "62800", "0046");
    QCOMPARE(candidates()->item(0)->text(),
             QStringLiteral("no fault, D2 and D4 swapped (cannot be told apart within -1000 to "
                            "20000 ft)"));
}

void TestFrmLineCheck::emptyRangeIsSaid() {
    child<QSpinBox>("spnFrom")->setValue(30000);
    child<QSpinBox>("spnTo")->setValue(20000);
    QCOMPARE(label("lblStatus"),
             QStringLiteral("the test range 30000 to 20000 ft holds no chart altitude"));
    QCOMPARE(candidates()->count(), 0);
    QCOMPARE(label("lblNext"), QStringLiteral("Next test altitude: none"));
    child<QSpinBox>("spnTo")->setValue(40000);
    QCOMPARE(label("lblStatus"), QString());
    QVERIFY(candidates()->count() > 0);
}

void TestFrmLineCheck::removeAndClearRows() {
    enter(0, "5000", "24500");
    enter(1, "23000", "22800");
    QCOMPARE(table()->rowCount(), 3);
    table()->setCurrentCell(1, frmLineCheck::ColReading);
    QTest::mouseClick(child<QPushButton>("cmdRemove"), Qt::LeftButton);
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(listTexts(candidates()), QStringList{"A1 stuck at 1"});
    // The empty row for the next test stays.
    table()->setCurrentCell(1, frmLineCheck::ColAltitude);
    QTest::mouseClick(child<QPushButton>("cmdRemove"), Qt::LeftButton);
    QCOMPARE(table()->rowCount(), 2);
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(candidates()->count(), 78);
}

// Without a range of the user's the check covers what a pitot-static test
// set reaches; a range set in the window is there again in the next one.
void TestFrmLineCheck::defaultRangeIsRemembered() {
    window_.reset();
    QSettings(frmLineCheck::kSettingsOrganisation, frmLineCheck::kSettingsApplication).clear();
    window_ = std::make_unique<frmLineCheck>(chart_);
    QCOMPARE(child<QSpinBox>("spnFrom")->value(), -1000);
    QCOMPARE(child<QSpinBox>("spnTo")->value(), 50000);
    QVERIFY(suggested() <= 50000);
    child<QSpinBox>("spnFrom")->setValue(0);
    child<QSpinBox>("spnTo")->setValue(30000);
    window_.reset();
    window_ = std::make_unique<frmLineCheck>(chart_);
    QCOMPARE(child<QSpinBox>("spnFrom")->value(), 0);
    QCOMPARE(child<QSpinBox>("spnTo")->value(), 30000);
    // Out of the chart, a stored range is held to it.
    {
        QSettings settings(frmLineCheck::kSettingsOrganisation, frmLineCheck::kSettingsApplication);
        settings.setValue("LineCheck/RangeFrom", -5000);
        settings.setValue("LineCheck/RangeTo", 900000);
    }
    window_.reset();
    window_ = std::make_unique<frmLineCheck>(chart_);
    QCOMPARE(child<QSpinBox>("spnFrom")->value(), chart_.lowest());
    QCOMPARE(child<QSpinBox>("spnTo")->value(), chart_.highest());
}

namespace {
// Each key to whatever has the focus, as a keyboard sends it: the first
// starts the cell's editor, which takes the rest.
void typeKeys(const QString& keys) {
    for (const QChar key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
}
} // namespace

// After Clear, Alt+O and typing fill the first cell; Tab goes from the set
// altitude to the reading and on to the next row, never to "Read as".
void TestFrmLineCheck::keyboardAfterClear() {
    enter(0, "5000", "24500");
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), table());
    typeKeys("5000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(table()->item(0, frmLineCheck::ColAltitude)->text(), QStringLiteral("5000"));
    QCOMPARE(table()->currentColumn(), int(frmLineCheck::ColReading));
    typeKeys("24500");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(table()->item(0, frmLineCheck::ColReading)->text(), QStringLiteral("24500"));
    QCOMPARE(table()->currentRow(), 1);
    QCOMPARE(table()->currentColumn(), int(frmLineCheck::ColAltitude));
    QCOMPARE(listTexts(candidates()), QStringList{"A1 stuck at 1"});
    // Backtab walks back the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(table()->currentRow(), 0);
    QCOMPARE(table()->currentColumn(), int(frmLineCheck::ColReading));
}

void TestFrmLineCheck::bareFourDigitsGetAHint_data() {
    QTest::addColumn<QString>("reading");
    QTest::addColumn<int>("rangeTo");
    QTest::addColumn<QString>("readAs");
    QTest::newRow("four digits, also an altitude in range")
        << "5000" << 126700 << "squawk 5000 (write 5000ft if the display showed feet)";
    QTest::newRow("four digits, an altitude above the range") << "5000" << 4000 << "squawk 5000";
    QTest::newRow("four digits, no chart altitude") << "0730" << 126700 << "squawk 0730";
    QTest::newRow("written in feet") << "5000ft" << 126700 << "5000 ft";
}

void TestFrmLineCheck::bareFourDigitsGetAHint() {
    QFETCH(QString, reading);
    QFETCH(int, rangeTo);
    QFETCH(QString, readAs);
    child<QSpinBox>("spnTo")->setValue(rangeTo);
    enter(0, "5000", reading);
    QCOMPARE(table()->item(0, frmLineCheck::ColReadAs)->text(), readAs);
}

void TestFrmLineCheck::oneModelessInstanceWithTheIcon() {
    window_.reset();
    linecheckwindow::ShowLineCheck();
    linecheckwindow::ShowLineCheck();
    const QList<frmLineCheck*> windows = fixture::shownWindows<frmLineCheck>();
    QCOMPARE(windows.size(), 1);
    frmLineCheck* window = windows.front();
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(!window->isModal());
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowTitle(), QStringLiteral("Encoder Line Check"));
    // It reads the chart beside the program; this test's directory has none.
    const bool chartBeside = std::filesystem::exists(
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
        store::kDatabaseFileName);
    const QString status = window->findChild<QLabel*>("lblStatus")->text();
    if (chartBeside) {
        QCOMPARE(status, QString());
    } else {
        QVERIFY2(status.startsWith("The chart could not be read: "), qPrintable(status));
        QVERIFY(!window->findChild<QTableWidget*>("grdObservations")->isEnabled());
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fixture::shownWindows<frmLineCheck>().isEmpty());
}

void TestFrmLineCheck::centredWithALegendUnderTheDiagram() {
    const QPoint screenCentre = window_->screen()->availableGeometry().center();
    QVERIFY2((window_->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
             "the window is not centred on the screen");
    auto* legend = child<QLabel>("lblLegend");
    QCOMPARE(legend->text(), QStringLiteral("0 stuck open, 1 stuck active, x swapped"));
    QVERIFY(legend->isVisible());
    const QRect diagram = child<LineDiagram>("picLines")->geometry();
    QVERIFY(legend->geometry().top() > diagram.bottom());
    // The legend, on one line, no wider than the diagram's column and not cut.
    QVERIFY(legend->sizeHint().width() <= legend->width());
    QVERIFY(legend->height() < 2 * legend->fontMetrics().height());
}

QTEST_MAIN(TestFrmLineCheck)
#include "tst_frmlinecheck.moc"
