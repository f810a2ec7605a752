#pragma once

// The page on the ARINC 429 altitude words, shown from the ARINC 429 Word
// window: the fields, the label's bit order, the BNR altitude, the SSM,
// the parity and a worked example. Read-only, modeless, one instance.

#include "auxwindows/formhelppage.h"

class frmA429Help : public FormHelpPage {
    Q_OBJECT

public:
    explicit frmA429Help(QWidget* parent = nullptr);
};
