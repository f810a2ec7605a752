#include "linecheckwindow/frmLineCheck.h"

#include "linecheck/linechart.h"
#include "linecheck/linecheckerror.h"
#include "linecheckwindow/linediagram.h"
#include "toolkit/appinfo.h"
#include "toolkit/windowgeometry.h"

#include "toolkit/formcontrols.h"
#include "toolkit/windowkeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

QSpinBox* makeAltitudeBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setSingleStep(100);
    box->setSuffix(QStringLiteral(" ft"));
    return box;
}

// Where the test range the user last set is kept between runs.
constexpr const char* kRangeFromKey = "LineCheck/RangeFrom";
constexpr const char* kRangeToKey = "LineCheck/RangeTo";

QSettings rangeSettings() {
    return QSettings(QString::fromLatin1(frmLineCheck::kSettingsOrganisation),
                     QString::fromLatin1(frmLineCheck::kSettingsApplication));
}

// The observations' table, where Tab and Backtab pass over the "Read as"
// column: nothing can be typed there.
class ObservationTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        if ((action != MoveNext && action != MovePrevious) || !current.isValid() || rowCount() == 0)
            return QTableWidget::moveCursor(action, modifiers);
        const int row = current.row();
        const int last = rowCount() - 1;
        // Set altitude, reading, then the next row's set altitude; round at either end.
        if (action == MoveNext)
            return current.column() == frmLineCheck::ColAltitude
                       ? model()->index(row, frmLineCheck::ColReading)
                       : model()->index(row < last ? row + 1 : 0, frmLineCheck::ColAltitude);
        return current.column() == frmLineCheck::ColAltitude
                   ? model()->index(row > 0 ? row - 1 : last, frmLineCheck::ColReading)
                   : model()->index(row, frmLineCheck::ColAltitude);
    }
};

QTableWidgetItem* readAsItem() {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

frmLineCheck::frmLineCheck(QWidget* parent) : QWidget(parent, Qt::Window) {
    buildWindow();
    try {
        chart_ = linecheck::LoadChart(toolkit::ApplicationDirectoryPath());
    } catch (const std::exception& e) {
        chartError_ =
            QStringLiteral("The chart could not be read: %1").arg(QString::fromUtf8(e.what()));
    }
    Form_Load();
}

frmLineCheck::frmLineCheck(conversion::Chart chart, QWidget* parent)
    : QWidget(parent, Qt::Window), chart_(std::move(chart)) {
    buildWindow();
    Form_Load();
}

void frmLineCheck::buildWindow() {
    setObjectName(QStringLiteral("frmLineCheck"));
    setWindowTitle(QStringLiteral("Encoder Line Check"));
    setWindowIcon(toolkit::ApplicationIcon());

    grdObservations = new ObservationTable(0, 3, this);
    grdObservations->setObjectName(QStringLiteral("grdObservations"));
    grdObservations->setHorizontalHeaderLabels({QStringLiteral("Set altitude (ft)"),
                                                QStringLiteral("Reading"),
                                                QStringLiteral("Read as")});
    grdObservations->horizontalHeader()->setSectionResizeMode(ColReadAs, QHeaderView::Stretch);
    grdObservations->setColumnWidth(ColAltitude, 110);
    grdObservations->setColumnWidth(ColReading, 110);
    grdObservations->setSelectionMode(QAbstractItemView::SingleSelection);
    grdObservations->setToolTip(QStringLiteral(
        "Reading: eleven 0/1 digits (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4) for a code, four digits for "
        "a squawk, an altitude (a four-digit one with a sign or ft: +5000, 5000ft), or none."));
    connect(grdObservations, &QTableWidget::itemChanged, this,
            &frmLineCheck::grdObservations_ItemChanged);

    cmdUseNext = new QPushButton(QStringLiteral("&Use Suggested Altitude"), this);
    cmdUseNext->setObjectName(QStringLiteral("cmdUseNext"));
    connect(cmdUseNext, &QPushButton::clicked, this, &frmLineCheck::cmdUseNext_Click);
    cmdRemove = new QPushButton(QStringLiteral("&Remove Row"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    connect(cmdRemove, &QPushButton::clicked, this, &frmLineCheck::cmdRemove_Click);
    cmdClear = new QPushButton(QStringLiteral("C&lear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    connect(cmdClear, &QPushButton::clicked, this, &frmLineCheck::cmdClear_Click);

    spnFrom = makeAltitudeBox(this, "spnFrom");
    spnTo = makeAltitudeBox(this, "spnTo");
    auto* lblRange = new QLabel(QStringLiteral("Test range &from"), this);
    lblRange->setBuddy(spnFrom);
    auto* lblRangeTo = new QLabel(QStringLiteral("&to"), this);
    lblRangeTo->setBuddy(spnTo);

    lblNext = new QLabel(this);
    lblNext->setObjectName(QStringLiteral("lblNext"));
    QFont bold = lblNext->font();
    bold.setBold(true);
    lblNext->setFont(bold);

    lblCandidates = new QLabel(this);
    lblCandidates->setObjectName(QStringLiteral("lblCandidates"));
    lstCandidates = new QListWidget(this);
    lstCandidates->setObjectName(QStringLiteral("lstCandidates"));
    // A candidate too long for the list's width goes on over more lines.
    lstCandidates->setWordWrap(true);
    lstCandidates->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblCandidates->setBuddy(lstCandidates);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    picLines = new LineDiagram(this);
    auto* lblLegend = new QLabel(QStringLiteral("0 stuck open, 1 stuck active, x swapped"), this);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblLegend->setAlignment(Qt::AlignCenter);
    toolkit::SetForeColor(lblLegend, toolkit::kProblemRed);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUseNext);
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    auto* range = new QHBoxLayout;
    range->addWidget(lblRange);
    range->addWidget(spnFrom);
    range->addWidget(lblRangeTo);
    range->addWidget(spnTo);
    range->addStretch();

    auto* left = new QVBoxLayout;
    auto* lblObservations = new QLabel(QStringLiteral("&Observations"), this);
    lblObservations->setBuddy(grdObservations);
    left->addWidget(lblObservations);
    left->addWidget(grdObservations, 1);
    left->addLayout(buttons);
    left->addLayout(range);
    left->addWidget(lblNext);
    left->addWidget(lblCandidates);
    left->addWidget(lstCandidates, 1);

    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    auto* right = new QVBoxLayout;
    right->addWidget(picLines);
    right->addWidget(lblLegend);
    right->addStretch();
    grid->addLayout(right, 0, 1);
    grid->addWidget(lblStatus, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    resize(820, 560);
    toolkit::GiveLabelsInkRoom(this);
    toolkit::CentreWhenFirstShown(this);
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Tool);
}

void frmLineCheck::Form_Load() {
    {
        const QSignalBlocker fromBlocker(spnFrom);
        const QSignalBlocker toBlocker(spnTo);
        const int lowest = chart_ ? chart_->lowest() : 0;
        const int highest = chart_ ? chart_->highest() : 0;
        for (QSpinBox* box : {spnFrom, spnTo})
            box->setRange(lowest, highest);
        // The range a pitot-static test set reaches, unless the user set another.
        const QSettings settings = rangeSettings();
        spnFrom->setValue(settings.value(QLatin1String(kRangeFromKey), kDefaultRangeFrom).toInt());
        spnTo->setValue(settings.value(QLatin1String(kRangeToKey), kDefaultRangeTo).toInt());
    }
    connect(spnFrom, &QSpinBox::valueChanged, this, &frmLineCheck::rangeChanged);
    connect(spnTo, &QSpinBox::valueChanged, this, &frmLineCheck::rangeChanged);
    keepEmptyLastRow();
    // Typing goes into the first cell from the start, as after Clear.
    grdObservations->setCurrentCell(grdObservations->rowCount() - 1, ColAltitude);
    if (!chart_) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 grdObservations, cmdUseNext, cmdRemove, cmdClear, spnFrom, spnTo})
            control->setEnabled(false);
    }
    recalculate();
}

void frmLineCheck::rangeChanged() {
    QSettings settings = rangeSettings();
    settings.setValue(QLatin1String(kRangeFromKey), spnFrom->value());
    settings.setValue(QLatin1String(kRangeToKey), spnTo->value());
    recalculate();
}

QString frmLineCheck::cellText(int row, int column) const {
    const QTableWidgetItem* item = grdObservations->item(row, column);
    return item ? item->text().trimmed() : QString();
}

bool frmLineCheck::rowIsEmpty(int row) const {
    return cellText(row, ColAltitude).isEmpty() && cellText(row, ColReading).isEmpty();
}

void frmLineCheck::keepEmptyLastRow() {
    const QSignalBlocker blocker(grdObservations);
    const int rows = grdObservations->rowCount();
    if (rows > 0 && rowIsEmpty(rows - 1))
        return;
    grdObservations->insertRow(rows);
    grdObservations->setItem(rows, ColAltitude, new QTableWidgetItem);
    grdObservations->setItem(rows, ColReading, new QTableWidgetItem);
    grdObservations->setItem(rows, ColReadAs, readAsItem());
}

void frmLineCheck::recalculate() {
    if (!chart_) {
        showNoCheck(chartError_);
        return;
    }
    // Rows are numbered as the table shows them; a row missing either cell is
    // still being typed and takes no part.
    std::vector<linecheck::Observation> observations;
    QString firstError;
    {
        const QSignalBlocker blocker(grdObservations);
        for (int row = 0; row < grdObservations->rowCount(); ++row) {
            QTableWidgetItem* readAs = grdObservations->item(row, ColReadAs);
            readAs->setForeground(palette().color(QPalette::Text));
            const QString altitude = cellText(row, ColAltitude);
            const QString reading = cellText(row, ColReading);
            if (altitude.isEmpty() || reading.isEmpty()) {
                readAs->setText(QString());
                continue;
            }
            try {
                const auto observation = linecheck::ParseObservation(
                    *chart_, (altitude + '=' + reading).toStdString(), row + 1);
                readAs->setText(describeReading(observation.reading));
                observations.push_back(observation);
            } catch (const linecheck::Error& e) {
                readAs->setText(QString::fromStdString(e.detail()));
                readAs->setForeground(toolkit::kProblemRed);
                if (firstError.isEmpty())
                    firstError = QString::fromStdString(e.what());
            }
        }
    }
    try {
        const auto check =
            linecheck::CheckLines(*chart_, observations, {spnFrom->value(), spnTo->value()});
        showCheck(check);
        toolkit::SetStatusText(lblStatus, firstError, true);
    } catch (const linecheck::Error& e) {
        showNoCheck(QString::fromStdString(e.what()));
    }
}

// As the tool says it, with its hint for four digits that are also an
// altitude in the test range.
QString frmLineCheck::describeReading(const linecheck::Reading& reading) const {
    return QString::fromStdString(linecheck::DescribeReadingAsRead(
        *chart_, reading, linecheck::AltitudeRange{spnFrom->value(), spnTo->value()}));
}

void frmLineCheck::showCheck(const linecheck::LineCheck& check) {
    nextAltitude_ = check.nextAltitude;
    cmdUseNext->setEnabled(nextAltitude_.has_value());
    lblNext->setText(QStringLiteral("Next test altitude: ") +
                     QString::fromStdString(linecheck::NextAltitudeNote(check)));
    lblCandidates->setText(QStringLiteral("&Candidates: %1 of %2 faults")
                               .arg(check.candidates.size())
                               .arg(linecheck::AllFaults().size()));
    lstCandidates->clear();
    if (!check.explained())
        lstCandidates->addItem(QString::fromLatin1(linecheck::kNoSingleFault));
    for (const auto& group : check.groups) {
        QStringList names;
        for (const linecheck::Fault& fault : group)
            names << QString::fromStdString(linecheck::FaultName(fault));
        QString text = names.join(QStringLiteral(", "));
        if (group.size() > 1)
            text += QStringLiteral(" (%1)").arg(
                QString::fromStdString(linecheck::CannotTellApartNote(check)));
        lstCandidates->addItem(text);
    }
    picLines->setCandidates(check.candidates);
}

void frmLineCheck::showNoCheck(const QString& reason) {
    nextAltitude_.reset();
    cmdUseNext->setEnabled(false);
    lblNext->setText(QStringLiteral("Next test altitude: none"));
    lblCandidates->setText(QStringLiteral("&Candidates"));
    lstCandidates->clear();
    picLines->setCandidates({});
    toolkit::SetStatusText(lblStatus, reason, true);
}

void frmLineCheck::grdObservations_ItemChanged(QTableWidgetItem*) {
    keepEmptyLastRow();
    recalculate();
}

void frmLineCheck::cmdUseNext_Click() {
    if (!nextAltitude_)
        return;
    keepEmptyLastRow();
    const int row = grdObservations->rowCount() - 1;
    grdObservations->item(row, ColAltitude)->setText(QString::number(*nextAltitude_));
    grdObservations->setCurrentCell(row, ColReading);
    grdObservations->editItem(grdObservations->item(row, ColReading));
}

void frmLineCheck::addObservation(std::int32_t setAltitude, const QString& reading) {
    keepEmptyLastRow();
    const int row = grdObservations->rowCount() - 1;
    {
        const QSignalBlocker blocker(grdObservations);
        grdObservations->item(row, ColAltitude)->setText(QString::number(setAltitude));
        grdObservations->item(row, ColReading)->setText(reading);
    }
    keepEmptyLastRow();
    recalculate();
}

int frmLineCheck::observationCount() const {
    int count = 0;
    for (int row = 0; row < grdObservations->rowCount(); ++row)
        count += rowIsEmpty(row) ? 0 : 1;
    return count;
}

void frmLineCheck::handOverObservation(std::int32_t setAltitude, const QString& reading) {
    handOverObservations({{setAltitude, reading}});
}

void frmLineCheck::handOverObservations(
    const std::vector<std::pair<std::int32_t, QString>>& observations) {
    if (observations.empty())
        return;
    const int held = observationCount();
    if (held > 0) {
        // Readings of another encoder or harness would make a fault no single line explains.
        const QString handed =
            observations.size() == 1
                ? QStringLiteral("%1 ft read as %2")
                      .arg(observations.front().first)
                      .arg(observations.front().second)
                : QStringLiteral("the %1 readings handed over").arg(observations.size());
        const QString them =
            observations.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
        QMessageBox ask(QMessageBox::Question, windowTitle(),
                        QStringLiteral("The line check already holds %1 observation(s). Add %2 "
                                       "to them, or start a new check with %3?")
                            .arg(held)
                            .arg(handed, them),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        ask.button(QMessageBox::Yes)->setText(QStringLiteral("&Add to This Check"));
        ask.button(QMessageBox::No)->setText(QStringLiteral("Start a &New Check"));
        ask.setDefaultButton(QMessageBox::No);
        const int answer = ask.exec();
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::No)
            cmdClear_Click();
    }
    for (const auto& [setAltitude, reading] : observations)
        addObservation(setAltitude, reading);
}

void frmLineCheck::cmdRemove_Click() {
    const int row = grdObservations->currentRow();
    if (row < 0 || row == grdObservations->rowCount() - 1)
        return;
    grdObservations->removeRow(row);
    grdObservations->setCurrentCell(qMin(row, grdObservations->rowCount() - 1), ColAltitude);
    recalculate();
}

void frmLineCheck::cmdClear_Click() {
    {
        const QSignalBlocker blocker(grdObservations);
        grdObservations->setRowCount(0);
    }
    keepEmptyLastRow();
    // A table without a current cell would lose what is typed after Alt+O.
    grdObservations->setCurrentCell(0, ColAltitude);
    recalculate();
}
