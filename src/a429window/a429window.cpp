#include "a429window/a429window.h"

#include "a429window/frmA429Word.h"
#include "toolkit/appinfo.h"

namespace a429window {

void ShowA429Word() {
    toolkit::ShowSingleWindow<frmA429Word>();
}

} // namespace a429window
