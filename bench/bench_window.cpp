// The conversion window's mode change. Its start-up is measured as a whole
// process, start to ready, against a floor that shows a window and reads the
// chart (bench/startup.sh).

#include "benchtargets.h"
#include "chartfixture.h"
#include "conversionwindow/frmGryDec.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Runs the event loop until the window is on screen and painted.
bool waitUntilShown(QWidget& window) {
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::processEvents();
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

} // namespace

static void WindowModeChange(benchmark::State& state) {
    QTemporaryDir dir;
    frmGryDec window(fixture::makeChart(dir));
    window.show();
    if (!waitUntilShown(window))
        state.SkipWithError("the window was never shown");
    const std::array<QAction*, 3> entries = {window.findChild<QAction*>("mnuSquawk"),
                                             window.findChild<QAction*>("mnuCodeAlt"),
                                             window.findChild<QAction*>("mnuAltCode")};
    std::size_t next = 0;
    for (auto _ : state) {
        entries[next]->trigger();
        next = (next + 1) % 3;
    }
    if (window.mode() == 0)
        state.SkipWithError("no mode was set");
}
BRANNEX_BENCHMARK(WindowModeChange, FloorBoxesRestyled, 1.5);
