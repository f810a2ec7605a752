#include "corrtestwindow/pointspage.h"

#include "common/textutil.h"
#include "conversion/entrytext.h"
#include "corrtestwindow/pagewidgets.h"
#include "corrtestwindow/readingtext.h"
#include "linecheckwindow/linecheckwindow.h"
#include "report/reportdefinition.h"
#include "report/reporterror.h"
#include "report/reportlayout.h"
#include "report/reportpainter.h"
#include "serial/serialerror.h"
#include "worksheet/worksheet.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

using corrtest::TableRow;
using namespace corrtestwindow;

namespace {

QString feet(std::int32_t value) {
    return QString::number(value);
}

QString signedFeet(std::int64_t value) {
    return fromStd(corrtest::SignedFeet(value));
}

// An optional whole number of feet typed into a box: nothing when empty or no whole number.
std::optional<std::int32_t> typedFeet(const QString& text) {
    return conversion::ReadWholeFeet(text.toStdString());
}

QString liveText(const corrtest::Point& point) {
    return QStringLiteral("Reports %1 ft, %2 ft from the altimeter: %3")
        .arg(point.decoded)
        .arg(signedFeet(point.difference), fromStd(corrtest::PointVerdict(point)));
}

// The verdict column's word for a row, from the kind of its verdict; the
// verdict's whole words are the cell's tooltip and show under the table for
// the selected row.
QString shortVerdict(const TableRow& row) {
    if (row.point)
        return row.point->within ? QStringLiteral("ok") : QStringLiteral("OUT");
    if (row.kind == TableRow::Kind::Refused)
        return QStringLiteral("REFUSED");
    if (!row.message.empty())
        return QStringLiteral("unreadable");
    return QStringLiteral("to record");
}

} // namespace

CorrTestPointsPage::CorrTestPointsPage(CorrTestState& state,
                                       std::function<std::int32_t()> fieldElevation,
                                       QWidget* parent)
    : QWidget(parent), state_(state), fieldElevation_(std::move(fieldElevation)) {
    setObjectName(QStringLiteral("pgPoints"));

    lblTest = new QLabel(QStringLiteral("No test started."), this);
    lblTest->setObjectName(QStringLiteral("lblTest"));
    grdPoints = new QTableWidget(0, ColumnCount, this);
    grdPoints->setObjectName(QStringLiteral("grdPoints"));
    grdPoints->setHorizontalHeaderLabels(
        {QStringLiteral("#"), QStringLiteral("Set (ft)"), QStringLiteral("Altimeter (ft)"),
         QStringLiteral("Form"), QStringLiteral("Reading"), QStringLiteral("Decoded (ft)"),
         QStringLiteral("Difference (ft)"), QStringLiteral("Verdict")});
    grdPoints->verticalHeader()->hide();
    grdPoints->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPoints->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPoints->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPoints->setTabKeyNavigation(false);
    grdPoints->setWordWrap(false);
    // Rows as tall as their text needs, not the style's roomier default.
    grdPoints->verticalHeader()->setDefaultSectionSize(grdPoints->fontMetrics().height() + 8);
    // The reading takes the spare width; the verdict column is as wide as
    // its widest short word, which is never cut.
    grdPoints->horizontalHeader()->setSectionResizeMode(ColReading, QHeaderView::Stretch);
    grdPoints->horizontalHeader()->setSectionResizeMode(ColVerdict, QHeaderView::ResizeToContents);
    grdPoints->setColumnWidth(ColNumber, 40);
    grdPoints->setColumnWidth(ColForm, 140);
    connect(grdPoints, &QTableWidget::currentCellChanged, this,
            &CorrTestPointsPage::grdPoints_CurrentChanged);

    auto* entry = new QGroupBox(QStringLiteral("Reading at the selected point"), this);
    spnSet = MakeFeetBox(entry, "spnSet", conversion::kChartBottom, conversion::kTopOfCode, 100);
    txtAltimeter = MakeEdit(entry, QStringLiteral("txtAltimeter"));
    txtAltimeter->setValidator(new QIntValidator(-2000, 130000, txtAltimeter));
    txtAltimeter->setToolTip(QStringLiteral("The altimeter's indication at 29.92 inHg, in feet."));
    cboForm = new QComboBox(entry);
    cboForm->setObjectName(QStringLiteral("cboForm"));
    for (const corrtest::ReadingForm form : corrtest::kReadingForms)
        cboForm->addItem(fromStd(corrtestwindow::FormCaption(form)), static_cast<int>(form));
    txtReading = MakeEdit(entry, QStringLiteral("txtReading"));
    cboLineFormat = new QComboBox(entry);
    cboLineFormat->setObjectName(QStringLiteral("cboLineFormat"));
    cboLineFormat->addItem(QStringLiteral("from the line's start"), QString());
    for (const serial::Format format : serial::AllFormats())
        cboLineFormat->addItem(fromStd(serial::FormatName(format)),
                               fromStd(serial::FormatName(format)));
    cboPort = new QComboBox(entry);
    cboPort->setObjectName(QStringLiteral("cboPort"));
    cboPort->setEditable(true);
    cmdPortOpen = MakeButton(entry, "cmdPortOpen", QStringLiteral("&Open"));
    cmdPortOpen->setToolTip(QStringLiteral(
        "Reads the encoder's lines live into the reading, at the format's baud rate."));
    lblLive = new QLabel(entry);
    lblLive->setObjectName(QStringLiteral("lblLive"));
    lblLive->setWordWrap(true);
    QFont bold = lblLive->font();
    bold.setBold(true);
    lblLive->setFont(bold);
    cmdRecord = MakeButton(entry, "cmdRecord", QStringLiteral("&Record"));
    cmdRecord->setDefault(true);
    cmdAdd = MakeButton(entry, "cmdAdd", QStringLiteral("A&dd Point"));
    cmdRemove = MakeButton(entry, "cmdRemove", QStringLiteral("Remo&ve Point"));
    cmdLineCheck = MakeButton(entry, "cmdLineCheck", QStringLiteral("&Line Check"));
    cmdLineCheck->setToolTip(QStringLiteral(
        "Opens the Encoder Line Check with this test's readings, to name the suspect line."));

    auto* entryGrid = new QGridLayout(entry);
    entryGrid->addWidget(BuddyLabel(QStringLiteral("&Set altitude"), spnSet, entry), 0, 0);
    entryGrid->addWidget(spnSet, 0, 1);
    entryGrid->addWidget(BuddyLabel(QStringLiteral("&Altimeter"), txtAltimeter, entry), 0, 2);
    entryGrid->addWidget(txtAltimeter, 0, 3);
    entryGrid->addWidget(BuddyLabel(QStringLiteral("Reading &kind"), cboForm, entry), 0, 4);
    entryGrid->addWidget(cboForm, 0, 5);
    entryGrid->addWidget(BuddyLabel(QStringLiteral("R&eading"), txtReading, entry), 1, 0);
    entryGrid->addWidget(txtReading, 1, 1, 1, 3);
    entryGrid->addWidget(BuddyLabel(QStringLiteral("Serial for&mat"), cboLineFormat, entry), 1, 4);
    entryGrid->addWidget(cboLineFormat, 1, 5);
    entryGrid->addWidget(BuddyLabel(QStringLiteral("Por&t"), cboPort, entry), 2, 0);
    entryGrid->addWidget(cboPort, 2, 1, 1, 2);
    entryGrid->addWidget(cmdPortOpen, 2, 3);
    entryGrid->addWidget(lblLive, 3, 0, 1, 6);
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addWidget(cmdRecord);
    entryButtons->addWidget(cmdAdd);
    entryButtons->addWidget(cmdRemove);
    entryButtons->addWidget(cmdLineCheck);
    entryButtons->addStretch();
    entryGrid->addLayout(entryButtons, 4, 0, 1, 6);

    auto* transitions = new QGroupBox(QStringLiteral("Transitions (optional)"), this);
    spnTransitionFrom = MakeFeetBox(transitions, "spnTransitionFrom", conversion::kChartBottom,
                                    conversion::kTopOfCode - 100, 100);
    txtClimbing = MakeEdit(transitions, QStringLiteral("txtClimbing"));
    txtDescending = MakeEdit(transitions, QStringLiteral("txtDescending"));
    for (QLineEdit* edit : {txtClimbing, txtDescending}) {
        edit->setValidator(new QIntValidator(-2000, 130000, edit));
        edit->setToolTip(QStringLiteral("The altimeter's indication when the reported altitude "
                                        "changed; empty if not measured."));
    }
    cmdTransition = MakeButton(transitions, "cmdTransition", QStringLiteral("Add Tra&nsition"));
    lstTransitions = new QListWidget(transitions);
    lstTransitions->setObjectName(QStringLiteral("lstTransitions"));
    lstTransitions->setFocusPolicy(Qt::NoFocus);
    // A few transitions at most, two lines of them in view: the point table
    // keeps the page's room.
    lstTransitions->setFixedHeight(2 * lstTransitions->fontMetrics().lineSpacing() + 8);
    auto* transitionRow = new QHBoxLayout;
    transitionRow->addWidget(
        BuddyLabel(QStringLiteral("Transition &from"), spnTransitionFrom, transitions));
    transitionRow->addWidget(spnTransitionFrom);
    transitionRow->addWidget(BuddyLabel(QStringLiteral("Clim&bing at"), txtClimbing, transitions));
    transitionRow->addWidget(txtClimbing);
    transitionRow->addWidget(
        BuddyLabel(QStringLiteral("Descendin&g at"), txtDescending, transitions));
    transitionRow->addWidget(txtDescending);
    transitionRow->addWidget(cmdTransition);
    auto* transitionLayout = new QVBoxLayout(transitions);
    transitionLayout->addLayout(transitionRow);
    transitionLayout->addWidget(lstTransitions);

    cmdPrint = MakeButton(this, "cmdPrint", QStringLiteral("Pr&int"));
    cmdExportPdf = MakeButton(this, "cmdExportPdf", QStringLiteral("E&xport PDF"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    connect(txtAltimeter, &QLineEdit::textChanged, this, &CorrTestPointsPage::entryChanged);
    connect(txtReading, &QLineEdit::textChanged, this, &CorrTestPointsPage::entryChanged);
    connect(spnSet, &QSpinBox::valueChanged, this, &CorrTestPointsPage::entryChanged);
    connect(cboForm, &QComboBox::currentIndexChanged, this, &CorrTestPointsPage::entryChanged);
    connect(cboLineFormat, &QComboBox::currentIndexChanged, this,
            &CorrTestPointsPage::entryChanged);
    connect(cmdPortOpen, &QPushButton::clicked, this, &CorrTestPointsPage::cmdPortOpen_Click);
    connect(cmdRecord, &QPushButton::clicked, this, &CorrTestPointsPage::cmdRecord_Click);
    connect(txtReading, &QLineEdit::returnPressed, this, &CorrTestPointsPage::cmdRecord_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &CorrTestPointsPage::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &CorrTestPointsPage::cmdRemove_Click);
    connect(cmdLineCheck, &QPushButton::clicked, this, &CorrTestPointsPage::cmdLineCheck_Click);
    connect(cmdTransition, &QPushButton::clicked, this, &CorrTestPointsPage::cmdTransition_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &CorrTestPointsPage::cmdPrint_Click);
    connect(cmdExportPdf, &QPushButton::clicked, this, &CorrTestPointsPage::cmdExportPdf_Click);

    // The table's caption, the test and the worksheet's buttons on one line,
    // so the table has the height of the page that the entry leaves.
    auto* top = new QHBoxLayout;
    top->addWidget(BuddyLabel(QStringLiteral("Test &points:"), grdPoints, this));
    top->addWidget(lblTest, 1);
    top->addWidget(cmdPrint);
    top->addWidget(cmdExportPdf);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdPoints, 1);
    layout->addWidget(entry);
    layout->addWidget(transitions);
    layout->addWidget(lblStatus);
}

CorrTestPointsPage::~CorrTestPointsPage() = default;

void CorrTestPointsPage::setStatus(const QString& text, bool bad) {
    SetStatus(lblStatus, text, bad);
}

void CorrTestPointsPage::selectRow(int row) {
    grdPoints->setCurrentCell(row, ColSet);
}

void CorrTestPointsPage::focusTable() {
    grdPoints->setFocus();
}

void CorrTestPointsPage::enterTable() {
    grdPoints->setFocus();
    if (grdPoints->rowCount() > 0 && grdPoints->currentRow() < 0)
        selectRow(0);
    loadEntry();
}

void CorrTestPointsPage::updateActions() {
    const int index = currentRow();
    const bool open = state_.canChange();
    const bool planned = index >= 0 && state_.table.at(static_cast<std::size_t>(index)).kind ==
                                           TableRow::Kind::Planned;
    cmdRecord->setEnabled(open && state_.testId.has_value() && planned);
    cmdAdd->setEnabled(open);
    cmdRemove->setEnabled(open && index >= 0);
    cmdLineCheck->setEnabled(state_.table.canHandOver());
    cmdTransition->setEnabled(open && state_.testId.has_value());
    cmdPortOpen->setEnabled(open || port_ != nullptr);
    cmdPrint->setEnabled(state_.testId.has_value());
    cmdExportPdf->setEnabled(state_.testId.has_value());
}

// --- the table ---

int CorrTestPointsPage::currentRow() const {
    const int row = grdPoints->currentRow();
    return row >= 0 && row < static_cast<int>(state_.table.size()) ? row : -1;
}

void CorrTestPointsPage::showRow(int index) {
    const TableRow& row = state_.table.at(static_cast<std::size_t>(index));
    const auto cell = [&](int column, const QString& text) {
        QTableWidgetItem* item = grdPoints->item(index, column);
        if (!item) {
            item = new QTableWidgetItem;
            grdPoints->setItem(index, column, item);
        }
        item->setText(text);
        item->setForeground(palette().color(QPalette::Text));
        return item;
    };
    QString number;
    if (row.kind == TableRow::Kind::Recorded)
        number = QString::number(row.number);
    else if (row.kind == TableRow::Kind::Refused)
        number = QStringLiteral("-");
    cell(ColNumber, number);
    cell(ColSet, feet(row.setAltitude) + (row.forLines && row.kind == TableRow::Kind::Planned
                                              ? QStringLiteral(" *")
                                              : QString()));
    const corrtest::Reading& reading = row.point ? row.point->reading : row.reading;
    cell(ColAltimeter, row.point ? feet(row.point->altimeter) : fromStd(row.altimeter));
    cell(ColForm, reading.text.empty() && row.kind == TableRow::Kind::Planned
                      ? QString()
                      : fromStd(corrtestwindow::FormCaption(reading.form)));
    cell(ColReading, shownStd(reading.text));
    cell(ColDecoded, row.point ? feet(row.point->decoded) : QString());
    cell(ColDifference, row.point ? signedFeet(row.point->difference) : QString());
    QColor colour = palette().color(QPalette::Text);
    if (row.point)
        colour = row.point->within ? kGood : kBad;
    else if (corrtest::RowIsBad(row))
        colour = kBad;
    QTableWidgetItem* verdict = cell(ColVerdict, shortVerdict(row));
    verdict->setForeground(colour);
    verdict->setToolTip(fromStd(corrtest::RowVerdict(row)));
}

void CorrTestPointsPage::showRows() {
    const int current = grdPoints->currentRow();
    const corrtest::PointTable& table = state_.table;
    {
        const QSignalBlocker blocker(grdPoints);
        grdPoints->setRowCount(static_cast<int>(table.size()));
        for (int i = 0; i < static_cast<int>(table.size()); ++i)
            showRow(i);
        if (current >= 0 && current < grdPoints->rowCount())
            selectRow(current);
    }
    QString title = QStringLiteral("No test started.");
    if (state_.testId) {
        title = QStringLiteral("Test %1, %2: %3 recorded, %4 to record%5")
                    .arg(*state_.testId)
                    .arg(state_.registration.trimmed())
                    .arg(table.count(TableRow::Kind::Recorded))
                    .arg(table.count(TableRow::Kind::Planned))
                    .arg(state_.finished ? QStringLiteral(" (finished, read-only)") : QString());
    } else if (!table.empty()) {
        title = QStringLiteral("Planned, not started: start the test on the Plan page.");
    }
    lblTest->setText(title);
}

void CorrTestPointsPage::grdPoints_CurrentChanged() {
    loadEntry();
    emit actionsChanged();
}

// A planned row to type into, a stored one as it was stored.
void CorrTestPointsPage::loadEntry() {
    const int index = currentRow();
    const QSignalBlocker setBlocker(spnSet);
    const QSignalBlocker altimeterBlocker(txtAltimeter);
    const QSignalBlocker formBlocker(cboForm);
    const QSignalBlocker readingBlocker(txtReading);
    const QSignalBlocker lineBlocker(cboLineFormat);
    if (index < 0) {
        txtAltimeter->clear();
        txtReading->clear();
        lblLive->clear();
        return;
    }
    const TableRow& row = state_.table.at(static_cast<std::size_t>(index));
    const bool stored = row.kind == TableRow::Kind::Recorded && row.point;
    const corrtest::Reading& reading = stored ? row.point->reading : row.reading;
    spnSet->setValue(row.setAltitude);
    txtAltimeter->setText(stored ? feet(row.point->altimeter) : fromStd(row.altimeter));
    if (row.kind != TableRow::Kind::Planned || !reading.text.empty())
        cboForm->setCurrentIndex(cboForm->findData(static_cast<int>(reading.form)));
    // What a planned row holds is the technician's own typing; a stored
    // reading is shown as the record keeps it.
    txtReading->setText(row.kind == TableRow::Kind::Planned ? fromStd(reading.text)
                                                            : shownStd(reading.text));
    cboLineFormat->setCurrentIndex(
        std::max(0, cboLineFormat->findData(fromStd(reading.serialFormat))));
    spnTransitionFrom->setValue(row.setAltitude - 100);
    const bool editable = row.kind == TableRow::Kind::Planned && !state_.finished;
    spnSet->setReadOnly(!editable);
    txtAltimeter->setReadOnly(!editable);
    txtReading->setReadOnly(!editable);
    cboForm->setEnabled(editable);
    cboLineFormat->setEnabled(editable);
    if (row.kind == TableRow::Kind::Refused)
        SetStatus(lblLive, QStringLiteral("Refused: ") + fromStd(row.message), true);
    else if (row.point)
        SetStatus(lblLive, liveText(*row.point), !row.point->within);
    else
        lblLive->clear();
}

corrtest::Reading CorrTestPointsPage::entryReading() const {
    corrtest::Reading reading;
    reading.form = static_cast<corrtest::ReadingForm>(cboForm->currentData().toInt());
    reading.text = txtReading->text().trimmed().toStdString();
    if (reading.form == corrtest::ReadingForm::Serial)
        reading.serialFormat = cboLineFormat->currentData().toString().toStdString();
    return reading;
}

std::optional<corrtest::Point> CorrTestPointsPage::entryPoint(QString* refusal) const {
    refusal->clear();
    const corrtest::Reading reading = entryReading();
    const auto altimeter = typedFeet(txtAltimeter->text());
    if (!state_.chart || reading.text.empty() || !altimeter)
        return std::nullopt;
    try {
        const corrtest::DecodedReading decoded =
            corrtest::DecodeReadingAndAddress(*state_.chart, reading);
        corrtest::CheckReplyAddress(expectedAddress(), decoded.address);
        corrtest::Point point =
            corrtest::MakePoint(spnSet->value(), *altimeter, reading, decoded.altitude);
        point.address = decoded.address;
        return point;
    } catch (const corrtest::Error& e) {
        *refusal = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

std::optional<corrtest::AircraftAddress> CorrTestPointsPage::expectedAddress() const {
    std::vector<std::pair<int, corrtest::Point>> recorded;
    for (const TableRow& row : state_.table.rows())
        if (row.kind == TableRow::Kind::Recorded && row.point)
            recorded.emplace_back(row.number, *row.point);
    std::sort(recorded.begin(), recorded.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<corrtest::Point> points;
    points.reserve(recorded.size());
    for (const auto& [number, point] : recorded)
        points.push_back(point);
    corrtest::TestHeader header;
    header.modesAddress = state_.modesAddress;
    return corrtest::ExpectedAddress(header, points);
}

// Every keystroke decodes the entry and shows the point it would make, in
// the panel and in its row; nothing is stored until Record.
void CorrTestPointsPage::entryChanged() {
    const int index = currentRow();
    cboLineFormat->setEnabled(cboForm->currentData().toInt() ==
                                  static_cast<int>(corrtest::ReadingForm::Serial) &&
                              !state_.finished);
    if (index < 0 ||
        state_.table.at(static_cast<std::size_t>(index)).kind != TableRow::Kind::Planned)
        return;
    TableRow& row = state_.table.at(static_cast<std::size_t>(index));
    row.setAltitude = spnSet->value();
    spnTransitionFrom->setValue(row.setAltitude - 100);
    row.altimeter = txtAltimeter->text().trimmed().toStdString();
    row.reading = entryReading();
    QString refusal;
    row.point = entryPoint(&refusal);
    row.message = refusal.toStdString();
    if (row.point)
        SetStatus(lblLive, liveText(*row.point), !row.point->within);
    else if (!refusal.isEmpty())
        SetStatus(lblLive, QStringLiteral("Refused: ") + refusal, true);
    else
        lblLive->clear();
    showRow(index);
    emit actionsChanged();
}

void CorrTestPointsPage::cmdRecord_Click() {
    const int index = currentRow();
    if (!state_.records || !state_.chart || index < 0 || state_.finished)
        return;
    if (!state_.testId) {
        setStatus(QStringLiteral("Start the test on the Plan page first."), true);
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (state_.table.at(at).kind != TableRow::Kind::Planned)
        return;
    const auto altimeter = typedFeet(txtAltimeter->text());
    const corrtest::Reading reading = entryReading();
    if (!altimeter) {
        setStatus(QStringLiteral("Enter the altimeter's indication first."), true);
        txtAltimeter->setFocus();
        return;
    }
    if (reading.text.empty()) {
        setStatus(QStringLiteral("Enter the reading first."), true);
        txtReading->setFocus();
        return;
    }
    try {
        const corrtest::StoredPoint stored = state_.records->recordPoint(
            *state_.testId, *state_.chart, spnSet->value(), *altimeter, reading);
        const int number = state_.table.record(at, stored.point, stored.number);
        setStatus(QStringLiteral("Point %1 recorded.").arg(number), false);
        // On to the next altitude still to record.
        const auto next = state_.table.nextPlanned(at);
        showRows();
        if (next)
            selectRow(static_cast<int>(*next));
        loadEntry();
        if (next)
            txtAltimeter->setFocus();
    } catch (const corrtest::Error& e) {
        if (e.kind() != corrtest::ErrorKind::ReadingRefused) {
            setStatus(QString::fromUtf8(e.what()), true);
            return;
        }
        // The refusal is on the record now; the altitude stays to be read again.
        state_.table.refuse(at, *altimeter, reading, e.what());
        setStatus(QStringLiteral("The reading was refused and kept as a refusal, which fails the "
                                 "test: %1")
                      .arg(QString::fromUtf8(e.what())),
                  true);
        showRows();
        selectRow(index + 1);
        loadEntry();
        txtReading->setFocus();
    }
    emit actionsChanged();
}

void CorrTestPointsPage::cmdAdd_Click() {
    if (state_.finished)
        return;
    const int index = currentRow();
    const std::int32_t set =
        index >= 0 ? state_.table.at(static_cast<std::size_t>(index)).setAltitude + 100
                   : fieldElevation_();
    const int at = index >= 0 ? index + 1 : static_cast<int>(state_.table.size());
    state_.table.insertPlanned(static_cast<std::size_t>(at), std::min(set, conversion::kTopOfCode));
    showRows();
    selectRow(at);
    loadEntry();
    spnSet->setFocus();
    spnSet->selectAll();
    emit actionsChanged();
}

void CorrTestPointsPage::cmdRemove_Click() {
    const int index = currentRow();
    if (index < 0 || state_.finished)
        return;
    const TableRow& row = state_.table.at(static_cast<std::size_t>(index));
    if (row.kind == TableRow::Kind::Refused) {
        setStatus(QStringLiteral("A refused reading stays on the record."), true);
        return;
    }
    if (row.kind == TableRow::Kind::Recorded) {
        const int number = row.number;
        try {
            state_.records->removePoint(*state_.testId, number);
        } catch (const corrtest::Error& e) {
            setStatus(QString::fromUtf8(e.what()), true);
            return;
        }
        setStatus(QStringLiteral("Point %1 removed from the record.").arg(number), false);
    }
    state_.table.remove(static_cast<std::size_t>(index));
    showRows();
    if (!state_.table.empty())
        selectRow(std::min(index, static_cast<int>(state_.table.size()) - 1));
    loadEntry();
    emit actionsChanged();
}

// The line check narrows its candidates with every reading it has, the
// good ones too, so the whole test goes over in one step.
void CorrTestPointsPage::cmdLineCheck_Click() {
    if (!state_.table.canHandOver() || !state_.chart)
        return;
    const corrtest::TableHandOver handOver = state_.table.handOver(*state_.chart);
    std::vector<std::pair<std::int32_t, QString>> handed;
    for (const corrtest::HandedReading& reading : handOver.readings)
        handed.emplace_back(reading.setAltitude, fromStd(reading.text));
    linecheckwindow::ShowLineCheckWithObservations(handed);
    QString text =
        QStringLiteral("%1 readings handed to the Encoder Line Check.").arg(handed.size());
    if (const std::string leftOut = corrtest::LeftOutSummary(handOver); !leftOut.empty())
        text += QLatin1Char(' ') + fromStd(leftOut);
    setStatus(text, false);
}

// --- the serial port ---

void CorrTestPointsPage::cmdPortOpen_Click() {
    if (port_) {
        closePort(QStringLiteral("Port closed."));
        return;
    }
    const QString name = cboPort->currentText().trimmed();
    if (name.isEmpty()) {
        setStatus(QStringLiteral("Choose or type a serial port first."), true);
        cboPort->setFocus();
        return;
    }
    const auto format =
        serial::FormatFromName(cboLineFormat->currentData().toString().toStdString());
    // Without a format the encoder's own start tells; the common rate is assumed.
    const int baud = format ? serial::DefaultBaud(*format) : 9600;
    try {
        port_ = std::make_unique<serial::Port>(name.toStdString(), baud);
    } catch (const serial::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
        return;
    }
    reader_ = std::make_unique<serial::MessageReader>(format);
    connect(&port_->device(), &QSerialPort::readyRead, this, &CorrTestPointsPage::Port_ReadyRead);
    cmdPortOpen->setText(QStringLiteral("&Close"));
    cboPort->setEnabled(false);
    setStatus(
        QStringLiteral("%1 open at %2 baud, 8N1: each line fills the reading.").arg(name).arg(baud),
        false);
    Port_ReadyRead();
}

// The system's list of ports takes longer than building the whole window, so
// it is asked for when the page is first shown; what was typed stays.
void CorrTestPointsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(portsListed_, true))
        return;
    const QString typed = cboPort->currentText();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        cboPort->addItem(info.systemLocation());
    cboPort->setCurrentText(typed);
}

void CorrTestPointsPage::closePort(const QString& why) {
    if (!port_)
        return;
    port_.reset();
    reader_.reset();
    cmdPortOpen->setText(QStringLiteral("&Open"));
    cboPort->setEnabled(true);
    setStatus(why, false);
}

void CorrTestPointsPage::Port_ReadyRead() {
    if (!port_ || !reader_)
        return;
    const QByteArray bytes = port_->device().readAll();
    const int index = currentRow();
    const bool typing =
        index >= 0 &&
        state_.table.at(static_cast<std::size_t>(index)).kind == TableRow::Kind::Planned &&
        !state_.finished;
    for (const serial::Message& message : reader_->feed(bytes.toStdString())) {
        if (!typing)
            continue;
        cboForm->setCurrentIndex(
            cboForm->findData(static_cast<int>(corrtest::ReadingForm::Serial)));
        txtReading->setText(fromStd(message.raw));
    }
}

// --- transitions ---

void CorrTestPointsPage::cmdTransition_Click() {
    if (!state_.records || state_.finished)
        return;
    if (!state_.testId) {
        setStatus(QStringLiteral("Start the test on the Plan page first."), true);
        return;
    }
    corrtest::Transition transition;
    transition.from = spnTransitionFrom->value();
    transition.climbing = typedFeet(txtClimbing->text());
    transition.descending = typedFeet(txtDescending->text());
    try {
        corrtest::CheckTransition(transition);
        state_.records->addTransition(*state_.testId, transition);
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
        return;
    }
    state_.transitions.push_back(transition);
    txtClimbing->clear();
    txtDescending->clear();
    setStatus(QStringLiteral("Transition recorded."), false);
    showTransitions();
}

void CorrTestPointsPage::showTransitions() {
    lstTransitions->clear();
    for (const corrtest::Transition& transition : state_.transitions) {
        const std::int32_t nominal = corrtest::Nominal(transition);
        const auto measured = [&](const std::optional<std::int32_t>& at) {
            return at ? QStringLiteral("%1 ft (%2 ft)")
                            .arg(*at)
                            .arg(signedFeet(std::int64_t{*at} - nominal))
                      : QStringLiteral("not measured");
        };
        lstTransitions->addItem(
            QStringLiteral("%1 to %2 ft: nominal %3 ft; climbing %4; descending %5")
                .arg(transition.from)
                .arg(transition.from + 100)
                .arg(nominal)
                .arg(measured(transition.climbing), measured(transition.descending)));
    }
}

// --- finishing ---

// The table is the record now, in the order `gillham test show` lists it.
void CorrTestPointsPage::showFinished() {
    try {
        state_.table = corrtest::PointTable(state_.records->load(*state_.testId));
    } catch (const corrtest::Error&) {
        // What was recorded here is what the records hold.
        state_.table.dropPlanned();
    }
    closePort(QString());
    showRows();
    loadEntry();
}

bool CorrTestPointsPage::hasUnrecordedEntry() const {
    if (state_.finished)
        return false;
    for (const TableRow& row : state_.table.rows())
        if (row.kind == TableRow::Kind::Planned &&
            (!common::Trimmed(row.altimeter).empty() || !common::Trimmed(row.reading.text).empty()))
            return true;
    return !txtClimbing->text().trimmed().isEmpty() || !txtDescending->text().trimmed().isEmpty();
}

// --- the worksheet ---

std::optional<QString> CorrTestPointsPage::exportWorksheet(const QString& path,
                                                           QString* lateFailure) const {
    if (!state_.records || !state_.testId)
        return QStringLiteral("There is no test to export.");
    try {
        const auto late = corrtest::WriteWorksheetPdf(state_.records->load(*state_.testId),
                                                      std::filesystem::path(path.toStdU16String()),
                                                      state_.appDir);
        if (late && lateFailure)
            *lateFailure = fromStd(*late);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

void CorrTestPointsPage::cmdExportPdf_Click() {
    if (!state_.testId)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export PDF"),
        QStringLiteral("correspondence-test-%1.pdf").arg(*state_.testId),
        QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    QString lateFailure;
    if (const auto failure = exportWorksheet(path, &lateFailure))
        setStatus(
            QStringLiteral("The worksheet could not be written to %1: %2").arg(path, *failure),
            true);
    else if (!lateFailure.isEmpty())
        setStatus(QStringLiteral("The worksheet was written to %1, but %2").arg(path, lateFailure),
                  true);
    else
        setStatus(QStringLiteral("The worksheet was written to %1.").arg(path), false);
}

// What is printed is the stored record, as the PDF is: never the unsaved entry.
void CorrTestPointsPage::cmdPrint_Click() {
    if (!state_.records || !state_.testId)
        return;
    try {
        const report::Report worksheet =
            corrtest::Worksheet(state_.records->load(*state_.testId), state_.appDir);
        const report::ReportDefinition& definition = worksheet.definition();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(definition.title);
        // The worksheet draws its own margins, so the printer gets the whole sheet.
        printer.setFullPage(true);
        printer.setPageLayout(report::PageLayoutOf(definition));
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, worksheet.pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return;
        int from = 1;
        int to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
        report::RenderReport(worksheet, printer, from, to);
        setStatus(QStringLiteral("The worksheet was sent to the printer."), false);
    } catch (const std::exception& e) {
        setStatus(QStringLiteral("The worksheet could not be printed: %1")
                      .arg(QString::fromUtf8(e.what())),
                  true);
    }
}
