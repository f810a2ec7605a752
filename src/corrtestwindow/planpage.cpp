#include "corrtestwindow/planpage.h"

#include "corrtest/pointtable.h"
#include "corrtest/sections.h"
#include "corrtestwindow/pagewidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace corrtestwindow;

namespace {

corrtest::Date readDate(const QLineEdit* box) {
    return corrtest::ParseDate(box->text().trimmed().toStdString());
}

QString dateText(const corrtest::Date& date) {
    return fromStd(corrtest::DateText(date));
}

// What a section tests, after its name in the plan's list, where the name
// does not say it.
const char* sectionWhat(corrtest::Section section) {
    switch (section) {
    case corrtest::Section::Leak:
        return "the static system";
    case corrtest::Section::Scale:
        return "scale error";
    case corrtest::Section::AfterEffect:
        return "after effect";
    case corrtest::Section::CaseLeak:
        return "case leak";
    case corrtest::Section::BaroScale:
        return "barometric scale";
    case corrtest::Section::Hysteresis:
    case corrtest::Section::Friction:
    case corrtest::Section::Correspondence:
        break;
    }
    return nullptr;
}

// A value of the description in hundredths (psi, inHg), as the records keep it.
std::int32_t hundredths(const QDoubleSpinBox* box) {
    return static_cast<std::int32_t>(std::lround(box->value() * 100.0));
}

QDoubleSpinBox* makeHundredthsBox(QWidget* parent, const char* name, double highest,
                                  const QString& suffix) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setRange(0.0, highest);
    box->setSingleStep(0.01);
    box->setSuffix(suffix);
    return box;
}

QTableWidgetItem* planItem(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

CorrTestPlanPage::CorrTestPlanPage(CorrTestState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("pgPlan"));

    auto* aircraft = new QGroupBox(QStringLiteral("Aircraft"), this);
    txtRegistration = MakeEdit(aircraft, QStringLiteral("txtRegistration"));
    txtMakeModel = MakeEdit(aircraft, QStringLiteral("txtMakeModel"));
    txtAircraftSerial = MakeEdit(aircraft, QStringLiteral("txtAircraftSerial"));
    auto* aircraftGrid = new QGridLayout(aircraft);
    aircraftGrid->addWidget(BuddyLabel(QStringLiteral("Re&gistration"), txtRegistration, aircraft),
                            0, 0);
    aircraftGrid->addWidget(txtRegistration, 0, 1);
    aircraftGrid->addWidget(new QLabel(QStringLiteral("Make and model"), aircraft), 0, 2);
    aircraftGrid->addWidget(txtMakeModel, 0, 3);
    aircraftGrid->addWidget(new QLabel(QStringLiteral("Serial"), aircraft), 0, 4);
    aircraftGrid->addWidget(txtAircraftSerial, 0, 5);

    auto* equipment = new QGroupBox(QStringLiteral("Equipment under test"), this);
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
                MakeEdit(equipment, QStringLiteral("txt%1%2").arg(QLatin1String(unitNames[u]),
                                                                  QLatin1String(fieldNames[c])));
            equipmentGrid->addWidget(txtEquipment[u][c], u + 1, c + 1);
        }
        equipmentGrid->addWidget(BuddyLabel(units[u], txtEquipment[u][0], equipment), u + 1, 0);
        if (u == 0) {
            // The transponder's own address, after its serial in the Tab order.
            txtModeSAddress = MakeEdit(equipment, QStringLiteral("txtModeSAddress"));
            txtModeSAddress->setPlaceholderText(QStringLiteral("6 hex digits, if known"));
            txtModeSAddress->setToolTip(QStringLiteral(
                "The transponder's 24-bit Mode S address. Every Mode S reading must come from "
                "it; left empty, the first Mode S reading's address is taken."));
            equipmentGrid->addWidget(
                BuddyLabel(QStringLiteral("&Mode S address"), txtModeSAddress, equipment), 0, 4);
            equipmentGrid->addWidget(txtModeSAddress, 1, 4);
        }
    }

    auto* sets = new QGroupBox(QStringLiteral("Test equipment"), this);
    auto* setsGrid = new QGridLayout(sets);
    setsGrid->addWidget(new QLabel(QStringLiteral("Model"), sets), 0, 1);
    setsGrid->addWidget(new QLabel(QStringLiteral("Serial"), sets), 0, 2);
    setsGrid->addWidget(new QLabel(QStringLiteral("Calibration due"), sets), 0, 3);
    const std::array<QString, 2> setCaptions = {QStringLiteral("P&itot-static test set"),
                                                QStringLiteral("T&ransponder test set")};
    std::array<const char*, 2> setNames = {"PitotStatic", "TransponderSet"};
    for (int s = 0; s < 2; ++s) {
        const QString name = QLatin1String(setNames[s]);
        txtSetModel[s] = MakeEdit(sets, QStringLiteral("txt%1Model").arg(name));
        txtSetSerial[s] = MakeEdit(sets, QStringLiteral("txt%1Serial").arg(name));
        txtCalibration[s] = MakeDateBox(sets, QStringLiteral("txt%1Due").arg(name));
        setsGrid->addWidget(BuddyLabel(setCaptions[s], txtSetModel[s], sets), s + 1, 0);
        setsGrid->addWidget(txtSetModel[s], s + 1, 1);
        setsGrid->addWidget(txtSetSerial[s], s + 1, 2);
        setsGrid->addWidget(txtCalibration[s], s + 1, 3);
    }

    auto* test = new QGroupBox(QStringLiteral("Test"), this);
    spnMaximum = MakeFeetBox(test, "spnMaximum", 0, conversion::kTopOfCode, 1000);
    spnMaximum->setValue(25000);
    spnGround = MakeFeetBox(test, "spnGround", conversion::kChartBottom, 20000, 100);
    spnStep = MakeFeetBox(test, "spnStep", 100, 50000, 100);
    spnStep->setValue(corrtest::kDefaultStep);
    txtTechnician = MakeEdit(test, QStringLiteral("txtTechnician"));
    txtCertificate = MakeEdit(test, QStringLiteral("txtCertificate"));
    cboCertificateKind = new QComboBox(test);
    cboCertificateKind->setObjectName(QStringLiteral("cboCertificateKind"));
    // Nothing chosen until the technician chooses: Start Test names the kinds.
    cboCertificateKind->addItem(QString());
    for (const char* kind : corrtest::kCertificateKinds)
        cboCertificateKind->addItem(QString::fromUtf8(kind));
    txtTestDate = MakeDateBox(test, QStringLiteral("txtTestDate"));
    txtTestDate->setText(Today());
    auto* testGrid = new QGridLayout(test);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Ma&ximum altitude"), spnMaximum, test), 0, 0);
    testGrid->addWidget(spnMaximum, 0, 1);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Field e&levation"), spnGround, test), 0, 2);
    testGrid->addWidget(spnGround, 0, 3);
    testGrid->addWidget(BuddyLabel(QStringLiteral("St&ep"), spnStep, test), 1, 0);
    testGrid->addWidget(spnStep, 1, 1);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Test &date"), txtTestDate, test), 1, 2);
    testGrid->addWidget(txtTestDate, 1, 3);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Te&chnician"), txtTechnician, test), 2, 0);
    testGrid->addWidget(txtTechnician, 2, 1);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Certi&ficate"), txtCertificate, test), 2, 2);
    testGrid->addWidget(txtCertificate, 2, 3);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Certificate &kind"), cboCertificateKind, test),
                        3, 2);
    testGrid->addWidget(cboCertificateKind, 3, 3);
    // Tab as the rows read: the test date beside the step.
    setTabOrder(spnStep, txtTestDate);

    auto* station = new QGroupBox(QStringLiteral("Repair station"), this);
    txtStationName = MakeEdit(station, QStringLiteral("txtStationName"));
    txtStationCertificate = MakeEdit(station, QStringLiteral("txtStationCertificate"));
    txtStationRating = MakeEdit(station, QStringLiteral("txtStationRating"));
    auto* stationGrid = new QGridLayout(station);
    stationGrid->addWidget(BuddyLabel(QStringLiteral("Stati&on name"), txtStationName, station), 0,
                           0);
    // The name and the rating are the long ones: each has a row's width.
    stationGrid->addWidget(txtStationName, 0, 1, 1, 3);
    stationGrid->addWidget(new QLabel(QStringLiteral("Certificate"), station), 1, 0);
    stationGrid->addWidget(txtStationCertificate, 1, 1);
    stationGrid->addWidget(new QLabel(QStringLiteral("Rating"), station), 1, 2);
    stationGrid->addWidget(txtStationRating, 1, 3);
    stationGrid->setColumnStretch(3, 1);

    auto* check = new QGroupBox(QStringLiteral("Altimeter system check"), this);
    check->setObjectName(QStringLiteral("grpCheck"));
    chkPressurized = new QCheckBox(QStringLiteral("Pressuri&zed"), check);
    chkPressurized->setObjectName(QStringLiteral("chkPressurized"));
    spnCabinDifferential =
        makeHundredthsBox(check, "spnCabinDifferential", 30.0, QStringLiteral(" psi"));
    spnCabinDifferential->setMinimum(0.01);
    spnCabinDifferential->setEnabled(false);
    spnCabinDifferential->setToolTip(
        QStringLiteral("The maximum cabin differential the aircraft is type certificated for: "
                       "the static system's limit follows from it."));
    for (int b = 0; b < 2; ++b) {
        spnBaro[b] = makeHundredthsBox(check, b == 0 ? "spnBaroLowest" : "spnBaroHighest", 40.0,
                                       QStringLiteral(" inHg"));
        // The least value stands for no range: the baroscale section does not apply.
        spnBaro[b]->setSpecialValueText(QStringLiteral("none"));
        spnBaro[b]->setToolTip(QStringLiteral(
            "The altimeter's barometric scale range, its lowest and highest setting; none when "
            "the altimeter has no scale to test."));
    }
    lstSections = new QListWidget(check);
    lstSections->setObjectName(QStringLiteral("lstSections"));
    lstSections->setToolTip(QStringLiteral(
        "The sections of the check to test: every one that applies unless you leave one out "
        "(Space ticks or clears the one selected)."));
    for (const corrtest::Section s : corrtest::kSections) {
        auto* item = new QListWidgetItem(lstSections);
        item->setData(Qt::UserRole, static_cast<int>(s));
    }
    lblSectionNotes = new QLabel(check);
    lblSectionNotes->setObjectName(QStringLiteral("lblSectionNotes"));
    lblSectionNotes->setWordWrap(true);
    connect(lstSections, &QListWidget::itemChanged, this,
            &CorrTestPlanPage::lstSections_ItemChanged);
    connect(chkPressurized, &QCheckBox::toggled, this, [this](bool pressurized) {
        spnCabinDifferential->setEnabled(pressurized);
        descriptionChanged();
    });
    connect(spnCabinDifferential, &QDoubleSpinBox::valueChanged, this,
            &CorrTestPlanPage::descriptionChanged);
    for (QDoubleSpinBox* box : spnBaro)
        connect(box, &QDoubleSpinBox::valueChanged, this, &CorrTestPlanPage::descriptionChanged);
    for (QSpinBox* box : {spnMaximum, spnGround, spnStep})
        connect(box, &QSpinBox::valueChanged, this, &CorrTestPlanPage::descriptionChanged);
    auto* checkGrid = new QGridLayout(check);
    checkGrid->addWidget(chkPressurized, 0, 0);
    checkGrid->addWidget(
        BuddyLabel(QStringLiteral("Maxim&um cabin differential"), spnCabinDifferential, check), 0,
        1, 1, 2, Qt::AlignRight);
    checkGrid->addWidget(spnCabinDifferential, 0, 3);
    checkGrid->addWidget(BuddyLabel(QStringLiteral("&Barometric scale from"), spnBaro[0], check), 1,
                         0);
    checkGrid->addWidget(spnBaro[0], 1, 1);
    checkGrid->addWidget(new QLabel(QStringLiteral("to"), check), 1, 2, Qt::AlignRight);
    checkGrid->addWidget(spnBaro[1], 1, 3);
    checkGrid->addWidget(BuddyLabel(QStringLiteral("Sections to co&ver"), lstSections, check), 2, 0,
                         1, 4);
    checkGrid->addWidget(lstSections, 3, 0, 1, 4);
    checkGrid->addWidget(lblSectionNotes, 4, 0, 1, 4);

    lblSupersedes = new QLabel(this);
    lblSupersedes->setObjectName(QStringLiteral("lblSupersedes"));
    cmdPropose = MakeButton(this, "cmdPropose", QStringLiteral("&Propose Points"));
    cmdPropose->setToolTip(QStringLiteral(
        "Ground, every step up to the maximum, and the altitudes that make every Gillham line "
        "change state in the climb. The list is on the Points page."));
    cmdStart = MakeButton(this, "cmdStart", QStringLiteral("&Start Test"));
    cmdNew = MakeButton(this, "cmdNew", QStringLiteral("Ne&w Test"));
    connect(cmdPropose, &QPushButton::clicked, this, &CorrTestPlanPage::cmdPropose_Click);
    connect(cmdStart, &QPushButton::clicked, this, &CorrTestPlanPage::cmdStart_Click);
    connect(cmdNew, &QPushButton::clicked, this, &CorrTestPlanPage::newTestRequested);
    lblPlanStatus = new QLabel(this);
    lblPlanStatus->setObjectName(QStringLiteral("lblPlanStatus"));
    lblPlanStatus->setWordWrap(true);

    grdPlan = new QTableWidget(0, PlanColumns, this);
    grdPlan->setObjectName(QStringLiteral("grdPlan"));
    grdPlan->setHorizontalHeaderLabels({QStringLiteral("Step"), QStringLiteral("Section"),
                                        QStringLiteral("Altitude"), QStringLiteral("inHg"),
                                        QStringLiteral("hPa"), QStringLiteral("Tolerance")});
    grdPlan->verticalHeader()->hide();
    grdPlan->verticalHeader()->setDefaultSectionSize(grdPlan->fontMetrics().height() + 6);
    grdPlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPlan->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPlan->setTabKeyNavigation(false);
    grdPlan->setWordWrap(false);
    // Each column as wide as its widest entry once the plan is in (showSteps);
    // the tolerance takes the rest.
    grdPlan->horizontalHeader()->setSectionResizeMode(ColTolerance, QHeaderView::Stretch);
    lblPlanNote = new QLabel(this);
    lblPlanNote->setObjectName(QStringLiteral("lblPlanNote"));
    lblPlanNote->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPropose);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdNew);
    buttons->addStretch();
    auto* form = new QVBoxLayout;
    form->addWidget(aircraft);
    form->addWidget(equipment);
    form->addWidget(sets);
    form->addWidget(test);
    form->addWidget(lblSupersedes);
    form->addLayout(buttons);
    form->addWidget(lblPlanStatus);
    form->addStretch();
    auto* planned = new QVBoxLayout;
    planned->addWidget(station);
    planned->addWidget(check);
    planned->addWidget(new QLabel(QStringLiteral("Planned steps"), this));
    planned->addWidget(grdPlan, 1);
    planned->addWidget(lblPlanNote);
    auto* layout = new QHBoxLayout(this);
    // The form's fields take the more room; the plan's columns are short.
    layout->addLayout(form, 3);
    layout->addLayout(planned, 2);
    // The plan itself is made as the page is shown (showEvent), where what
    // the Points page holds meanwhile is taken up too.
    // Every section in sight, no more.
    lstSections->setFixedHeight(lstSections->sizeHintForRow(0) * lstSections->count() +
                                2 * lstSections->frameWidth());
}

void CorrTestPlanPage::setStatus(const QString& text, bool bad) {
    SetStatus(lblPlanStatus, text, bad);
    statusIsPlanRefusal_ = false;
}

void CorrTestPlanPage::focusFirstField() {
    txtRegistration->setFocus();
}

std::int32_t CorrTestPlanPage::fieldElevation() const {
    return spnGround->value();
}

void CorrTestPlanPage::updateActions() {
    const bool open = state_.canChange();
    // A started test's points are its plan's: proposing again would add them twice.
    cmdPropose->setEnabled(open && !state_.testId);
    cmdStart->setEnabled(open && !state_.testId);
}

corrtest::TestHeader CorrTestPlanPage::headerFromForm() const {
    const auto text = [](const QLineEdit* edit) { return edit->text().trimmed().toStdString(); };
    corrtest::TestHeader header;
    header.aircraft = {text(txtRegistration), text(txtMakeModel), text(txtAircraftSerial)};
    std::array<corrtest::Equipment*, 3> units = {&header.transponder, &header.encoder,
                                                 &header.altimeter};
    for (int u = 0; u < 3; ++u)
        *units[u] = {text(txtEquipment[u][0]), text(txtEquipment[u][1]), text(txtEquipment[u][2])};
    if (!text(txtModeSAddress).empty())
        header.modesAddress = corrtest::ReadAddress(text(txtModeSAddress));
    std::array<corrtest::TestSet*, 2> sets = {&header.pitotStaticSet, &header.transponderSet};
    for (int s = 0; s < 2; ++s)
        *sets[s] = {text(txtSetModel[s]), text(txtSetSerial[s]), readDate(txtCalibration[s])};
    header.maximumAltitude = spnMaximum->value();
    header.fieldElevation = spnGround->value();
    header.step = spnStep->value();
    header.technician = text(txtTechnician);
    header.certificate = text(txtCertificate);
    header.certificateKind = cboCertificateKind->currentText().toStdString();
    header.station = {text(txtStationName), text(txtStationCertificate), text(txtStationRating)};
    header.testDate = readDate(txtTestDate);
    header.supersedes = supersedes_;
    header.system = descriptionFromForm().system;
    askSections(header);
    return header;
}

corrtest::TestHeader CorrTestPlanPage::descriptionFromForm() const {
    corrtest::TestHeader header;
    header.maximumAltitude = spnMaximum->value();
    header.fieldElevation = spnGround->value();
    header.step = spnStep->value();
    corrtest::AltimeterSystem& system = header.system;
    system.pressurized = chkPressurized->isChecked();
    if (system.pressurized)
        system.cabinDifferential = hundredths(spnCabinDifferential);
    if (spnBaro[0]->value() > 0)
        system.baroLowest = hundredths(spnBaro[0]);
    if (spnBaro[1]->value() > 0)
        system.baroHighest = hundredths(spnBaro[1]);
    if (storedSections_)
        system.sections = *storedSections_;
    return header;
}

void CorrTestPlanPage::askSections(corrtest::TestHeader& header) const {
    // Every section that applies, as the tool asks by default, unless one is left out.
    if (storedSections_ || leftOut_.empty())
        return;
    header.system.sections.clear();
    for (const corrtest::Section s : corrtest::SectionsThatApply(header))
        if (!leftOut_.count(s))
            header.system.sections.push_back(s);
    if (header.system.sections.empty())
        throw corrtest::Error(corrtest::ErrorKind::HeaderIncomplete,
                              "the test needs at least one section to check");
}

std::vector<corrtest::PlannedPoint> CorrTestPlanPage::plannedPoints() const {
    std::vector<corrtest::PlannedPoint> points;
    for (const corrtest::TableRow& row : state_.table.rows())
        if (row.kind == corrtest::TableRow::Kind::Planned)
            points.push_back({row.setAltitude, row.forLines});
    return points;
}

void CorrTestPlanPage::showSections(const corrtest::TestHeader& description) {
    std::vector<corrtest::SectionNote> notes;
    corrtest::SectionsThatApply(description, &notes);
    const bool editable = !storedSections_ && !spnMaximum->isReadOnly();
    QStringList why;
    const bool wasShowing = std::exchange(showingSections_, true);
    for (int i = 0; i < lstSections->count(); ++i) {
        QListWidgetItem* item = lstSections->item(i);
        const auto section = static_cast<corrtest::Section>(item->data(Qt::UserRole).toInt());
        const auto note = std::find_if(notes.begin(), notes.end(),
                                       [&](const auto& n) { return n.section == section; });
        const bool applies = note == notes.end();
        const bool asked = storedSections_ ? std::count(storedSections_->begin(),
                                                        storedSections_->end(), section) > 0
                                           : applies && !leftOut_.count(section);
        QString text = QLatin1String(corrtest::SectionName(section));
        if (const char* what = sectionWhat(section))
            text += QStringLiteral(": %1").arg(QLatin1String(what));
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (applies && editable)
            flags |= Qt::ItemIsUserCheckable;
        if (!applies) {
            text += QStringLiteral(" (does not apply)");
            flags = Qt::NoItemFlags;
            item->setToolTip(fromStd(note->why));
            why << QStringLiteral("%1: not planned, %2")
                       .arg(QLatin1String(corrtest::SectionName(section)), fromStd(note->why));
        } else {
            item->setToolTip(QString());
        }
        item->setText(text);
        item->setFlags(flags);
        item->setCheckState(asked ? Qt::Checked : Qt::Unchecked);
    }
    showingSections_ = wasShowing;
    lblSectionNotes->setText(why.join(QLatin1Char('\n')));
}

void CorrTestPlanPage::lstSections_ItemChanged(QListWidgetItem* item) {
    if (showingSections_ || storedSections_)
        return;
    const auto section = static_cast<corrtest::Section>(item->data(Qt::UserRole).toInt());
    if (item->checkState() == Qt::Checked)
        leftOut_.erase(section);
    else
        leftOut_.insert(section);
    descriptionChanged();
}

void CorrTestPlanPage::descriptionChanged() {
    if (!planStored_)
        showPlan();
}

void CorrTestPlanPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    descriptionChanged();
}

void CorrTestPlanPage::showPlan() {
    if (planStored_)
        return;
    corrtest::TestHeader description = descriptionFromForm();
    showSections(description);
    try {
        askSections(description);
        const std::vector<corrtest::PlannedPoint> points = plannedPoints();
        const std::vector<corrtest::PlannedStep> steps = corrtest::PlanSteps(description, points);
        showSteps(steps);
        const std::vector<corrtest::Section> asked = corrtest::AskedSections(description);
        const bool asksCorrespondence =
            std::count(asked.begin(), asked.end(), corrtest::Section::Correspondence) > 0;
        lblPlanNote->setText(asksCorrespondence && points.empty()
                                 ? QStringLiteral("The correspondence points come with Propose "
                                                  "Points, or with Start Test.")
                                 : QString());
        if (statusIsPlanRefusal_)
            setStatus(QString(), false);
    } catch (const corrtest::Error& e) {
        showSteps({});
        lblPlanNote->clear();
        setStatus(QStringLiteral("No plan can be made: %1").arg(QString::fromUtf8(e.what())), true);
        statusIsPlanRefusal_ = true;
    }
}

std::string CorrTestPlanPage::planRefusal() const {
    try {
        corrtest::TestHeader description = descriptionFromForm();
        askSections(description);
        corrtest::PlanSteps(description, plannedPoints());
    } catch (const corrtest::Error& e) {
        return e.what();
    }
    return {};
}

void CorrTestPlanPage::showSteps(const std::vector<corrtest::PlannedStep>& steps) {
    grdPlan->setRowCount(static_cast<int>(steps.size()));
    for (int row = 0; row < grdPlan->rowCount(); ++row) {
        const corrtest::PlannedStep& p = steps[static_cast<std::size_t>(row)];
        QString section = QLatin1String(corrtest::SectionName(p.section));
        // The after effect's two readings, both at the field's pressure.
        if (p.role == corrtest::StepRole::AfterEffectBefore)
            section += QStringLiteral(", before");
        else if (p.role == corrtest::StepRole::AfterEffectAfter)
            section += QStringLiteral(", after");
        // A barometric scale step: the setting, and the difference it must show.
        const bool baro = p.role == corrtest::StepRole::BaroScale;
        const QString where =
            baro ? QStringLiteral("setting %1").arg(fromStd(corrtest::SettingText(p.setting)))
                 : QStringLiteral("%1 ft").arg(p.altitude);
        QString tolerance =
            p.tolerance ? QStringLiteral("±%1 ft").arg(*p.tolerance) : QStringLiteral("reference");
        if (baro)
            tolerance.prepend(fromStd(corrtest::SignedFeet(p.expected)) + QLatin1Char(' '));
        grdPlan->setItem(row, ColStep, planItem(QString::number(p.number), true));
        grdPlan->setItem(row, ColSection, planItem(section));
        QTableWidgetItem* whereItem = planItem(where);
        whereItem->setToolTip(fromStd(corrtest::PlannedWhere(p)));
        grdPlan->setItem(row, ColWhere, whereItem);
        grdPlan->setItem(
            row, ColInHg,
            planItem(fromStd(corrtest::InHgText(corrtest::StepPressureInHg(p))), true));
        grdPlan->setItem(row, ColHpa,
                         planItem(fromStd(corrtest::HpaText(corrtest::StepPressureHpa(p))), true));
        grdPlan->setItem(row, ColTolerance, planItem(tolerance));
    }
    // Measured once for the whole plan: columns sized to their contents as
    // each cell is set measure every cell again at each.
    grdPlan->resizeColumnsToContents();
}

void CorrTestPlanPage::showRecord(const corrtest::TestRecord& record) {
    planStored_ = true;
    storedSections_ = record.header.system.sections;
    showHeader(record.header);
    showSections(record.header);
    showSteps(record.plan);
    lblPlanNote->setText(
        record.plan.empty()
            ? QStringLiteral("Test %1 was started without a stored plan.").arg(record.id)
            : QStringLiteral("Test %1's plan, as stored when it started.").arg(record.id));
}

void CorrTestPlanPage::showHeader(const corrtest::TestHeader& header) {
    const auto set = [](QLineEdit* edit, const std::string& value) {
        edit->setText(shownStd(value));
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
    txtModeSAddress->setText(
        header.modesAddress ? fromStd(corrtest::AddressText(*header.modesAddress)) : QString());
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
    // An older record names no kind: the empty entry.
    int kind = cboCertificateKind->findText(fromStd(header.certificateKind));
    if (kind < 0) {
        cboCertificateKind->addItem(shownStd(header.certificateKind));
        kind = cboCertificateKind->count() - 1;
    }
    cboCertificateKind->setCurrentIndex(kind);
    set(txtStationName, header.station.name);
    set(txtStationCertificate, header.station.certificate);
    set(txtStationRating, header.station.rating);
    txtTestDate->setText(dateText(header.testDate));
    const corrtest::AltimeterSystem& system = header.system;
    chkPressurized->setChecked(system.pressurized);
    spnCabinDifferential->setValue(system.cabinDifferential ? *system.cabinDifferential / 100.0
                                                            : spnCabinDifferential->minimum());
    spnBaro[0]->setValue(system.baroLowest ? *system.baroLowest / 100.0 : 0.0);
    spnBaro[1]->setValue(system.baroHighest ? *system.baroHighest / 100.0 : 0.0);
    // A new test from a stored one's header asks for the sections it asked for.
    if (!storedSections_ && !system.sections.empty()) {
        leftOut_.clear();
        for (const corrtest::Section s : corrtest::SectionsThatApply(header))
            if (std::count(system.sections.begin(), system.sections.end(), s) == 0)
                leftOut_.insert(s);
    }
    supersedes_ = header.supersedes;
    lblSupersedes->setText(supersedes_
                               ? QStringLiteral("This test supersedes test %1.").arg(*supersedes_)
                               : QString());
    descriptionChanged();
}

void CorrTestPlanPage::setEditable(bool editable) {
    for (QLineEdit* edit :
         {txtRegistration, txtMakeModel, txtAircraftSerial, txtTechnician, txtCertificate,
          txtSetModel[0], txtSetModel[1], txtSetSerial[0], txtSetSerial[1], txtModeSAddress,
          txtStationName, txtStationCertificate, txtStationRating})
        edit->setReadOnly(!editable);
    cboCertificateKind->setEnabled(editable);
    for (auto& unit : txtEquipment)
        for (QLineEdit* edit : unit)
            edit->setReadOnly(!editable);
    for (QSpinBox* box : {spnMaximum, spnGround, spnStep})
        box->setReadOnly(!editable);
    chkPressurized->setEnabled(editable);
    spnCabinDifferential->setReadOnly(!editable);
    for (QDoubleSpinBox* box : spnBaro)
        box->setReadOnly(!editable);
    if (planStored_)
        showSections(descriptionFromForm());
    else
        showPlan();
}

void CorrTestPlanPage::clearForNewTest() {
    supersedes_.reset();
    lblSupersedes->clear();
    // The new test asks for what the test shown asked for.
    if (storedSections_) {
        const corrtest::TestHeader description = descriptionFromForm();
        leftOut_.clear();
        for (const corrtest::Section s : corrtest::SectionsThatApply(description))
            if (std::count(storedSections_->begin(), storedSections_->end(), s) == 0)
                leftOut_.insert(s);
    }
    storedSections_.reset();
    planStored_ = false;
    setEditable(true);
    txtTestDate->setText(Today());
    setStatus(QString(), false);
}

void CorrTestPlanPage::showSuperseding(const corrtest::TestRecord& record) {
    corrtest::TestHeader header = record.header;
    header.testDate = corrtest::ParseDate(Today().toStdString());
    header.supersedes = record.id;
    showHeader(header);
    setStatus(QStringLiteral("A new test of %1 that supersedes test %2: check the fields, then "
                             "Start Test.")
                  .arg(shownStd(header.aircraft.registration))
                  .arg(record.id),
              false);
}

QString CorrTestPlanPage::proposePoints() {
    const corrtest::Plan plan = corrtest::ProposePoints(*state_.chart, spnGround->value(),
                                                        spnMaximum->value(), spnStep->value());
    // The planned rows give way to the proposal; what is recorded stays.
    state_.table.propose(plan);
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
    emit proposed();
    return text;
}

void CorrTestPlanPage::cmdPropose_Click() {
    if (!state_.chart)
        return;
    if (state_.finished) {
        setStatus(QStringLiteral("A finished test cannot change its points."), true);
        return;
    }
    if (state_.testId) {
        setStatus(QStringLiteral("Test %1 is started: its points are those of its plan, on the "
                                 "Points page.")
                      .arg(*state_.testId),
                  true);
        return;
    }
    try {
        setStatus(proposePoints(), false);
        showPlan();
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
    }
    emit actionsChanged();
}

void CorrTestPlanPage::cmdStart_Click() {
    if (!state_.records || !state_.chart || state_.testId)
        return;
    try {
        const corrtest::TestHeader header = headerFromForm();
        // The header's refusals before the plan's, as the records give them.
        corrtest::CheckHeader(header);
        corrtest::AskedSections(header);
        if (state_.table.count(corrtest::TableRow::Kind::Planned) == 0)
            proposePoints();
        // The plan stored is the one shown: the point table's planned points
        // are the correspondence section's steps.
        state_.testId = state_.records->start(header, plannedPoints());
        state_.testDate = header.testDate;
        state_.registration = shownStd(header.aircraft.registration);
        state_.modesAddress = header.modesAddress;
    } catch (const corrtest::Error& e) {
        setStatus(QStringLiteral("The test was not started: %1").arg(QString::fromUtf8(e.what())),
                  true);
        // A refusal of the description goes once the description makes a plan.
        statusIsPlanRefusal_ = planRefusal() == e.what();
        return;
    }
    setEditable(false);
    QString text = QStringLiteral("Test %1 started.").arg(*state_.testId);
    try {
        showRecord(state_.records->load(*state_.testId));
    } catch (const corrtest::Error& e) {
        text +=
            QStringLiteral(" Its plan cannot be read back: %1").arg(QString::fromUtf8(e.what()));
    }
    setStatus(text, false);
    emit started();
}
