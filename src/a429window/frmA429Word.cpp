#include "a429window/frmA429Word.h"

#include "a429/a429error.h"
#include "a429/a429word.h"
#include "auxwindows/frmA429Help.h"
#include "conversion/chartlookup.h"
#include "conversion/entrytext.h"
#include "toolkit/appinfo.h"
#include "toolkit/bitcells.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <optional>

namespace {

// Narrower than a Mode S cell, so the whole word fits a 1024-px screen.
constexpr int kCellWidth = 25;

QLabel* makeDecodeLabel(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(accessibleName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The bit numbers of a field, highest first, as its cells are named.
QStringList bitNumbers(int lowBit, int width) {
    QStringList names;
    for (int bit = lowBit + width - 1; bit >= lowBit; --bit)
        names << QString::number(bit);
    return names;
}

} // namespace

frmA429Word::frmA429Word(QWidget* parent)
    : frmA429Word(toolkit::ApplicationDirectoryPath(), parent) {}

frmA429Word::frmA429Word(const store::AppDirectory& appDir, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    buildWindow();
    toolkit::GiveLabelsInkRoom(this);
    loadChart(appDir);
    txtAltitude->setText(QStringLiteral("23000"));
}

frmA429Word::~frmA429Word() = default;

void frmA429Word::loadChart(const store::AppDirectory& appDir) {
    try {
        chart_ = std::make_unique<conversion::ChartLookup>(appDir);
    } catch (const std::exception& e) {
        chart_.reset();
        chartError_ =
            QStringLiteral("The chart could not be read: %1").arg(QString::fromUtf8(e.what()));
    }
}

void frmA429Word::buildWindow() {
    setObjectName(QStringLiteral("frmA429Word"));
    setWindowTitle(QStringLiteral("ARINC 429 Word"));
    setWindowIcon(toolkit::ApplicationIcon());
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* fraWord = new QGroupBox(QStringLiteral("Word"), this);
    txtWord = new QLineEdit(fraWord);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->setAccessibleName(QStringLiteral("ARINC 429 word"));
    txtWord->setFont(fixed);
    txtWord->setMaxLength(64);
    // Room for the 32-bit and field forms, not only the hex.
    txtWord->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(36, QLatin1Char('0'))));
    txtWord->setPlaceholderText(QStringLiteral("0x600000C1, 32 bits, or LABEL:SDI:DATA:SSM:P"));
    auto* lblWord = new QLabel(QStringLiteral("&Word"), fraWord);
    lblWord->setBuddy(txtWord);
    lblWordStatus = makeDecodeLabel(fraWord, "lblWordStatus", "Word entry status");

    // From bit 32 down, as the hex reads.
    struct Layout {
        const char* name;
        const char* caption;
        int lowBit;
        int width;
    };
    const std::array<Layout, 6> layout = {{
        {"bitsParity", "Parity", 32, 1},
        {"bitsSsm", "SSM", 30, 2},
        {"bitsSign", "Sign", 29, 1},
        {"bitsData", "Data (bit 12 = 1 ft; 11 pad)", 11, 18},
        {"bitsSdi", "SDI", 9, 2},
        {"bitsLabel", "Label (bit 1 = its high bit)", 1, 8},
    }};
    auto* cellRow = new QGridLayout();
    cellRow->setHorizontalSpacing(6);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const Layout& field = layout[i];
        auto* cells =
            new toolkit::BitCells(QStringLiteral("ARINC 429 ") + QLatin1String(field.caption),
                                  bitNumbers(field.lowBit, field.width), fraWord);
        cells->setObjectName(QLatin1String(field.name));
        cells->hexLabel()->hide();
        for (QPushButton* cell : cells->findChildren<QPushButton*>())
            cell->setFixedWidth(kCellWidth);
        auto* caption = new QLabel(QLatin1String(field.caption), fraWord);
        cellRow->addWidget(caption, 0, static_cast<int>(i), Qt::AlignLeft);
        cellRow->addWidget(cells, 1, static_cast<int>(i), Qt::AlignLeft);
        fields_[i] = {cells, field.lowBit, field.width};
        connect(cells, &toolkit::BitCells::wordToggled, this, &frmA429Word::cells_Toggled);
    }
    cellRow->setColumnStretch(static_cast<int>(layout.size()), 1);

    lblDecode = makeDecodeLabel(fraWord, "lblDecode", "Word decode");
    lblChartRow = makeDecodeLabel(fraWord, "lblChartRow", "Chart row");
    QFont bold = lblChartRow->font();
    bold.setBold(true);
    lblChartRow->setFont(bold);

    auto* wordGrid = new QGridLayout(fraWord);
    wordGrid->addWidget(lblWord, 0, 0);
    wordGrid->addWidget(txtWord, 0, 1);
    wordGrid->addWidget(lblWordStatus, 0, 2);
    wordGrid->addLayout(cellRow, 1, 0, 1, 3);
    wordGrid->addWidget(lblDecode, 2, 0, 1, 3);
    wordGrid->addWidget(lblChartRow, 3, 0, 1, 3);
    wordGrid->setColumnStretch(2, 1);
    connect(txtWord, &QLineEdit::textChanged, this, &frmA429Word::txtWord_Change);

    auto* fraEncode = new QGroupBox(QStringLiteral("Altitude to word"), this);
    txtAltitude = new QLineEdit(fraEncode);
    txtAltitude->setObjectName(QStringLiteral("txtAltitude"));
    txtAltitude->setAccessibleName(QStringLiteral("Altitude in feet"));
    txtAltitude->setMaxLength(9);
    auto* lblAltitude = new QLabel(QStringLiteral("&Altitude (ft)"), fraEncode);
    lblAltitude->setBuddy(txtAltitude);
    cboLabel = new QComboBox(fraEncode);
    cboLabel->setObjectName(QStringLiteral("cboLabel"));
    cboLabel->setAccessibleName(QStringLiteral("Label"));
    cboLabel->addItem(QStringLiteral("203 pressure altitude"), a429::kLabelPressureAltitude);
    cboLabel->addItem(QStringLiteral("204 baro-corrected"), a429::kLabelBaroCorrected);
    auto* lblLabel = new QLabel(QStringLiteral("La&bel"), fraEncode);
    lblLabel->setBuddy(cboLabel);
    cboSdi = new QComboBox(fraEncode);
    cboSdi->setObjectName(QStringLiteral("cboSdi"));
    cboSdi->setAccessibleName(QStringLiteral("SDI"));
    for (int sdi = 0; sdi < 4; ++sdi)
        cboSdi->addItem(QString::number(sdi), sdi);
    auto* lblSdi = new QLabel(QStringLiteral("S&DI"), fraEncode);
    lblSdi->setBuddy(cboSdi);
    cboSsm = new QComboBox(fraEncode);
    cboSsm->setObjectName(QStringLiteral("cboSsm"));
    cboSsm->setAccessibleName(QStringLiteral("SSM"));
    for (const a429::Ssm ssm : {a429::Ssm::NormalOperation, a429::Ssm::FunctionalTest,
                                a429::Ssm::NoComputedData, a429::Ssm::FailureWarning})
        cboSsm->addItem(QLatin1String(a429::SsmMeaning(ssm)), static_cast<int>(ssm));
    auto* lblSsm = new QLabel(QStringLiteral("SS&M"), fraEncode);
    lblSsm->setBuddy(cboSsm);
    lblEncodeStatus = makeDecodeLabel(fraEncode, "lblEncodeStatus", "Altitude entry status");

    auto* encodeRow = new QHBoxLayout(fraEncode);
    encodeRow->addWidget(lblAltitude);
    encodeRow->addWidget(txtAltitude);
    encodeRow->addWidget(lblLabel);
    encodeRow->addWidget(cboLabel);
    encodeRow->addWidget(lblSdi);
    encodeRow->addWidget(cboSdi);
    encodeRow->addWidget(lblSsm);
    encodeRow->addWidget(cboSsm);
    encodeRow->addWidget(lblEncodeStatus, 1);
    connect(txtAltitude, &QLineEdit::textChanged, this, &frmA429Word::encode);
    for (QComboBox* box : {cboLabel, cboSdi, cboSsm})
        connect(box, &QComboBox::currentIndexChanged, this, &frmA429Word::encode);

    cmdHelp = new QPushButton(QStringLiteral("&Help on ARINC 429 Words"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    connect(cmdHelp, &QPushButton::clicked, this, [] { toolkit::ShowSingleWindow<frmA429Help>(); });

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(fraEncode);
    layoutBox->addWidget(fraWord);
    layoutBox->addWidget(cmdHelp, 0, Qt::AlignRight);
    layoutBox->addStretch();
    setTabOrder(txtAltitude, cboLabel);
    setTabOrder(cboLabel, cboSdi);
    setTabOrder(cboSdi, cboSsm);
    setTabOrder(cboSsm, txtWord);
    toolkit::CentreWhenFirstShown(this);
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Tool);
}

void frmA429Word::encode() {
    const QString text = txtAltitude->text().trimmed();
    if (text.isEmpty()) {
        lblEncodeStatus->clear();
        return;
    }
    const auto feet = conversion::ReadWholeFeet(text.toStdString());
    if (!feet) {
        toolkit::SetStatusText(
            lblEncodeStatus, QStringLiteral("'%1' is not a whole number of feet").arg(text), true);
        return;
    }
    try {
        const std::uint32_t word =
            a429::Encode(*feet, cboLabel->currentData().toInt(), cboSdi->currentData().toInt(),
                         static_cast<a429::Ssm>(cboSsm->currentData().toInt()));
        lblEncodeStatus->clear();
        txtWord->setText(fromStd(a429::WordHex(word)));
    } catch (const a429::Error& e) {
        toolkit::SetStatusText(lblEncodeStatus, QString::fromUtf8(e.what()), true);
    }
}

void frmA429Word::txtWord_Change() {
    if (txtWord->text().trimmed().isEmpty()) {
        lblWordStatus->clear();
        clearWord();
        return;
    }
    try {
        const std::uint32_t word = a429::ParseWord(txtWord->text().toStdString());
        lblWordStatus->clear();
        showWord(word);
    } catch (const a429::Error& e) {
        toolkit::SetStatusText(lblWordStatus, QString::fromUtf8(e.what()), true);
        clearWord();
    }
}

void frmA429Word::cells_Toggled() {
    std::uint32_t word = 0;
    for (const Field& field : fields_)
        word |= field.cells->word() << (field.lowBit - 1);
    txtWord->setText(fromStd(a429::WordHex(word)));
}

void frmA429Word::showWord(std::uint32_t word) {
    for (const Field& field : fields_)
        field.cells->setWord((word >> (field.lowBit - 1)) & ((1u << field.width) - 1));
    const a429::Decoded decoded = a429::Decode(word);
    QString text = QStringLiteral("%1  label %2  SDI %3  SSM %4  parity %5")
                       .arg(fromStd(a429::WordHex(word)), fromStd(a429::LabelText(decoded.label)))
                       .arg(decoded.sdi)
                       .arg(QLatin1String(a429::SsmMeaning(decoded.ssm)),
                            decoded.parityOk ? QStringLiteral("ok") : QStringLiteral("error"));
    lblChartRow->clear();
    if (decoded.verdict != a429::Verdict::Altitude) {
        toolkit::SetStatusText(lblDecode,
                               text + QStringLiteral("\n") + fromStd(a429::Refusal(decoded)), true);
        return;
    }
    text += QStringLiteral("\naltitude %1 ft").arg(decoded.feet);
    if (decoded.label == a429::kLabelBaroCorrected) {
        toolkit::SetStatusText(lblDecode, text + QStringLiteral(" (baro-corrected; no chart row)"),
                               false);
        return;
    }
    toolkit::SetStatusText(lblDecode, text, false);
    if (!chart_) {
        toolkit::SetStatusText(lblChartRow, chartError_, true);
        return;
    }
    const auto row = chart_->lookup(decoded.feet);
    if (!row) {
        toolkit::SetStatusText(lblChartRow, QStringLiteral("no chart row"), false);
        return;
    }
    toolkit::SetStatusText(lblChartRow,
                           QStringLiteral("chart row %1 ft: code %2  squawk %3")
                               .arg(row->altitude)
                               .arg(fromStd(row->code.text()), fromStd(row->code.squawk())),
                           false);
}

void frmA429Word::clearWord() {
    for (const Field& field : fields_) {
        field.cells->setWord(0);
        field.cells->setEnabled(false);
    }
    lblDecode->clear();
    lblChartRow->clear();
}
