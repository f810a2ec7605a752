#pragma once

// The Static System and Altimeter page of the Correspondence Test window:
// the sections of Part 43 Appendix E (a) and (b) the open test asks for,
// each with its state (corrtest::SectionStates), and a page per section
// with its planned steps (where, with the pressures; the tolerance; the
// recorded reading, its error and verdict) and an entry with the section's
// own fields, named as `gillham test record` names them. Every keystroke
// judges the entry as it would be stored (MakeStep on the record as loaded,
// JudgeStep on a copy with the step added); Record stores it through
// RecordStore::recordStep in one commit, Remove through removeStep, and
// the page shows the record as stored after each. The correspondence
// section is the Points page's.

#include "corrtest/records.h"
#include "corrtest/sections.h"
#include "corrtestwindow/corrteststate.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class CorrTestSectionsPage : public QWidget {
    Q_OBJECT

public:
    enum Column {
        ColStep = 0,
        ColWhere,
        ColTolerance,
        ColReading,
        ColError,
        ColVerdict,
        ColumnCount
    };

    CorrTestSectionsPage(CorrTestState& state, QWidget* parent);
    ~CorrTestSectionsPage() override;

    void setStatus(const QString& text, bool bad);
    // Reads the test on the page again from the records (or clears the page
    // when there is none) and shows its sections and steps as stored.
    void showTest();
    void updateActions();
    // Whether any field of the entry holds typing that is not recorded.
    bool hasUnrecordedEntry() const;
    // Whether the test asks for a section of this page.
    bool hasSections() const;

signals:
    void actionsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets of one section's page.
    struct SectionView {
        corrtest::Section section = corrtest::Section::Leak;
        QWidget* page = nullptr;
        QTableWidget* steps = nullptr;
        // The section's fields in the tool's order: set or setting first
        // where the section has one, then the readings.
        std::array<QLineEdit*, 2> fields{};
        std::array<const char*, 2> names{};
    };

    SectionView* currentView();
    const SectionView* currentView() const;
    SectionView* viewOf(corrtest::Section section);
    void buildView(SectionView& view);
    void showSections();
    void showSteps(SectionView& view);
    void lstSections_CurrentChanged();
    void steps_CurrentChanged();
    // The entry as typed: nothing while a field is empty; the refusal's
    // words for a field that holds no number of its kind.
    std::optional<corrtest::StepEntry> entryOf(const SectionView& view, QString* refusal) const;
    void entryChanged();
    void clearEntry(SectionView& view);
    void cmdRecordStep_Click();
    void cmdRemoveStep_Click();

    CorrTestState& state_;
    // The test as the records held it when last read.
    std::optional<corrtest::TestRecord> record_;
    std::optional<std::int64_t> shownTest_;
    std::array<SectionView, 7> views_;

    QLabel* lblSectionsTest = nullptr;
    QListWidget* lstSections = nullptr;
    QStackedWidget* stkSections = nullptr;
    QLabel* lblStepLive = nullptr;
    QPushButton* cmdRecordStep = nullptr;
    QPushButton* cmdRemoveStep = nullptr;
    QLabel* lblSectionsStatus = nullptr;
};
