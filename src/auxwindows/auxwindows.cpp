#include "auxwindows.h"

#include <QWidget>

#include "appinfo.h"

namespace auxwindows {

// Placeholder windows until the real ones land.
void ShowAboutBox() { toolkit::ShowSingleWindow<QWidget>(); }
void ShowHelpDialog() { toolkit::ShowSingleWindow<QWidget>(); }
void ShowReportPreview() { toolkit::ShowSingleWindow<QWidget>(); }

} // namespace auxwindows
