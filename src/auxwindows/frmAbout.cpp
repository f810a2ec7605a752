#include "frmAbout.h"

#include "appinfo.h"
#include "windowgeometry.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

using auxwindows::TwipsRect;
using auxwindows::TwipsToPixels;

namespace {

QFont timesNewRoman(double points) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(TwipsToPixels(5730, this), TwipsToPixels(3555, this));
    setWindowIcon(toolkit::ApplicationIcon());

    // cmdOK is made first so that it is first in the tab order and has the focus.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(this, 4245, 2625, 1260, 345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    picIcon = makeLabel(this, "picIcon", TwipsRect(this, 240, 240, 540, 540));
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(toolkit::ApplicationIcon().pixmap(32, 32));

    lblTitle = makeLabel(this, "lblTitle", TwipsRect(this, 1050, 240, 3885, 480));
    lblTitle->setFont(timesNewRoman(12));
    lblVersion = makeLabel(this, "lblVersion", TwipsRect(this, 1050, 780, 3885, 225));
    lblVersion->setFont(timesNewRoman(12));
    lblDescription = makeLabel(this, "lblDescription", TwipsRect(this, 1050, 1365, 3885, 930));
    lblDescription->setFont(timesNewRoman(9.75));
    lblDescription->setText(QStringLiteral("Developed by Veskaro"));
    lblDisclaimer = makeLabel(this, "lblDisclaimer", TwipsRect(this, 255, 2625, 3870, 825));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setText(
        QStringLiteral("Note: Program scope is from -1200 feet to 126700 feet in "
                       "one hundred foot increments."));
    for (QLabel* label : {lblTitle, lblDescription, lblDisclaimer}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }

    Form_Load();
    auxwindows::CentreOnScreen(this);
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
    const int right = TwipsToPixels(5654, this);
    const int dark = TwipsToPixels(2445, this);
    const int light = TwipsToPixels(2460, this);
    painter.fillRect(QRect(QPoint(TwipsToPixels(90, this), dark), QPoint(right, dark)),
                     QColor(128, 128, 128));
    painter.fillRect(QRect(QPoint(TwipsToPixels(105, this), light), QPoint(right, light + 1)),
                     QColor(255, 255, 255));
}
