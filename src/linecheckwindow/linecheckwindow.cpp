#include "linecheckwindow.h"

#include "appinfo.h"
#include "frmLineCheck.h"

namespace linecheckwindow {

void ShowLineCheck() {
    toolkit::ShowSingleWindow<frmLineCheck>();
}

} // namespace linecheckwindow
