#include "modeswindow/modeswindow.h"

#include "modeswindow/frmModeS.h"
#include "toolkit/appinfo.h"

namespace modeswindow {

void ShowModeS() {
    toolkit::ShowSingleWindow<frmModeS>();
}

} // namespace modeswindow
