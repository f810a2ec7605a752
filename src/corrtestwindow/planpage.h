#pragma once

// The Plan page of the Correspondence Test window: the header of a test (the
// aircraft, the equipment under test with the transponder's Mode S
// address, the test sets, the technician and the kind of certificate, the
// dates, the repair station), Propose Points, which fills the point table from ProposePoints,
// and Start Test, which stores the header.

#include "corrtestwindow/corrteststate.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CorrTestPlanPage : public QWidget {
    Q_OBJECT

public:
    CorrTestPlanPage(CorrTestState& state, QWidget* parent);

    void showHeader(const corrtest::TestHeader& header);
    void setEditable(bool editable);
    // Empty fields for a new test, dated today.
    void clearForNewTest();
    // A new test of `record`'s aircraft that supersedes it, dated today.
    void showSuperseding(const corrtest::TestRecord& record);
    std::int32_t fieldElevation() const;
    void setStatus(const QString& text, bool bad);
    void focusFirstField();
    void updateActions();

signals:
    // The point table holds the proposed points.
    void proposed();
    void started();
    void newTestRequested();
    void actionsChanged();

private:
    // Raises corrtest::Error (BadDate) for a date the library cannot read.
    corrtest::TestHeader headerFromForm() const;
    void cmdPropose_Click();
    void cmdStart_Click();

    CorrTestState& state_;
    std::optional<std::int64_t> supersedes_;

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
    QLabel* lblSupersedes = nullptr;
    QPushButton* cmdPropose = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdNew = nullptr;
    QLabel* lblPlanStatus = nullptr;
};
