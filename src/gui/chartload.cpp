#include "chartload.h"

#include <sqlcipher/sqlite3.h>

#include <system_error>
#include <utility>

ChartLoad::ChartLoad(store::AppDirectory appDir) : appDir_(std::move(appDir)) {
    // A connection opened on the worker is used on the window's thread after
    // the hand-over: the library must be built for use from several threads.
    if (sqlite3_threadsafe() != 0) {
        try {
            worker_ = std::thread([this] { run(state_, appDir_); });
            threaded_ = true;
            return;
        } catch (const std::system_error&) {
            // No thread to be had: load here, as a window always did.
        }
    }
    run(state_, appDir_);
}

ChartLoad::~ChartLoad() {
    if (worker_.joinable())
        worker_.join();
    // A window that never took its load over (its construction failed)
    // still gives back a marker the load claimed for it.
    if (!takenOver_)
        (void)store::ReleaseInUseMarker(state_);
}

void ChartLoad::run(store::ChartWindowState& state, const store::AppDirectory& appDir) noexcept {
    // The first failing step ends the load quietly; the state keeps what was
    // reached, as the window's own load would.
    try {
        store::ClaimInUseMarker(state, appDir);
    } catch (...) {
    }
}

void ChartLoad::takeOver(store::ChartWindowState& window) {
    if (takenOver_)
        return;
    if (worker_.joinable())
        worker_.join();
    takenOver_ = true;
    window = std::move(state_);
}
