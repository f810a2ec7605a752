#pragma once

// The page on the Mode S altitude forms, shown from the Mode S Altitude
// window: what Q and M mean, the two ranges, the parity and a worked
// example. Read-only, modeless, one instance.

#include "auxwindows/formhelppage.h"

class frmModeSHelp : public FormHelpPage {
    Q_OBJECT

public:
    explicit frmModeSHelp(QWidget* parent = nullptr);
};
