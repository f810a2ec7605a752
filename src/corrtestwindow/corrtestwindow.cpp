#include "corrtestwindow/corrtestwindow.h"

#include "corrtestwindow/frmCorrTest.h"
#include "toolkit/appinfo.h"

namespace corrtestwindow {

void ShowCorrespondenceTest() {
    toolkit::ShowSingleWindow<frmCorrTest>();
}

} // namespace corrtestwindow
