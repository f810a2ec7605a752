#pragma once

// The Correspondence Test window. Three pages: the Plan (the header of a test
// and the proposed altitudes, from ProposePoints), the Points (one table of
// planned, recorded and refused points, an entry panel for the selected
// point whose reading is decoded at every keystroke by DecodeReading and
// MakePoint, a serial port that fills the reading live, the transitions, the
// hand-over to the Encoder Line Check, Finish and the worksheet), and the
// History (RecordStore::list, newest first; a finished test opens read-only
// and can be superseded). Everything stored goes through RecordStore, one
// commit per step, so what the window shows after a step is what the records
// hold. Modeless, ownerless, one instance.

#include "corrtest/corrtest.h"
#include "corrtest/records.h"
#include "serial/serialport.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class frmCorrTest : public QWidget {
    Q_OBJECT

public:
    // Works on the chart and records of the application directory.
    explicit frmCorrTest(QWidget* parent = nullptr);
    explicit frmCorrTest(const store::AppDirectory& appDir, QWidget* parent = nullptr);
    ~frmCorrTest() override;

    enum Column {
        ColNumber = 0,
        ColSet,
        ColAltimeter,
        ColForm,
        ColReading,
        ColDecoded,
        ColDifference,
        ColVerdict,
        ColumnCount
    };
    enum Page { PagePlan = 0, PagePoints = 1, PageHistory = 2 };

    // The test on the Points page; nothing before Start Test.
    std::optional<std::int64_t> testId() const { return testId_; }
    // Writes the worksheet of the test shown, as stored, to `path`; the
    // failure's words, or nothing when it was written. Export PDF asks for
    // the path and calls this.
    std::optional<QString> exportWorksheet(const QString& path) const;

protected:
    // The first show centres the window on its screen, frame included.
    void showEvent(QShowEvent* event) override;

private:
    // A line of the point table: a planned altitude still to record (with
    // what is typed for it so far), a stored point, or a stored refusal.
    struct Row {
        enum class Kind { Planned, Recorded, Refused };
        Kind kind = Kind::Planned;
        std::int32_t setAltitude = 0;
        bool forLines = false;
        int number = 0; // Recorded: its number in the records, from 1
        QString altimeter;
        corrtest::Reading reading;
        std::optional<corrtest::Point> point;
        QString message; // Refused: the decoder's words
    };

    void buildWindow();
    QWidget* buildPlanPage();
    QWidget* buildPointsPage();
    QWidget* buildHistoryPage();
    void open(const store::AppDirectory& appDir);

    // Raises corrtest::Error (BadDate) for a date the library cannot read.
    corrtest::TestHeader headerFromForm() const;
    void showHeader(const corrtest::TestHeader& header);
    void setPlanEditable(bool editable);
    void setStatus(QLabel* label, const QString& text, bool bad);

    void cmdPropose_Click();
    void cmdStart_Click();
    void cmdNew_Click();

    void showRows();
    void showRow(int row);
    int currentRow() const;
    void grdPoints_CurrentChanged();
    void loadEntry();
    void entryChanged();
    // The live decode of the entry: the point it would make, or the refusal's words.
    std::optional<corrtest::Point> entryPoint(QString* refusal) const;
    corrtest::Reading entryReading() const;
    void cmdRecord_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdLineCheck_Click();
    bool canHandOver() const;

    void cmdPortOpen_Click();
    void closePort(const QString& why);
    void Port_ReadyRead();

    void cmdTransition_Click();
    void showTransitions();
    void cmdFinish_Click();
    void showResult();
    void updateActions();

    void txtSearch_Changed();
    void cmdOpenTest_Click();
    void cmdSupersede_Click();
    std::optional<std::int64_t> selectedHistoryTest() const;
    void loadTest(std::int64_t id);

    void cmdPrint_Click();
    void cmdExportPdf_Click();

    bool shownBefore_ = false;
    store::AppDirectory appDir_;
    std::optional<conversion::Chart> chart_;
    std::unique_ptr<corrtest::RecordStore> records_;
    QString openError_;

    std::optional<std::int64_t> testId_;
    bool finished_ = false;
    std::optional<corrtest::Result> result_;
    corrtest::Date testDate_;
    std::optional<std::int64_t> supersedes_;
    std::vector<Row> rows_;
    std::vector<corrtest::Transition> transitions_;
    std::vector<std::int64_t> historyIds_;

    std::unique_ptr<serial::Port> port_;
    std::unique_ptr<serial::MessageReader> reader_;

    QTabWidget* tabPages = nullptr;

    // Plan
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
    QLineEdit* txtTestDate = nullptr;
    QLabel* lblSupersedes = nullptr;
    QPushButton* cmdPropose = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdNew = nullptr;
    QLabel* lblPlanStatus = nullptr;

    // Points
    QLabel* lblTest = nullptr;
    QTableWidget* grdPoints = nullptr;
    QSpinBox* spnSet = nullptr;
    QLineEdit* txtAltimeter = nullptr;
    QComboBox* cboForm = nullptr;
    QLineEdit* txtReading = nullptr;
    QComboBox* cboLineFormat = nullptr;
    QComboBox* cboPort = nullptr;
    QPushButton* cmdPortOpen = nullptr;
    QLabel* lblLive = nullptr;
    QPushButton* cmdRecord = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdLineCheck = nullptr;
    QSpinBox* spnTransitionFrom = nullptr;
    QLineEdit* txtClimbing = nullptr;
    QLineEdit* txtDescending = nullptr;
    QPushButton* cmdTransition = nullptr;
    QListWidget* lstTransitions = nullptr;
    QPushButton* cmdFinish = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExportPdf = nullptr;
    QLabel* lblResult = nullptr;
    QLabel* lblStatus = nullptr;

    // History
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdHistory = nullptr;
    QPushButton* cmdOpenTest = nullptr;
    QPushButton* cmdSupersede = nullptr;
    QLabel* lblHistoryStatus = nullptr;
};
