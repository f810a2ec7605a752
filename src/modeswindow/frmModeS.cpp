#include "modeswindow/frmModeS.h"

#include "auxwindows/frmModeSHelp.h"
#include "conversion/entrytext.h"
#include "modes/modeserror.h"
#include "modes/modesfield.h"
#include "modes/modesmessage.h"
#include "toolkit/appinfo.h"
#include "toolkit/bitcells.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// To the nearest multiple of `step`, halves away from zero, as the
// conversion window rounds to 100 ft.
int roundToStep(int feet, int step) {
    const int half = step / 2;
    return feet >= 0 ? (feet + half) / step * step : -((-feet + half) / step * step);
}

QLabel* makeDecodeLabel(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(accessibleName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(330);
    label->setWordWrap(true);
    return label;
}

QString describeAltitude(const modes::Altitude& altitude) {
    switch (altitude.form) {
    case modes::AltitudeForm::NotAvailable:
        return QStringLiteral("altitude not available");
    case modes::AltitudeForm::Metric:
        return QStringLiteral("metric altitude (M=1), not decoded");
    case modes::AltitudeForm::Feet25:
        return QStringLiteral("%1 ft (25 ft, Q=1)").arg(altitude.feet);
    case modes::AltitudeForm::Gillham:
        return QStringLiteral(
                   "%1 ft (Gillham, Q=0, code %2 [D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4], squawk %3)")
            .arg(altitude.feet)
            .arg(QString::fromStdString(altitude.code.text()),
                 QString::fromStdString(altitude.code.squawk()));
    }
    return {};
}

// What a field says, or why it says nothing.
QString describeField(modes::FieldKind kind, std::uint16_t value) {
    try {
        switch (kind) {
        case modes::FieldKind::Ac13:
            return describeAltitude(modes::DecodeAc13(value));
        case modes::FieldKind::Ac12:
            return describeAltitude(modes::DecodeAc12(value));
        case modes::FieldKind::Id13:
            return QStringLiteral("identity squawk %1")
                .arg(QString::fromStdString(modes::DecodeId13(value)));
        }
    } catch (const modes::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

frmModeS::frmModeS(QWidget* parent) : QWidget(parent, Qt::Window) {
    buildWindow();
    txtAltitude->setText(QStringLiteral("38000"));
    txtMessage->setText(QStringLiteral("8D40621D58C382D690C8AC2863A7"));
}

void frmModeS::buildWindow() {
    setObjectName(QStringLiteral("frmModeS"));
    setWindowTitle(QStringLiteral("Mode S Altitude"));
    setWindowIcon(toolkit::ApplicationIcon());
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* fraAltitude = new QGroupBox(QStringLiteral("Altitude to fields"), this);
    txtAltitude = new QLineEdit(fraAltitude);
    txtAltitude->setObjectName(QStringLiteral("txtAltitude"));
    txtAltitude->setAccessibleName(QStringLiteral("Altitude in feet"));
    txtAltitude->setMaxLength(9);
    auto* lblAltitude = new QLabel(QStringLiteral("&Altitude (ft)"), fraAltitude);
    lblAltitude->setBuddy(txtAltitude);
    lblAltitudeStatus = makeDecodeLabel(fraAltitude, "lblAltitudeStatus", "Altitude entry status");

    bitsAc13Q1 =
        new toolkit::BitCells(QStringLiteral("AC13, Q=1"), modes::FieldKind::Ac13, fraAltitude);
    bitsAc13Q1->setObjectName(QStringLiteral("bitsAc13Q1"));
    bitsAc13Q0 =
        new toolkit::BitCells(QStringLiteral("AC13, Q=0"), modes::FieldKind::Ac13, fraAltitude);
    bitsAc13Q0->setObjectName(QStringLiteral("bitsAc13Q0"));
    bitsAc12 = new toolkit::BitCells(QStringLiteral("AC12"), modes::FieldKind::Ac12, fraAltitude);
    bitsAc12->setObjectName(QStringLiteral("bitsAc12"));
    lblAc13Q1 = makeDecodeLabel(fraAltitude, "lblAc13Q1", "AC13, Q=1 decode");
    lblAc13Q0 = makeDecodeLabel(fraAltitude, "lblAc13Q0", "AC13, Q=0 decode");
    lblAc12 = makeDecodeLabel(fraAltitude, "lblAc12", "AC12 decode");

    auto* altitudeGrid = new QGridLayout(fraAltitude);
    altitudeGrid->addWidget(lblAltitude, 0, 0);
    altitudeGrid->addWidget(txtAltitude, 0, 1);
    altitudeGrid->addWidget(lblAltitudeStatus, 0, 2);
    const std::array<std::tuple<const char*, toolkit::BitCells*, QLabel*>, 3> rows = {{
        {"AC13, Q=1 (25 ft)", bitsAc13Q1, lblAc13Q1},
        {"AC13, Q=0 (Gillham)", bitsAc13Q0, lblAc13Q0},
        {"AC12 (squitter)", bitsAc12, lblAc12},
    }};
    int row = 1;
    for (const auto& [caption, cells, label] : rows) {
        altitudeGrid->addWidget(new QLabel(QLatin1String(caption), fraAltitude), row, 0);
        altitudeGrid->addWidget(cells, row, 1);
        altitudeGrid->addWidget(label, row, 2);
        cells->hexLabel()->setFont(fixed);
        toolkit::BitCells* source = cells;
        QLabel* target = label;
        connect(cells, &toolkit::BitCells::fieldToggled, this,
                [this, source, target] { showFieldDecode(source, target); });
        ++row;
    }
    altitudeGrid->setColumnStretch(2, 1);
    connect(txtAltitude, &QLineEdit::textChanged, this, &frmModeS::txtAltitude_Change);

    auto* fraMessage = new QGroupBox(QStringLiteral("Message decode"), this);
    txtMessage = new QLineEdit(fraMessage);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setAccessibleName(QStringLiteral("Mode S message in hex"));
    txtMessage->setFont(fixed);
    txtMessage->setMaxLength(64);
    txtMessage->setPlaceholderText(QStringLiteral("14 or 28 hex digits, or *HEX;"));
    auto* lblMessageEntry = new QLabel(QStringLiteral("&Message"), fraMessage);
    lblMessageEntry->setBuddy(txtMessage);
    lblMessage = makeDecodeLabel(fraMessage, "lblMessage", "Message format and address");
    lblCrc = makeDecodeLabel(fraMessage, "lblCrc", "CRC verdict");
    QFont bold = lblCrc->font();
    bold.setBold(true);
    lblCrc->setFont(bold);
    bitsMessage =
        new toolkit::BitCells(QStringLiteral("Message field"), modes::FieldKind::Ac13, fraMessage);
    bitsMessage->setObjectName(QStringLiteral("bitsMessage"));
    bitsMessage->hexLabel()->setFont(fixed);
    lblMessageField = makeDecodeLabel(fraMessage, "lblMessageField", "Message field decode");
    connect(txtMessage, &QLineEdit::textChanged, this, &frmModeS::txtMessage_Change);
    connect(bitsMessage, &toolkit::BitCells::fieldToggled, this, &frmModeS::bitsMessage_Toggled);

    auto* messageGrid = new QGridLayout(fraMessage);
    messageGrid->addWidget(lblMessageEntry, 0, 0);
    messageGrid->addWidget(txtMessage, 0, 1, 1, 2);
    messageGrid->addWidget(lblMessage, 1, 1);
    messageGrid->addWidget(lblCrc, 1, 2);
    messageGrid->addWidget(new QLabel(QStringLiteral("Field"), fraMessage), 2, 0);
    messageGrid->addWidget(bitsMessage, 2, 1);
    messageGrid->addWidget(lblMessageField, 2, 2);
    messageGrid->setColumnStretch(2, 1);

    // Clear of the last bit cell, whichever row is the widest.
    for (toolkit::BitCells* cells : {bitsAc13Q1, bitsAc13Q0, bitsAc12, bitsMessage})
        cells->hexLabel()->setIndent(8);

    cmdHelp = new QPushButton(QStringLiteral("&Help on the Mode S Forms"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    connect(cmdHelp, &QPushButton::clicked, this,
            [] { toolkit::ShowSingleWindow<frmModeSHelp>(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAltitude);
    layout->addWidget(fraMessage);
    layout->addWidget(cmdHelp, 0, Qt::AlignRight);
    layout->addStretch();
    toolkit::GiveLabelsInkRoom(this);
    toolkit::CentreWhenFirstShown(this);
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Tool);
}

void frmModeS::showFieldDecode(const toolkit::BitCells* row, QLabel* label) {
    label->setText(describeField(row->kind(), row->value()));
}

void frmModeS::txtAltitude_Change() {
    const QString text = txtAltitude->text().trimmed();
    // Read as the conversion window reads it: the Gillham form takes the
    // nearest 100 ft, the 25 ft form the nearest 25 ft.
    const auto entry = conversion::ReadAltitudeEntry(text.toStdString());
    const std::array<std::pair<toolkit::BitCells*, QLabel*>, 3> rows = {
        {{bitsAc13Q1, lblAc13Q1}, {bitsAc13Q0, lblAc13Q0}, {bitsAc12, lblAc12}}};
    if (!entry) {
        toolkit::SetStatusText(lblAltitudeStatus,
                               text.isEmpty()
                                   ? QString()
                                   : QStringLiteral("'%1' is not a whole number of feet").arg(text),
                               true);
        for (const auto& [cells, label] : rows) {
            cells->clearField();
            label->clear();
        }
        return;
    }
    const int feet100 = entry->target;
    const auto whole = conversion::ReadWholeFeet(text.toStdString());
    const int feet25 = whole ? roundToStep(*whole, 25) : feet100;
    QString status;
    if ((!whole || *whole != feet25) && feet25 == feet100)
        status = QStringLiteral("rounded to %1 ft").arg(feet100);
    else if (!whole || *whole != feet25)
        status = QStringLiteral("rounded to %1 ft (Q=1) and %2 ft (Q=0)").arg(feet25).arg(feet100);
    else if (feet25 != feet100)
        status = QStringLiteral("rounded to %1 ft (Q=0)").arg(feet100);
    toolkit::SetStatusText(lblAltitudeStatus, status, false);
    const auto encodeRow = [](toolkit::BitCells* cells, QLabel* label, auto encode) {
        try {
            cells->setField(cells->kind(), encode());
            toolkit::SetStatusText(label, describeField(cells->kind(), cells->value()), false);
        } catch (const modes::Error& e) {
            cells->clearField();
            toolkit::SetStatusText(label, QString::fromUtf8(e.what()), true);
        }
    };
    encodeRow(bitsAc13Q1, lblAc13Q1, [&] { return modes::EncodeAc13(feet25, 1); });
    encodeRow(bitsAc13Q0, lblAc13Q0, [&] { return modes::EncodeAc13(feet100, 0); });
    // AC12 takes the 25 ft form where it reaches, the Gillham form above it.
    encodeRow(bitsAc12, lblAc12, [&] {
        try {
            return modes::EncodeAltitude(modes::FieldKind::Ac12, feet25, std::nullopt);
        } catch (const modes::Error&) {
            if (feet25 == feet100)
                throw;
            return modes::EncodeAltitude(modes::FieldKind::Ac12, feet100, std::nullopt);
        }
    });
}

void frmModeS::txtMessage_Change() {
    const std::string text = txtMessage->text().toStdString();
    toolkit::SetStatusText(lblMessage, lblMessage->text(), false);
    toolkit::SetStatusText(lblCrc, QString(), false);
    lblMessageField->clear();
    bitsMessage->clearField();
    if (txtMessage->text().trimmed().isEmpty()) {
        lblMessage->clear();
        return;
    }
    try {
        const modes::Message message = modes::ReadMessage(text);
        QString heading = QStringLiteral("DF%1").arg(message.df);
        if (message.cf >= 0)
            heading += QStringLiteral(" CF %1").arg(message.cf);
        heading += QStringLiteral("  address ") +
                   QString::fromStdString(modes::AddressText(message.address));
        if (message.df == 18)
            heading += QStringLiteral(" (%1, %2)")
                           .arg(QLatin1String(modes::SourceText(message.source)),
                                QLatin1String(modes::AddressTypeText(message.addressType)));
        lblMessage->setText(heading);
        const bool confirmed = confirmedAddresses.confirm(message);
        const QString confirmation =
            QLatin1String(confirmed ? modes::kConfirmedText : modes::kUnconfirmedText);
        switch (message.parity) {
        case modes::Parity::Ok:
            lblCrc->setText(QStringLiteral("CRC ok"));
            break;
        case modes::Parity::Address:
            lblCrc->setText(QStringLiteral("CRC gives the address; ") + confirmation);
            break;
        case modes::Parity::Interrogator:
            lblCrc->setText(
                QStringLiteral("CRC leaves interrogator code %1; ").arg(message.interrogatorCode) +
                confirmation);
            break;
        }
        if (!message.field) {
            lblMessageField->setText(QString::fromStdString(modes::NoFieldText(message)));
            return;
        }
        bitsMessage->setField(*message.field, message.fieldValue);
        QString field = describeField(*message.field, message.fieldValue);
        if (message.typeCode == modes::kNoPositionTypeCode)
            field += QStringLiteral(", no position");
        lblMessageField->setText(field);
    } catch (const modes::Error& e) {
        toolkit::SetStatusText(lblMessage, QString::fromUtf8(e.what()), true);
        if (e.kind() == modes::ErrorKind::BadCrc)
            toolkit::SetStatusText(lblCrc, QStringLiteral("bad CRC"), true);
    }
}

void frmModeS::bitsMessage_Toggled(std::uint16_t value) {
    try {
        txtMessage->setText(
            QString::fromStdString(modes::WithField(txtMessage->text().toStdString(), value)));
    } catch (const modes::Error& e) {
        toolkit::SetStatusText(lblMessage, QString::fromUtf8(e.what()), true);
    }
}
