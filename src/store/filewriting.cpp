#include "store/filewriting.h"

#include "store/pathtext.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace store {

namespace {

// A failed system call, with its errno for callers that word it their own way.
class SystemError : public Error {
public:
    SystemError(const std::string& doing, int error)
        : Error(ErrorKind::Engine, doing + ": " + std::strerror(error)), error_(error) {}
    int error() const noexcept { return error_; }

private:
    int error_;
};

void writeAll(int fd, std::string_view content, const std::string& path) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseSystemError("cannot write " + path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void raiseNotRegular(const std::string& named, mode_t mode) {
    throw Error(ErrorKind::InvalidArgument,
                named + " is " + KindOfFile(mode) + ", not a regular file");
}

// Gives `content` room for `size` bytes; the old buffer is wiped, so a
// secret read into it leaves no copy behind.
void growTo(std::string& content, std::size_t size) {
    std::string larger(size, '\0');
    std::copy(content.begin(), content.end(), larger.begin());
    content.swap(larger);
    ::explicit_bzero(larger.data(), larger.size());
}

// The name ReplaceFileDurably writes `target` aside under: "<target>.tmp-<digits>".
std::string asidePrefix(const std::string& target) {
    return target + kAsideSuffix + "-";
}

bool isAsideName(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view digits = name.substr(prefix.size());
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes what killed writers of `target` left aside: regular files of its
// aside names that nobody holds locked. A writer at work holds its aside file
// locked from before its first byte until it is renamed into place, so a
// lock that can be taken is one whose writer is gone, whatever became of its
// process. Anything else of those names (a link, a directory, another user's
// file this one may not read) stays.
void removeLeftAside(const std::string& target) {
    const fs::path file = PathFromUtf8(target);
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = asidePrefix(Utf8Path(file.filename()));
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isAsideName(Utf8Path(it->path().filename()), prefix))
            continue;
        const std::string left = Utf8Path(file.parent_path() / it->path().filename());
        struct stat named {};
        if (::lstat(left.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int fd =
            ::open(left.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const FileHandle handle(fd);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !sameFile(opened, named))
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue; // its writer is at work
        // Still the file that was locked under that name.
        if (::lstat(left.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(left.c_str());
    }
}

// Creates the aside file `temp` with `mode` and locks it for as long as the
// handle lives. Raises a SystemError with EEXIST when the name is taken, or
// was taken from under it before the lock: the caller tries another name.
FileHandle createLockedAside(const std::string& temp, unsigned mode) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0)
        RaiseSystemError("cannot create " + temp, errno);
    FileHandle file(fd);
    int error = 0;
    if (::flock(fd, LOCK_EX) != 0) {
        error = errno;
    } else {
        // Another writer may have found it unlocked, taken it for a leftover
        // and removed it before the lock came: then the name is no longer ours.
        struct stat mine {};
        struct stat named {};
        if (::fstat(fd, &mine) != 0 || ::lstat(temp.c_str(), &named) != 0 || !sameFile(mine, named))
            RaiseSystemError("cannot create " + temp, EEXIST);
        // The mode asked for, whatever the umask.
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
            error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        RaiseSystemError("cannot create " + temp, error);
    }
    return file;
}

} // namespace

void RaiseSystemError(const std::string& doing, int error) {
    throw SystemError(doing, error);
}

const char* KindOfFile(unsigned mode) {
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
                    "cannot open " + what + " " + path + ": " + std::strerror(error));
    }
    FileHandle file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        RaiseSystemError("cannot examine " + what + " " + path, errno);
    if (!S_ISREG(st.st_mode))
        throw Error(ErrorKind::InvalidArgument,
                    what + " " + path + " is " + KindOfFile(st.st_mode) + ", not a regular file");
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

std::string ReadRegularFile(const std::string& path, const std::string& what, std::size_t limit) {
    const FileHandle file = OpenRegularFile(path, O_RDONLY, what);
    const std::string named = what + " " + path;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        RaiseSystemError("cannot examine " + named, errno);
    // One byte more than the file holds, so its end shows without growing.
    std::string content(std::min(static_cast<std::size_t>(st.st_size), limit) + 1, '\0');
    std::size_t done = 0;
    try {
        for (;;) {
            if (done == content.size()) {
                if (done > limit)
                    throw Error(ErrorKind::InvalidArgument, named + " is too large");
                growTo(content, std::min(content.size() * 2, limit + 1));
            }
            const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                RaiseSystemError("cannot read " + named, errno);
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
            if (done > limit)
                throw Error(ErrorKind::InvalidArgument, named + " is too large");
        }
    } catch (...) {
        ::explicit_bzero(content.data(), content.size());
        throw;
    }
    content.resize(done);
    return content;
}

void WriteNewFileSynced(const std::string& path, std::string_view content, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0)
        RaiseSystemError("cannot create " + path, errno);
    FileHandle file(fd);
    try {
        // The mode asked for, whatever the umask: a secret is never readable by others.
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
            RaiseSystemError("cannot protect " + path, errno);
        writeAll(fd, content, path);
        if (::fsync(fd) != 0)
            RaiseSystemError("cannot sync " + path, errno);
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
        RaiseSystemError("cannot open the directory " + dir, errno);
    FileHandle handle(fd);
    if (::fsync(fd) != 0 && errno != EINVAL)
        RaiseSystemError("cannot sync the directory " + dir, errno);
}

void RenameDurably(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        RaiseSystemError("cannot rename " + from + " to " + to, errno);
    SyncDirectoryOf(to);
}

std::string FollowLinks(const std::string& path) {
    // As many links as the system itself follows in one path (SYMLOOP_MAX).
    constexpr int kMostLinks = 40;
    std::string current = path;
    for (int link = 0; link <= kMostLinks; ++link) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::error_code ec;
        const fs::path to = fs::read_symlink(PathFromUtf8(current), ec);
        if (ec)
            RaiseSystemError("cannot read the symbolic link " + current, ec.value());
        current = Utf8Path(to.is_absolute() ? to : PathFromUtf8(current).parent_path() / to);
    }
    throw Error(ErrorKind::InvalidArgument,
                path + " is a loop of symbolic links; choose another file");
}

std::optional<std::string> ReplaceFileDurably(const std::string& path, std::string_view content,
                                              unsigned mode, const AppDirectory& appDir) {
    RefuseProgramFile(appDir, path);
    // A symbolic link stays a link: the file it leads to is written.
    const std::string target = FollowLinks(path);
    const std::string named = target == path ? path : path + " (a symbolic link to " + target + ")";
    removeLeftAside(target);
    std::random_device device;
    std::string temp;
    FileHandle aside;
    for (int attempt = 0;; ++attempt) {
        // A name of its own, so two writers of the same file never meet aside.
        temp = asidePrefix(target) + std::to_string(device() % 1000000);
        try {
            aside = createLockedAside(temp, mode);
            break;
        } catch (const SystemError& e) {
            if (e.error() == EEXIST && attempt < 5)
                continue;
            RaiseSystemError("cannot write " + named, e.error());
        }
    }
    try {
        writeAll(aside.get(), content, temp);
        if (::fsync(aside.get()) != 0)
            RaiseSystemError("cannot sync " + temp, errno);
    } catch (const SystemError& e) {
        ::unlink(temp.c_str());
        RaiseSystemError("cannot write " + named, e.error());
    }
    // The aside file stays locked until it has the target's name.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        RaiseSystemError("cannot write " + named, error);
    }
    // From here the new content is in place; a failure now is told, not raised.
    try {
        SyncDirectoryOf(target);
    } catch (const Error& e) {
        return std::string("syncing the directory failed: ") + e.what();
    }
    return std::nullopt;
}

bool DeviceIsFull(const std::string& path) {
    constexpr std::uintmax_t kShmRoom = std::uintmax_t{32} * 1024;
    std::error_code ec;
    const auto space = fs::space(fs::path(path).parent_path(), ec);
    return !ec && space.available < kShmRoom;
}

void SyncClosedDatabase(const std::string& path, const std::string& what) {
    {
        const FileHandle file = OpenRegularFile(path, O_RDWR, what);
        if (::fsync(file.get()) != 0)
            throw Error(ErrorKind::Engine, "cannot sync " + what + " " + path);
    }
    std::error_code ec;
    if (fs::exists(path + kWalSuffix, ec))
        throw Error(ErrorKind::Engine, what + " " + path + " was not closed whole");
}

void RemoveDatabaseFiles(const std::string& path) noexcept {
    const auto removeRegular = [](const std::string& file) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(file.c_str());
    };
    removeRegular(path);
    for (const DatabaseSideFile& side : kDatabaseSideFiles)
        removeRegular(path + side.suffix);
}

} // namespace store
