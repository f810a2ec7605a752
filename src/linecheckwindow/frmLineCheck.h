#pragma once

// The Encoder Line Check window. The technician types each test into the
// observation table (set altitude, reading); every change runs the line check
// of brannex_linecheck over the complete rows and the test range, and the
// window shows what it gives: each row's reading as understood, or its error;
// the candidate faults, grouped where the range cannot tell them apart; the
// next test altitude; and the eleven lines with the suspects marked
// (LineDiagram). Modeless, ownerless, one instance.

#include "linecheck/linecheck.h"

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include <optional>

class LineDiagram;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

class frmLineCheck : public QWidget {
    Q_OBJECT

public:
    // Reads the chart from the application directory.
    explicit frmLineCheck(QWidget* parent = nullptr);
    // Works on the chart given.
    explicit frmLineCheck(conversion::Chart chart, QWidget* parent = nullptr);

    enum Column { ColAltitude = 0, ColReading = 1, ColReadAs = 2 };

    // The test range until the user sets another, kept in the program's
    // settings (QSettings of this organisation and application).
    static constexpr int kDefaultRangeFrom = -1000;
    static constexpr int kDefaultRangeTo = 50000;
    static constexpr const char* kSettingsOrganisation = "Brannex";
    static constexpr const char* kSettingsApplication = "brannex";

    // Fills the empty last row with a test another window noted, and checks again.
    void addObservation(std::int32_t setAltitude, const QString& reading);
    // The same for a test another window hands over: when the table already
    // holds observations, asks whether to add to them or start a new check
    // (or do neither), so rows of two checks are never mixed unasked.
    void handOverObservation(std::int32_t setAltitude, const QString& reading);
    // Several at once (a correspondence test's readings), asked about once.
    void handOverObservations(const std::vector<std::pair<std::int32_t, QString>>& observations);
    // Rows holding a set altitude or a reading.
    int observationCount() const;

private:
    void buildWindow();
    void Form_Load();
    void recalculate();
    void rangeChanged();
    QString describeReading(const linecheck::Reading& reading) const;
    void showCheck(const linecheck::LineCheck& check);
    // No check to show: no chart, or a test range without chart altitudes.
    void showNoCheck(const QString& reason);
    // The table always ends in one empty row to type the next test into.
    void keepEmptyLastRow();
    bool rowIsEmpty(int row) const;
    QString cellText(int row, int column) const;

    void grdObservations_ItemChanged(QTableWidgetItem* item);
    void cmdUseNext_Click();
    void cmdRemove_Click();
    void cmdClear_Click();

    std::optional<conversion::Chart> chart_;
    QString chartError_;
    std::optional<std::int32_t> nextAltitude_;

    QTableWidget* grdObservations = nullptr;
    QPushButton* cmdUseNext = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClear = nullptr;
    QSpinBox* spnFrom = nullptr;
    QSpinBox* spnTo = nullptr;
    QLabel* lblNext = nullptr;
    QLabel* lblCandidates = nullptr;
    QListWidget* lstCandidates = nullptr;
    QLabel* lblStatus = nullptr;
    LineDiagram* picLines = nullptr;
};
