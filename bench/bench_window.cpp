// The conversion window: start-up until it is shown and painted (its chart
// database opens after that first paint, on the same thread), and one mode
// change.

#include "benchtargets.h"
#include "chartfixture.h"
#include "conversionwindow/frmGryDec.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>
#include <optional>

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

static void WindowConstruction(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    std::optional<frmGryDec> window;
    for (auto _ : state) {
        window.emplace(appDir);
        window->show();
        if (!waitUntilShown(*window))
            state.SkipWithError("the window was never shown");
        state.PauseTiming();
        // The chart's load begins once the window is drawn; it must be claimed
        // soon after.
        bool claimed = false;
        for (int i = 0; i < 100 && !claimed; ++i)
            claimed = fixture::markerIsSet(appDir);
        if (!claimed)
            state.SkipWithError("the window did not open its chart database");
        window.reset();
        state.ResumeTiming();
    }
}
BRANNEX_BENCHMARK(WindowConstruction, FloorEmptyWindowShown, 80.0);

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
