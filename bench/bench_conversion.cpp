// One conversion request in the conversion window, as a person makes it: an
// altitude typed into txtAltitude, cmdReQuery clicked, timed until the result
// is displayed (the window's posted events, its repaint among them, handled).
// The window's children are found by their object names, as a user finds
// them by sight. Its floor reads the chart whole with one statement of the
// SQLCipher C API over an open connection, the least a request that reads
// the chart can do, and shows the row found in fourteen bare line edits
// (FloorChartScanShown), as the request shows it.

#include "benchtargets.h"
#include "chartfixture.h"
#include "conversionwindow/frmGryDec.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>

static void WindowRequest(benchmark::State& state) {
    QTemporaryDir dir;
    frmGryDec window(fixture::makeChart(dir));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    auto* altitude = window.findChild<QLineEdit*>(QStringLiteral("txtAltitude"));
    auto* squawk = window.findChild<QLineEdit*>(QStringLiteral("txtSquawk"));
    auto* request = window.findChild<QPushButton*>(QStringLiteral("cmdReQuery"));
    if (!altitude || !squawk || !request) {
        state.SkipWithError("the window has no txtAltitude, txtSquawk or cmdReQuery");
        return;
    }
    // Two entries in turn, so every click changes what is shown; 23049 ft
    // rounds to 23000 ft, squawk 5020.
    struct Entry {
        QString typed;
        QString squawk;
    };
    const std::array<Entry, 2> entries = {{{QStringLiteral("23049"), QStringLiteral("5020")},
                                           {QStringLiteral("-1000"), QStringLiteral("0020")}}};
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        altitude->selectAll();
        QTest::keyClicks(altitude, entries[next].typed);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        request->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (squawk->text() != entries[next].squawk)
            state.SkipWithError("the window did not show the result");
        next = 1 - next;
        state.ResumeTiming();
    }
}
BRANNEX_BENCHMARK(WindowRequest, FloorChartScanShown, 1.5);
