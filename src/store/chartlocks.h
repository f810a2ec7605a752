#pragma once

// The locks in the chart's lock file: one writer at a time changes anything,
// a running program shows it has the chart open, and the process whose
// window set the in-use marker shows it still runs. They are open-file locks
// on one byte each, which the kernel drops when the process ends.

#include "store/filewriting.h"
#include "store/ownfiles.h"

#include <chrono>
#include <memory>

namespace store {

// One of the locks in the chart's lock file, released when it goes.
class ChartLock {
public:
    explicit ChartLock(FileHandle file) : file_(std::move(file)) {}

private:
    FileHandle file_;
};

// How long a writer waits for another one before it gives up.
inline constexpr std::chrono::milliseconds kWriterWait{30000};

// The writer lock, waited for up to `wait`; raises Busy naming the lock file
// when another writer keeps it.
std::unique_ptr<ChartLock> LockChartForWriting(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait = kWriterWait);
// The shared lock a running program holds on its chart for its lifetime, if
// it is free now; null while a password change keeps it. Raises, naming the
// lock file, when the lock file cannot be opened or locked.
std::unique_ptr<ChartLock> TryHoldChartPresence(const AppDirectory& appDir);
// Held while no program has the chart open; null when one does.
std::unique_ptr<ChartLock> TryExcludeRunningPrograms(const AppDirectory& appDir);
// Held by the process whose window set the in-use marker.
std::unique_ptr<ChartLock> HoldMarkerOwnership(const AppDirectory& appDir);
// True when a running process holds the marker it set.
bool MarkerHeldByRunningProgram(const AppDirectory& appDir);

} // namespace store
