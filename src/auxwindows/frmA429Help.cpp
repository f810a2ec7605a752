#include "auxwindows/frmA429Help.h"

frmA429Help::frmA429Help(QWidget* parent)
    : FormHelpPage(QStringLiteral("frmA429Help"), QStringLiteral("ARINC 429 Altitude Words"),
                   QStringLiteral("ARINC 429 altitude words"),
                   QStringLiteral(":/auxwindows/a429help.html"), parent) {}
