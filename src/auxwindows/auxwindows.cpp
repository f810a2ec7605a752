#include "auxwindows.h"

#include "appinfo.h"
#include "frmAbout.h"
#include "frmAboutDialog.h"
#include "frmReportPreview.h"

namespace auxwindows {

void ShowAboutBox() {
    toolkit::ShowSingleWindow<frmAbout>();
}
void ShowHelpDialog() {
    toolkit::ShowSingleWindow<frmAboutDialog>();
}
void ShowReportPreview() {
    toolkit::ShowSingleWindow<frmReportPreview>();
}

} // namespace auxwindows
