#include "serialwindow/frmSerialEncoder.h"

#include "linecheck/linechart.h"
#include "linecheck/linecheckerror.h"
#include "linecheck/observation.h"
#include "linecheckwindow/linecheckwindow.h"
#include "serial/serialerror.h"
#include "serialwindow/pulsediagram.h"
#include "toolkit/appinfo.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor& kBad = toolkit::kProblemRed;
const QColor kGood(0, 120, 0);
// A figure no longer current: an altitude no message has confirmed lately.
const QColor kStale(150, 150, 150);

QString formatTitle(serial::Format format) {
    switch (format) {
    case serial::Format::Icarus:
        return QStringLiteral("Icarus / Trimble (ALT)");
    case serial::Format::Garmin:
        return QStringLiteral("Garmin AT / UPS (#AL)");
    case serial::Format::Magellan:
        return QStringLiteral("Magellan ($MGL)");
    case serial::Format::Shadin:
        return QStringLiteral("Shadin (RMS)");
    }
    return {};
}

void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString describeCode(const conversion::ChartCode& code) {
    return QStringLiteral("code %1  squawk %2")
        .arg(fromStd(code.code.text()), fromStd(code.code.squawk()));
}

} // namespace

frmSerialEncoder::frmSerialEncoder(QWidget* parent) : QWidget(parent, Qt::Window) {
    buildWindow();
    loadChart(toolkit::ApplicationDirectoryPath());
}

frmSerialEncoder::frmSerialEncoder(const store::AppDirectory& appDir, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    buildWindow();
    loadChart(appDir);
}

frmSerialEncoder::~frmSerialEncoder() = default;

void frmSerialEncoder::loadChart(const store::AppDirectory& appDir) {
    try {
        lookup_.emplace(linecheck::LoadChart(appDir));
    } catch (const std::exception& e) {
        lookup_.reset();
        chartError_ =
            QStringLiteral("The chart could not be read: %1").arg(QString::fromUtf8(e.what()));
        lblPortStatus->setText(chartError_);
        setColour(lblPortStatus, kBad);
    }
}

void frmSerialEncoder::buildWindow() {
    setObjectName(QStringLiteral("frmSerialEncoder"));
    setWindowTitle(QStringLiteral("Serial Encoder"));
    setWindowIcon(toolkit::ApplicationIcon());

    cboPort = new QComboBox(this);
    cboPort->setObjectName(QStringLiteral("cboPort"));
    cboPort->setEditable(true);
    cboPort->setMinimumContentsLength(16);
    cboPort->setToolTip(QStringLiteral("The serial port: a port found on this computer, or a "
                                       "device name typed in (e.g. /dev/ttyUSB0)."));
    cboFormat = new QComboBox(this);
    cboFormat->setObjectName(QStringLiteral("cboFormat"));
    for (const serial::Format format : serial::AllFormats())
        cboFormat->addItem(formatTitle(format), static_cast<int>(format));
    spnBaud = new QSpinBox(this);
    spnBaud->setObjectName(QStringLiteral("spnBaud"));
    spnBaud->setRange(300, 115200);
    spnTimeout = new QDoubleSpinBox(this);
    spnTimeout->setObjectName(QStringLiteral("spnTimeout"));
    spnTimeout->setRange(0.5, 600.0);
    spnTimeout->setDecimals(1);
    spnTimeout->setSingleStep(1.0);
    spnTimeout->setSuffix(QStringLiteral(" s"));
    spnTimeout->setValue(serial::kDefaultTimeoutSeconds);
    spnTimeout->setToolTip(
        QStringLiteral("How long without a message before the altitude shown "
                       "is greyed out as stale (gillham serial read --timeout)."));
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    lblPortStatus = new QLabel(QStringLiteral("Port closed."), this);
    lblPortStatus->setObjectName(QStringLiteral("lblPortStatus"));
    lblPortStatus->setWordWrap(true);

    auto* lblPort = new QLabel(QStringLiteral("&Port"), this);
    lblPort->setBuddy(cboPort);
    auto* lblFormat = new QLabel(QStringLiteral("&Format"), this);
    lblFormat->setBuddy(cboFormat);
    auto* lblBaud = new QLabel(QStringLiteral("&Baud"), this);
    lblBaud->setBuddy(spnBaud);
    auto* line = new QHBoxLayout;
    line->addWidget(lblPort);
    line->addWidget(cboPort, 1);
    line->addWidget(cmdRefresh);
    line->addWidget(lblFormat);
    line->addWidget(cboFormat);
    line->addWidget(lblBaud);
    line->addWidget(spnBaud);
    line->addWidget(cmdOpen);

    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->addTab(buildMonitorTab(), QStringLiteral("&Monitor"));
    tabPages->addTab(buildSimulateTab(), QStringLiteral("S&imulate"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(lblPortStatus);
    layout->addWidget(tabPages, 1);

    connect(cboFormat, &QComboBox::currentIndexChanged, this, &frmSerialEncoder::cboFormat_Changed);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSerialEncoder::fillPorts);
    connect(cmdOpen, &QPushButton::clicked, this, &frmSerialEncoder::cmdOpen_Click);
    fillPorts();
    cboFormat->setCurrentIndex(1);
    toolkit::GiveLabelsInkRoom(this);
    cboFormat_Changed();
    resize(820, 560);
    toolkit::CentreWhenFirstShown(this);
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Tool);
}

QWidget* frmSerialEncoder::buildMonitorTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgMonitor"));
    lblAltitude = new QLabel(QStringLiteral("---- ft"), page);
    lblAltitude->setObjectName(QStringLiteral("lblAltitude"));
    QFont large = lblAltitude->font();
    large.setPointSize(large.pointSize() * 3);
    large.setBold(true);
    lblAltitude->setFont(large);
    lblVerdict = new QLabel(QStringLiteral("no message yet"), page);
    lblVerdict->setObjectName(QStringLiteral("lblVerdict"));
    lblVerdict->setWordWrap(true);
    QFont bold = lblVerdict->font();
    bold.setBold(true);
    lblVerdict->setFont(bold);
    lblTemperature = new QLabel(page);
    lblTemperature->setObjectName(QStringLiteral("lblTemperature"));
    lblCode = new QLabel(page);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    lblCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    picPulses = new PulseDiagram(page);

    txtParallel = new QLineEdit(page);
    txtParallel->setObjectName(QStringLiteral("txtParallel"));
    txtParallel->setToolTip(QStringLiteral(
        "What the parallel side shows: eleven 0/1 digits (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4) for "
        "a code, four digits for a squawk, an altitude (a four-digit one with a sign or ft: "
        "+5000, 5000ft), or none."));
    auto* lblParallel = new QLabel(QStringLiteral("Parallel side &shows"), page);
    lblParallel->setBuddy(txtParallel);
    lblCompare = new QLabel(page);
    lblCompare->setObjectName(QStringLiteral("lblCompare"));
    lblCompare->setWordWrap(true);
    lblCompare->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the longest comparison from the start, so nothing below moves
    // when it appears.
    lblCompare->setMinimumHeight(3 * lblCompare->fontMetrics().lineSpacing());
    cmdLineCheck = new QPushButton(QStringLiteral("Open Encoder &Line Check"), page);
    cmdLineCheck->setObjectName(QStringLiteral("cmdLineCheck"));
    cmdLineCheck->setEnabled(false);
    lstMessages = new QListWidget(page);
    lstMessages->setObjectName(QStringLiteral("lstMessages"));
    // A long line scrolls sideways instead of being cut.
    lstMessages->setTextElideMode(Qt::ElideNone);
    lstMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstMessages->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* figures = new QVBoxLayout;
    figures->addWidget(lblAltitude);
    figures->addWidget(lblVerdict);
    figures->addWidget(lblTemperature);
    figures->addWidget(lblCode);
    auto* parallel = new QHBoxLayout;
    parallel->addWidget(lblParallel);
    parallel->addWidget(txtParallel, 1);
    figures->addLayout(parallel);
    figures->addWidget(lblCompare);
    auto* handOver = new QHBoxLayout;
    handOver->addWidget(cmdLineCheck);
    handOver->addStretch();
    figures->addLayout(handOver);
    auto* lblMessages = new QLabel(QStringLiteral("Messages"), page);
    lblMessages->setBuddy(lstMessages);
    auto* lblTimeout = new QLabel(QStringLiteral("&Wait up to"), page);
    lblTimeout->setBuddy(spnTimeout);
    auto* messagesLine = new QHBoxLayout;
    messagesLine->addWidget(lblMessages);
    messagesLine->addStretch();
    messagesLine->addWidget(lblTimeout);
    messagesLine->addWidget(spnTimeout);
    figures->addLayout(messagesLine);
    figures->addWidget(lstMessages, 1);
    auto* grid = new QGridLayout(page);
    grid->addLayout(figures, 0, 0);
    grid->addWidget(picPulses, 0, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    tmrStale = new QTimer(this);
    tmrStale->setSingleShot(true);
    tmrStale->setInterval(static_cast<int>(std::lround(spnTimeout->value() * 1000)));
    connect(tmrStale, &QTimer::timeout, this, &frmSerialEncoder::showStale);
    connect(spnTimeout, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        tmrStale->setInterval(static_cast<int>(std::lround(seconds * 1000)));
        if (tmrStale->isActive())
            tmrStale->start();
    });
    connect(txtParallel, &QLineEdit::textChanged, this, &frmSerialEncoder::compare);
    connect(cmdLineCheck, &QPushButton::clicked, this, &frmSerialEncoder::cmdLineCheck_Click);
    return page;
}

QWidget* frmSerialEncoder::buildSimulateTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pgSimulate"));
    spnAltitude = new QSpinBox(page);
    spnAltitude->setObjectName(QStringLiteral("spnAltitude"));
    spnAltitude->setRange(conversion::kChartBottom, conversion::kTopOfCode);
    spnAltitude->setSingleStep(100);
    spnAltitude->setSuffix(QStringLiteral(" ft"));
    spnAltitude->setValue(5200);
    spnTemperature = new QSpinBox(page);
    spnTemperature->setObjectName(QStringLiteral("spnTemperature"));
    spnTemperature->setRange(serial::kLowestTemperature, serial::kHighestTemperature);
    spnTemperature->setSuffix(QString::fromUtf8(" \u00b0C"));
    spnTemperature->setValue(25);
    cboStatus = new QComboBox(page);
    cboStatus->setObjectName(QStringLiteral("cboStatus"));
    cboStatus->addItem(QStringLiteral("none: the altitude"), -1);
    for (const serial::Status status : serial::AllStatuses())
        cboStatus->addItem(
            fromStd(serial::StatusCode(status) + " " + serial::StatusMeaning(status)),
            static_cast<int>(status));
    chkProfile = new QCheckBox(QStringLiteral("Climb or &descend to"), page);
    chkProfile->setObjectName(QStringLiteral("chkProfile"));
    spnProfileTo = new QSpinBox(page);
    spnProfileTo->setObjectName(QStringLiteral("spnProfileTo"));
    spnProfileTo->setRange(conversion::kChartBottom, conversion::kTopOfCode);
    spnProfileTo->setSingleStep(100);
    spnProfileTo->setSuffix(QStringLiteral(" ft"));
    spnProfileTo->setValue(10000);
    spnFeetPerMinute = new QSpinBox(page);
    spnFeetPerMinute->setObjectName(QStringLiteral("spnFeetPerMinute"));
    spnFeetPerMinute->setRange(1, 100000);
    spnFeetPerMinute->setSingleStep(100);
    spnFeetPerMinute->setSuffix(QStringLiteral(" ft/min"));
    spnFeetPerMinute->setValue(500);
    spnRate = new QDoubleSpinBox(page);
    spnRate->setObjectName(QStringLiteral("spnRate"));
    spnRate->setRange(0.1, 20.0);
    spnRate->setDecimals(1);
    spnRate->setSuffix(QStringLiteral(" per second"));
    spnRate->setValue(1.0);
    cmdStart = new QPushButton(QStringLiteral("Start &Sending"), page);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStop = new QPushButton(QStringLiteral("S&top"), page);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setEnabled(false);
    lblSent = new QLabel(QStringLiteral("Nothing sent."), page);
    lblSent->setObjectName(QStringLiteral("lblSent"));
    lblSent->setWordWrap(true);

    auto* profile = new QHBoxLayout;
    profile->addWidget(chkProfile);
    profile->addWidget(spnProfileTo);
    profile->addWidget(new QLabel(QStringLiteral("at"), page));
    profile->addWidget(spnFeetPerMinute);
    profile->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdStop);
    buttons->addStretch();
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("&Altitude"), spnAltitude);
    form->addRow(QStringLiteral("T&emperature"), spnTemperature);
    form->addRow(QStringLiteral("Stat&us code"), cboStatus);
    form->addRow(QString(), profile);
    form->addRow(QStringLiteral("Se&nd rate"), spnRate);
    form->addRow(QString(), buttons);
    form->addRow(QString(), lblSent);

    tmrSend = new QTimer(this);
    tmrSend->setTimerType(Qt::PreciseTimer);
    connect(tmrSend, &QTimer::timeout, this, &frmSerialEncoder::sendNext);
    connect(cmdStart, &QPushButton::clicked, this, &frmSerialEncoder::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmSerialEncoder::cmdStop_Click);
    return page;
}

void frmSerialEncoder::fillPorts() {
    const QString typed = cboPort->currentText();
    cboPort->clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString title = info.systemLocation();
        if (!info.description().isEmpty())
            title += QStringLiteral("  (%1)").arg(info.description());
        cboPort->addItem(title, info.systemLocation());
    }
    if (!typed.isEmpty())
        cboPort->setCurrentText(typed);
}

std::optional<serial::Format> frmSerialEncoder::selectedFormat() const {
    if (cboFormat->currentIndex() < 0)
        return std::nullopt;
    return static_cast<serial::Format>(cboFormat->currentData().toInt());
}

void frmSerialEncoder::cboFormat_Changed() {
    const auto format = selectedFormat();
    if (!format)
        return;
    spnBaud->setValue(serial::DefaultBaud(*format));
    spnTemperature->setEnabled(serial::HasTemperature(*format));
    cboStatus->setEnabled(*format == serial::Format::Garmin);
    if (*format != serial::Format::Garmin)
        cboStatus->setCurrentIndex(0);
}

void frmSerialEncoder::cmdOpen_Click() {
    if (port_) {
        closePort(QStringLiteral("Port closed."));
        return;
    }
    // A port chosen from the list carries its device; a typed one is the text itself.
    QString name = cboPort->currentText().trimmed();
    const int index = cboPort->findText(name);
    if (index >= 0 && !cboPort->itemData(index).toString().isEmpty())
        name = cboPort->itemData(index).toString();
    if (name.isEmpty()) {
        lblPortStatus->setText(QStringLiteral("Choose or type a serial port first."));
        setColour(lblPortStatus, kBad);
        return;
    }
    try {
        port_ = std::make_unique<serial::Port>(name.toStdString(), spnBaud->value());
    } catch (const serial::Error& e) {
        lblPortStatus->setText(QString::fromUtf8(e.what()));
        setColour(lblPortStatus, kBad);
        return;
    }
    reader_ = std::make_unique<serial::MessageReader>(selectedFormat());
    connect(&port_->device(), &QSerialPort::readyRead, this, &frmSerialEncoder::Port_ReadyRead);
    connect(&port_->device(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) {
                if (error == QSerialPort::ResourceError)
                    QTimer::singleShot(0, this, [this] {
                        closePort(QStringLiteral("The port went away (adapter unplugged?)."));
                    });
            });
    // The port keeps its baud rate: format and baud change only while it is closed.
    cmdOpen->setText(QStringLiteral("&Close"));
    cboPort->setEnabled(false);
    cboFormat->setEnabled(false);
    spnBaud->setEnabled(false);
    lblPortStatus->setText(
        QStringLiteral("%1 open at %2 baud, 8N1.").arg(name).arg(spnBaud->value()));
    setColour(lblPortStatus, palette().color(QPalette::WindowText));
    tmrStale->start();
    Port_ReadyRead();
}

void frmSerialEncoder::closePort(const QString& why) {
    cmdStop_Click();
    tmrStale->stop();
    port_.reset();
    reader_.reset();
    cmdOpen->setText(QStringLiteral("&Open"));
    cboPort->setEnabled(true);
    cboFormat->setEnabled(true);
    spnBaud->setEnabled(true);
    lblPortStatus->setText(why);
}

void frmSerialEncoder::Port_ReadyRead() {
    if (!port_ || !reader_)
        return;
    const QByteArray bytes = port_->device().readAll();
    for (const serial::Message& message : reader_->feed(bytes.toStdString()))
        showMessage(message);
}

void frmSerialEncoder::showMessage(const serial::Message& message) {
    tmrStale->start();
    lastMessageAt_ = QTime::currentTime();
    setColour(lblAltitude, palette().color(QPalette::WindowText));
    const bool good = message.verdict == serial::Verdict::Good;
    lblAltitude->setText(message.altitude ? QStringLiteral("%1 ft").arg(*message.altitude)
                                          : QStringLiteral("---- ft"));
    lblVerdict->setText(fromStd(serial::DescribeVerdict(message)));
    setColour(lblVerdict, good ? kGood : kBad);
    lblTemperature->setText(message.temperature
                                ? QString::fromUtf8("Encoder temperature %1%2 \u00b0C")
                                      .arg(*message.temperature < 0 ? "" : "+")
                                      .arg(*message.temperature)
                                : QString());

    serialCode_.reset();
    if (good && lookup_)
        serialCode_ = lookup_->lookup(*message.altitude);
    if (serialCode_) {
        QString text = describeCode(*serialCode_);
        if (serialCode_->altitude != *message.altitude)
            text += QStringLiteral("  (chart row %1 ft)").arg(serialCode_->altitude);
        lblCode->setText(text);
    } else if (good && lookup_) {
        lblCode->setText(QStringLiteral("The chart has no row for this altitude."));
    } else if (!lookup_) {
        lblCode->setText(chartError_);
    } else {
        lblCode->setText(QString());
    }
    picPulses->setCode(serialCode_ ? std::optional(serialCode_->code) : std::nullopt);

    lstMessages->addItem(QStringLiteral("%1  %2  %3")
                             .arg(lastMessageAt_.toString(QStringLiteral("HH:mm:ss")),
                                  QString::fromLatin1(message.raw.data(),
                                                      static_cast<qsizetype>(message.raw.size())),
                                  lblVerdict->text()));
    while (lstMessages->count() > kLogLength)
        delete lstMessages->takeItem(0);
    lstMessages->scrollToBottom();
    compare();
}

void frmSerialEncoder::showStale() {
    if (!port_)
        return;
    const QString seconds = QString::number(spnTimeout->value());
    const QString advice = QStringLiteral("check the format, the baud rate and the wiring");
    // The altitude shown is the last one heard, not the encoder's now.
    lblVerdict->setText(
        lastMessageAt_.isValid()
            ? QStringLiteral("no message for %1 s (the altitude shown came at %2): %3")
                  .arg(seconds, lastMessageAt_.toString(QStringLiteral("HH:mm:ss")), advice)
            : QStringLiteral("no message for %1 s: %2").arg(seconds, advice));
    setColour(lblVerdict, kBad);
    setColour(lblAltitude, kStale);
}

void frmSerialEncoder::compare() {
    cmdLineCheck->setEnabled(false);
    const QString typed = txtParallel->text().trimmed();
    if (typed.isEmpty() || !lookup_) {
        lblCompare->setText(QString());
        return;
    }
    linecheck::Reading reading;
    try {
        reading = linecheck::ParseReading(lookup_->chart(), typed.toStdString());
    } catch (const linecheck::Error& e) {
        lblCompare->setText(fromStd(e.detail()));
        setColour(lblCompare, kBad);
        return;
    }
    const QString shown = fromStd(linecheck::DescribeReading(reading));
    if (!serialCode_) {
        lblCompare->setText(
            QStringLiteral("The parallel side shows %1; no good serial altitude to compare with.")
                .arg(shown));
        setColour(lblCompare, palette().color(QPalette::WindowText));
        return;
    }
    bool agree = false;
    switch (reading.form) {
    case linecheck::ReadingForm::Code:
        agree = reading.code == serialCode_->code;
        break;
    case linecheck::ReadingForm::Squawk:
        agree = reading.squawk == serialCode_->code.squawk();
        break;
    case linecheck::ReadingForm::Altitude:
        agree = reading.altitude == serialCode_->altitude;
        break;
    case linecheck::ReadingForm::NoReply:
        break;
    }
    const QString serialSide =
        QStringLiteral("%1 ft, %2").arg(serialCode_->altitude).arg(describeCode(*serialCode_));
    if (agree) {
        lblCompare->setText(
            QStringLiteral("The serial and parallel sides agree: %1.").arg(serialSide));
        setColour(lblCompare, kGood);
        return;
    }
    lblCompare->setText(QStringLiteral("The serial and parallel sides disagree: the serial side "
                                       "says %1, the parallel side shows %2. The Encoder Line "
                                       "Check can find the harness fault.")
                            .arg(serialSide, shown));
    setColour(lblCompare, kBad);
    cmdLineCheck->setEnabled(true);
}

void frmSerialEncoder::cmdLineCheck_Click() {
    if (!serialCode_ || txtParallel->text().trimmed().isEmpty())
        return;
    linecheckwindow::ShowLineCheckWithObservation(serialCode_->altitude,
                                                  txtParallel->text().trimmed());
}

void frmSerialEncoder::cmdStart_Click() {
    const auto format = selectedFormat();
    if (!port_ || !format) {
        lblSent->setText(QStringLiteral("Open the port first."));
        setColour(lblSent, kBad);
        return;
    }
    Sending plan;
    plan.format = *format;
    plan.temperature = serial::HasTemperature(*format) ? spnTemperature->value() : 0;
    plan.rate = spnRate->value();
    const int status = cboStatus->currentData().toInt();
    if (status >= 0)
        plan.status = static_cast<serial::Status>(status);
    plan.profile = {spnAltitude->value(), spnAltitude->value(), 0};
    if (chkProfile->isChecked() && !plan.status) {
        plan.profile = {spnAltitude->value(), spnProfileTo->value(), spnFeetPerMinute->value()};
        plan.last = serial::ProfileMessages(plan.profile, plan.rate);
    }
    try {
        serial::CheckRate(plan.format, spnBaud->value(), plan.rate);
        if (!plan.status)
            for (const std::int32_t altitude : {plan.profile.from, plan.profile.to})
                serial::FormatMessage(plan.format, altitude, plan.temperature);
    } catch (const serial::Error& e) {
        lblSent->setText(QString::fromUtf8(e.what()));
        setColour(lblSent, kBad);
        return;
    }
    sending_ = plan;
    cmdStart->setEnabled(false);
    cmdStop->setEnabled(true);
    tmrSend->start(static_cast<int>(std::lround(1000.0 / plan.rate)));
    sendNext();
}

void frmSerialEncoder::cmdStop_Click() {
    tmrSend->stop();
    sending_.reset();
    cmdStart->setEnabled(true);
    cmdStop->setEnabled(false);
}

void frmSerialEncoder::sendNext() {
    if (!sending_ || !port_)
        return cmdStop_Click();
    Sending& plan = *sending_;
    const std::string text =
        plan.status
            ? serial::FormatStatusMessage(plan.format, *plan.status, plan.temperature)
            : serial::FormatMessage(plan.format,
                                    serial::ProfileAltitude(plan.profile, plan.next, plan.rate),
                                    plan.temperature);
    const std::string line = text + '\r';
    port_->device().write(line.data(), static_cast<qint64>(line.size()));
    port_->device().flush();
    ++plan.next;
    lblSent->setText(
        QStringLiteral("Sent %1 message(s); last: %2").arg(plan.next).arg(fromStd(text)));
    setColour(lblSent, palette().color(QPalette::WindowText));
    if (plan.last > 0 && plan.next >= plan.last)
        cmdStop_Click();
}
