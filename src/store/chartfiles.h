#pragma once

// The files beside the chart, handled so that none of them can be lost or
// half written: only regular files are opened, new contents are written
// aside, synced and renamed into place with the directory synced, and the
// lock file beside the chart lets one writer at a time change anything and
// shows which programs have the chart open.

#include "common/textutil.h"
#include "store/storeerror.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace store {

using AppDirectory = std::filesystem::path;

// The program's files in the application directory, and the suffixes of the
// files made beside them.
inline constexpr const char* kDatabaseFileName = "MSGRYDAT.vbx";
inline constexpr const char* kSettingsFileName = "brannex.conf";
inline constexpr const char* kPendingSettingsSuffix = ".new";
inline constexpr const char* kLockFileSuffix = ".lock";
// The chart while `init` builds it.
inline constexpr const char* kInitSuffix = ".init";
// A dated copy of the chart made before a repair.
inline constexpr const char* kBackupSuffix = ".bak";
// A new content written aside before it is renamed into place.
inline constexpr const char* kAsideSuffix = ".tmp";
// The engine's own files beside a database.
inline constexpr std::array<const char*, 3> kDatabaseSideSuffixes = {"-wal", "-shm", "-journal"};
// The records of the correspondence test, a database of its own beside the chart.
inline constexpr const char* kTestRecordsFileName = "brannex-tests.vbx";
// The programs, which live in the program's own directory with their libraries.
inline constexpr std::array<const char*, 2> kProgramNames = {"gillham", "brannex"};

// The new password setting while a change is under way, and the lock file.
std::string PendingSettingsFilePath(const AppDirectory& appDir);
std::string ChartLockFilePath(const AppDirectory& appDir);

// An open file descriptor, closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens `path` only when it is a regular file, as the descriptor itself
// shows: the first open does not block, so a FIFO cannot hang the program.
// `what` names the file in the error ("the settings file").
FileHandle OpenRegularFile(const std::string& path, int flags, const std::string& what);
// Refuses anything at `path` but a regular file; a missing file is accepted,
// a symbolic link to a missing one is not. Looks without opening: closing any
// descriptor of the chart would drop the engine's POSIX locks of every other
// connection of this process to it.
void RequireRegularFileIfPresent(const std::string& path, const std::string& what);
// Refuses, naming it, any file beside the chart that the program or the
// engine would open, create or remove and that is there but not a regular
// file: the engine's files, the lock, the pending and aside settings, and
// what a killed `init` left.
void RequireRegularSideFiles(const AppDirectory& appDir);

// The directory that holds the chart and its settings: made with mode 0700
// whatever the umask, with any missing parent, and checked afterwards.
void CreateApplicationDirectory(const AppDirectory& appDir);
// Refuses an application directory that group or others may write: they
// could replace the settings or the chart.
void RequireSafeApplicationDirectory(const AppDirectory& appDir);
// The whole content of a regular file, refused when larger than `limit`.
std::string ReadRegularFile(const std::string& path, const std::string& what,
                            std::size_t limit = 1 << 20);

// Creates `path` (which must not exist) with `content`, mode `mode`, and syncs it.
void WriteNewFileSynced(const std::string& path, std::string_view content, unsigned mode);
// Syncs the directory holding `path`, so a rename or creation in it survives a power cut.
void SyncDirectoryOf(const std::string& path);
// Renames `from` over `to` and syncs the directory.
void RenameDurably(const std::string& from, const std::string& to);
// A file of the program's own that `extra` adds to ProgramFilePaths, and what it is.
struct OwnFile {
    std::string path;
    std::string what; // "the report definition"
};

// Replaces `path` with `content`: written aside, synced, renamed into place.
// A failure leaves the old file as it was and nothing else behind. Refuses,
// before it writes anything, a `path` that is there and not a regular file,
// and any of the program's own files (RefuseProgramFile).
void ReplaceFileDurably(const std::string& path, std::string_view content, unsigned mode,
                        const AppDirectory& appDir, const std::vector<OwnFile>& extra = {});

// Syncs a database file that no connection has open, and refuses one that is
// not whole on its own (its log is still beside it). `what` names it.
void SyncClosedDatabase(const std::string& path, const std::string& what);
// Removes a database file and the engine's files beside it, as far as it
// can; anything there that is not a regular file stays.
void RemoveDatabaseFiles(const std::string& path) noexcept;

// True when this process cannot change the chart: its file or its directory
// is not writable to us.
bool ChartCannotBeWritten(const std::string& chartPath);

// One of the locks in the chart's lock file, released when it goes.
class ChartLock {
public:
    enum class Kind {
        Writer,      // exclusive: the one command or window changing the chart
        Presence,    // shared: a program that has the chart open
        MarkerOwner, // exclusive: the process whose window set the in-use marker
    };
    ChartLock(FileHandle file, Kind kind) : file_(std::move(file)), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    FileHandle file_;
    Kind kind_;
};

// How long a writer waits for another one before it gives up.
inline constexpr std::chrono::milliseconds kWriterWait{30000};

// The writer lock, waited for up to `wait`; raises Busy naming the lock file
// when another writer keeps it.
std::unique_ptr<ChartLock> LockChartForWriting(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait = kWriterWait);
// The writer lock if it is free now, else null.
std::unique_ptr<ChartLock> TryLockChartForWriting(const AppDirectory& appDir);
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

// The program's own files, which no export may overwrite: in the application
// directory the chart and its side files, the settings and pending settings,
// the lock file, the chart's backups and the test records; in the program's
// own directory the programs and their libraries; and `extra`. Only the
// backups and libraries that exist are listed.
std::vector<OwnFile> ProgramFilePaths(const AppDirectory& appDir,
                                      const std::vector<OwnFile>& extra = {});
// The directory of the running program's file.
std::filesystem::path ProgramDirectory();
// Raises InvalidArgument when `target`, resolved or as the same inode under
// another name, is one of those files, or is there and not a regular file.
void RefuseProgramFile(const AppDirectory& appDir, const std::string& target,
                       const std::vector<OwnFile>& extra = {});
// The same for an open descriptor (standard output sent onto the chart);
// `what` names it ("standard output"). Pipes and terminals are fine.
void RefuseProgramFileDescriptor(int fd, const std::string& what, const AppDirectory& appDir,
                                 const std::vector<OwnFile>& extra = {});

// Turns off core dumps and ptrace by others for this process, which holds
// the chart password in memory.
void ProtectProcessSecrets() noexcept;
// Overwrites a secret in a way the compiler keeps, then empties it.
void WipeSecret(std::string& secret) noexcept;

// Where the store says what it did on its own (a finished password change).
using NoticeHandler = void (*)(const std::string& notice);
void SetNoticeHandler(NoticeHandler handler);
void Notice(const std::string& notice);

} // namespace store
