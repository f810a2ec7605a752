#include "auxwindows/frmA429Help.h"

#include "toolkit/appinfo.h"
#include "toolkit/windowgeometry.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

frmA429Help::frmA429Help(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmA429Help"));
    setWindowTitle(QStringLiteral("ARINC 429 Altitude Words"));
    setWindowIcon(toolkit::ApplicationIcon());
    // The size of the Gillham page beside it.
    setFixedSize(632, 600);

    txtPage = new QTextBrowser(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setAccessibleName(QStringLiteral("ARINC 429 altitude words"));
    txtPage->setFrameShape(QFrame::NoFrame);
    txtPage->setOpenLinks(false);
    txtPage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtPage);

    QFile document(QStringLiteral(":/auxwindows/a429help.html"));
    if (document.open(QIODevice::ReadOnly))
        txtPage->setHtml(QString::fromUtf8(document.readAll()).trimmed());
    toolkit::CentreOnScreen(this);
}
