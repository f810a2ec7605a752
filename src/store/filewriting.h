#pragma once

// Files read and written so that none of them can be lost or half written:
// only regular files are opened, and a new content is written aside,
// synced, checked, renamed into place and the directory synced.

#include "store/ownfiles.h"
#include "store/storeerror.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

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

private:
    int fd_ = -1;
};

// Raises a failed system call as an Error: "`doing`: the system's reason".
[[noreturn]] void RaiseSystemError(const std::string& doing, int error);
// What a file that is not a regular one is, by its mode ("a FIFO").
const char* KindOfFile(unsigned mode);

// Opens `path` only when it is a regular file, as the descriptor itself
// shows: the first open does not block, so a FIFO cannot hang the program.
// `what` names the file in the error ("the settings file").
FileHandle OpenRegularFile(const std::string& path, int flags, const std::string& what);
// Refuses anything at `path` but a regular file; a missing file is accepted,
// a symbolic link to a missing one is not. Looks without opening: closing any
// descriptor of the chart would drop the engine's POSIX locks of every other
// connection of this process to it.
void RequireRegularFileIfPresent(const std::string& path, const std::string& what);
// The whole content of a regular file, refused when larger than `limit`. It
// is read straight into the string returned, so a secret in it leaves no
// copy behind.
std::string ReadRegularFile(const std::string& path, const std::string& what,
                            std::size_t limit = 1 << 20);

// Creates `path` (which must not exist) with `content`, mode `mode`, and syncs it.
void WriteNewFileSynced(const std::string& path, std::string_view content, unsigned mode);
// Syncs the directory holding `path`, so a rename or creation in it survives a power cut.
void SyncDirectoryOf(const std::string& path);
// Renames `from` over `to` and syncs the directory.
void RenameDurably(const std::string& from, const std::string& to);
// The file a writer aimed at `path` changes: `path`, or when that is a
// symbolic link the file it leads to through any chain of links, there or
// not. Raises InvalidArgument for links that lead round in a loop.
std::string FollowLinks(const std::string& path);
// Replaces `path` with `content`: written aside as `path`.tmp-N, locked,
// synced, renamed into place and the directory synced. A symbolic link at
// `path` stays: the file it leads to is the one written (or made). A failure
// before the rename leaves the old file as it was and nothing else behind;
// an aside file that a killed writer of the same target left (one nobody
// holds locked) is removed first. Refuses, before it writes anything, a
// `path` that is there and not a regular file, and any of the program's own
// files (RefuseProgramFile). Returns what failed after the rename, when the
// new content is in place but the directory sync failed.
[[nodiscard]] std::optional<std::string> ReplaceFileDurably(const std::string& path,
                                                            std::string_view content, unsigned mode,
                                                            const AppDirectory& appDir);

// True when the device holding `path` has no room left for the engine's
// shared-memory file beside it, which a reader of a database that keeps a
// write-ahead log makes.
bool DeviceIsFull(const std::string& path);

// Syncs a database file that no connection has open, and refuses one that is
// not whole on its own (its log is still beside it). `what` names it.
void SyncClosedDatabase(const std::string& path, const std::string& what);
// Removes a database file and the engine's files beside it, as far as it
// can; anything there that is not a regular file stays.
void RemoveDatabaseFiles(const std::string& path) noexcept;

} // namespace store
