#pragma once

// The Points page of the Correspondence Test window: the point table of
// planned, recorded and refused points (corrtest::PointTable), an entry
// panel for the selected point whose reading is decoded at every keystroke
// by DecodeReading and MakePoint, a serial port that fills the reading live,
// the transitions, the hand-over to the Encoder Line Check, and the
// worksheet printed or exported as stored (Finish is the window's, below
// every page: finishbar.h).

#include "corrtestwindow/corrteststate.h"
#include "serial/serialport.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CorrTestPointsPage : public QWidget {
    Q_OBJECT

public:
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

    // `fieldElevation` gives the Plan page's, where Add Point starts an empty table.
    CorrTestPointsPage(CorrTestState& state, std::function<std::int32_t()> fieldElevation,
                       QWidget* parent);
    ~CorrTestPointsPage() override;

    void setStatus(const QString& text, bool bad);
    void showRows();
    void showTransitions();
    // The finished test's table as stored.
    void showFinished();
    // Whether a reading typed on the page is not recorded: on a planned
    // row of the table, or for a transition.
    bool hasUnrecordedEntry() const;
    // The entry panel shows the selected row.
    void loadEntry();
    void selectRow(int row);
    // The focus on the table, a row selected when there is one.
    void enterTable();
    void focusTable();
    void closePort(const QString& why);
    void updateActions();

    // Writes the worksheet of the test shown, as stored, to `path`; the
    // failure's words, or nothing when it was written. When the file is in
    // place but the directory sync after it failed, that failure goes into
    // `lateFailure`.
    std::optional<QString> exportWorksheet(const QString& path,
                                           QString* lateFailure = nullptr) const;

signals:
    void actionsChanged();

protected:
    // The first show lists the serial ports.
    void showEvent(QShowEvent* event) override;

private:
    int currentRow() const;
    void showRow(int row);
    void grdPoints_CurrentChanged();
    void entryChanged();
    // The live decode of the entry: the point it would make, or the refusal's words.
    std::optional<corrtest::Point> entryPoint(QString* refusal) const;
    // The address the test's Mode S replies are held to, as the records will hold them.
    std::optional<corrtest::AircraftAddress> expectedAddress() const;
    corrtest::Reading entryReading() const;
    void cmdRecord_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdLineCheck_Click();

    void cmdPortOpen_Click();
    void Port_ReadyRead();

    void cmdTransition_Click();
    void cmdPrint_Click();
    void cmdExportPdf_Click();

    CorrTestState& state_;
    std::function<std::int32_t()> fieldElevation_;
    std::unique_ptr<serial::Port> port_;
    std::unique_ptr<serial::MessageReader> reader_;
    bool portsListed_ = false;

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
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExportPdf = nullptr;
    QLabel* lblStatus = nullptr;
};
