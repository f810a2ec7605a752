// The floor for the desktop program's start-up and memory: a Qt Widgets
// application that shows one empty window and waits to be closed.
//
// Built a second time as brannex_empty_window_chart (BRANNEX_OPEN_CHART),
// which given --chart DIR also opens the chart of DIR once the window is
// shown, on a thread, keyed as the program opens it, and reads its option
// row: the part of the program's memory its encrypted chart alone accounts
// for. The targets are set against the plain empty window; this one is
// printed beside them for context.

#ifdef BRANNEX_OPEN_CHART
#include "chartstore.h"
#endif

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
#ifdef BRANNEX_OPEN_CHART
    std::string chartDir;
    if (argc == 3 && std::strcmp(argv[1], "--chart") == 0)
        chartDir = argv[2];
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    window.resize(535, 344);
    window.show();
#ifdef BRANNEX_OPEN_CHART
    std::thread chart;
    if (!chartDir.empty()) {
        QTimer::singleShot(0, [&chart, &chartDir] {
            chart = std::thread([&chartDir] {
                try {
                    const store::AppDirectory appDir{chartDir};
                    auto connection = store::OpenChartConnection(appDir);
                    store::Recordset options;
                    options.Open(store::kOptionRowQuery, *connection);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "empty_window: the chart did not open: %s\n", e.what());
                }
            });
        });
    }
    const int status = QApplication::exec();
    if (chart.joinable())
        chart.join();
    return status;
#else
    return QApplication::exec();
#endif
}
