#include "serialwindow/serialwindow.h"

#include "serialwindow/frmSerialEncoder.h"
#include "toolkit/appinfo.h"

namespace serialwindow {

void ShowSerialEncoder() {
    toolkit::ShowSingleWindow<frmSerialEncoder>();
}

} // namespace serialwindow
