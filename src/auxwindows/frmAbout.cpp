#include "auxwindows/frmAbout.h"

#include "toolkit/appinfo.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

QFont timesNewRoman(double points) {
    return toolkit::DesignFont(QStringLiteral("Times New Roman"), points, true);
}

QLabel* makeLabel(QWidget* parent, const char* name, const toolkit::TwipsRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    toolkit::SetPlace(label, place);
    toolkit::SetLabelCaptionStyle(label);
    return label;
}

// The designed sizes and lines are in twips; this is the window's resolution.
int pixels(int twips, const QWidget* window) {
    return toolkit::TwipsToPixels(twips, window->logicalDpiX());
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(pixels(5730, this), pixels(3555, this));
    setWindowIcon(toolkit::ApplicationIcon());

    // cmdOK is made first so that it is first in the tab order and has the focus.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    toolkit::SetPlace(cmdOK, {4245, 2625, 1260, 345});
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    picIcon = makeLabel(this, "picIcon", {240, 240, 540, 540});
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(toolkit::ApplicationIcon().pixmap(32, 32));

    lblTitle = makeLabel(this, "lblTitle", {1050, 240, 3885, 480});
    lblTitle->setFont(timesNewRoman(12));
    // Tall enough for the serif face's line at 12 points.
    lblVersion = makeLabel(this, "lblVersion", {1050, 780, 3885, 300});
    lblVersion->setFont(timesNewRoman(12));
    lblDescription = makeLabel(this, "lblDescription", {1050, 1365, 3885, 930});
    lblDescription->setFont(timesNewRoman(9.75));
    lblDescription->setText(QStringLiteral("Developed by Veskaro"));
    lblDisclaimer = makeLabel(this, "lblDisclaimer", {255, 2625, 3870, 825});
    lblDisclaimer->setText(
        QStringLiteral("Note: Program scope is from -1200 feet to 126700 feet in "
                       "one hundred foot increments."));
    for (QLabel* label : {lblTitle, lblDescription, lblDisclaimer})
        toolkit::SetForeColor(label, Qt::black);

    Form_Load();
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Dialog);
    toolkit::CentreWhenFirstShown(this);
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + toolkit::ApplicationTitle());
    lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(toolkit::VersionMajor())
                            .arg(toolkit::VersionMinor())
                            .arg(toolkit::VersionRevision()));
    lblTitle->setText(toolkit::ApplicationTitle());
}

void frmAbout::cmdOK_Click() {
    close();
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    const int right = pixels(5654, this);
    const int dark = pixels(2445, this);
    const int light = pixels(2460, this);
    painter.fillRect(QRect(QPoint(pixels(90, this), dark), QPoint(right, dark)),
                     QColor(128, 128, 128));
    painter.fillRect(QRect(QPoint(pixels(105, this), light), QPoint(right, light + 1)),
                     QColor(255, 255, 255));
}
