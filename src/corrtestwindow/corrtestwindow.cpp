#include "corrtestwindow/corrtestwindow.h"

#include "corrtestwindow/frmCorrTest.h"
#include "toolkit/appinfo.h"

namespace corrtestwindow {

void ShowCorrespondenceTest() {
    toolkit::ShowSingleWindow<frmCorrTest>();
}

void ShowCorrespondenceTest(const store::AppDirectory& appDir, const conversion::Chart& chart) {
    toolkit::ShowSingleWindow<frmCorrTest>(appDir, chart);
}

} // namespace corrtestwindow
