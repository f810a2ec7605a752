#include "store/ownfiles.h"

#include "common/appdirectory.h"
#include "store/filewriting.h"
#include "store/pathtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace fs = std::filesystem;

namespace store {

namespace {

std::string inDirectory(const AppDirectory& appDir, const std::string& name) {
    return Utf8PathInDirectory(appDir, name);
}

// The engine's files beside the database at `path`, each as `named` words it.
template <class Named>
void addEngineFiles(std::vector<OwnFile>& files, const std::string& path, Named named) {
    for (const DatabaseSideFile& side : kDatabaseSideFiles)
        files.push_back({path + side.suffix, named(std::string(side.what))});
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

std::string ChartDatabasePath(const AppDirectory& appDir) {
    return inDirectory(appDir, kDatabaseFileName);
}

std::string SettingsFilePath(const AppDirectory& appDir) {
    return inDirectory(appDir, kSettingsFileName);
}

std::string PendingSettingsFilePath(const AppDirectory& appDir) {
    return inDirectory(appDir, std::string(kSettingsFileName) + kPendingSettingsSuffix);
}

std::string ChartLockFilePath(const AppDirectory& appDir) {
    return inDirectory(appDir, std::string(kDatabaseFileName) + kLockFileSuffix);
}

void RequireRegularSideFiles(const AppDirectory& appDir) {
    const std::string chart = ChartDatabasePath(appDir);
    const std::string building = chart + kInitSuffix;
    std::vector<OwnFile> files;
    addEngineFiles(files, chart,
                   [](const std::string& what) { return "the chart database's " + what; });
    files.push_back({ChartLockFilePath(appDir), "the lock file"});
    files.push_back({SettingsFilePath(appDir), "the settings file"});
    files.push_back({PendingSettingsFilePath(appDir), "the pending settings file"});
    files.push_back({SettingsFilePath(appDir) + kAsideSuffix, "the settings written aside"});
    files.push_back({building, "the chart being built"});
    addEngineFiles(files, building, [](const std::string& what) {
        return "the " + what + " of the chart being built";
    });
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
            RaiseSystemError("cannot create the directory " + Utf8Path(made), errno);
        }
        // The umask may have opened it to others; the mode is set on the
        // directory itself, then read back.
        const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            RaiseSystemError("cannot open the directory " + Utf8Path(made), errno);
        const FileHandle dir(fd);
        struct stat st {};
        if (::fchmod(fd, 0700) != 0 || ::fstat(fd, &st) != 0)
            RaiseSystemError("cannot protect the directory " + Utf8Path(made), errno);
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

bool ChartCannotBeWritten(const std::string& chartPath) {
    std::string dir = fs::path(chartPath).parent_path().string();
    if (dir.empty())
        dir = ".";
    return ::access(chartPath.c_str(), W_OK) != 0 || ::access(dir.c_str(), W_OK) != 0;
}

std::vector<OwnFile> ProgramFilePaths(const AppDirectory& appDir) {
    std::vector<OwnFile> files;
    const std::string report = "the report definition";
    if (!appDir.empty()) {
        const std::string chart = ChartDatabasePath(appDir);
        const std::string tests = inDirectory(appDir, kTestRecordsFileName);
        files.push_back({chart, "the chart database"});
        addEngineFiles(files, chart,
                       [](const std::string& what) { return "the chart database's " + what; });
        files.push_back({SettingsFilePath(appDir), "the settings file"});
        files.push_back({PendingSettingsFilePath(appDir), "the pending settings file"});
        files.push_back({ChartLockFilePath(appDir), "the lock file"});
        files.push_back({tests, "the test records database"});
        addEngineFiles(files, tests,
                       [](const std::string&) { return "a file of the test records database"; });
        addListed(files, appDir, isBackupName, "a backup of the chart database");
        files.push_back({inDirectory(appDir, kReportFileName), report});
    }
    const fs::path programDir = common::ProgramDirectoryPath();
    if (!programDir.empty()) {
        for (const char* name : kProgramNames)
            files.push_back(
                {Utf8PathInDirectory(programDir, name), std::string("the program ") + name});
        addListed(files, programDir, isLibraryName, "a library of the program");
        // Where common::FileInApplicationDirectory finds the definition the copy ships.
        files.push_back({Utf8PathInDirectory(programDir, kReportFileName), report});
        files.push_back(
            {Utf8PathInDirectory(common::SharedFilesDirectory(programDir), kReportFileName),
             report});
    }
    return files;
}

void RefuseProgramFile(const AppDirectory& appDir, const std::string& target) {
    // What a writer would change: the file a symbolic link leads to, made or not.
    const std::string written = FollowLinks(target);
    struct stat targetStat {};
    const bool targetExists = ::stat(written.c_str(), &targetStat) == 0;
    if (targetExists && !S_ISREG(targetStat.st_mode))
        throw Error(ErrorKind::InvalidArgument, target + " is " + KindOfFile(targetStat.st_mode) +
                                                    ", not a regular file; choose another file");
    const fs::path resolved = resolvedPath(PathFromUtf8(written));
    // Backups and libraries by their names, made yet or not.
    if (!resolved.empty()) {
        const std::string name = resolved.filename().string();
        const fs::path parent = resolved.parent_path();
        if (!appDir.empty() && parent == resolvedPath(appDir) && isBackupName(name))
            raiseOwnFile(target, {Utf8Path(resolved), "a backup of the chart database"});
        const fs::path programDir = common::ProgramDirectoryPath();
        if (!programDir.empty() && parent == resolvedPath(programDir) && isLibraryName(name))
            raiseOwnFile(target, {Utf8Path(resolved), "a library of the program"});
    }
    for (const OwnFile& own : ProgramFilePaths(appDir)) {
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

void RefuseProgramFileDescriptor(int fd, const std::string& what, const AppDirectory& appDir) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    for (const OwnFile& own : ProgramFilePaths(appDir)) {
        struct stat ownStat {};
        if (::stat(own.path.c_str(), &ownStat) == 0 && ownStat.st_dev == st.st_dev &&
            ownStat.st_ino == st.st_ino)
            throw Error(ErrorKind::InvalidArgument,
                        what + " is " + own.what + " " + own.path + "; choose another file");
    }
}

} // namespace store
