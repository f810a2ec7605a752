#include "serialwindow.h"

#include "appinfo.h"
#include "frmSerialEncoder.h"

namespace serialwindow {

void ShowSerialEncoder() {
    toolkit::ShowSingleWindow<frmSerialEncoder>();
}

} // namespace serialwindow
