#include "linecheckwindow.h"

#include "appinfo.h"
#include "frmLineCheck.h"

namespace linecheckwindow {

void ShowLineCheck() {
    toolkit::ShowSingleWindow<frmLineCheck>();
}

void ShowLineCheckWithObservation(std::int32_t setAltitude, const QString& reading) {
    toolkit::ShowSingleWindow<frmLineCheck>()->addObservation(setAltitude, reading);
}

} // namespace linecheckwindow
