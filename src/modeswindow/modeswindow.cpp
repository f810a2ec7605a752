#include "modeswindow.h"

#include "appinfo.h"
#include "frmModeS.h"

namespace modeswindow {

void ShowModeS() {
    toolkit::ShowSingleWindow<frmModeS>();
}

} // namespace modeswindow
