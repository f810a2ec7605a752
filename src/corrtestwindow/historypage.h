#pragma once

// The History page of the Correspondence Test window: the tests of the
// records newest first (RecordStore::list), searched by registration, with
// Open Test and Supersede.

#include "corrtestwindow/corrteststate.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CorrTestHistoryPage : public QWidget {
    Q_OBJECT

public:
    CorrTestHistoryPage(CorrTestState& state, QWidget* parent);

    // The list again, as the records hold it now.
    void refresh();
    void setStatus(const QString& text, bool bad);
    void updateActions();

signals:
    void testOpened(const corrtest::TestRecord& record);
    void supersedeRequested(const corrtest::TestRecord& record);
    void actionsChanged();

private:
    std::optional<std::int64_t> selectedTest() const;
    std::optional<corrtest::TestRecord> loadSelected();
    void cmdOpenTest_Click();
    void cmdSupersede_Click();

    CorrTestState& state_;
    std::vector<std::int64_t> ids_;

    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdHistory = nullptr;
    QPushButton* cmdOpenTest = nullptr;
    QPushButton* cmdSupersede = nullptr;
    QLabel* lblHistoryStatus = nullptr;
};
