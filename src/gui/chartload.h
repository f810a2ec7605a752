#pragma once

// The database part of the conversion window's load, run beside the window:
// a worker thread opens the chart connection (the key derivation takes most
// of a start-up) and claims the in-use marker, and the window takes the result
// over the first time it needs the chart.
//
// The worker is started before the window is built but does its work only
// once told to begin: the window says so when it has been drawn. The key
// derivation is tens of milliseconds of hashing; run while the window is
// still being built and shown, it slows that work down even on an idle core
// of its own (on the machines measured, a second busy core alone cost
// the window a fifth of its start-up). Taking the load over begins it too.

#include "chartstore.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class ChartLoad {
public:
    // Starts the worker thread, which waits for begin().
    explicit ChartLoad(store::AppDirectory appDir);
    // Waits for a load that was never taken over, and gives back the marker
    // it claimed.
    ~ChartLoad();

    // Lets the load run; calling it again does nothing.
    void begin();

    ChartLoad(const ChartLoad&) = delete;
    ChartLoad& operator=(const ChartLoad&) = delete;

    // Begins the load if it has not begun and waits for it, then moves what
    // it reached into `window`: the connection and the marker ownership as
    // far as the first failing step got. The load runs here instead when the
    // chart library cannot hand a connection between threads or no thread
    // started. Only the first call moves anything.
    void takeOver(store::ChartWindowState& window);
    bool takenOver() const { return takenOver_; }
    bool begun() const;

private:
    static void run(store::ChartWindowState& state, const store::AppDirectory& appDir) noexcept;

    const store::AppDirectory appDir_;
    store::ChartWindowState state_;
    mutable std::mutex mutex_;
    std::condition_variable beginSignal_;
    bool begun_ = false;
    // Set by the worker when it ran the load.
    bool ranOnWorker_ = false;
    std::thread worker_;
    bool takenOver_ = false;
};
