#pragma once

// The Correspondence Test window: the frame that holds its four pages and
// what they share (CorrTestState). The Plan (planpage.h) gives the header
// of a test and the proposed altitudes, the Points (pointspage.h) record the
// correspondence readings, the History (historypage.h) opens past tests, and
// the Static System and Altimeter page (sectionspage.h) records the steps of
// the other sections; Finish is below every page (finishbar.h). A finished
// test opens read-only and can be superseded. Closing the window over a
// reading typed but not recorded asks whether to discard it. Everything stored goes through
// RecordStore, one commit per step, so what the window shows after a step is
// what the records hold. Modeless, ownerless, one instance.

#include "corrtestwindow/corrteststate.h"
#include "corrtestwindow/pointspage.h"

#include <QString>
#include <QWidget>

#include <optional>

class CorrTestFinishBar;
class CorrTestHistoryPage;
class CorrTestSectionsPage;
class CorrTestPlanPage;
class QTabWidget;

class frmCorrTest : public QWidget {
    Q_OBJECT

public:
    // Works on the chart and records of the application directory.
    explicit frmCorrTest(QWidget* parent = nullptr);
    explicit frmCorrTest(const store::AppDirectory& appDir, QWidget* parent = nullptr);
    // On `chart`, the chart of `appDir` as the caller read it: the window
    // reads none itself.
    frmCorrTest(const store::AppDirectory& appDir, const conversion::Chart& chart,
                QWidget* parent = nullptr);
    ~frmCorrTest() override;

    // The tabs keep their numbers, and their Alt+digit keys, as before the
    // static system and altimeter page came after them.
    enum Page { PagePlan = 0, PagePoints = 1, PageHistory = 2, PageSections = 3 };

    // The test on the Points page; nothing before Start Test.
    std::optional<std::int64_t> testId() const { return state_.testId; }
    // Writes the worksheet of the test shown, as stored, to `path`; the
    // failure's words, or nothing when it was written. Export PDF asks for
    // the path and calls this.
    std::optional<QString> exportWorksheet(const QString& path) const;

protected:
    // The first show centres the window on its screen, frame included.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    // Reads the chart of `appDir` unless given it.
    void open(const store::AppDirectory& appDir, const conversion::Chart* chart = nullptr);
    void resumeOpenTest();
    void updateActions();

    void showProposed();
    void showStarted();
    void newTest();
    void showFinished();
    void openTest(const corrtest::TestRecord& record);
    void supersede(const corrtest::TestRecord& record);

    bool shownBefore_ = false;
    CorrTestState state_;

    QTabWidget* tabPages = nullptr;
    CorrTestPlanPage* plan_ = nullptr;
    CorrTestPointsPage* points_ = nullptr;
    CorrTestHistoryPage* history_ = nullptr;
    CorrTestSectionsPage* sections_ = nullptr;
    CorrTestFinishBar* finish_ = nullptr;
};
