#include "corrtestwindow/frmCorrTest.h"

#include "auxwindows/frmCorrTestHelp.h"

#include "corrtest/sections.h"
#include "corrtestwindow/finishbar.h"
#include "corrtestwindow/historypage.h"
#include "corrtestwindow/pagewidgets.h"
#include "corrtestwindow/planpage.h"
#include "corrtestwindow/sectionspage.h"
#include "linecheck/linechart.h"
#include "toolkit/appinfo.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

frmCorrTest::frmCorrTest(QWidget* parent) : QWidget(parent, Qt::Window) {
    buildWindow();
    open({toolkit::ApplicationDirectoryPath()});
}

frmCorrTest::frmCorrTest(const store::AppDirectory& appDir, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    buildWindow();
    open(appDir);
}

frmCorrTest::frmCorrTest(const store::AppDirectory& appDir, const conversion::Chart& chart,
                         QWidget* parent)
    : QWidget(parent, Qt::Window) {
    buildWindow();
    open(appDir, &chart);
}

frmCorrTest::~frmCorrTest() = default;

void frmCorrTest::open(const store::AppDirectory& appDir, const conversion::Chart* chart) {
    state_.appDir = appDir;
    try {
        state_.chart = chart ? *chart : linecheck::LoadChart(appDir);
        state_.records = std::make_unique<corrtest::RecordStore>(appDir);
    } catch (const std::exception& e) {
        const QString why = QStringLiteral("The correspondence test cannot start: %1")
                                .arg(QString::fromUtf8(e.what()));
        plan_->setStatus(why, true);
        points_->setStatus(why, true);
        history_->setStatus(why, true);
        sections_->setStatus(why, true);
    }
    history_->refresh();
    points_->showRows();
    updateActions();
    resumeOpenTest();
}

// A test left open, in this window or by `gillham test start`, is taken up
// again: the newest one the records hold.
void frmCorrTest::resumeOpenTest() {
    if (!state_.records || !state_.chart)
        return;
    try {
        for (const corrtest::TestSummary& summary : state_.records->list()) {
            if (summary.finished)
                continue;
            openTest(state_.records->load(summary.id));
            const QString resumed =
                QStringLiteral("Test %1 of %2, started %3 and not finished, is taken up again")
                    .arg(summary.id)
                    .arg(corrtestwindow::shownStd(summary.registration),
                         corrtestwindow::fromStd(corrtest::DateText(summary.testDate)));
            plan_->setStatus(resumed + QLatin1Char('.'), false);
            points_->setStatus(resumed + QStringLiteral(": record its remaining points."), false);
            return;
        }
    } catch (const corrtest::Error& e) {
        plan_->setStatus(QStringLiteral("The open test cannot be taken up again: %1")
                             .arg(QString::fromUtf8(e.what())),
                         true);
    }
}

void frmCorrTest::buildWindow() {
    setObjectName(QStringLiteral("frmCorrTest"));
    setWindowTitle(QStringLiteral("Correspondence Test"));
    // The program's icon, set on the application, is the window's too: an
    // icon of the window's own would be drawn for the frame a second time
    // as the window is made.

    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    // Built in page order, which is the order Tab takes through them.
    plan_ = new CorrTestPlanPage(state_, this);
    points_ = new CorrTestPointsPage(
        state_, [this] { return plan_->fieldElevation(); }, this);
    history_ = new CorrTestHistoryPage(state_, this);
    tabPages->addTab(plan_, QStringLiteral("&1 Plan"));
    tabPages->addTab(points_, QStringLiteral("&2 Points"));
    tabPages->addTab(history_, QStringLiteral("&3 History"));
    sections_ = new CorrTestSectionsPage(state_, this);
    tabPages->addTab(sections_, QStringLiteral("&4 Static System and Altimeter"));
    finish_ = new CorrTestFinishBar(state_, this);
    // The help on the tests of Appendix E, beside the pages' tabs; F1 too.
    auto* cmdHelp = new QPushButton(QStringLiteral("Help on the Tests (F1)"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setFocusPolicy(Qt::NoFocus);
    tabPages->setCornerWidget(cmdHelp);
    const auto showHelp = [] { toolkit::ShowSingleWindow<frmCorrTestHelp>(); };
    connect(cmdHelp, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabPages, 1);
    layout->addWidget(finish_);
    resize(1000, 700);
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Tool);

    connect(plan_, &CorrTestPlanPage::proposed, this, &frmCorrTest::showProposed);
    connect(plan_, &CorrTestPlanPage::started, this, &frmCorrTest::showStarted);
    connect(plan_, &CorrTestPlanPage::newTestRequested, this, &frmCorrTest::newTest);
    connect(finish_, &CorrTestFinishBar::finished, this, &frmCorrTest::showFinished);
    connect(finish_, &CorrTestFinishBar::status, this, [this](const QString& text, bool bad) {
        points_->setStatus(text, bad);
        sections_->setStatus(text, bad);
    });
    connect(sections_, &CorrTestSectionsPage::actionsChanged, this, &frmCorrTest::updateActions);
    connect(history_, &CorrTestHistoryPage::testOpened, this, &frmCorrTest::openTest);
    connect(history_, &CorrTestHistoryPage::supersedeRequested, this, &frmCorrTest::supersede);
    connect(plan_, &CorrTestPlanPage::actionsChanged, this, &frmCorrTest::updateActions);
    connect(points_, &CorrTestPointsPage::actionsChanged, this, &frmCorrTest::updateActions);
    connect(history_, &CorrTestHistoryPage::actionsChanged, this, &frmCorrTest::updateActions);
}

void frmCorrTest::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(shownBefore_, true))
        return;
    toolkit::GiveLabelsInkRoom(this);
    // As tall as the screen allows up to kTallest, the frame's title bar
    // and a panel beside it: the point and step tables take the height; as
    // wide up to kWidest, so the Plan page's fields show what they hold.
    constexpr int kTallest = 760;
    constexpr int kWidest = 1180;
    constexpr int kFrameRoom = 40;
    if (const QScreen* shownOn = screen()) {
        const QRect room = shownOn->availableGeometry();
        resize(std::max(width(), std::min(kWidest, room.width() - kFrameRoom)),
               std::max(height(), std::min(kTallest, room.height() - kFrameRoom)));
    }
    toolkit::CentreOnScreen(this);
}

// Each page's actions follow the state every page shares.
void frmCorrTest::updateActions() {
    plan_->updateActions();
    points_->updateActions();
    history_->updateActions();
    sections_->updateActions();
    finish_->updateActions();
}

void frmCorrTest::showProposed() {
    points_->showRows();
    points_->selectRow(0);
}

void frmCorrTest::showStarted() {
    points_->setStatus(QString(), false);
    history_->refresh();
    points_->showRows();
    sections_->showTest();
    updateActions();
    tabPages->setCurrentIndex(PagePoints);
    points_->enterTable();
}

void frmCorrTest::newTest() {
    points_->closePort(QString());
    state_.testId.reset();
    state_.modesAddress.reset();
    state_.finished = false;
    state_.result.reset();
    state_.table.clear();
    state_.transitions.clear();
    plan_->clearForNewTest();
    points_->setStatus(QString(), false);
    points_->showRows();
    points_->showTransitions();
    sections_->showTest();
    finish_->showResult();
    updateActions();
    tabPages->setCurrentIndex(PagePlan);
    plan_->focusFirstField();
}

void frmCorrTest::showFinished() {
    points_->showFinished();
    sections_->showTest();
    history_->refresh();
    updateActions();
}

void frmCorrTest::openTest(const corrtest::TestRecord& record) {
    points_->closePort(QString());
    state_.testId = record.id;
    state_.finished = record.finished;
    state_.result = record.result;
    plan_->showRecord(record);
    state_.testDate = record.header.testDate;
    state_.registration = corrtestwindow::shownStd(record.header.aircraft.registration);
    state_.modesAddress = record.header.modesAddress;
    plan_->setEditable(false);
    state_.table = corrtest::PointTable(record);
    // An open test's planned points still to record follow what is recorded.
    if (!record.finished)
        for (const corrtest::PlannedStep& p : record.plan)
            if (p.role == corrtest::StepRole::Point && !corrtest::RecordedAs(record, p)) {
                state_.table.insertPlanned(state_.table.size(), p.altitude);
                state_.table.at(state_.table.size() - 1).forLines = p.forLines;
            }
    state_.transitions = record.transitions;
    points_->setStatus(
        state_.finished
            ? QStringLiteral("Test %1 is finished and opens read-only.").arg(record.id)
            : QStringLiteral("Test %1 is open: record its remaining points.").arg(record.id),
        false);
    points_->showRows();
    if (!state_.table.empty())
        points_->selectRow(0);
    points_->loadEntry();
    points_->showTransitions();
    sections_->showTest();
    finish_->showResult();
    updateActions();
    tabPages->setCurrentIndex(PagePoints);
    points_->focusTable();
}

void frmCorrTest::supersede(const corrtest::TestRecord& record) {
    newTest();
    plan_->showSuperseding(record);
}

// A reading typed and not recorded is lost with the window: ask first.
void frmCorrTest::closeEvent(QCloseEvent* event) {
    if (points_->hasUnrecordedEntry() || sections_->hasUnrecordedEntry()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Close Correspondence Test"),
            QStringLiteral("A reading is typed but not recorded. Close the window and discard "
                           "it?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

std::optional<QString> frmCorrTest::exportWorksheet(const QString& path) const {
    return points_->exportWorksheet(path);
}
