#include "store/chartfiles.h"

#include "store/pathtext.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace store {

namespace {

std::string inDirectory(const AppDirectory& appDir, const std::string& name) {
    return Utf8PathInDirectory(appDir, name);
}

std::string systemError(int error) {
    return std::strerror(error);
}

// A failed system call, with its errno for callers that word it their own way.
class SystemError : public Error {
public:
    SystemError(const std::string& doing, int error)
        : Error(ErrorKind::Engine, doing + ": " + systemError(error)), error_(error) {}
    int error() const noexcept { return error_; }

private:
    int error_;
};

[[noreturn]] void raiseSystem(const std::string& doing, int error) {
    throw SystemError(doing, error);
}

const char* kindOfFile(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

void writeAll(int fd, std::string_view content, const std::string& path) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseSystem("cannot write " + path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// Byte ranges of the lock file, one per kind of lock.
off_t lockByte(ChartLock::Kind kind) {
    switch (kind) {
    case ChartLock::Kind::Writer:
        return 0;
    case ChartLock::Kind::Presence:
        return 1;
    case ChartLock::Kind::MarkerOwner:
        return 2;
    }
    return 0;
}

// Opens the lock file, creating it when it may; read-only when that is all
// this user may do (enough for a shared lock).
FileHandle openLockFile(const AppDirectory& appDir, bool forWriting) {
    const std::string path = ChartLockFilePath(appDir);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0 && !forWriting && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        raiseSystem("cannot open the lock file " + path, errno);
    FileHandle file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        raiseSystem("cannot examine the lock file " + path, errno);
    if (!S_ISREG(st.st_mode))
        throw Error(ErrorKind::InvalidArgument, "the lock file " + path + " is " +
                                                    kindOfFile(st.st_mode) +
                                                    ", not a regular file");
    return file;
}

// One try at the lock of `kind`; true when taken.
bool tryLock(const FileHandle& file, ChartLock::Kind kind, bool exclusive) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockByte(kind);
    lock.l_len = 1;
    // Locks of the open file, not of the process: two windows of one process
    // exclude each other, and closing another descriptor never drops them.
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR)
        return false;
    raiseSystem("cannot lock the lock file", errno);
}

std::unique_ptr<ChartLock> lockWithin(const AppDirectory& appDir, ChartLock::Kind kind,
                                      bool exclusive, std::chrono::milliseconds wait) {
    FileHandle file = openLockFile(appDir, exclusive);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryLock(file, kind, exclusive)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::make_unique<ChartLock>(std::move(file), kind);
}

NoticeHandler noticeHandler = nullptr;

[[noreturn]] void raiseNotRegular(const std::string& named, mode_t mode) {
    throw Error(ErrorKind::InvalidArgument,
                named + " is " + kindOfFile(mode) + ", not a regular file");
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A dated backup of the chart, as `repair` names them.
bool isBackupName(std::string_view name) {
    const std::string prefix = std::string(kDatabaseFileName) + ".";
    return name.size() > prefix.size() + std::strlen(kBackupSuffix) && startsWith(name, prefix) &&
           endsWith(name, kBackupSuffix);
}

// A shared library, versioned or not.
bool isLibraryName(std::string_view name) {
    return endsWith(name, ".so") || name.find(".so.") != std::string_view::npos;
}

fs::path resolvedPath(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        return {};
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? fs::path() : resolved;
}

// The files of `dir` whose names `matches` picks, as `what`.
template <class Matches>
void addListed(std::vector<OwnFile>& files, const fs::path& dir, Matches matches,
               const std::string& what) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (matches(name))
            files.push_back({Utf8Path(it->path()), what});
    }
}

// What the program's own file `own` is to a writer aimed at `target`, with
// its path when the target names it otherwise.
[[noreturn]] void raiseOwnFile(const std::string& target, const OwnFile& own) {
    const std::string named = target == own.path ? own.what : own.what + " " + own.path;
    throw Error(ErrorKind::InvalidArgument, target + " is " + named + "; choose another file");
}

} // namespace

std::string PendingSettingsFilePath(const AppDirectory& appDir) {
    return inDirectory(appDir, std::string(kSettingsFileName) + kPendingSettingsSuffix);
}

std::string ChartLockFilePath(const AppDirectory& appDir) {
    return inDirectory(appDir, std::string(kDatabaseFileName) + kLockFileSuffix);
}

FileHandle::~FileHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle OpenRegularFile(const std::string& path, int flags, const std::string& what) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        const int error = errno;
        throw Error(error == ENOENT ? ErrorKind::FileMissing : ErrorKind::Engine,
                    "cannot open " + what + " " + path + ": " + systemError(error));
    }
    FileHandle file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        raiseSystem("cannot examine " + what + " " + path, errno);
    if (!S_ISREG(st.st_mode))
        throw Error(ErrorKind::InvalidArgument,
                    what + " " + path + " is " + kindOfFile(st.st_mode) + ", not a regular file");
    // Regular files never block; later reads and writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

void RequireRegularFileIfPresent(const std::string& path, const std::string& what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        struct stat link {};
        if (errno == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            throw Error(ErrorKind::InvalidArgument,
                        what + " " + path + " is a symbolic link to a missing file");
        return; // missing or unreadable: the engine says why in its own words
    }
    if (!S_ISREG(st.st_mode))
        raiseNotRegular(what + " " + path, st.st_mode);
}

void RequireRegularSideFiles(const AppDirectory& appDir) {
    const std::string chart = inDirectory(appDir, kDatabaseFileName);
    const std::string building = chart + kInitSuffix;
    const std::array<OwnFile, 11> files = {{
        {chart + "-wal", "the chart database's write-ahead log"},
        {chart + "-shm", "the chart database's shared-memory index"},
        {chart + "-journal", "the chart database's journal"},
        {ChartLockFilePath(appDir), "the lock file"},
        {inDirectory(appDir, kSettingsFileName), "the settings file"},
        {PendingSettingsFilePath(appDir), "the pending settings file"},
        {inDirectory(appDir, kSettingsFileName) + kAsideSuffix, "the settings written aside"},
        {building, "the chart being built"},
        {building + "-wal", "the write-ahead log of the chart being built"},
        {building + "-shm", "the shared-memory index of the chart being built"},
        {building + "-journal", "the journal of the chart being built"},
    }};
    for (const OwnFile& file : files)
        RequireRegularFileIfPresent(file.path, file.what);
}

void CreateApplicationDirectory(const AppDirectory& appDir) {
    fs::path made;
    for (const fs::path& part : appDir) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            raiseSystem("cannot create the directory " + Utf8Path(made), errno);
        }
        // The umask may have opened it to others; the mode is set on the
        // directory itself, then read back.
        const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            raiseSystem("cannot open the directory " + Utf8Path(made), errno);
        const FileHandle dir(fd);
        struct stat st {};
        if (::fchmod(fd, 0700) != 0 || ::fstat(fd, &st) != 0)
            raiseSystem("cannot protect the directory " + Utf8Path(made), errno);
        if ((st.st_mode & 07777) != 0700)
            throw Error(ErrorKind::SettingsUnsafe,
                        "the directory " + Utf8Path(made) + " did not take mode 0700");
    }
}

void RequireSafeApplicationDirectory(const AppDirectory& appDir) {
    const std::string dir = appDir.empty() ? std::string(".") : Utf8Path(appDir);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return; // the files in it are reported missing in their own words
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        std::array<char, 8> mode{};
        std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw Error(ErrorKind::SettingsUnsafe,
                    "the application directory " + dir + " may be written by others (mode " +
                        mode.data() +
                        "), who could replace its settings or chart; it must be writable by its "
                        "owner only (chmod go-w)");
    }
}

std::string ReadRegularFile(const std::string& path, const std::string& what, std::size_t limit) {
    const FileHandle file = OpenRegularFile(path, O_RDONLY, what);
    const std::string named = what + " " + path;
    std::string content;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raiseSystem("cannot read " + named, errno);
        if (n == 0)
            break;
        content.append(buffer.data(), static_cast<std::size_t>(n));
        if (content.size() > limit)
            throw Error(ErrorKind::InvalidArgument, named + " is too large");
    }
    return content;
}

void WriteNewFileSynced(const std::string& path, std::string_view content, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0)
        raiseSystem("cannot create " + path, errno);
    FileHandle file(fd);
    try {
        // The mode asked for, whatever the umask: a secret is never readable by others.
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
            raiseSystem("cannot protect " + path, errno);
        writeAll(fd, content, path);
        if (::fsync(fd) != 0)
            raiseSystem("cannot sync " + path, errno);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

void SyncDirectoryOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty())
        dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        raiseSystem("cannot open the directory " + dir, errno);
    FileHandle handle(fd);
    if (::fsync(fd) != 0 && errno != EINVAL)
        raiseSystem("cannot sync the directory " + dir, errno);
}

void RenameDurably(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        raiseSystem("cannot rename " + from + " to " + to, errno);
    SyncDirectoryOf(to);
}

void ReplaceFileDurably(const std::string& path, std::string_view content, unsigned mode,
                        const AppDirectory& appDir, const std::vector<OwnFile>& extra) {
    RefuseProgramFile(appDir, path, extra);
    std::random_device device;
    for (int attempt = 0;; ++attempt) {
        // A name of its own, so two writers of the same file never meet aside.
        const std::string temp = path + kAsideSuffix + "-" + std::to_string(device() % 1000000);
        try {
            WriteNewFileSynced(temp, content, mode);
        } catch (const SystemError& e) {
            if (e.error() == EEXIST && attempt < 5)
                continue;
            raiseSystem("cannot write " + path, e.error());
        }
        try {
            RenameDurably(temp, path);
        } catch (const SystemError& e) {
            ::unlink(temp.c_str());
            raiseSystem("cannot write " + path, e.error());
        }
        return;
    }
}

void SyncClosedDatabase(const std::string& path, const std::string& what) {
    {
        const FileHandle file = OpenRegularFile(path, O_RDWR, what);
        if (::fsync(file.get()) != 0)
            throw Error(ErrorKind::Engine, "cannot sync " + what + " " + path);
    }
    std::error_code ec;
    if (fs::exists(path + kDatabaseSideSuffixes[0], ec))
        throw Error(ErrorKind::Engine, what + " " + path + " was not closed whole");
}

void RemoveDatabaseFiles(const std::string& path) noexcept {
    const auto removeRegular = [](const std::string& file) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(file.c_str());
    };
    removeRegular(path);
    for (const char* suffix : kDatabaseSideSuffixes)
        removeRegular(path + suffix);
}

bool ChartCannotBeWritten(const std::string& chartPath) {
    std::string dir = fs::path(chartPath).parent_path().string();
    if (dir.empty())
        dir = ".";
    return ::access(chartPath.c_str(), W_OK) != 0 || ::access(dir.c_str(), W_OK) != 0;
}

std::unique_ptr<ChartLock> LockChartForWriting(const AppDirectory& appDir,
                                               std::chrono::milliseconds wait) {
    auto lock = lockWithin(appDir, ChartLock::Kind::Writer, true, wait);
    if (!lock)
        throw Error(ErrorKind::Busy, "another command is changing the chart (it holds the lock "
                                     "file " +
                                         ChartLockFilePath(appDir) + "); try again when it ends");
    return lock;
}

std::unique_ptr<ChartLock> TryLockChartForWriting(const AppDirectory& appDir) {
    try {
        return lockWithin(appDir, ChartLock::Kind::Writer, true, std::chrono::milliseconds(0));
    } catch (const Error&) {
        return nullptr;
    }
}

std::unique_ptr<ChartLock> TryHoldChartPresence(const AppDirectory& appDir) {
    return lockWithin(appDir, ChartLock::Kind::Presence, false, std::chrono::milliseconds(0));
}

std::unique_ptr<ChartLock> TryExcludeRunningPrograms(const AppDirectory& appDir) {
    return lockWithin(appDir, ChartLock::Kind::Presence, true, std::chrono::milliseconds(0));
}

std::unique_ptr<ChartLock> HoldMarkerOwnership(const AppDirectory& appDir) {
    return lockWithin(appDir, ChartLock::Kind::MarkerOwner, true, std::chrono::milliseconds(0));
}

bool MarkerHeldByRunningProgram(const AppDirectory& appDir) {
    return !lockWithin(appDir, ChartLock::Kind::MarkerOwner, true, std::chrono::milliseconds(0));
}

std::vector<OwnFile> ProgramFilePaths(const AppDirectory& appDir,
                                      const std::vector<OwnFile>& extra) {
    std::vector<OwnFile> files;
    if (!appDir.empty()) {
        const std::string chart = inDirectory(appDir, kDatabaseFileName);
        const std::string tests = inDirectory(appDir, kTestRecordsFileName);
        files = {
            {chart, "the chart database"},
            {chart + "-wal", "the chart database's write-ahead log"},
            {chart + "-shm", "the chart database's shared-memory index"},
            {chart + "-journal", "the chart database's journal"},
            {inDirectory(appDir, kSettingsFileName), "the settings file"},
            {PendingSettingsFilePath(appDir), "the pending settings file"},
            {ChartLockFilePath(appDir), "the lock file"},
            {tests, "the test records database"},
        };
        for (const char* suffix : kDatabaseSideSuffixes)
            files.push_back({tests + suffix, "a file of the test records database"});
        addListed(files, appDir, isBackupName, "a backup of the chart database");
    }
    const fs::path programDir = ProgramDirectory();
    if (!programDir.empty()) {
        for (const char* name : kProgramNames)
            files.push_back(
                {Utf8PathInDirectory(programDir, name), std::string("the program ") + name});
        addListed(files, programDir, isLibraryName, "a library of the program");
    }
    files.insert(files.end(), extra.begin(), extra.end());
    return files;
}

fs::path ProgramDirectory() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : program.parent_path();
}

void RefuseProgramFile(const AppDirectory& appDir, const std::string& target,
                       const std::vector<OwnFile>& extra) {
    struct stat targetStat {};
    const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
    if (targetExists && !S_ISREG(targetStat.st_mode))
        throw Error(ErrorKind::InvalidArgument, target + " is " + kindOfFile(targetStat.st_mode) +
                                                    ", not a regular file; choose another file");
    const fs::path resolved = resolvedPath(PathFromUtf8(target));
    // Backups and libraries by their names, made yet or not.
    if (!resolved.empty()) {
        const std::string name = resolved.filename().string();
        const fs::path parent = resolved.parent_path();
        if (!appDir.empty() && parent == resolvedPath(appDir) && isBackupName(name))
            raiseOwnFile(target, {Utf8Path(resolved), "a backup of the chart database"});
        const fs::path programDir = ProgramDirectory();
        if (!programDir.empty() && parent == resolvedPath(programDir) && isLibraryName(name))
            raiseOwnFile(target, {Utf8Path(resolved), "a library of the program"});
    }
    for (const OwnFile& own : ProgramFilePaths(appDir, extra)) {
        const fs::path ownResolved = resolvedPath(PathFromUtf8(own.path));
        struct stat ownStat {};
        // The same name after links are followed, or the same file under another name.
        const bool sameFile = targetExists && ::stat(own.path.c_str(), &ownStat) == 0 &&
                              ownStat.st_dev == targetStat.st_dev &&
                              ownStat.st_ino == targetStat.st_ino;
        if ((!resolved.empty() && resolved == ownResolved) || sameFile)
            raiseOwnFile(target, own);
    }
}

void RefuseProgramFileDescriptor(int fd, const std::string& what, const AppDirectory& appDir,
                                 const std::vector<OwnFile>& extra) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    for (const OwnFile& own : ProgramFilePaths(appDir, extra)) {
        struct stat ownStat {};
        if (::stat(own.path.c_str(), &ownStat) == 0 && ownStat.st_dev == st.st_dev &&
            ownStat.st_ino == st.st_ino)
            throw Error(ErrorKind::InvalidArgument,
                        what + " is " + own.what + " " + own.path + "; choose another file");
    }
}

void ProtectProcessSecrets() noexcept {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit none {};
    ::setrlimit(RLIMIT_CORE, &none);
}

void WipeSecret(std::string& secret) noexcept {
    if (!secret.empty())
        ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

void SetNoticeHandler(NoticeHandler handler) {
    noticeHandler = handler;
}

void Notice(const std::string& notice) {
    if (noticeHandler)
        noticeHandler(notice);
    else
        std::cerr << common::EscapeForMessage(notice) << '\n';
}

} // namespace store
