#include "chartload.h"

#include <sqlcipher/sqlite3.h>

#include <system_error>
#include <utility>

namespace {

// Asking loads the library; one that cannot be loaded fails the load on the
// window's thread, as any other failure to open.
bool libraryIsThreadSafe() noexcept {
    try {
        return sqlite3_threadsafe() != 0;
    } catch (...) {
        return false;
    }
}

} // namespace

ChartLoad::ChartLoad(store::AppDirectory appDir) : appDir_(std::move(appDir)) {
    try {
        worker_ = std::thread([this] {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                beginSignal_.wait(lock, [this] { return begun_; });
            }
            // A connection opened here is used on the window's thread after
            // the hand-over: the library must be built for use from several
            // threads. Otherwise the window's thread loads at the take-over.
            if (libraryIsThreadSafe()) {
                run(state_, appDir_);
                ranOnWorker_ = true;
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the take-over loads, as a window always did.
    }
}

ChartLoad::~ChartLoad() {
    begin();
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

void ChartLoad::begin() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (begun_)
            return;
        begun_ = true;
    }
    beginSignal_.notify_one();
}

bool ChartLoad::begun() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return begun_;
}

void ChartLoad::takeOver(store::ChartWindowState& window) {
    if (takenOver_)
        return;
    begin();
    if (worker_.joinable())
        worker_.join();
    // The join orders the worker's writes before these reads.
    if (!ranOnWorker_)
        run(state_, appDir_);
    takenOver_ = true;
    window = std::move(state_);
}
