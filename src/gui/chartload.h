#pragma once

// The database part of the conversion window's load, run beside the window's
// construction: a worker thread opens the chart connection (the key
// derivation takes most of a start-up) and claims the in-use marker, and the
// window takes the result over the first time it needs the chart.

#include "chartstore.h"

#include <thread>

class ChartLoad {
public:
    // Starts the load on a worker thread; runs it here when the chart
    // library cannot hand a connection between threads or no thread starts.
    explicit ChartLoad(store::AppDirectory appDir);
    // Waits for a load that was never taken over, and gives back the marker
    // it claimed.
    ~ChartLoad();

    ChartLoad(const ChartLoad&) = delete;
    ChartLoad& operator=(const ChartLoad&) = delete;

    // Waits for the load, then moves what it reached into `window`: the
    // connection and the marker ownership as far as the first failing step
    // got. Only the first call moves anything.
    void takeOver(store::ChartWindowState& window);
    bool takenOver() const { return takenOver_; }
    // Whether the load runs on a thread of its own.
    bool threaded() const { return threaded_; }

private:
    static void run(store::ChartWindowState& state, const store::AppDirectory& appDir) noexcept;

    const store::AppDirectory appDir_;
    store::ChartWindowState state_;
    std::thread worker_;
    bool threaded_ = false;
    bool takenOver_ = false;
};
