#pragma once

// The page on the altimeter system tests of 14 CFR 91.411, shown from the
// Correspondence Test window: each test of 14 CFR Part 43, Appendix E, (a),
// (b)(1)(i) to (vi) and (c), what it asks and the table its tolerance comes
// from. The tables are written from atmosphere/appendixe.h, the one copy of
// the regulation's figures, never typed into the page. Read-only, modeless,
// one instance.

#include "auxwindows/formhelppage.h"

#include <QString>

namespace auxwindows {
// The page's HTML document.
QString CorrTestHelpDocument();
} // namespace auxwindows

class frmCorrTestHelp : public FormHelpPage {
    Q_OBJECT

public:
    explicit frmCorrTestHelp(QWidget* parent = nullptr);
};
