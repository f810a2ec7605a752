#include "store/chartlocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace store {

namespace {

// The byte of the lock file each lock takes.
enum class LockByte : off_t {
    Writer = 0,      // exclusive: the one command or window changing the chart
    Presence = 1,    // shared: a program that has the chart open
    MarkerOwner = 2, // exclusive: the process whose window set the in-use marker
    // Exclusive while a password change is at work; a reader passes through
    // it shared on its way to Reading, so a change waiting for readers to
    // end is never kept waiting by readers that keep coming.
    ReadersGate = 3,
    Reading = 4, // shared: a command reading the chart; exclusive: a password change
};

// Opens the lock file, creating it when it may; read-only when that is all
// this user may do (enough for a shared lock).
FileHandle openLockFile(const AppDirectory& appDir, bool forWriting) {
    const std::string path = ChartLockFilePath(appDir);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0 && !forWriting && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        RaiseSystemError("cannot open the lock file " + path, errno);
    FileHandle file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        RaiseSystemError("cannot examine the lock file " + path, errno);
    if (!S_ISREG(st.st_mode))
        throw Error(ErrorKind::InvalidArgument, "the lock file " + path + " is " +
                                                    KindOfFile(st.st_mode) +
                                                    ", not a regular file");
    return file;
}

// Gives back the lock on `byte` of this open file, keeping its others.
void unlock(const FileHandle& file, LockByte byte) {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(byte);
    lock.l_len = 1;
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) != 0)
        RaiseSystemError("cannot unlock the lock file", errno);
}

// One try at the lock on `byte`; true when taken.
bool tryLock(const FileHandle& file, LockByte byte, bool exclusive) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(byte);
    lock.l_len = 1;
    // Locks of the open file, not of the process: two windows of one process
    // exclude each other, and closing another descriptor never drops them.
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR)
        return false;
    RaiseSystemError("cannot lock the lock file", errno);
}

// Takes the lock on `byte` of `file` by `deadline`; false when it passed first.
bool lockBy(const FileHandle& file, LockByte byte, bool exclusive,
            std::chrono::steady_clock::time_point deadline) {
    while (!tryLock(file, byte, exclusive)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::unique_ptr<ChartLock> lockWithin(const AppDirectory& appDir, LockByte byte, bool exclusive,
                                      std::chrono::milliseconds wait) {
    FileHandle file = openLockFile(appDir, exclusive);
    if (!lockBy(file, byte, exclusive, std::chrono::steady_clock::now() + wait))
        return nullptr;
    return std::make_unique<ChartLock>(std::move(file));
}

} // namespace

std::unique_ptr<ChartLock> LockChartForWriting(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait) {
    auto lock = lockWithin(appDir, LockByte::Writer, true, wait);
    if (!lock)
        throw Error(ErrorKind::Busy, "another command is changing the chart (it holds the lock "
                                     "file " +
                                         ChartLockFilePath(appDir) + "); try again when it ends");
    return lock;
}

std::unique_ptr<ChartLock> TryHoldChartPresence(const AppDirectory& appDir) {
    return lockWithin(appDir, LockByte::Presence, false, std::chrono::milliseconds(0));
}

std::unique_ptr<ChartLock> TryExcludeRunningPrograms(const AppDirectory& appDir) {
    return lockWithin(appDir, LockByte::Presence, true, std::chrono::milliseconds(0));
}

std::unique_ptr<ChartLock> HoldMarkerOwnership(const AppDirectory& appDir) {
    return lockWithin(appDir, LockByte::MarkerOwner, true, std::chrono::milliseconds(0));
}

bool MarkerHeldByRunningProgram(const AppDirectory& appDir) {
    return !lockWithin(appDir, LockByte::MarkerOwner, true, std::chrono::milliseconds(0));
}

std::unique_ptr<ChartLock> HoldChartForReading(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait) {
    FileHandle file;
    try {
        file = openLockFile(appDir, false);
    } catch (const Error&) {
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Past the gate, no change is at work or waiting, so Reading is free to
    // share; the gate is given back at once.
    if (!lockBy(file, LockByte::ReadersGate, false, deadline) ||
        !lockBy(file, LockByte::Reading, false, deadline))
        throw Error(ErrorKind::Busy, "a password change is still at work on the chart (it holds "
                                     "the lock file " +
                                         ChartLockFilePath(appDir) + "); try again when it ends");
    unlock(file, LockByte::ReadersGate);
    return std::make_unique<ChartLock>(std::move(file));
}

std::unique_ptr<ChartLock> ExcludeChartReaders(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait) {
    FileHandle file = openLockFile(appDir, true);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A reader holds the gate only on its way in, so it comes free at once.
    if (!lockBy(file, LockByte::ReadersGate, true, deadline) ||
        !lockBy(file, LockByte::Reading, true, deadline))
        throw Error(ErrorKind::Busy, "other commands are still reading the chart (they hold the "
                                     "lock file " +
                                         ChartLockFilePath(appDir) + "); try again when they end");
    return std::make_unique<ChartLock>(std::move(file));
}

} // namespace store
