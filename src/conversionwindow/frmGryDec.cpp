#include "conversionwindow/frmGryDec.h"

#include "a429window/a429window.h"
#include "auxwindows/auxwindows.h"
#include "conversion/entrytext.h"
#include "conversion/resultmessages.h"
#include "corrtestwindow/corrtestwindow.h"
#include "linecheck/linechart.h"
#include "linecheckwindow/linecheckwindow.h"
#include "modeswindow/modeswindow.h"
#include "serialwindow/serialwindow.h"
#include "store/modGillhamGrayCode.h"
#include "toolkit/formcontrols.h"
#include "toolkit/messagebox.h"
#include "toolkit/taborder.h"
#include "toolkit/textbox.h"
#include "toolkit/windowgeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

using toolkit::TwipsRect;

const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 255, 150);
const QColor kPaleYellow(255, 255, 150);
const QColor kTitleYellow(255, 255, 0);

constexpr int kClientWidthTwips = 8025;

// Whether the chart has a first row to read.
constexpr const char* kFirstChartRow = "SELECT lngAltitude FROM tblGillhamChart LIMIT 1";
constexpr int kClientHeightTwips = 4830;

// Every control in its designed tab position, 0 first.
const std::vector<std::string> kDesignTabOrder = {
    "txtA1",     "txtA2",    "txtA4",       "txtB1",      "txtB2",       "txtB4", "txtC1",
    "txtC2",     "txtC4",    "txtD2",       "txtD4",      "txtAltitude", "lblD4", "lblA1",
    "lblA2",     "lblA4",    "lblB1",       "lblB2",      "lblB4",       "lblC1", "lblC2",
    "lblC4",     "lblTitle", "lblAltTitle", "cmdReQuery", "cmdUpdate",   "lblD2", "txtSquawk",
    "lblSquawk", "txtD1",    "lblD1",       "lblTitle02",
};

// The code bit row, left to right: the pulses in their display order, with
// D1 between C4 and D2. Each label sits 120 twips right of its box and 360
// twips above it.
constexpr std::size_t kD1Slot = 9;
constexpr std::array<int, 12> kBitBoxLefts = {600,  1080, 1560, 2280, 2760, 3240,
                                              3960, 4440, 4920, 5640, 6120, 6600};

// The pulse of a slot of the bit row; nothing for D1's.
std::optional<conversion::Pulse> pulseAt(std::size_t slot) {
    if (slot == kD1Slot)
        return std::nullopt;
    return conversion::kDisplayOrder[slot < kD1Slot ? slot : slot - 1];
}

QString slotName(std::size_t slot) {
    const auto pulse = pulseAt(slot);
    return QString::fromLatin1(pulse ? conversion::PulseName(*pulse) : "D1");
}

constexpr int kBitBoxTop = 1560;
constexpr int kBitLabelTop = 1200;

// Tab positions the "Code to Altitude" mode gives the bit row (D1 none). It
// leaves 2 to whichever of the altitude and squawk boxes is there.
constexpr std::array<int, 12> kCodeModeTabPositions = {0, 1, 3, 4, 5, 6, 7, 8, 9, -1, 10, 11};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const TwipsRect& place,
                  const QFont& font) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    toolkit::SetLabelCaptionStyle(label);
    toolkit::SetLabelBackColor(label, parent->palette().color(QPalette::Window));
    toolkit::SetPlace(label, place);
    return label;
}

toolkit::TextBox* makeTextBox(QWidget* parent, const QString& name, const QString& accessibleName,
                              const TwipsRect& place) {
    auto* box = new toolkit::TextBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    toolkit::SetPlace(box, place);
    return box;
}

} // namespace

frmGryDec::frmGryDec(store::AppDirectory appDir)
    : appDir_(std::move(appDir)),
      tabOrder_(std::make_unique<toolkit::TabOrderModel>(kDesignTabOrder)) {
    setObjectName(QStringLiteral("frmGryDec"));
    setWindowTitle(QStringLiteral("Gillham / Altitude Conversions"));
    setWindowIcon(toolkit::ApplicationIcon());
    buildControls();
    buildMenus();
    placeWindow();
    Form_Load();
}

frmGryDec::~frmGryDec() {
    // A window destroyed without being closed still gives its marker back.
    Form_Unload();
}

void frmGryDec::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    // Labels first: every text box and button lies above them, and
    // lblTitle02 lies above lblTitle, so their shadowed title reads dark on
    // a yellow copy of itself.
    const QFont bitLabelFont = toolkit::DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (std::size_t slot = 0; slot < kBitBoxLefts.size(); ++slot)
        makeLabel(client, ("lbl" + slotName(slot).toStdString()).c_str(), slotName(slot),
                  {kBitBoxLefts[slot] + 120, kBitLabelTop, 375, 255}, bitLabelFont);

    const QFont titleFont = toolkit::DesignFont(QStringLiteral("Times New Roman"), 14.25, true);
    const QString designTitle = QStringLiteral("Gillham Grey Code to Altitude");
    // Wide enough for the longest title, "Gillham Grey Code To Altitude Conversion", on one line.
    lblTitle = makeLabel(client, "lblTitle", designTitle, {600, 360, 6825, 375}, titleFont);
    toolkit::SetForeColor(lblTitle, kTitleYellow);
    lblTitle02 = makeLabel(client, "lblTitle02", designTitle, {590, 345, 6825, 375}, titleFont);
    toolkit::SetLabelTransparent(lblTitle02);

    const QFont captionFont = toolkit::DesignFont(QStringLiteral("Times New Roman"), 12, true);
    // Each caption runs up to its box, with room for the serif face's descenders.
    makeLabel(client, "lblAltTitle", QStringLiteral("Altitude:"), {720, 3720, 1020, 315},
              captionFont);
    makeLabel(client, "lblSquawk", QStringLiteral("Squawk:"), {4800, 3720, 1020, 315}, captionFont);

    // Shown only when the chart cannot be used: the one word the window gives
    // at start about it, below everything else, taking no focus.
    lblChartProblem = new QLabel(client);
    lblChartProblem->setObjectName(QStringLiteral("lblChartProblem"));
    lblChartProblem->setWordWrap(true);
    lblChartProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblChartProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblChartProblem->setFocusPolicy(Qt::NoFocus);
    toolkit::SetForeColor(lblChartProblem, toolkit::kProblemRed);
    toolkit::SetPlace(lblChartProblem, {600, 4200, 6825, 600});
    lblChartProblem->setVisible(false);

    std::size_t bit = 0;
    for (std::size_t i = 0; i < kBitBoxLefts.size(); ++i) {
        const QString pulse = slotName(i);
        auto* box =
            makeTextBox(client, "txt" + pulse, pulse, {kBitBoxLefts[i], kBitBoxTop, 495, 375});
        box->setText(QStringLiteral("0"));
        bitRow_[i] = box;
        if (!pulseAt(i)) {
            // Pulse D1 is always 0: locked, out of the tab order, no handlers.
            txtD1 = box;
            box->setLocked(true);
            box->setTabStop(false);
            continue;
        }
        CodeBitBox& codeBit = codeBits_[bit++];
        codeBit.box = box;
        pulseBoxes_[static_cast<std::size_t>(*pulseAt(i))] = box;
        connect(box, &toolkit::TextBox::changed, this,
                [this, &codeBit] { CodeBit_Change(codeBit); });
        connect(box, &toolkit::TextBox::gotFocus, this,
                [this, &codeBit] { CodeBit_GotFocus(codeBit); });
    }
    bitRow_[0]->setBackColor(kWhite);

    txtAltitude = makeTextBox(client, QStringLiteral("txtAltitude"), QStringLiteral("Altitude"),
                              {1800, 3720, 1335, 375});
    txtSquawk = makeTextBox(client, QStringLiteral("txtSquawk"), QStringLiteral("Squawk"),
                            {5880, 3720, 1215, 375});
    txtSquawk->setBackColor(kWhite);

    cmdReQuery = new QPushButton(QStringLiteral("Altitude"), client);
    cmdReQuery->setObjectName(QStringLiteral("cmdReQuery"));
    cmdReQuery->setFont(captionFont);
    // Not the default button: Enter in a box does not press it.
    cmdReQuery->setAutoDefault(false);
    toolkit::SetPlace(cmdReQuery, {2640, 2760, 2415, 375});
    connect(cmdReQuery, &QPushButton::clicked, this, &frmGryDec::cmdReQuery_Click);

    // Fills the chart; nothing ever shows it.
    cmdUpdate = new QPushButton(QStringLiteral("Update Rec"), client);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setAutoDefault(false);
    toolkit::SetPlace(cmdUpdate, {6600, 0, 1335, 495});
    cmdUpdate->setVisible(false);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmGryDec::cmdUpdate_Click);

    for (auto* label : client->findChildren<QLabel*>())
        label->setFocusPolicy(Qt::NoFocus);
    toolkit::ApplyTabOrder(this, *tabOrder_);
}

void frmGryDec::buildMenus() {
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // The report reads the chart: the load finishes first.
    mnuPrintPreview =
        addWindowEntry(mnuFile, "mnuPrintPreview", QStringLiteral("Print Pre&view"), [this] {
            loadChart();
            auxwindows::ShowReportPreview();
        });
    mnuPrintPreview->setEnabled(false);
    mnuPrint = mnuFile->addAction(QStringLiteral("&Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrint->setEnabled(false);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSeperator01"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    QMenu* mnuAltitude = menuBar()->addMenu(QStringLiteral("Mode &Select"));
    mnuAltitude->setObjectName(QStringLiteral("mnuAltitude"));
    mnuAltCode = mnuAltitude->addAction(QStringLiteral("Altitude To Code"));
    mnuAltCode->setObjectName(QStringLiteral("mnuAltCode"));
    mnuAltCode->setEnabled(false);
    connect(mnuAltCode, &QAction::triggered, this, &frmGryDec::mnuAltCode_Click);
    mnuSquawk = mnuAltitude->addAction(QStringLiteral("Squawk to Altitude"));
    mnuSquawk->setObjectName(QStringLiteral("mnuSquawk"));
    connect(mnuSquawk, &QAction::triggered, this, &frmGryDec::mnuSquawk_Click);
    mnuCodeAlt = mnuAltitude->addAction(QStringLiteral("Code to Altitude"));
    mnuCodeAlt->setObjectName(QStringLiteral("mnuCodeAlt"));
    connect(mnuCodeAlt, &QAction::triggered, this, &frmGryDec::mnuCodeAlt_Click);

    QMenu* mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuLineCheck = addWindowEntry(mnuTools, "mnuLineCheck", QStringLiteral("Encoder &Line Check"),
                                  linecheckwindow::ShowLineCheck);
    mnuModeS = addWindowEntry(mnuTools, "mnuModeS", QStringLiteral("Mode S &Altitude"),
                              modeswindow::ShowModeS);
    addWindowEntry(mnuTools, "mnuSerialEncoder", QStringLiteral("Serial &Encoder"),
                   serialwindow::ShowSerialEncoder);
    addWindowEntry(mnuTools, "mnuA429Word", QStringLiteral("ARINC 429 &Word"),
                   a429window::ShowA429Word);
    addWindowEntry(mnuTools, "mnuCorrespondenceTest", QStringLiteral("Correspondence &Test"),
                   [this] { showCorrespondenceTest(); });

    QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAboutGrayCode =
        addWindowEntry(mnuHelp, "mnuAboutGrayCode", QStringLiteral("&About Gillham Grey Code"),
                       auxwindows::ShowHelpDialog);
    mnuDeveloped = addWindowEntry(mnuHelp, "mnuDeveloped", QStringLiteral("&Developed By"),
                                  auxwindows::ShowAboutBox);
}

// The windows behind these entries are built on their first opening, raised
// when opened again while shown, and deleted when closed (ShowSingleWindow).
QAction* frmGryDec::addWindowEntry(QMenu* menu, const char* name, const QString& caption,
                                   const std::function<void()>& open) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QString::fromLatin1(name));
    connect(entry, &QAction::triggered, this, open);
    return entry;
}

// The correspondence test reads the rows through this window's keyed
// connection, so no key is derived again. When the connection gives none,
// that window reads the chart itself and says why it cannot.
void frmGryDec::showCorrespondenceTest() {
    loadChart();
    std::optional<conversion::Chart> chart;
    if (chart_.cnChart && chart_.cnChart->IsOpen()) {
        try {
            chart = linecheck::ReadChart(*chart_.cnChart);
        } catch (const std::exception&) {
        }
    }
    if (chart)
        corrtestwindow::ShowCorrespondenceTest(appDir_, *chart);
    else
        corrtestwindow::ShowCorrespondenceTest();
}

void frmGryDec::placeWindow() {
    // The client area below the menu bar has the designed size.
    const int width = toolkit::TwipsToPixels(kClientWidthTwips, logicalDpiX());
    const int height = toolkit::TwipsToPixels(kClientHeightTwips, logicalDpiY());
    resize(width, height + menuBar()->heightForWidth(width));
}

void frmGryDec::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_)
        return;
    shownBefore_ = true;
    // The frame is known only once the window has a platform window.
    toolkit::CentreOnScreen(this);
    // The first show puts the focus in the first tab stop.
    for (const std::string& name : tabOrder_->Controls()) {
        auto* control = findChild<QWidget*>(QString::fromStdString(name));
        if (control && (control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(this) &&
            control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void frmGryDec::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (paintedBefore_)
        return;
    paintedBefore_ = true;
    // Queued, so this first paint reaches the screen before the key derivation.
    QTimer::singleShot(0, this, &frmGryDec::loadChart);
}

void frmGryDec::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmGryDec::Form_Load() {
    // Whatever fails here, the window opens quietly in the state reached. The
    // claim, the load's second step, follows the first paint (loadChart).
    try {
        mnuAltCode_Click();
    } catch (...) {
    }
}

void frmGryDec::loadChart() {
    if (chartLoaded_)
        return;
    chartLoaded_ = true;
    // The first failing step ends the load; the state keeps what was reached.
    // A chart that cannot be read at all is named once, in the window; a
    // writer holding the chart is no fault and stays quiet.
    try {
        store::ClaimInUseMarker(chart_, appDir_);
    } catch (const store::Error& e) {
        if (e.kind() != store::ErrorKind::Busy && !(chart_.cnChart && chart_.cnChart->IsOpen()))
            showChartProblem(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        if (!(chart_.cnChart && chart_.cnChart->IsOpen()))
            showChartProblem(QString::fromUtf8(e.what()));
    }
    if (chart_.cnChart && chart_.cnChart->IsOpen() && lblChartProblem->isHidden())
        checkChartRows();
}

void frmGryDec::checkChartRows() {
    try {
        store::Recordset rows;
        rows.Open(kFirstChartRow, *chart_.cnChart);
        if (rows.Eof())
            showChartProblem(QStringLiteral("it holds no chart rows"));
    } catch (const store::Error& e) {
        if (e.kind() != store::ErrorKind::Busy)
            showChartProblem(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        showChartProblem(QString::fromUtf8(e.what()));
    }
}

void frmGryDec::showChartProblem(const QString& reason) {
    const QString path = QString::fromStdString(store::ChartDatabasePath(appDir_));
    std::error_code ec;
    const bool missing = !std::filesystem::exists(store::ChartDatabasePath(appDir_), ec);
    const QString text =
        missing ? QStringLiteral("No chart: %1 does not exist, so nothing converts. Run "
                                 "\"gillham init\" to create it.")
                      .arg(path)
                : QStringLiteral("The chart %1 cannot be used, so nothing converts: %2. Run "
                                 "\"gillham check\" to find what is wrong.")
                      .arg(path, reason);
    lblChartProblem->setText(text);
    lblChartProblem->setVisible(true);
    // A long path may need more lines than the place holds: the window grows to show them all.
    const int needed = lblChartProblem->heightForWidth(lblChartProblem->width());
    if (needed > lblChartProblem->height()) {
        const int more = needed - lblChartProblem->height();
        lblChartProblem->resize(lblChartProblem->width(), needed);
        resize(width(), height() + more);
    }
}

void frmGryDec::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    loadChart();
    // A marker that cannot be cleared stays set; the window closes anyway.
    (void)store::ReleaseInUseMarker(chart_);
}

void frmGryDec::setTitle(const QString& title) {
    lblTitle->setText(title);
    lblTitle02->setText(title);
}

void frmGryDec::setBox(toolkit::TextBox* box, const QColor& colour, bool locked, bool tabStop) {
    box->setBackColor(colour);
    box->setLocked(locked);
    box->setTabStop(tabStop);
}

// D1 keeps its tab stop: no mode puts it in the tab order.
void frmGryDec::setD1(const QColor& colour) {
    txtD1->setBackColor(colour);
    txtD1->setLocked(true);
}

void frmGryDec::setTabPosition(const QWidget* control, int position) {
    tabOrder_->SetPosition(control->objectName().toStdString(), position);
}

// The steps every mode begins with, in this order: its menu entries, both
// titles, the button caption, the reset.
void frmGryDec::beginMode(QAction* enableFirst, QAction* enableSecond, QAction* own,
                          const QString& title, const QString& caption) {
    enableFirst->setEnabled(true);
    enableSecond->setEnabled(true);
    own->setEnabled(false);
    setTitle(title);
    cmdReQuery->setText(caption);
    ResetFields();
}

// The bit row as pale yellow results, D1 among them in its place.
void frmGryDec::setBitRowAsResults(bool locked) {
    for (toolkit::TextBox* box : bitRow_) {
        if (box == txtD1)
            setD1(kPaleYellow);
        else
            setBox(box, kPaleYellow, locked, false);
    }
}

void frmGryDec::mnuAltCode_Click() {
    beginMode(mnuCodeAlt, mnuSquawk, mnuAltCode, QStringLiteral("Altitude To Squawk Conversion"),
              QStringLiteral("Calculate Squawk"));
    bytMode = conversion::kModeAltitudeToCode;
    setBox(txtAltitude, kWhite, false, true);
    setBox(txtSquawk, kGreen, true, false);
    setBitRowAsResults(true);
    setTabPosition(txtAltitude, 0);
    toolkit::ApplyTabOrder(this, *tabOrder_);
    // The focus stays where it was.
}

void frmGryDec::mnuSquawk_Click() {
    beginMode(mnuAltCode, mnuCodeAlt, mnuSquawk, QStringLiteral("Squawk to Altitude Conversion"),
              QStringLiteral("Calculate Altitude"));
    bytMode = conversion::kModeSquawkToAltitude;
    setBox(txtSquawk, kWhite, false, true);
    setBox(txtAltitude, kGreen, true, false);
    // The bits are results, yet editable: only a click reaches them.
    setBitRowAsResults(false);
    setTabPosition(txtSquawk, 0);
    toolkit::ApplyTabOrder(this, *tabOrder_);
    txtSquawk->takeFocus();
}

void frmGryDec::mnuCodeAlt_Click() {
    beginMode(mnuAltCode, mnuSquawk, mnuCodeAlt,
              QStringLiteral("Gillham Grey Code To Altitude Conversion"),
              QStringLiteral("Calculate Altitude"));
    bytMode = conversion::kModeCodeToAltitude;
    setBox(txtAltitude, kGreen, true, false);
    setBox(txtSquawk, kPaleYellow, true, false);
    for (std::size_t i = 0; i < bitRow_.size(); ++i) {
        if (bitRow_[i] == txtD1) {
            setD1(kWhite);
            continue;
        }
        setBox(bitRow_[i], kWhite, false, true);
        setTabPosition(bitRow_[i], kCodeModeTabPositions[i]);
    }
    toolkit::ApplyTabOrder(this, *tabOrder_);
    // Runs A1's focus routine, which selects its "0", unless A1 had the focus.
    bitRow_[0]->takeFocus();
}

void frmGryDec::ResetFields() {
    bytMode = conversion::kModeNone;
    for (toolkit::TextBox* box : bitRow_)
        box->setText(QStringLiteral("0"));
    txtSquawk->setText(QString());
    txtAltitude->setText(QString());
}

void frmGryDec::CodeBit_Change(CodeBitBox& bit) {
    bit.digit = conversion::NormaliseBitText(bit.box->text().toStdString(), bit.digit);
    // When this changes the text, the change handler runs again, nested.
    bit.box->setText(QString::fromStdString(bit.digit));
    CodeBit_GotFocus(bit);
}

void frmGryDec::CodeBit_GotFocus(CodeBitBox& bit) {
    if (bytMode != conversion::kModeCodeToAltitude)
        return;
    if (bit.box->text().isEmpty())
        return;
    bit.box->takeFocus();
    bit.box->setSelStart(0);
    bit.box->setSelLength(static_cast<int>(bit.box->text().size()));
}

void frmGryDec::cmdReQuery_Click() {
    loadChart();
    std::string entry;
    if (bytMode == conversion::kModeAltitudeToCode)
        entry = txtAltitude->text().toStdString();
    else if (bytMode == conversion::kModeSquawkToAltitude)
        entry = txtSquawk->text().toStdString();
    else if (bytMode == conversion::kModeCodeToAltitude)
        for (const conversion::Pulse pulse : conversion::kCodeOrder)
            entry += pulseBoxes_[static_cast<std::size_t>(pulse)]->text().toStdString();
    // A request that fails ends quietly: the window shows nothing of it.
    showResult(conversion::RunConversionRequest(chart_.cnChart.get(), bytMode, entry));
}

// The boxes, messages and focus of a request's result, in the order the
// request reaches them: each box written raises its change handler at once,
// and a message box shows the boxes as written so far.
void frmGryDec::showResult(const conversion::RequestResult& result) {
    using conversion::ResultCode;
    const auto tell = [&result] {
        if (const auto message = conversion::WindowMessageFor(result))
            toolkit::ShowMessageBox(QString::fromStdString(message->prompt), message->flags,
                                    QString::fromStdString(message->title));
    };
    const auto writeBits = [this](conversion::GillhamCode code) {
        txtD1->setText(QStringLiteral("0"));
        for (const conversion::Pulse pulse : conversion::kCodeOrder)
            pulseBoxes_[static_cast<std::size_t>(pulse)]->setText(
                code[pulse] ? QStringLiteral("1") : QStringLiteral("0"));
    };
    const auto selectAll = [](toolkit::TextBox* box) {
        box->takeFocus();
        box->setSelStart(0);
        box->setSelLength(static_cast<int>(box->text().size()));
    };
    const bool found = result.code == ResultCode::Found;
    const bool notFound = result.code == ResultCode::NotFound;
    switch (result.mode) {
    case conversion::kModeAltitudeToCode:
        if (result.altitudeBox)
            txtAltitude->setText(QString::fromStdString(*result.altitudeBox));
        if (found) {
            writeBits(result.row->code);
            txtSquawk->setText(QString::fromStdString(result.row->squawk));
        } else if (notFound) {
            tell();
            if (result.selectEntry)
                selectAll(txtAltitude);
        }
        if (found || notFound)
            txtAltitude->takeFocus();
        break;
    case conversion::kModeSquawkToAltitude:
        if (found) {
            txtAltitude->setText(QString::number(result.row->altitude));
            writeBits(result.row->code);
        } else {
            tell();
            if (result.code == ResultCode::TooLong)
                selectAll(txtSquawk);
        }
        break;
    case conversion::kModeCodeToAltitude:
        if (found) {
            txtAltitude->setText(QString::number(result.row->altitude));
            txtSquawk->setText(QString::fromStdString(result.row->squawk));
        } else if (notFound) {
            tell();
            pulseBoxes_[static_cast<std::size_t>(conversion::Pulse::D4)]->takeFocus();
        }
        if (found || notFound)
            pulseBoxes_[static_cast<std::size_t>(conversion::Pulse::D4)]->takeFocus();
        break;
    default:
        break;
    }
}

void frmGryDec::cmdUpdate_Click() {
    // The load's marker store comes before any write of the window's own.
    loadChart();
    try {
        store::GenerateChart(appDir_);
    } catch (...) {
        // Nothing is shown or logged; the chart keeps what was stored.
    }
}
