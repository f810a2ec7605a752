#pragma once

// The Plan page of the Correspondence Test window: the header of a test (the
// aircraft, the equipment under test with the transponder's Mode S
// address, the test sets, the technician and the kind of certificate, the
// dates, the repair station), the description of the altimeter system check
// (the sections asked, by default every one that applies; a pressurized
// aircraft's maximum cabin differential; the barometric scale's range),
// Propose Points, which fills the point table from ProposePoints, and Start
// Test, which stores the header with the plan. The planned steps, with the
// pressures the test set holds and each tolerance, follow the form until the
// test starts (PlanSteps with the point table's planned points); then they
// are the plan the records hold.

#include "corrtestwindow/corrteststate.h"

#include <QWidget>

#include <array>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CorrTestPlanPage : public QWidget {
    Q_OBJECT

public:
    CorrTestPlanPage(CorrTestState& state, QWidget* parent);

    enum PlanColumn {
        ColStep = 0,
        ColSection,
        ColWhere,
        ColInHg,
        ColHpa,
        ColTolerance,
        PlanColumns
    };

    void showHeader(const corrtest::TestHeader& header);
    // A stored test: its header and the plan the records hold.
    void showRecord(const corrtest::TestRecord& record);
    void setEditable(bool editable);
    // Empty fields for a new test, dated today.
    void clearForNewTest();
    // A new test of `record`'s aircraft that supersedes it, dated today.
    void showSuperseding(const corrtest::TestRecord& record);
    std::int32_t fieldElevation() const;
    void setStatus(const QString& text, bool bad);
    void focusFirstField();
    void updateActions();
    // The planned steps of the form's description with the point table's
    // planned points, before a test starts; a started test's stay as stored.
    void showPlan();

signals:
    // The point table holds the proposed points.
    void proposed();
    void started();
    void newTestRequested();
    void actionsChanged();

protected:
    // The point table may have changed on the Points page.
    void showEvent(QShowEvent* event) override;

private:
    // Raises corrtest::Error (BadDate) for a date the library cannot read.
    corrtest::TestHeader headerFromForm() const;
    // What the plan follows from: the maximum, the field, the step and the
    // altimeter system; none of the fields a plan does not need.
    corrtest::TestHeader descriptionFromForm() const;
    // The sections the form asks for: none (every one that applies) unless
    // the technician left one out. Raises corrtest::Error (HeaderIncomplete)
    // when none is left.
    void askSections(corrtest::TestHeader& header) const;
    // Why the form's description makes no plan; empty when it makes one.
    std::string planRefusal() const;
    // The point table's planned points, in its order: the correspondence
    // section's steps.
    std::vector<corrtest::PlannedPoint> plannedPoints() const;
    // Each section's entry: asked, not asked, or why it does not apply.
    void showSections(const corrtest::TestHeader& description);
    void showSteps(const std::vector<corrtest::PlannedStep>& steps);
    void descriptionChanged();
    void lstSections_ItemChanged(QListWidgetItem* item);
    // Fills the point table from ProposePoints; raises corrtest::Error.
    QString proposePoints();
    void cmdPropose_Click();
    void cmdStart_Click();

    CorrTestState& state_;
    std::optional<std::int64_t> supersedes_;
    // The sections that apply but the technician left out; none asks for
    // every one that applies.
    std::set<corrtest::Section> leftOut_;
    // The sections a stored test asks for, shown as it holds them.
    std::optional<std::vector<corrtest::Section>> storedSections_;
    // The plan shown is the stored one of the test on the page.
    bool planStored_ = false;
    // The status says why the description makes no plan.
    bool statusIsPlanRefusal_ = false;
    bool showingSections_ = false;

    QLineEdit* txtRegistration = nullptr;
    QLineEdit* txtMakeModel = nullptr;
    QLineEdit* txtAircraftSerial = nullptr;
    std::array<std::array<QLineEdit*, 3>, 3> txtEquipment =
        {}; // transponder, encoder, altimeter x make, model, serial
    std::array<QLineEdit*, 2> txtSetModel = {}; // pitot-static, transponder test set
    std::array<QLineEdit*, 2> txtSetSerial = {};
    std::array<QLineEdit*, 2> txtCalibration = {}; // YYYY-MM-DD
    QSpinBox* spnMaximum = nullptr;
    QSpinBox* spnGround = nullptr;
    QSpinBox* spnStep = nullptr;
    QLineEdit* txtTechnician = nullptr;
    QLineEdit* txtCertificate = nullptr;
    QComboBox* cboCertificateKind = nullptr; // the empty entry, then kCertificateKinds
    QLineEdit* txtModeSAddress = nullptr;    // six hex digits, or empty
    QLineEdit* txtStationName = nullptr;
    QLineEdit* txtStationCertificate = nullptr;
    QLineEdit* txtStationRating = nullptr;
    QLineEdit* txtTestDate = nullptr;
    QListWidget* lstSections = nullptr; // kSections order, checkable
    QLabel* lblSectionNotes = nullptr;
    QCheckBox* chkPressurized = nullptr;
    QDoubleSpinBox* spnCabinDifferential = nullptr; // psi
    std::array<QDoubleSpinBox*, 2> spnBaro = {};    // lowest, highest in inHg; 0 is none
    QTableWidget* grdPlan = nullptr;
    QLabel* lblPlanNote = nullptr;
    QLabel* lblSupersedes = nullptr;
    QPushButton* cmdPropose = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdNew = nullptr;
    QLabel* lblPlanStatus = nullptr;
};
