#include "linecheckwindow/linecheckwindow.h"

#include "linecheckwindow/frmLineCheck.h"
#include "toolkit/appinfo.h"

namespace linecheckwindow {

void ShowLineCheck() {
    toolkit::ShowSingleWindow<frmLineCheck>();
}

void ShowLineCheckWithObservation(std::int32_t setAltitude, const QString& reading) {
    toolkit::ShowSingleWindow<frmLineCheck>()->handOverObservation(setAltitude, reading);
}

void ShowLineCheckWithObservations(
    const std::vector<std::pair<std::int32_t, QString>>& observations) {
    toolkit::ShowSingleWindow<frmLineCheck>()->handOverObservations(observations);
}

} // namespace linecheckwindow
