#include "auxwindows/auxwindows.h"

#include "auxwindows/frmAbout.h"
#include "auxwindows/frmAboutDialog.h"
#include "reportwindow/frmReportPreview.h"
#include "toolkit/appinfo.h"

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
