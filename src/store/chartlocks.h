#pragma once

// The locks in the chart's lock file: one writer at a time changes anything,
// a running program shows it has the chart open, the process whose window
// set the in-use marker shows it still runs, and a command reading the chart
// keeps a password change from re-keying it under the reader. They are
// open-file locks on one byte each, which the kernel drops when the process
// ends.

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

// Held by a command from before it reads the password setting until its
// connection to the chart closes, so no password change re-keys the chart
// between its open and its queries. Waits up to `wait` while a password
// change keeps readers out, then raises Busy naming the lock file. Null where
// the lock file cannot be opened at all (a directory this process may not
// write, with no lock file in it yet): no change of this process's own can
// happen there.
std::unique_ptr<ChartLock> HoldChartForReading(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait = kWriterWait);
// Held by a password change: keeps new readers out at once, then waits up to
// `wait` for the readers at work to end. Raises Busy naming the lock file
// when they keep it longer.
std::unique_ptr<ChartLock> ExcludeChartReaders(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait = kWriterWait);

} // namespace store
