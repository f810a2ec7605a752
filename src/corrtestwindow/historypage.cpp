#include "corrtestwindow/historypage.h"

#include "corrtestwindow/pagewidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

using namespace corrtestwindow;

CorrTestHistoryPage::CorrTestHistoryPage(CorrTestState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("pgHistory"));
    txtSearch = MakeEdit(this, QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("every aircraft"));
    grdHistory = new QTableWidget(0, 6, this);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setHorizontalHeaderLabels({QStringLiteral("Test"), QStringLiteral("Registration"),
                                           QStringLiteral("Date"), QStringLiteral("Result"),
                                           QStringLiteral("Next due"), QStringLiteral("Notes")});
    grdHistory->verticalHeader()->hide();
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHistory->setTabKeyNavigation(false);
    grdHistory->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    cmdOpenTest = MakeButton(this, "cmdOpenTest", QStringLiteral("&Open Test"));
    cmdSupersede = MakeButton(this, "cmdSupersede", QStringLiteral("S&upersede"));
    cmdSupersede->setToolTip(
        QStringLiteral("Starts a new test of the same aircraft that replaces the selected one."));
    lblHistoryStatus = new QLabel(this);
    lblHistoryStatus->setObjectName(QStringLiteral("lblHistoryStatus"));
    lblHistoryStatus->setWordWrap(true);
    connect(txtSearch, &QLineEdit::textChanged, this, &CorrTestHistoryPage::refresh);
    connect(cmdOpenTest, &QPushButton::clicked, this, &CorrTestHistoryPage::cmdOpenTest_Click);
    connect(grdHistory, &QTableWidget::cellActivated, this,
            &CorrTestHistoryPage::cmdOpenTest_Click);
    connect(cmdSupersede, &QPushButton::clicked, this, &CorrTestHistoryPage::cmdSupersede_Click);
    connect(grdHistory, &QTableWidget::currentCellChanged, this,
            &CorrTestHistoryPage::actionsChanged);

    auto* search = new QHBoxLayout;
    search->addWidget(BuddyLabel(QStringLiteral("&Search registration"), txtSearch, this));
    search->addWidget(txtSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpenTest);
    buttons->addWidget(cmdSupersede);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(BuddyLabel(QStringLiteral("&Tests, newest first"), grdHistory, this));
    layout->addWidget(grdHistory, 1);
    layout->addLayout(buttons);
    layout->addWidget(lblHistoryStatus);
}

void CorrTestHistoryPage::setStatus(const QString& text, bool bad) {
    SetStatus(lblHistoryStatus, text, bad);
}

void CorrTestHistoryPage::refresh() {
    if (!state_.records)
        return;
    std::vector<corrtest::TestSummary> tests;
    try {
        tests = state_.records->list(txtSearch->text().trimmed().toStdString());
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
        return;
    }
    ids_.clear();
    const QSignalBlocker blocker(grdHistory);
    grdHistory->setRowCount(static_cast<int>(tests.size()));
    for (int i = 0; i < static_cast<int>(tests.size()); ++i) {
        const corrtest::TestSummary& test = tests[static_cast<std::size_t>(i)];
        ids_.push_back(test.id);
        QStringList notes;
        if (test.supersedes)
            notes << QStringLiteral("supersedes test %1").arg(*test.supersedes);
        if (test.supersededBy)
            notes << QStringLiteral("superseded by test %1").arg(*test.supersededBy);
        const std::array<QString, 6> texts = {
            QString::number(test.id), shownStd(test.registration),
            fromStd(corrtest::DateText(test.testDate)),
            test.result ? QLatin1String(corrtest::ResultName(*test.result))
                        : QStringLiteral("open"),
            // Only a PASS carries a due date; a FAIL says it has none.
            test.nextDue  ? fromStd(corrtest::DateText(*test.nextDue))
            : test.result ? QStringLiteral("none")
                          : QString(),
            notes.join(QStringLiteral("; "))};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 3 && test.result)
                item->setForeground(*test.result == corrtest::Result::Pass ? kGood : kBad);
            grdHistory->setItem(i, c, item);
        }
    }
    if (!tests.empty())
        grdHistory->setCurrentCell(0, 0);
    setStatus(QStringLiteral("%1 tests.").arg(tests.size()), false);
    emit actionsChanged();
}

void CorrTestHistoryPage::updateActions() {
    const auto selected = selectedTest();
    cmdOpenTest->setEnabled(selected.has_value());
    bool supersedable = false;
    if (selected) {
        const int row = grdHistory->currentRow();
        supersedable = grdHistory->item(row, 3)->text() != QStringLiteral("open") &&
                       !grdHistory->item(row, 5)->text().contains(QStringLiteral("superseded by"));
    }
    cmdSupersede->setEnabled(supersedable && state_.records != nullptr);
}

std::optional<std::int64_t> CorrTestHistoryPage::selectedTest() const {
    const int row = grdHistory->currentRow();
    if (row < 0 || row >= static_cast<int>(ids_.size()))
        return std::nullopt;
    return ids_[static_cast<std::size_t>(row)];
}

std::optional<corrtest::TestRecord> CorrTestHistoryPage::loadSelected() {
    const auto id = selectedTest();
    if (!id || !state_.records)
        return std::nullopt;
    try {
        return state_.records->load(*id);
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
    }
    return std::nullopt;
}

void CorrTestHistoryPage::cmdOpenTest_Click() {
    if (const auto record = loadSelected())
        emit testOpened(*record);
}

void CorrTestHistoryPage::cmdSupersede_Click() {
    if (const auto record = loadSelected())
        emit supersedeRequested(*record);
}
