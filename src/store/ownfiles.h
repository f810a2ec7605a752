#pragma once

// Which files are the program's own: in the application directory the chart,
// the engine's files beside it, the settings, the pending settings and the
// lock file, and what `init`, `repair` and a settings write leave beside
// them; in the program's own directory the programs and their libraries. The
// application directory itself is made and checked here too.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace store {

using AppDirectory = std::filesystem::path;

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
// The records of the correspondence test, a database of its own beside the chart.
inline constexpr const char* kTestRecordsFileName = "brannex-tests.vbx";
// The chart report's definition: in the application directory, or the one the
// copy ships beside its program or in its shared files directory.
inline constexpr const char* kReportFileName = "rptGreyCode.rpt";
// The programs, which live in the program's own directory with their
// libraries: the command-line tool and the window program.
inline constexpr const char* kToolProgramName = "gillham";
inline constexpr const char* kWindowProgramName = "brannex";
inline constexpr std::array<const char*, 2> kProgramNames = {kToolProgramName, kWindowProgramName};

// The engine's own files beside a database: the suffix of each and what it is.
struct DatabaseSideFile {
    const char* suffix;
    const char* what;
};
inline constexpr std::array<DatabaseSideFile, 3> kDatabaseSideFiles = {{
    {"-wal", "write-ahead log"},
    {"-shm", "shared-memory index"},
    {"-journal", "journal"},
}};
// The write-ahead log, which holds rows the database file lacks until they
// are copied into it, and its shared-memory index.
inline constexpr const char* kWalSuffix = kDatabaseSideFiles[0].suffix;
inline constexpr const char* kShmSuffix = kDatabaseSideFiles[1].suffix;

// The directory followed by the file name, with exactly one separator.
std::string ChartDatabasePath(const AppDirectory& appDir);
std::string SettingsFilePath(const AppDirectory& appDir);
// The new password setting while a change is under way, and the lock file.
std::string PendingSettingsFilePath(const AppDirectory& appDir);
std::string ChartLockFilePath(const AppDirectory& appDir);

// A file of the program's own, and what it is ("the report definition").
struct OwnFile {
    std::string path;
    std::string what;
};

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

// True when this process cannot change the chart: its file or its directory
// is not writable to us.
bool ChartCannotBeWritten(const std::string& chartPath);

// The program's own files, which no writer may overwrite: in the application
// directory the chart and its side files, the settings and pending settings,
// the lock file, the chart's backups, the test records and their side files
// and the report definition; in the program's own directory the programs,
// their libraries and the report definition they ship, and the one in the
// shared files directory. Only the backups and libraries that exist are
// listed. This is the one list: every export and every writer of a file the
// user names asks it. The program's directory is common::ProgramDirectoryPath,
// so the QCoreApplication must be made.
std::vector<OwnFile> ProgramFilePaths(const AppDirectory& appDir);
// Raises InvalidArgument when `target`, with its symbolic links followed
// (a dangling one too) or as the same inode under another name, is one of
// those files, or is there and not a regular file.
void RefuseProgramFile(const AppDirectory& appDir, const std::string& target);
// The same for an open descriptor (standard output sent onto the chart);
// `what` names it ("standard output"). Pipes and terminals are fine.
void RefuseProgramFileDescriptor(int fd, const std::string& what, const AppDirectory& appDir);

} // namespace store
