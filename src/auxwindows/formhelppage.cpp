#include "auxwindows/formhelppage.h"

#include "toolkit/appinfo.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QFile>
#include <QTextBrowser>

FormHelpPage::FormHelpPage(const QString& objectName, const QString& title,
                           const QString& accessibleName, const QString& document, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowIcon(toolkit::ApplicationIcon());
    // The size of the Gillham page beside it, with the same Close button below.
    const QSize page(632, 600);
    toolkit::AddCloseStrip(this, page);

    txtPage = new QTextBrowser(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setAccessibleName(accessibleName);
    txtPage->setFrameShape(QFrame::NoFrame);
    txtPage->setOpenLinks(false);
    txtPage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtPage->setGeometry(QRect(QPoint(0, 0), page));

    QFile file(document);
    if (!document.isEmpty() && file.open(QIODevice::ReadOnly))
        txtPage->setHtml(QString::fromUtf8(file.readAll()).trimmed());
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Dialog);
    toolkit::CentreWhenFirstShown(this);
}

void FormHelpPage::showHtml(const QString& html) {
    txtPage->setHtml(html);
}
