#include "corrtestwindow/frmCorrTest.h"

#include "corrtest/worksheet.h"
#include "corrtestwindow/readingtext.h"
#include "linecheck/linechart.h"
#include "linecheckwindow/linecheckwindow.h"
#include "report/reportdefinition.h"
#include "report/reporterror.h"
#include "report/reportlayout.h"
#include "report/reportpainter.h"
#include "serial/serialerror.h"
#include "toolkit/appinfo.h"
#include "toolkit/windowgeometry.h"

#include <QComboBox>
#include <QDate>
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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

namespace {

const QColor kBad(200, 0, 0);
const QColor kGood(0, 120, 0);

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* buddyLabel(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QSpinBox* makeFeetBox(QWidget* parent, const char* name, int lowest, int highest, int step) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(lowest, highest);
    box->setSingleStep(step);
    box->setSuffix(QStringLiteral(" ft"));
    return box;
}

// Dates are typed as the records keep them; the library reads them.
QLineEdit* makeDateBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    return box;
}

QString today() {
    return QDate::currentDate().toString(Qt::ISODate);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

corrtest::Date readDate(const QLineEdit* box) {
    return corrtest::ParseDate(box->text().trimmed().toStdString());
}

QString dateText(const corrtest::Date& date) {
    return QString::fromStdString(corrtest::DateText(date));
}

QString feet(std::int32_t value) {
    return QString::number(value);
}

QString signedFeet(std::int32_t value) {
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

QString verdictText(const corrtest::Point& point) {
    return point.within ? QStringLiteral("within 125 ft")
                        : QStringLiteral("OUT by more than 125 ft");
}

// An optional whole number of feet typed into a box: nothing when empty.
std::optional<std::int32_t> typedFeet(const QString& text, bool* bad) {
    const QString trimmed = text.trimmed();
    *bad = false;
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok) {
        *bad = true;
        return std::nullopt;
    }
    return value;
}

const std::array<corrtest::ReadingForm, 6> kForms = {
    corrtest::ReadingForm::Altitude, corrtest::ReadingForm::Squawk, corrtest::ReadingForm::Code,
    corrtest::ReadingForm::Pulses,   corrtest::ReadingForm::ModeS,  corrtest::ReadingForm::Serial,
};

} // namespace

frmCorrTest::frmCorrTest(QWidget* parent) : QWidget(parent, Qt::Window) {
    buildWindow();
    open({toolkit::ApplicationDirectoryPath()});
}

frmCorrTest::frmCorrTest(const store::AppDirectory& appDir, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    buildWindow();
    open(appDir);
}

frmCorrTest::~frmCorrTest() = default;

void frmCorrTest::open(const store::AppDirectory& appDir) {
    appDir_ = appDir;
    try {
        chart_ = linecheck::LoadChart(appDir);
        records_ = std::make_unique<corrtest::RecordStore>(appDir);
    } catch (const std::exception& e) {
        openError_ = QStringLiteral("The correspondence test cannot start: %1")
                         .arg(QString::fromUtf8(e.what()));
    }
    if (!openError_.isEmpty()) {
        setStatus(lblPlanStatus, openError_, true);
        setStatus(lblStatus, openError_, true);
        setStatus(lblHistoryStatus, openError_, true);
    }
    txtSearch_Changed();
    showRows();
    updateActions();
}

void frmCorrTest::buildWindow() {
    setObjectName(QStringLiteral("frmCorrTest"));
    setWindowTitle(QStringLiteral("Correspondence Test"));
    setWindowIcon(toolkit::ApplicationIcon());

    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->addTab(buildPlanPage(), QStringLiteral("&1 Plan"));
    tabPages->addTab(buildPointsPage(), QStringLiteral("&2 Points"));
    tabPages->addTab(buildHistoryPage(), QStringLiteral("&3 History"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabPages);
    resize(940, 640);
}

QWidget* frmCorrTest::buildPlanPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgPlan"));

    auto* aircraft = new QGroupBox(QStringLiteral("Aircraft"), page);
    txtRegistration = makeEdit(aircraft, QStringLiteral("txtRegistration"));
    txtMakeModel = makeEdit(aircraft, QStringLiteral("txtMakeModel"));
    txtAircraftSerial = makeEdit(aircraft, QStringLiteral("txtAircraftSerial"));
    auto* aircraftGrid = new QGridLayout(aircraft);
    aircraftGrid->addWidget(buddyLabel(QStringLiteral("Re&gistration"), txtRegistration, aircraft),
                            0, 0);
    aircraftGrid->addWidget(txtRegistration, 0, 1);
    aircraftGrid->addWidget(new QLabel(QStringLiteral("Make and model"), aircraft), 0, 2);
    aircraftGrid->addWidget(txtMakeModel, 0, 3);
    aircraftGrid->addWidget(new QLabel(QStringLiteral("Serial"), aircraft), 0, 4);
    aircraftGrid->addWidget(txtAircraftSerial, 0, 5);

    auto* equipment = new QGroupBox(QStringLiteral("Equipment under test"), page);
    auto* equipmentGrid = new QGridLayout(equipment);
    const std::array<QString, 3> columns = {QStringLiteral("Make"), QStringLiteral("Model"),
                                            QStringLiteral("Serial")};
    for (int c = 0; c < 3; ++c)
        equipmentGrid->addWidget(new QLabel(columns[c], equipment), 0, c + 1);
    const std::array<QString, 3> units = {QStringLiteral("&Transponder"),
                                          QStringLiteral("E&ncoder"), QStringLiteral("&Altimeter")};
    std::array<const char*, 3> unitNames = {"Transponder", "Encoder", "Altimeter"};
    std::array<const char*, 3> fieldNames = {"Make", "Model", "Serial"};
    for (int u = 0; u < 3; ++u) {
        for (int c = 0; c < 3; ++c) {
            txtEquipment[u][c] =
                makeEdit(equipment, QStringLiteral("txt%1%2").arg(QLatin1String(unitNames[u]),
                                                                  QLatin1String(fieldNames[c])));
            equipmentGrid->addWidget(txtEquipment[u][c], u + 1, c + 1);
        }
        equipmentGrid->addWidget(buddyLabel(units[u], txtEquipment[u][0], equipment), u + 1, 0);
    }

    auto* sets = new QGroupBox(QStringLiteral("Test equipment"), page);
    auto* setsGrid = new QGridLayout(sets);
    setsGrid->addWidget(new QLabel(QStringLiteral("Model"), sets), 0, 1);
    setsGrid->addWidget(new QLabel(QStringLiteral("Serial"), sets), 0, 2);
    setsGrid->addWidget(new QLabel(QStringLiteral("Calibration due"), sets), 0, 3);
    const std::array<QString, 2> setCaptions = {QStringLiteral("P&itot-static test set"),
                                                QStringLiteral("T&ransponder test set")};
    std::array<const char*, 2> setNames = {"PitotStatic", "TransponderSet"};
    for (int s = 0; s < 2; ++s) {
        const QString name = QLatin1String(setNames[s]);
        txtSetModel[s] = makeEdit(sets, QStringLiteral("txt%1Model").arg(name));
        txtSetSerial[s] = makeEdit(sets, QStringLiteral("txt%1Serial").arg(name));
        txtCalibration[s] = makeDateBox(sets, QStringLiteral("txt%1Due").arg(name));
        setsGrid->addWidget(buddyLabel(setCaptions[s], txtSetModel[s], sets), s + 1, 0);
        setsGrid->addWidget(txtSetModel[s], s + 1, 1);
        setsGrid->addWidget(txtSetSerial[s], s + 1, 2);
        setsGrid->addWidget(txtCalibration[s], s + 1, 3);
    }

    auto* test = new QGroupBox(QStringLiteral("Test"), page);
    spnMaximum = makeFeetBox(test, "spnMaximum", 0, conversion::kTopOfCode, 1000);
    spnMaximum->setValue(25000);
    spnGround = makeFeetBox(test, "spnGround", conversion::kChartBottom, 20000, 100);
    spnStep = makeFeetBox(test, "spnStep", 100, 50000, 100);
    spnStep->setValue(corrtest::kDefaultStep);
    txtTechnician = makeEdit(test, QStringLiteral("txtTechnician"));
    txtCertificate = makeEdit(test, QStringLiteral("txtCertificate"));
    txtTestDate = makeDateBox(test, QStringLiteral("txtTestDate"));
    txtTestDate->setText(today());
    auto* testGrid = new QGridLayout(test);
    testGrid->addWidget(buddyLabel(QStringLiteral("Ma&ximum altitude"), spnMaximum, test), 0, 0);
    testGrid->addWidget(spnMaximum, 0, 1);
    testGrid->addWidget(buddyLabel(QStringLiteral("Field e&levation"), spnGround, test), 0, 2);
    testGrid->addWidget(spnGround, 0, 3);
    testGrid->addWidget(buddyLabel(QStringLiteral("St&ep"), spnStep, test), 0, 4);
    testGrid->addWidget(spnStep, 0, 5);
    testGrid->addWidget(buddyLabel(QStringLiteral("Te&chnician"), txtTechnician, test), 1, 0);
    testGrid->addWidget(txtTechnician, 1, 1);
    testGrid->addWidget(buddyLabel(QStringLiteral("Certi&ficate"), txtCertificate, test), 1, 2);
    testGrid->addWidget(txtCertificate, 1, 3);
    testGrid->addWidget(buddyLabel(QStringLiteral("Test &date"), txtTestDate, test), 1, 4);
    testGrid->addWidget(txtTestDate, 1, 5);

    lblSupersedes = new QLabel(page);
    lblSupersedes->setObjectName(QStringLiteral("lblSupersedes"));
    cmdPropose = makeButton(page, "cmdPropose", QStringLiteral("&Propose Points"));
    cmdPropose->setToolTip(QStringLiteral(
        "Ground, every step up to the maximum, and the altitudes that make every Gillham line "
        "change state in the climb. The list is on the Points page."));
    cmdStart = makeButton(page, "cmdStart", QStringLiteral("&Start Test"));
    cmdNew = makeButton(page, "cmdNew", QStringLiteral("Ne&w Test"));
    connect(cmdPropose, &QPushButton::clicked, this, &frmCorrTest::cmdPropose_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmCorrTest::cmdStart_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmCorrTest::cmdNew_Click);
    lblPlanStatus = new QLabel(page);
    lblPlanStatus->setObjectName(QStringLiteral("lblPlanStatus"));
    lblPlanStatus->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPropose);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdNew);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(aircraft);
    layout->addWidget(equipment);
    layout->addWidget(sets);
    layout->addWidget(test);
    layout->addWidget(lblSupersedes);
    layout->addLayout(buttons);
    layout->addWidget(lblPlanStatus);
    layout->addStretch();
    return page;
}

QWidget* frmCorrTest::buildPointsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgPoints"));

    lblTest = new QLabel(QStringLiteral("No test started."), page);
    lblTest->setObjectName(QStringLiteral("lblTest"));
    grdPoints = new QTableWidget(0, ColumnCount, page);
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
    grdPoints->horizontalHeader()->setSectionResizeMode(ColVerdict, QHeaderView::Stretch);
    grdPoints->setColumnWidth(ColNumber, 40);
    grdPoints->setColumnWidth(ColReading, 170);
    grdPoints->setColumnWidth(ColForm, 140);
    connect(grdPoints, &QTableWidget::currentCellChanged, this,
            &frmCorrTest::grdPoints_CurrentChanged);

    auto* entry = new QGroupBox(QStringLiteral("Reading at the selected point"), page);
    spnSet = makeFeetBox(entry, "spnSet", conversion::kChartBottom, conversion::kTopOfCode, 100);
    txtAltimeter = makeEdit(entry, QStringLiteral("txtAltimeter"));
    txtAltimeter->setValidator(new QIntValidator(-2000, 130000, txtAltimeter));
    txtAltimeter->setToolTip(QStringLiteral("The altimeter's indication at 29.92 inHg, in feet."));
    cboForm = new QComboBox(entry);
    cboForm->setObjectName(QStringLiteral("cboForm"));
    for (const corrtest::ReadingForm form : kForms)
        cboForm->addItem(fromStd(corrtestwindow::FormCaption(form)), static_cast<int>(form));
    txtReading = makeEdit(entry, QStringLiteral("txtReading"));
    cboLineFormat = new QComboBox(entry);
    cboLineFormat->setObjectName(QStringLiteral("cboLineFormat"));
    cboLineFormat->addItem(QStringLiteral("from the line's start"), QString());
    for (const serial::Format format : serial::AllFormats())
        cboLineFormat->addItem(fromStd(serial::FormatName(format)),
                               fromStd(serial::FormatName(format)));
    cboPort = new QComboBox(entry);
    cboPort->setObjectName(QStringLiteral("cboPort"));
    cboPort->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        cboPort->addItem(info.systemLocation());
    cboPort->setCurrentText(QString());
    cmdPortOpen = makeButton(entry, "cmdPortOpen", QStringLiteral("&Open"));
    cmdPortOpen->setToolTip(QStringLiteral(
        "Reads the encoder's lines live into the reading, at the format's baud rate."));
    lblLive = new QLabel(entry);
    lblLive->setObjectName(QStringLiteral("lblLive"));
    lblLive->setWordWrap(true);
    QFont bold = lblLive->font();
    bold.setBold(true);
    lblLive->setFont(bold);
    cmdRecord = makeButton(entry, "cmdRecord", QStringLiteral("&Record"));
    cmdRecord->setDefault(true);
    cmdAdd = makeButton(entry, "cmdAdd", QStringLiteral("A&dd Point"));
    cmdRemove = makeButton(entry, "cmdRemove", QStringLiteral("Remo&ve Point"));
    cmdLineCheck = makeButton(entry, "cmdLineCheck", QStringLiteral("&Line Check"));
    cmdLineCheck->setToolTip(QStringLiteral(
        "Opens the Encoder Line Check with this test's readings, to name the suspect line."));

    auto* entryGrid = new QGridLayout(entry);
    entryGrid->addWidget(buddyLabel(QStringLiteral("&Set altitude"), spnSet, entry), 0, 0);
    entryGrid->addWidget(spnSet, 0, 1);
    entryGrid->addWidget(buddyLabel(QStringLiteral("&Altimeter"), txtAltimeter, entry), 0, 2);
    entryGrid->addWidget(txtAltimeter, 0, 3);
    entryGrid->addWidget(buddyLabel(QStringLiteral("Reading &kind"), cboForm, entry), 0, 4);
    entryGrid->addWidget(cboForm, 0, 5);
    entryGrid->addWidget(buddyLabel(QStringLiteral("R&eading"), txtReading, entry), 1, 0);
    entryGrid->addWidget(txtReading, 1, 1, 1, 3);
    entryGrid->addWidget(buddyLabel(QStringLiteral("Serial for&mat"), cboLineFormat, entry), 1, 4);
    entryGrid->addWidget(cboLineFormat, 1, 5);
    entryGrid->addWidget(buddyLabel(QStringLiteral("Por&t"), cboPort, entry), 2, 0);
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

    auto* transitions = new QGroupBox(QStringLiteral("Transitions (optional)"), page);
    spnTransitionFrom = makeFeetBox(transitions, "spnTransitionFrom", conversion::kChartBottom,
                                    conversion::kTopOfCode - 100, 100);
    txtClimbing = makeEdit(transitions, QStringLiteral("txtClimbing"));
    txtDescending = makeEdit(transitions, QStringLiteral("txtDescending"));
    for (QLineEdit* edit : {txtClimbing, txtDescending}) {
        edit->setValidator(new QIntValidator(-2000, 130000, edit));
        edit->setToolTip(QStringLiteral("The altimeter's indication when the reported altitude "
                                        "changed; empty if not measured."));
    }
    cmdTransition = makeButton(transitions, "cmdTransition", QStringLiteral("Add Tra&nsition"));
    lstTransitions = new QListWidget(transitions);
    lstTransitions->setObjectName(QStringLiteral("lstTransitions"));
    lstTransitions->setFocusPolicy(Qt::NoFocus);
    // A few transitions at most: the point table keeps the room.
    lstTransitions->setMaximumHeight(4 * lstTransitions->fontMetrics().height() + 8);
    auto* transitionRow = new QHBoxLayout;
    transitionRow->addWidget(
        buddyLabel(QStringLiteral("Transition &from"), spnTransitionFrom, transitions));
    transitionRow->addWidget(spnTransitionFrom);
    transitionRow->addWidget(buddyLabel(QStringLiteral("Clim&bing at"), txtClimbing, transitions));
    transitionRow->addWidget(txtClimbing);
    transitionRow->addWidget(
        buddyLabel(QStringLiteral("Descendin&g at"), txtDescending, transitions));
    transitionRow->addWidget(txtDescending);
    transitionRow->addWidget(cmdTransition);
    auto* transitionLayout = new QVBoxLayout(transitions);
    transitionLayout->addLayout(transitionRow);
    transitionLayout->addWidget(lstTransitions);

    cmdFinish = makeButton(page, "cmdFinish", QStringLiteral("Finis&h"));
    cmdFinish->setToolTip(
        QStringLiteral("Fixes the result; a finished test can only be superseded."));
    cmdPrint = makeButton(page, "cmdPrint", QStringLiteral("Pr&int"));
    cmdExportPdf = makeButton(page, "cmdExportPdf", QStringLiteral("E&xport PDF"));
    lblResult = new QLabel(page);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setFont(bold);
    lblStatus = new QLabel(page);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    connect(txtAltimeter, &QLineEdit::textChanged, this, &frmCorrTest::entryChanged);
    connect(txtReading, &QLineEdit::textChanged, this, &frmCorrTest::entryChanged);
    connect(spnSet, &QSpinBox::valueChanged, this, &frmCorrTest::entryChanged);
    connect(cboForm, &QComboBox::currentIndexChanged, this, &frmCorrTest::entryChanged);
    connect(cboLineFormat, &QComboBox::currentIndexChanged, this, &frmCorrTest::entryChanged);
    connect(cmdPortOpen, &QPushButton::clicked, this, &frmCorrTest::cmdPortOpen_Click);
    connect(cmdRecord, &QPushButton::clicked, this, &frmCorrTest::cmdRecord_Click);
    connect(txtReading, &QLineEdit::returnPressed, this, &frmCorrTest::cmdRecord_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmCorrTest::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmCorrTest::cmdRemove_Click);
    connect(cmdLineCheck, &QPushButton::clicked, this, &frmCorrTest::cmdLineCheck_Click);
    connect(cmdTransition, &QPushButton::clicked, this, &frmCorrTest::cmdTransition_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmCorrTest::cmdFinish_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCorrTest::cmdPrint_Click);
    connect(cmdExportPdf, &QPushButton::clicked, this, &frmCorrTest::cmdExportPdf_Click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdFinish);
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdExportPdf);
    bottom->addWidget(lblResult, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblTest);
    layout->addWidget(buddyLabel(QStringLiteral("Test &points"), grdPoints, page));
    layout->addWidget(grdPoints, 1);
    layout->addWidget(entry);
    layout->addWidget(transitions);
    layout->addLayout(bottom);
    layout->addWidget(lblStatus);
    return page;
}

QWidget* frmCorrTest::buildHistoryPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgHistory"));
    txtSearch = makeEdit(page, QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("every aircraft"));
    grdHistory = new QTableWidget(0, 6, page);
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
    cmdOpenTest = makeButton(page, "cmdOpenTest", QStringLiteral("&Open Test"));
    cmdSupersede = makeButton(page, "cmdSupersede", QStringLiteral("S&upersede"));
    cmdSupersede->setToolTip(
        QStringLiteral("Starts a new test of the same aircraft that replaces the selected one."));
    lblHistoryStatus = new QLabel(page);
    lblHistoryStatus->setObjectName(QStringLiteral("lblHistoryStatus"));
    lblHistoryStatus->setWordWrap(true);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmCorrTest::txtSearch_Changed);
    connect(cmdOpenTest, &QPushButton::clicked, this, &frmCorrTest::cmdOpenTest_Click);
    connect(grdHistory, &QTableWidget::cellActivated, this, &frmCorrTest::cmdOpenTest_Click);
    connect(cmdSupersede, &QPushButton::clicked, this, &frmCorrTest::cmdSupersede_Click);
    connect(grdHistory, &QTableWidget::currentCellChanged, this, &frmCorrTest::updateActions);

    auto* search = new QHBoxLayout;
    search->addWidget(buddyLabel(QStringLiteral("&Search registration"), txtSearch, page));
    search->addWidget(txtSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpenTest);
    buttons->addWidget(cmdSupersede);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(search);
    layout->addWidget(buddyLabel(QStringLiteral("&Tests, newest first"), grdHistory, page));
    layout->addWidget(grdHistory, 1);
    layout->addLayout(buttons);
    layout->addWidget(lblHistoryStatus);
    return page;
}

void frmCorrTest::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(shownBefore_, true))
        return;
    toolkit::GiveLabelsInkRoom(this);
    toolkit::CentreOnScreen(this);
}

void frmCorrTest::setStatus(QLabel* label, const QString& text, bool bad) {
    label->setText(text);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, bad ? kBad : palette().color(QPalette::WindowText));
    label->setPalette(colours);
}

// --- the plan ---

corrtest::TestHeader frmCorrTest::headerFromForm() const {
    const auto text = [](const QLineEdit* edit) { return edit->text().trimmed().toStdString(); };
    corrtest::TestHeader header;
    header.aircraft = {text(txtRegistration), text(txtMakeModel), text(txtAircraftSerial)};
    std::array<corrtest::Equipment*, 3> units = {&header.transponder, &header.encoder,
                                                 &header.altimeter};
    for (int u = 0; u < 3; ++u)
        *units[u] = {text(txtEquipment[u][0]), text(txtEquipment[u][1]), text(txtEquipment[u][2])};
    std::array<corrtest::TestSet*, 2> sets = {&header.pitotStaticSet, &header.transponderSet};
    for (int s = 0; s < 2; ++s)
        *sets[s] = {text(txtSetModel[s]), text(txtSetSerial[s]), readDate(txtCalibration[s])};
    header.maximumAltitude = spnMaximum->value();
    header.fieldElevation = spnGround->value();
    header.step = spnStep->value();
    header.technician = text(txtTechnician);
    header.certificate = text(txtCertificate);
    header.testDate = readDate(txtTestDate);
    header.supersedes = supersedes_;
    return header;
}

void frmCorrTest::showHeader(const corrtest::TestHeader& header) {
    const auto set = [](QLineEdit* edit, const std::string& value) {
        edit->setText(fromStd(value));
    };
    set(txtRegistration, header.aircraft.registration);
    set(txtMakeModel, header.aircraft.makeModel);
    set(txtAircraftSerial, header.aircraft.serial);
    std::array<const corrtest::Equipment*, 3> units = {&header.transponder, &header.encoder,
                                                       &header.altimeter};
    for (int u = 0; u < 3; ++u) {
        set(txtEquipment[u][0], units[u]->make);
        set(txtEquipment[u][1], units[u]->model);
        set(txtEquipment[u][2], units[u]->serial);
    }
    std::array<const corrtest::TestSet*, 2> sets = {&header.pitotStaticSet, &header.transponderSet};
    for (int s = 0; s < 2; ++s) {
        set(txtSetModel[s], sets[s]->model);
        set(txtSetSerial[s], sets[s]->serial);
        txtCalibration[s]->setText(dateText(sets[s]->calibrationDue));
    }
    spnMaximum->setValue(header.maximumAltitude);
    spnGround->setValue(header.fieldElevation);
    spnStep->setValue(header.step);
    set(txtTechnician, header.technician);
    set(txtCertificate, header.certificate);
    txtTestDate->setText(dateText(header.testDate));
    supersedes_ = header.supersedes;
    lblSupersedes->setText(supersedes_
                               ? QStringLiteral("This test supersedes test %1.").arg(*supersedes_)
                               : QString());
}

void frmCorrTest::setPlanEditable(bool editable) {
    for (QLineEdit* edit :
         {txtRegistration, txtMakeModel, txtAircraftSerial, txtTechnician, txtCertificate,
          txtSetModel[0], txtSetModel[1], txtSetSerial[0], txtSetSerial[1]})
        edit->setReadOnly(!editable);
    for (auto& unit : txtEquipment)
        for (QLineEdit* edit : unit)
            edit->setReadOnly(!editable);
    for (QSpinBox* box : {spnMaximum, spnGround, spnStep})
        box->setReadOnly(!editable);
}

void frmCorrTest::cmdPropose_Click() {
    if (!chart_)
        return;
    if (finished_) {
        setStatus(lblPlanStatus, QStringLiteral("A finished test cannot change its points."), true);
        return;
    }
    try {
        const corrtest::Plan plan = corrtest::ProposePoints(*chart_, spnGround->value(),
                                                            spnMaximum->value(), spnStep->value());
        // The planned rows give way to the proposal; what is recorded stays.
        std::erase_if(rows_, [](const Row& row) { return row.kind == Row::Kind::Planned; });
        for (const corrtest::PlannedPoint& planned : plan.points) {
            Row row;
            row.setAltitude = planned.altitude;
            row.forLines = planned.forLines;
            rows_.push_back(row);
        }
        const auto forLines = std::count_if(plan.points.begin(), plan.points.end(),
                                            [](const auto& p) { return p.forLines; });
        QString text = QStringLiteral("%1 points proposed, %2 of them for the Gillham lines.")
                           .arg(plan.points.size())
                           .arg(forLines);
        if (!plan.steadyLines.empty()) {
            QStringList names;
            for (const conversion::Pulse pulse : plan.steadyLines)
                names << fromStd(conversion::PulseName(pulse));
            text += QStringLiteral(" No climb to this maximum changes %1.")
                        .arg(names.join(QStringLiteral(", ")));
        }
        setStatus(lblPlanStatus, text, false);
        showRows();
        grdPoints->setCurrentCell(0, ColSet);
    } catch (const corrtest::Error& e) {
        setStatus(lblPlanStatus, QString::fromUtf8(e.what()), true);
    }
    updateActions();
}

void frmCorrTest::cmdStart_Click() {
    if (!records_ || testId_)
        return;
    try {
        const corrtest::TestHeader header = headerFromForm();
        testId_ = records_->start(header);
        testDate_ = header.testDate;
    } catch (const corrtest::Error& e) {
        setStatus(lblPlanStatus,
                  QStringLiteral("The test was not started: %1").arg(QString::fromUtf8(e.what())),
                  true);
        return;
    }
    setPlanEditable(false);
    if (std::none_of(rows_.begin(), rows_.end(),
                     [](const Row& row) { return row.kind == Row::Kind::Planned; }))
        cmdPropose_Click();
    setStatus(lblPlanStatus, QStringLiteral("Test %1 started.").arg(*testId_), false);
    setStatus(lblStatus, QString(), false);
    txtSearch_Changed();
    showRows();
    updateActions();
    tabPages->setCurrentIndex(PagePoints);
    grdPoints->setFocus();
    if (grdPoints->rowCount() > 0 && grdPoints->currentRow() < 0)
        grdPoints->setCurrentCell(0, ColSet);
    loadEntry();
}

void frmCorrTest::cmdNew_Click() {
    closePort(QString());
    testId_.reset();
    finished_ = false;
    result_.reset();
    supersedes_.reset();
    rows_.clear();
    transitions_.clear();
    lblSupersedes->clear();
    setPlanEditable(true);
    txtTestDate->setText(today());
    setStatus(lblPlanStatus, QString(), false);
    setStatus(lblStatus, QString(), false);
    showRows();
    showTransitions();
    updateActions();
    tabPages->setCurrentIndex(PagePlan);
    txtRegistration->setFocus();
}

// --- the points ---

int frmCorrTest::currentRow() const {
    const int row = grdPoints->currentRow();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void frmCorrTest::showRow(int index) {
    const Row& row = rows_[static_cast<std::size_t>(index)];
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
    if (row.kind == Row::Kind::Recorded)
        number = QString::number(row.number);
    else if (row.kind == Row::Kind::Refused)
        number = QStringLiteral("-");
    cell(ColNumber, number);
    cell(ColSet,
         feet(row.setAltitude) +
             (row.forLines && row.kind == Row::Kind::Planned ? QStringLiteral(" *") : QString()));
    const corrtest::Reading& reading = row.point ? row.point->reading : row.reading;
    cell(ColAltimeter, row.point ? feet(row.point->altimeter) : row.altimeter);
    cell(ColForm, reading.text.empty() && row.kind == Row::Kind::Planned
                      ? QString()
                      : fromStd(corrtestwindow::FormCaption(reading.form)));
    cell(ColReading, fromStd(reading.text));
    if (row.point) {
        cell(ColDecoded, feet(row.point->decoded));
        cell(ColDifference, signedFeet(row.point->difference));
        QString verdict = verdictText(*row.point);
        if (row.kind == Row::Kind::Planned)
            verdict += QStringLiteral(" (not recorded)");
        cell(ColVerdict, verdict)->setForeground(row.point->within ? kGood : kBad);
    } else {
        cell(ColDecoded, QString());
        cell(ColDifference, QString());
        QString verdict;
        if (row.kind == Row::Kind::Refused)
            verdict = QStringLiteral("REFUSED: ") + row.message;
        else if (!row.message.isEmpty())
            verdict = row.message;
        else if (row.forLines)
            verdict = QStringLiteral("to record (* for the Gillham lines)");
        else
            verdict = QStringLiteral("to record");
        cell(ColVerdict, verdict)
            ->setForeground(row.message.isEmpty() ? palette().color(QPalette::Text) : kBad);
    }
}

void frmCorrTest::showRows() {
    const int current = grdPoints->currentRow();
    {
        const QSignalBlocker blocker(grdPoints);
        grdPoints->setRowCount(static_cast<int>(rows_.size()));
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
            showRow(i);
        if (current >= 0 && current < grdPoints->rowCount())
            grdPoints->setCurrentCell(current, ColSet);
    }
    QString title = QStringLiteral("No test started.");
    if (testId_) {
        const int recorded =
            static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) {
                return r.kind == Row::Kind::Recorded;
            }));
        const int planned = static_cast<int>(std::count_if(
            rows_.begin(), rows_.end(), [](const Row& r) { return r.kind == Row::Kind::Planned; }));
        title = QStringLiteral("Test %1, %2: %3 recorded, %4 to record%5")
                    .arg(*testId_)
                    .arg(txtRegistration->text().trimmed())
                    .arg(recorded)
                    .arg(planned)
                    .arg(finished_ ? QStringLiteral(" (finished, read-only)") : QString());
    } else if (!rows_.empty()) {
        title = QStringLiteral("Planned, not started: start the test on the Plan page.");
    }
    lblTest->setText(title);
}

void frmCorrTest::grdPoints_CurrentChanged() {
    loadEntry();
    updateActions();
}

// The entry panel shows the selected row: a planned one to type into, a
// stored one as it was stored.
void frmCorrTest::loadEntry() {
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
    const Row& row = rows_[static_cast<std::size_t>(index)];
    const corrtest::Reading& reading =
        row.kind == Row::Kind::Recorded && row.point ? row.point->reading : row.reading;
    spnSet->setValue(row.setAltitude);
    txtAltimeter->setText(row.kind == Row::Kind::Recorded && row.point ? feet(row.point->altimeter)
                                                                       : row.altimeter);
    if (row.kind != Row::Kind::Planned || !reading.text.empty())
        cboForm->setCurrentIndex(cboForm->findData(static_cast<int>(reading.form)));
    txtReading->setText(fromStd(reading.text));
    cboLineFormat->setCurrentIndex(
        std::max(0, cboLineFormat->findData(fromStd(reading.serialFormat))));
    spnTransitionFrom->setValue(row.setAltitude - 100);
    const bool editable = row.kind == Row::Kind::Planned && !finished_;
    spnSet->setReadOnly(!editable);
    txtAltimeter->setReadOnly(!editable);
    txtReading->setReadOnly(!editable);
    cboForm->setEnabled(editable);
    cboLineFormat->setEnabled(editable);
    if (row.kind == Row::Kind::Refused)
        setStatus(lblLive, QStringLiteral("Refused: ") + row.message, true);
    else if (row.point)
        setStatus(lblLive,
                  QStringLiteral("Reports %1 ft, %2 ft from the altimeter: %3")
                      .arg(row.point->decoded)
                      .arg(signedFeet(row.point->difference), verdictText(*row.point)),
                  !row.point->within);
    else
        lblLive->clear();
}

corrtest::Reading frmCorrTest::entryReading() const {
    corrtest::Reading reading;
    reading.form = static_cast<corrtest::ReadingForm>(cboForm->currentData().toInt());
    reading.text = txtReading->text().trimmed().toStdString();
    if (reading.form == corrtest::ReadingForm::Serial)
        reading.serialFormat = cboLineFormat->currentData().toString().toStdString();
    return reading;
}

std::optional<corrtest::Point> frmCorrTest::entryPoint(QString* refusal) const {
    refusal->clear();
    const corrtest::Reading reading = entryReading();
    bool bad = false;
    const auto altimeter = typedFeet(txtAltimeter->text(), &bad);
    if (!chart_ || reading.text.empty() || !altimeter)
        return std::nullopt;
    try {
        const std::int32_t decoded = corrtest::DecodeReading(*chart_, reading);
        return corrtest::MakePoint(spnSet->value(), *altimeter, reading, decoded);
    } catch (const corrtest::Error& e) {
        *refusal = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// Every keystroke decodes the entry and shows the point it would make, in
// the panel and in its row; nothing is stored until Record.
void frmCorrTest::entryChanged() {
    const int index = currentRow();
    cboLineFormat->setEnabled(cboForm->currentData().toInt() ==
                                  static_cast<int>(corrtest::ReadingForm::Serial) &&
                              !finished_);
    if (index < 0 || rows_[static_cast<std::size_t>(index)].kind != Row::Kind::Planned)
        return;
    Row& row = rows_[static_cast<std::size_t>(index)];
    row.setAltitude = spnSet->value();
    spnTransitionFrom->setValue(row.setAltitude - 100);
    row.altimeter = txtAltimeter->text().trimmed();
    row.reading = entryReading();
    QString refusal;
    row.point = entryPoint(&refusal);
    row.message = refusal;
    if (row.point)
        setStatus(lblLive,
                  QStringLiteral("Reports %1 ft, %2 ft from the altimeter: %3")
                      .arg(row.point->decoded)
                      .arg(signedFeet(row.point->difference), verdictText(*row.point)),
                  !row.point->within);
    else if (!refusal.isEmpty())
        setStatus(lblLive, QStringLiteral("Refused: ") + refusal, true);
    else
        lblLive->clear();
    showRow(index);
    updateActions();
}

void frmCorrTest::cmdRecord_Click() {
    const int index = currentRow();
    if (!records_ || !chart_ || index < 0 || finished_)
        return;
    if (!testId_) {
        setStatus(lblStatus, QStringLiteral("Start the test on the Plan page first."), true);
        return;
    }
    Row& row = rows_[static_cast<std::size_t>(index)];
    if (row.kind != Row::Kind::Planned)
        return;
    bool bad = false;
    const auto altimeter = typedFeet(txtAltimeter->text(), &bad);
    const corrtest::Reading reading = entryReading();
    if (!altimeter) {
        setStatus(lblStatus, QStringLiteral("Enter the altimeter's indication first."), true);
        txtAltimeter->setFocus();
        return;
    }
    if (reading.text.empty()) {
        setStatus(lblStatus, QStringLiteral("Enter the reading first."), true);
        txtReading->setFocus();
        return;
    }
    const std::int32_t set = spnSet->value();
    try {
        const corrtest::Point point =
            records_->addPoint(*testId_, *chart_, set, *altimeter, reading);
        const int number =
            1 + static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) {
                return r.kind == Row::Kind::Recorded;
            }));
        row.kind = Row::Kind::Recorded;
        row.number = number;
        row.setAltitude = point.setAltitude;
        row.point = point;
        row.message.clear();
        setStatus(lblStatus, QStringLiteral("Point %1 recorded.").arg(number), false);
        // On to the next altitude still to record.
        int next = -1;
        for (int i = index + 1; i < static_cast<int>(rows_.size()) && next < 0; ++i)
            if (rows_[static_cast<std::size_t>(i)].kind == Row::Kind::Planned)
                next = i;
        showRows();
        if (next >= 0)
            grdPoints->setCurrentCell(next, ColSet);
        loadEntry();
        if (next >= 0)
            txtAltimeter->setFocus();
    } catch (const corrtest::Error& e) {
        if (e.kind() != corrtest::ErrorKind::ReadingRefused) {
            setStatus(lblStatus, QString::fromUtf8(e.what()), true);
            return;
        }
        // The refusal is on the record now; the altitude stays to be read again.
        Row refused;
        refused.kind = Row::Kind::Refused;
        refused.setAltitude = set;
        refused.altimeter = QString::number(*altimeter);
        refused.reading = reading;
        refused.message = QString::fromUtf8(e.what());
        row.reading.text.clear();
        row.point.reset();
        row.message.clear();
        rows_.insert(rows_.begin() + index, refused);
        setStatus(lblStatus,
                  QStringLiteral("The reading was refused and kept as a refusal, which fails the "
                                 "test: %1")
                      .arg(refused.message),
                  true);
        showRows();
        grdPoints->setCurrentCell(index + 1, ColSet);
        loadEntry();
        txtReading->setFocus();
    }
    updateActions();
}

void frmCorrTest::cmdAdd_Click() {
    if (finished_)
        return;
    const int index = currentRow();
    Row row;
    row.setAltitude =
        index >= 0 ? rows_[static_cast<std::size_t>(index)].setAltitude + 100 : spnGround->value();
    row.setAltitude = std::min(row.setAltitude, conversion::kTopOfCode);
    const auto at = index >= 0 ? index + 1 : static_cast<int>(rows_.size());
    rows_.insert(rows_.begin() + at, row);
    showRows();
    grdPoints->setCurrentCell(at, ColSet);
    loadEntry();
    spnSet->setFocus();
    spnSet->selectAll();
    updateActions();
}

void frmCorrTest::cmdRemove_Click() {
    const int index = currentRow();
    if (index < 0 || finished_)
        return;
    Row& row = rows_[static_cast<std::size_t>(index)];
    if (row.kind == Row::Kind::Refused) {
        setStatus(lblStatus, QStringLiteral("A refused reading stays on the record."), true);
        return;
    }
    if (row.kind == Row::Kind::Recorded) {
        const int number = row.number;
        try {
            records_->removePoint(*testId_, number);
        } catch (const corrtest::Error& e) {
            setStatus(lblStatus, QString::fromUtf8(e.what()), true);
            return;
        }
        for (Row& other : rows_)
            if (other.kind == Row::Kind::Recorded && other.number > number)
                --other.number;
        setStatus(lblStatus, QStringLiteral("Point %1 removed from the record.").arg(number),
                  false);
    }
    rows_.erase(rows_.begin() + index);
    showRows();
    if (!rows_.empty())
        grdPoints->setCurrentCell(std::min(index, static_cast<int>(rows_.size()) - 1), ColSet);
    loadEntry();
    updateActions();
}

bool frmCorrTest::canHandOver() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.kind == Row::Kind::Refused ||
               (row.kind == Row::Kind::Recorded && row.point && !row.point->within);
    });
}

// The line check narrows its candidates with every reading it has, the
// good ones too, so the whole test goes over in one step: the points as the
// library turns them into observations, and the refused readings that still
// carry a code.
void frmCorrTest::cmdLineCheck_Click() {
    if (!canHandOver() || !chart_)
        return;
    std::vector<corrtest::Point> recorded;
    for (const Row& row : rows_)
        if (row.kind == Row::Kind::Recorded && row.point)
            recorded.push_back(*row.point);
    std::vector<std::pair<std::int32_t, QString>> handed;
    const corrtest::HandOver handOver = corrtest::LineCheckHandOver(*chart_, recorded);
    for (const linecheck::Observation& observation : handOver.observations)
        handed.emplace_back(observation.setAltitude,
                            fromStd(corrtestwindow::LineCheckText(observation.reading)));
    for (const Row& row : rows_)
        if (row.kind == Row::Kind::Refused)
            if (const auto text = corrtestwindow::RefusedCodeText(row.reading))
                handed.emplace_back(row.setAltitude, fromStd(*text));
    linecheckwindow::ShowLineCheckWithObservations(handed);
    const std::string leftOut = corrtest::LeftOutSummary(handOver);
    setStatus(lblStatus,
              QStringLiteral("%1 readings handed to the Encoder Line Check.").arg(handed.size()) +
                  (leftOut.empty() ? QString() : QStringLiteral(" ") + fromStd(leftOut)),
              false);
}

// --- the serial port ---

void frmCorrTest::cmdPortOpen_Click() {
    if (port_) {
        closePort(QStringLiteral("Port closed."));
        return;
    }
    const QString name = cboPort->currentText().trimmed();
    if (name.isEmpty()) {
        setStatus(lblStatus, QStringLiteral("Choose or type a serial port first."), true);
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
        setStatus(lblStatus, QString::fromUtf8(e.what()), true);
        return;
    }
    reader_ = std::make_unique<serial::MessageReader>(format);
    connect(&port_->device(), &QSerialPort::readyRead, this, &frmCorrTest::Port_ReadyRead);
    cmdPortOpen->setText(QStringLiteral("&Close"));
    cboPort->setEnabled(false);
    setStatus(
        lblStatus,
        QStringLiteral("%1 open at %2 baud, 8N1: each line fills the reading.").arg(name).arg(baud),
        false);
    Port_ReadyRead();
}

void frmCorrTest::closePort(const QString& why) {
    if (!port_)
        return;
    port_.reset();
    reader_.reset();
    cmdPortOpen->setText(QStringLiteral("&Open"));
    cboPort->setEnabled(true);
    setStatus(lblStatus, why, false);
}

void frmCorrTest::Port_ReadyRead() {
    if (!port_ || !reader_)
        return;
    const QByteArray bytes = port_->device().readAll();
    const int index = currentRow();
    const bool typing = index >= 0 &&
                        rows_[static_cast<std::size_t>(index)].kind == Row::Kind::Planned &&
                        !finished_;
    for (const serial::Message& message : reader_->feed(bytes.toStdString())) {
        if (!typing)
            continue;
        cboForm->setCurrentIndex(
            cboForm->findData(static_cast<int>(corrtest::ReadingForm::Serial)));
        txtReading->setText(fromStd(message.raw));
    }
}

// --- transitions ---

void frmCorrTest::cmdTransition_Click() {
    if (!records_ || finished_)
        return;
    if (!testId_) {
        setStatus(lblStatus, QStringLiteral("Start the test on the Plan page first."), true);
        return;
    }
    bool badClimbing = false;
    bool badDescending = false;
    corrtest::Transition transition;
    transition.from = spnTransitionFrom->value();
    transition.climbing = typedFeet(txtClimbing->text(), &badClimbing);
    transition.descending = typedFeet(txtDescending->text(), &badDescending);
    try {
        corrtest::CheckTransition(transition);
        records_->addTransition(*testId_, transition);
    } catch (const corrtest::Error& e) {
        setStatus(lblStatus, QString::fromUtf8(e.what()), true);
        return;
    }
    transitions_.push_back(transition);
    txtClimbing->clear();
    txtDescending->clear();
    setStatus(lblStatus, QStringLiteral("Transition recorded."), false);
    showTransitions();
}

void frmCorrTest::showTransitions() {
    lstTransitions->clear();
    for (const corrtest::Transition& transition : transitions_) {
        const std::int32_t nominal = corrtest::Nominal(transition);
        const auto measured = [&](const std::optional<std::int32_t>& at) {
            return at ? QStringLiteral("%1 ft (%2 ft)").arg(*at).arg(signedFeet(*at - nominal))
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

void frmCorrTest::cmdFinish_Click() {
    if (!records_ || !testId_ || finished_)
        return;
    try {
        result_ = records_->finish(*testId_);
    } catch (const corrtest::Error& e) {
        setStatus(lblStatus, QString::fromUtf8(e.what()), true);
        return;
    }
    finished_ = true;
    std::erase_if(rows_, [](const Row& row) { return row.kind == Row::Kind::Planned; });
    setStatus(lblStatus,
              QStringLiteral("Test %1 finished; it can only be superseded now.").arg(*testId_),
              false);
    closePort(QString());
    showRows();
    loadEntry();
    showResult();
    txtSearch_Changed();
    updateActions();
}

void frmCorrTest::showResult() {
    if (!result_) {
        lblResult->clear();
        return;
    }
    const corrtest::Date due = corrtest::NextDueDate(testDate_);
    lblResult->setText(
        QStringLiteral("Result: %1, next due %2")
            .arg(QLatin1String(corrtest::ResultName(*result_)), fromStd(corrtest::DateText(due))));
    QPalette colours = lblResult->palette();
    colours.setColor(QPalette::WindowText, *result_ == corrtest::Result::Pass ? kGood : kBad);
    lblResult->setPalette(colours);
}

void frmCorrTest::updateActions() {
    const int index = currentRow();
    const bool open = records_ && chart_ && !finished_;
    const bool planned =
        index >= 0 && rows_[static_cast<std::size_t>(index)].kind == Row::Kind::Planned;
    cmdPropose->setEnabled(open);
    cmdStart->setEnabled(open && !testId_);
    cmdRecord->setEnabled(open && testId_.has_value() && planned);
    cmdAdd->setEnabled(open);
    cmdRemove->setEnabled(open && index >= 0);
    cmdLineCheck->setEnabled(canHandOver());
    cmdTransition->setEnabled(open && testId_.has_value());
    cmdPortOpen->setEnabled(open || port_ != nullptr);
    cmdFinish->setEnabled(open && testId_.has_value());
    cmdPrint->setEnabled(testId_.has_value());
    cmdExportPdf->setEnabled(testId_.has_value());
    const auto selected = selectedHistoryTest();
    cmdOpenTest->setEnabled(selected.has_value());
    bool supersedable = false;
    if (selected) {
        const int row = grdHistory->currentRow();
        supersedable = grdHistory->item(row, 3)->text() != QStringLiteral("open") &&
                       !grdHistory->item(row, 5)->text().contains(QStringLiteral("superseded by"));
    }
    cmdSupersede->setEnabled(supersedable && records_ != nullptr);
}

// --- history ---

void frmCorrTest::txtSearch_Changed() {
    if (!records_)
        return;
    std::vector<corrtest::TestSummary> tests;
    try {
        tests = records_->list(txtSearch->text().trimmed().toStdString());
    } catch (const corrtest::Error& e) {
        setStatus(lblHistoryStatus, QString::fromUtf8(e.what()), true);
        return;
    }
    historyIds_.clear();
    const QSignalBlocker blocker(grdHistory);
    grdHistory->setRowCount(static_cast<int>(tests.size()));
    for (int i = 0; i < static_cast<int>(tests.size()); ++i) {
        const corrtest::TestSummary& test = tests[static_cast<std::size_t>(i)];
        historyIds_.push_back(test.id);
        QStringList notes;
        if (test.supersedes)
            notes << QStringLiteral("supersedes test %1").arg(*test.supersedes);
        if (test.supersededBy)
            notes << QStringLiteral("superseded by test %1").arg(*test.supersededBy);
        const std::array<QString, 6> texts = {
            QString::number(test.id),
            fromStd(test.registration),
            fromStd(corrtest::DateText(test.testDate)),
            test.result ? QLatin1String(corrtest::ResultName(*test.result))
                        : QStringLiteral("open"),
            test.finished ? fromStd(corrtest::DateText(test.nextDue)) : QString(),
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
    setStatus(lblHistoryStatus, QStringLiteral("%1 tests.").arg(tests.size()), false);
    updateActions();
}

std::optional<std::int64_t> frmCorrTest::selectedHistoryTest() const {
    const int row = grdHistory->currentRow();
    if (row < 0 || row >= static_cast<int>(historyIds_.size()))
        return std::nullopt;
    return historyIds_[static_cast<std::size_t>(row)];
}

void frmCorrTest::loadTest(std::int64_t id) {
    corrtest::TestRecord record;
    try {
        record = records_->load(id);
    } catch (const corrtest::Error& e) {
        setStatus(lblHistoryStatus, QString::fromUtf8(e.what()), true);
        return;
    }
    closePort(QString());
    testId_ = record.id;
    finished_ = record.finished;
    result_ = record.result;
    showHeader(record.header);
    testDate_ = record.header.testDate;
    setPlanEditable(false);
    rows_.clear();
    int number = 0;
    for (const corrtest::Point& point : record.points) {
        Row row;
        row.kind = Row::Kind::Recorded;
        row.setAltitude = point.setAltitude;
        row.number = ++number;
        row.point = point;
        rows_.push_back(row);
    }
    for (const corrtest::Refusal& refusal : record.refusals) {
        Row row;
        row.kind = Row::Kind::Refused;
        row.setAltitude = refusal.setAltitude;
        row.reading = refusal.reading;
        row.message = fromStd(refusal.message);
        rows_.push_back(row);
    }
    transitions_ = record.transitions;
    setStatus(lblStatus,
              finished_ ? QStringLiteral("Test %1 is finished and opens read-only.").arg(id)
                        : QStringLiteral("Test %1 is open: record its remaining points.").arg(id),
              false);
    showRows();
    if (!rows_.empty())
        grdPoints->setCurrentCell(0, ColSet);
    loadEntry();
    showTransitions();
    showResult();
    updateActions();
    tabPages->setCurrentIndex(PagePoints);
    grdPoints->setFocus();
}

void frmCorrTest::cmdOpenTest_Click() {
    if (const auto id = selectedHistoryTest())
        loadTest(*id);
}

void frmCorrTest::cmdSupersede_Click() {
    const auto id = selectedHistoryTest();
    if (!id || !records_)
        return;
    corrtest::TestRecord record;
    try {
        record = records_->load(*id);
    } catch (const corrtest::Error& e) {
        setStatus(lblHistoryStatus, QString::fromUtf8(e.what()), true);
        return;
    }
    cmdNew_Click();
    corrtest::TestHeader header = record.header;
    header.testDate = corrtest::ParseDate(today().toStdString());
    header.supersedes = record.id;
    showHeader(header);
    setStatus(lblPlanStatus,
              QStringLiteral("A new test of %1 that supersedes test %2: check the fields, then "
                             "Start Test.")
                  .arg(fromStd(header.aircraft.registration))
                  .arg(record.id),
              false);
}

// --- the worksheet ---

std::optional<QString> frmCorrTest::exportWorksheet(const QString& path) const {
    if (!records_ || !testId_)
        return QStringLiteral("There is no test to export.");
    try {
        corrtest::WriteWorksheetPdf(records_->load(*testId_),
                                    std::filesystem::path(path.toStdU16String()), appDir_);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

void frmCorrTest::cmdExportPdf_Click() {
    if (!testId_)
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export PDF"),
                                     QStringLiteral("correspondence-test-%1.pdf").arg(*testId_),
                                     QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (const auto failure = exportWorksheet(path))
        setStatus(
            lblStatus,
            QStringLiteral("The worksheet could not be written to %1: %2").arg(path, *failure),
            true);
    else
        setStatus(lblStatus, QStringLiteral("The worksheet was written to %1.").arg(path), false);
}

// What is printed is the stored record, as the PDF is: never the unsaved entry.
void frmCorrTest::cmdPrint_Click() {
    if (!records_ || !testId_)
        return;
    try {
        const report::Report worksheet = corrtest::Worksheet(records_->load(*testId_), appDir_);
        const report::ReportDefinition& definition = worksheet.definition();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(definition.title);
        // The worksheet draws its own margins, so the printer gets the whole sheet.
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(report::ToPageSize(definition.pageSize),
                                          definition.orientation == report::Orientation::Landscape
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0)));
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
        setStatus(lblStatus, QStringLiteral("The worksheet was sent to the printer."), false);
    } catch (const std::exception& e) {
        setStatus(lblStatus,
                  QStringLiteral("The worksheet could not be printed: %1")
                      .arg(QString::fromUtf8(e.what())),
                  true);
    }
}
