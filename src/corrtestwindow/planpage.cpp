#include "corrtestwindow/planpage.h"

#include "corrtestwindow/pagewidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

using namespace corrtestwindow;

namespace {

corrtest::Date readDate(const QLineEdit* box) {
    return corrtest::ParseDate(box->text().trimmed().toStdString());
}

QString dateText(const corrtest::Date& date) {
    return fromStd(corrtest::DateText(date));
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
    testGrid->addWidget(BuddyLabel(QStringLiteral("St&ep"), spnStep, test), 0, 4);
    testGrid->addWidget(spnStep, 0, 5);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Te&chnician"), txtTechnician, test), 1, 0);
    testGrid->addWidget(txtTechnician, 1, 1);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Certi&ficate"), txtCertificate, test), 1, 2);
    testGrid->addWidget(txtCertificate, 1, 3);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Test &date"), txtTestDate, test), 1, 4);
    testGrid->addWidget(txtTestDate, 1, 5);
    testGrid->addWidget(BuddyLabel(QStringLiteral("Certificate &kind"), cboCertificateKind, test),
                        2, 2);
    testGrid->addWidget(cboCertificateKind, 2, 3);

    auto* station = new QGroupBox(QStringLiteral("Repair station"), this);
    txtStationName = MakeEdit(station, QStringLiteral("txtStationName"));
    txtStationCertificate = MakeEdit(station, QStringLiteral("txtStationCertificate"));
    txtStationRating = MakeEdit(station, QStringLiteral("txtStationRating"));
    auto* stationGrid = new QGridLayout(station);
    stationGrid->addWidget(BuddyLabel(QStringLiteral("Stati&on name"), txtStationName, station), 0,
                           0);
    stationGrid->addWidget(txtStationName, 0, 1);
    stationGrid->addWidget(new QLabel(QStringLiteral("Certificate"), station), 0, 2);
    stationGrid->addWidget(txtStationCertificate, 0, 3);
    stationGrid->addWidget(new QLabel(QStringLiteral("Rating"), station), 0, 4);
    stationGrid->addWidget(txtStationRating, 0, 5);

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

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPropose);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdNew);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(aircraft);
    layout->addWidget(equipment);
    layout->addWidget(sets);
    layout->addWidget(test);
    layout->addWidget(station);
    layout->addWidget(lblSupersedes);
    layout->addLayout(buttons);
    layout->addWidget(lblPlanStatus);
    layout->addStretch();
}

void CorrTestPlanPage::setStatus(const QString& text, bool bad) {
    SetStatus(lblPlanStatus, text, bad);
}

void CorrTestPlanPage::focusFirstField() {
    txtRegistration->setFocus();
}

std::int32_t CorrTestPlanPage::fieldElevation() const {
    return spnGround->value();
}

void CorrTestPlanPage::updateActions() {
    const bool open = state_.canChange();
    cmdPropose->setEnabled(open);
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
    return header;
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
    supersedes_ = header.supersedes;
    lblSupersedes->setText(supersedes_
                               ? QStringLiteral("This test supersedes test %1.").arg(*supersedes_)
                               : QString());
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
}

void CorrTestPlanPage::clearForNewTest() {
    supersedes_.reset();
    lblSupersedes->clear();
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

void CorrTestPlanPage::cmdPropose_Click() {
    if (!state_.chart)
        return;
    if (state_.finished) {
        setStatus(QStringLiteral("A finished test cannot change its points."), true);
        return;
    }
    try {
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
        setStatus(text, false);
        emit proposed();
    } catch (const corrtest::Error& e) {
        setStatus(QString::fromUtf8(e.what()), true);
    }
    emit actionsChanged();
}

void CorrTestPlanPage::cmdStart_Click() {
    if (!state_.records || state_.testId)
        return;
    try {
        corrtest::TestHeader header = headerFromForm();
        // The window records the correspondence section.
        header.system.sections = {corrtest::Section::Correspondence};
        state_.testId = state_.records->start(header);
        state_.testDate = header.testDate;
        state_.registration = shownStd(header.aircraft.registration);
        state_.modesAddress = header.modesAddress;
    } catch (const corrtest::Error& e) {
        setStatus(QStringLiteral("The test was not started: %1").arg(QString::fromUtf8(e.what())),
                  true);
        return;
    }
    setEditable(false);
    if (state_.table.count(corrtest::TableRow::Kind::Planned) == 0)
        cmdPropose_Click();
    setStatus(QStringLiteral("Test %1 started.").arg(*state_.testId), false);
    emit started();
}
