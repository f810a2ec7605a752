#include "auxwindows/frmModeSHelp.h"

frmModeSHelp::frmModeSHelp(QWidget* parent)
    : FormHelpPage(QStringLiteral("frmModeSHelp"), QStringLiteral("Mode S Altitude Forms"),
                   QStringLiteral("Mode S altitude forms"),
                   QStringLiteral(":/auxwindows/modeshelp.html"), parent) {}
