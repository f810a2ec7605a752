#include "auxwindows/frmAboutDialog.h"

#include "toolkit/appinfo.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextBrowser>
#include <QUrl>

namespace {

const char* const kDocument = ":/auxwindows/helpdocument.html";
const char* const kPulseTrain = "qrc:/auxwindows/pulsetrain.svg";

// The page names the picture at its drawn size; rendering it here at the
// screen's pixel ratio keeps its fine lines sharp. The SVG image plugin draws
// it, so the SVG library loads only when this page is first opened.
QImage renderPulseTrain(qreal pixelRatio) {
    QImageReader reader(QStringLiteral(":/auxwindows/pulsetrain.svg"), "svg");
    reader.setScaledSize(reader.size() * pixelRatio);
    QImage image = reader.read();
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace

frmAboutDialog::frmAboutDialog(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAboutDialog"));
    setWindowTitle(QStringLiteral("Gillhams Grey Code"));
    setWindowIcon(toolkit::ApplicationIcon());

    OLE1 = new QTextBrowser(this);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    toolkit::SetPlace(OLE1, {0, 0, 9495, 9015});
    OLE1->setFrameShape(QFrame::NoFrame);
    OLE1->setOpenLinks(false);
    OLE1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OLE1->setContextMenuPolicy(Qt::NoContextMenu);
    // The page keeps its designed size; the button has a strip of its own below it.
    cmdClose = toolkit::AddCloseStrip(this, QSize(toolkit::TwipsToPixels(9480, logicalDpiX()),
                                                  toolkit::TwipsToPixels(9000, logicalDpiY())));

    QFile document(QString::fromLatin1(kDocument));
    if (document.open(QIODevice::ReadOnly))
        // Trimmed: text after the last paragraph would become a stray space in the default font.
        OLE1->setHtml(QString::fromUtf8(document.readAll()).trimmed());
    OLE1->document()->addResource(QTextDocument::ImageResource,
                                  QUrl(QString::fromLatin1(kPulseTrain)),
                                  renderPulseTrain(devicePixelRatioF()));

    toolkit::CloseOnKeys(this, toolkit::WindowKind::Dialog);
    toolkit::CentreWhenFirstShown(this);
}
