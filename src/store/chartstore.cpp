#include "store/chartstore.h"

#include "common/textutil.h"

#include "store/modGillhamGrayCode.h"
#include "store/pathtext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace store {

namespace {

bool othersMayRead(const fs::path& path) {
    const auto perms = fs::status(path).permissions();
    constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;
    return (perms & kOthers) != fs::perms::none;
}

} // namespace

std::string ChartDatabasePath(const AppDirectory& appDir) {
    return Utf8PathInDirectory(appDir, kDatabaseFileName);
}

std::string SettingsFilePath(const AppDirectory& appDir) {
    return Utf8PathInDirectory(appDir, kSettingsFileName);
}

bool IsValidChartPassword(const std::string& password) {
    return password.size() == 6 && std::all_of(password.begin(), password.end(),
                                               [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string GenerateChartPassword() {
    std::random_device device;
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string password(6, 'a');
    for (char& c : password)
        c = static_cast<char>(letter(device));
    return password;
}

namespace {

constexpr unsigned kOwnerOnlyMode = 0600;
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// The password in a settings file's text, or why there is none.
std::string passwordInSettings(const std::string& content, const std::string& path) {
    std::string text = content;
    if (text.rfind(kUtf8Bom, 0) == 0)
        text.erase(0, 3);
    std::istringstream in(text);
    std::string line;
    const std::string key = kPasswordSettingName;
    while (std::getline(in, line)) {
        const std::string entry(common::Trimmed(line));
        if (entry.empty() || entry[0] == '#')
            continue;
        const auto eq = entry.find('=');
        if (eq == std::string::npos ||
            common::Trimmed(std::string_view(entry).substr(0, eq)) != key)
            continue;
        std::string password(common::Trimmed(std::string_view(entry).substr(eq + 1)));
        if (!IsValidChartPassword(password)) {
            WipeSecret(password);
            std::string message = "the setting " + key;
            message += " in " + path + " must be six lower-case letters";
            throw Error(ErrorKind::SettingsMalformed, message);
        }
        return password;
    }
    throw Error(ErrorKind::SettingsMalformed, "the settings file " + path + " has no " + key);
}

std::string readSettingsFile(const std::string& path) {
    std::string content;
    try {
        content = ReadRegularFile(path, "the settings file", std::size_t{64} * 1024);
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::InvalidArgument)
            throw Error(ErrorKind::SettingsMalformed, e.what());
        throw Error(ErrorKind::SettingsMissing, e.what());
    }
    try {
        std::string password = passwordInSettings(content, path);
        WipeSecret(content);
        return password;
    } catch (...) {
        WipeSecret(content);
        throw;
    }
}

std::string settingsText(const std::string& password) {
    return std::string("# Brannex settings. Keep this file readable by its owner only.\n") +
           kPasswordSettingName + '=' + password + '\n';
}

// The password of a pending setting that is whole and safe, else none.
std::optional<std::string> readPendingPassword(const AppDirectory& appDir) {
    const std::string pending = PendingSettingsFilePath(appDir);
    std::error_code ec;
    const auto status = fs::status(pending, ec);
    if (!fs::exists(status) || othersMayRead(pending))
        return std::nullopt;
    if (!fs::is_regular_file(status))
        throw Error(ErrorKind::SettingsMalformed,
                    "the pending settings file " + pending + " is not a regular file");
    try {
        return readSettingsFile(pending);
    } catch (const Error&) {
        return std::nullopt;
    }
}

void removePending(const AppDirectory& appDir) {
    const std::string pending = PendingSettingsFilePath(appDir);
    std::error_code ec;
    if (fs::remove(pending, ec))
        SyncDirectoryOf(pending);
}

std::unique_ptr<Connection> openDatabaseFile(const std::string& path, std::string password,
                                             Connection::Access access) {
    auto connection = std::make_unique<Connection>();
    connection->SetDatabasePassword(std::move(password));
    connection->SetAccess(access);
    connection->Open(path);
    return connection;
}

// True when a fresh connection with `password` opens the chart and reads its option row.
bool opensWith(const std::string& path, const std::string& password) {
    try {
        auto connection = openDatabaseFile(path, password, Connection::Access::ReadOnly);
        Recordset rs;
        rs.Open(kOptionRowQuery, *connection);
        return !rs.Eof();
    } catch (const Error&) {
        return false;
    }
}

} // namespace

std::string ReadChartDatabasePassword(const AppDirectory& appDir) {
    RequireSafeApplicationDirectory(appDir);
    const std::string path = SettingsFilePath(appDir);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec)))
        throw Error(ErrorKind::SettingsMissing,
                    "the settings file " + path + " does not exist (run 'gillham init')");
    RequireRegularFileIfPresent(path, "the settings file");
    if (othersMayRead(path))
        throw Error(ErrorKind::SettingsUnsafe, "the settings file " + path +
                                                   " may be read by others; it must be readable by "
                                                   "its owner only (chmod 600)");
    return readSettingsFile(path);
}

void WriteChartDatabasePassword(const AppDirectory& appDir, const std::string& password) {
    if (!IsValidChartPassword(password))
        throw Error(ErrorKind::InvalidArgument, "the password must be six lower-case letters");
    const std::string settings = SettingsFilePath(appDir);
    const std::string temp = settings + kAsideSuffix;
    std::error_code ec;
    fs::remove(temp, ec);
    std::string text = settingsText(password);
    try {
        WriteNewFileSynced(temp, text, kOwnerOnlyMode);
        RenameDurably(temp, settings);
    } catch (...) {
        WipeSecret(text);
        fs::remove(temp, ec);
        throw;
    }
    WipeSecret(text);
}

std::optional<std::string> ChangeChartDatabasePassword(const AppDirectory& appDir,
                                                       const std::string& newPassword) {
    if (!IsValidChartPassword(newPassword))
        throw Error(ErrorKind::InvalidArgument, "the password must be six lower-case letters");
    const auto writer = LockChartForWriting(appDir);
    const auto noPrograms = TryExcludeRunningPrograms(appDir);
    if (!noPrograms)
        throw Error(ErrorKind::Busy, "the chart is open in a running program; close it first");
    const std::string dbPath = ChartDatabasePath(appDir);
    // An empty file would open as an empty database and be re-keyed into one.
    std::error_code sizeEc;
    const auto size = fs::file_size(dbPath, sizeEc);
    if (!sizeEc && size == 0)
        throw Error(ErrorKind::InvalidArgument,
                    "the chart " + dbPath +
                        " is empty, not a chart database; run gillham check (the password is "
                        "unchanged)");
    // Finishes any change a kill interrupted, and proves the setting opens the chart.
    {
        const auto proof = OpenChartConnection(appDir, Connection::Access::ReadOnly, writer.get());
        try {
            Recordset rs;
            rs.Open(kOptionRowQuery, *proof);
        } catch (const Error& e) {
            throw Error(ErrorKind::InvalidArgument,
                        "the chart " + dbPath + " is not a chart database (" + e.what() +
                            "); run gillham check (the password is unchanged)");
        }
    }
    if (ChartCannotBeWritten(dbPath))
        throw Error(ErrorKind::ReadOnly, "the chart " + dbPath +
                                             " cannot be written (its file or its directory is "
                                             "read-only); the password is unchanged");
    std::string oldPassword = ReadChartDatabasePassword(appDir);
    // A pending setting left now can only be one that was never applied.
    removePending(appDir);

    const std::string pending = PendingSettingsFilePath(appDir);
    std::string text = settingsText(newPassword);
    try {
        WriteNewFileSynced(pending, text, kOwnerOnlyMode);
    } catch (...) {
        WipeSecret(text);
        WipeSecret(oldPassword);
        throw;
    }
    WipeSecret(text);
    std::string failure;
    try {
        SyncDirectoryOf(pending);
        auto connection = openDatabaseFile(dbPath, oldPassword, Connection::Access::ReadWrite);
        connection->ChangePassword(newPassword);
    } catch (const Error& e) {
        failure = e.what();
    }
    // The re-key's own answer is not trusted: a busy, full or read-only file
    // can report success with nothing re-keyed.
    if (!opensWith(dbPath, newPassword)) {
        const bool oldOpens = opensWith(dbPath, oldPassword);
        WipeSecret(oldPassword);
        if (!oldOpens)
            throw Error(ErrorKind::Engine,
                        "the chart " + dbPath +
                            " opens with neither the old nor the new password; " +
                            SettingsFilePath(appDir) + " and " + pending + " are both kept");
        removePending(appDir);
        throw Error(
            ErrorKind::Engine,
            "the chart " + dbPath + " was not re-keyed (" +
                (failure.empty() ? std::string("the new password does not open it") : failure) +
                "); it still opens with the old password and the setting is unchanged");
    }
    WipeSecret(oldPassword);
    const std::string settings = SettingsFilePath(appDir);
    if (std::rename(pending.c_str(), settings.c_str()) != 0)
        throw Error(ErrorKind::Engine, "cannot rename " + pending + " to " + settings + ": " +
                                           std::strerror(errno) +
                                           "; the chart is re-keyed and the next command "
                                           "finishes the change");
    // From here the new password is in effect; a failure now is told, not raised.
    try {
        SyncDirectoryOf(settings);
    } catch (const Error& e) {
        return std::string("syncing the directory failed: ") + e.what();
    }
    return std::nullopt;
}

namespace {

// The marker as stored; raises NoCurrentRow when there is no option row.
bool readMarker(Connection& connection) {
    Recordset rs;
    rs.Open(kOptionRowQuery, connection);
    return rs.Fields("bolLoaded").toBool();
}

// Stores `to` only while the marker still reads `from`, so of two processes
// that read the same marker only one changes it. True when this one did.
bool storeMarker(Connection& connection, bool from, bool to) {
    Database& db = connection.database();
    Statement update(db, "UPDATE tblOption SET bolLoaded = ?1 WHERE bytKeyField = 1 AND "
                         "bolLoaded = ?2");
    update.bind(1, std::int64_t{to});
    update.bind(2, std::int64_t{from});
    try {
        update.step();
    } catch (const Error& e) {
        throw Error(e.kind(), std::string("cannot store the row in tblOption: ") + e.what(),
                    e.engineCode());
    }
    return db.changes() == 1;
}

} // namespace

bool ReadInUseMarker(const AppDirectory& appDir) {
    return readMarker(*OpenChartConnection(appDir, Connection::Access::ReadOnly));
}

void ClearInUseMarker(const AppDirectory& appDir) {
    const auto writer = LockChartForWriting(appDir);
    if (MarkerHeldByRunningProgram(appDir))
        throw Error(ErrorKind::Busy,
                    "the in-use marker belongs to a running program; close it first");
    auto connection = OpenChartConnection(appDir, Connection::Access::ReadWrite, writer.get());
    if (readMarker(*connection))
        storeMarker(*connection, true, false);
}

namespace {

// The writer lock if it is free now; null with `busy` set when another
// writer holds it, null alone when this process cannot take it at all (a
// directory it may not write, where no change of its own can happen).
std::unique_ptr<ChartLock> tryWriter(const AppDirectory& appDir, bool& busy) {
    busy = false;
    try {
        return LockChartForWriting(appDir, std::chrono::milliseconds(0));
    } catch (const Error& e) {
        busy = e.kind() == ErrorKind::Busy;
        return nullptr;
    }
}

// True when the device holding `path` has no room left for the engine's
// shared-memory file beside it.
bool deviceIsFull(const std::string& path) {
    constexpr std::uintmax_t kShmRoom = std::uintmax_t{32} * 1024;
    std::error_code ec;
    const auto space = fs::space(fs::path(path).parent_path(), ec);
    return !ec && space.available < kShmRoom;
}

// Opens the chart with `password`. On a full device a reader whose -shm
// cannot be made reads the file as it is, the way a read-only chart is read,
// when no writer is at work and no log holds rows the file lacks; else the
// failure names the full device.
std::unique_ptr<Connection> openOnFullDevice(const AppDirectory& appDir, std::string password,
                                             Connection::Access access,
                                             const ChartLock* heldWriter) {
    const std::string path = ChartDatabasePath(appDir);
    try {
        auto connection = openDatabaseFile(path, password, access);
        WipeSecret(password);
        return connection;
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::WrongPassword || !deviceIsFull(path)) {
            WipeSecret(password);
            throw;
        }
        std::error_code ec;
        const auto logSize = fs::file_size(path + kDatabaseSideSuffixes[0], ec);
        bool busy = false;
        const auto ownLock = heldWriter ? nullptr : tryWriter(appDir, busy);
        if (access == Connection::Access::ReadOnly && !heldWriter && !busy &&
            (ec || logSize == 0)) {
            return openDatabaseFile(path, std::move(password), Connection::Access::Immutable);
        }
        WipeSecret(password);
        throw Error(e.kind(),
                    std::string(e.what()) + " (no space left on the device holding " + path + ")",
                    e.engineCode());
    }
}

// A reader's later queries see the chart as keyed at its open: its read
// snapshot begins here and lasts as long as the connection, so a password
// change that re-keys the chart after this writes beyond it. False when the
// chart was re-keyed between the open and now.
bool holdReadSnapshot(Connection& connection) {
    try {
        connection.Execute("BEGIN");
        connection.Execute("SELECT count(*) FROM sqlite_master");
        return true;
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::NotADatabase || e.kind() == ErrorKind::WrongPassword)
            return false;
        throw;
    }
}

// Opens the chart as OpenChartConnection does; null when a writer other than
// `heldWriter` is changing the password, for the caller to wait for it.
std::unique_ptr<Connection> openChart(const AppDirectory& appDir, Connection::Access access,
                                      const ChartLock* heldWriter) {
    const std::string path = ChartDatabasePath(appDir);
    std::string password = ReadChartDatabasePassword(appDir);
    RequireRegularFileIfPresent(path, "the chart database");
    RequireRegularSideFiles(appDir);
    if (ChartCannotBeWritten(path) && fs::exists(path)) {
        // A read-write open would quietly fall back to reading, and leave
        // -wal and -shm behind with the file's read-only mode.
        if (access == Connection::Access::ReadWrite)
            throw Error(ErrorKind::ReadOnly, "the chart " + path +
                                                 " cannot be written (its file or its directory "
                                                 "is read-only)");
        if (access == Connection::Access::ReadOnly)
            access = Connection::Access::Immutable;
    }
    std::optional<Error> wrongPassword;
    try {
        auto opened = openOnFullDevice(appDir, std::move(password), access, heldWriter);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(PendingSettingsFilePath(appDir), ec))) {
            if (access == Connection::Access::ReadOnly && !heldWriter && !holdReadSnapshot(*opened))
                return nullptr;
            return opened;
        }
        if (heldWriter) {
            // A pending setting beside a chart the setting opens was never applied.
            removePending(appDir);
            return opened;
        }
        bool busy = false;
        const auto ownLock = tryWriter(appDir, busy);
        // A change under way may re-key the chart before this connection reads it.
        if (busy)
            return nullptr;
        // Its writer is gone, and may have re-keyed since the open: look again under the lock.
        if (ownLock) {
            opened.reset();
            return openChart(appDir, access, ownLock.get());
        }
        return opened;
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::WrongPassword)
            throw;
        wrongPassword = e;
    }
    std::unique_ptr<ChartLock> ownLock;
    if (!heldWriter) {
        bool busy = false;
        ownLock = tryWriter(appDir, busy);
        // Only a change whose writer is gone is finished here.
        if (busy)
            return nullptr;
        // The change may have ended since the setting was read: read it afresh.
        if (ownLock)
            return openChart(appDir, access, ownLock.get());
    }
    std::optional<std::string> pending = readPendingPassword(appDir);
    if (!pending)
        throw *wrongPassword;
    std::unique_ptr<Connection> connection;
    try {
        connection = openDatabaseFile(path, *pending, access);
    } catch (const Error& e) {
        WipeSecret(*pending);
        if (e.kind() != ErrorKind::WrongPassword)
            throw;
        throw Error(ErrorKind::WrongPassword, "neither the setting in " + SettingsFilePath(appDir) +
                                                  " nor the pending setting in " +
                                                  PendingSettingsFilePath(appDir) + " opens " +
                                                  path);
    }
    WipeSecret(*pending);
    // The chart is on the pending password: the change got past its re-key.
    if (heldWriter) {
        RenameDurably(PendingSettingsFilePath(appDir), SettingsFilePath(appDir));
        Notice("finished an interrupted password change: the chart opens with the pending "
               "setting, which now replaces " +
               SettingsFilePath(appDir));
    }
    return connection;
}

} // namespace

std::unique_ptr<Connection> OpenChartConnection(const AppDirectory& appDir,
                                                Connection::Access access,
                                                const ChartLock* heldWriter) {
    if (auto opened = openChart(appDir, access, heldWriter))
        return opened;
    // A password change is under way: wait for its writer, then read the settings afresh.
    const auto writer = LockChartForWriting(appDir);
    return openChart(appDir, access, writer.get());
}

void CreateChartDatabase(const AppDirectory& appDir) {
    // Nothing is written into a directory others may change or beside a
    // file the engine could not use.
    RequireSafeApplicationDirectory(appDir);
    RequireRegularSideFiles(appDir);
    const std::string dbPath = ChartDatabasePath(appDir);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dbPath, ec)))
        throw Error(ErrorKind::AlreadyExists,
                    "the chart database " + dbPath + " already exists; it was left untouched");
    const auto writer = LockChartForWriting(appDir);
    if (fs::exists(fs::symlink_status(dbPath, ec)))
        throw Error(ErrorKind::AlreadyExists,
                    "the chart database " + dbPath + " already exists; it was left untouched");
    // What an init killed before its end left aside.
    const std::string temp = dbPath + kInitSuffix;
    RemoveDatabaseFiles(temp);
    bool createdSettings = false;
    if (!fs::exists(fs::symlink_status(SettingsFilePath(appDir), ec))) {
        WriteChartDatabasePassword(appDir, GenerateChartPassword());
        createdSettings = true;
    }
    try {
        {
            auto connection = openDatabaseFile(temp, ReadChartDatabasePassword(appDir),
                                               Connection::Access::CreateNew);
            Database& db = connection->database();
            if (db.pragma("PRAGMA journal_mode = WAL") != "wal")
                throw Error(ErrorKind::Engine, "cannot set the write-ahead journal on " + temp);
            Transaction build(db);
            db.exec(kChartSchema);
            AppendGeneratorRun(*connection);
            build.commit();
        }
        // Closed, the chart is whole in its own file; it goes into place only now.
        SyncClosedDatabase(temp, "the new chart");
        RenameDurably(temp, dbPath);
    } catch (...) {
        RemoveDatabaseFiles(temp);
        if (createdSettings) {
            fs::remove(SettingsFilePath(appDir), ec);
            SyncDirectoryOf(SettingsFilePath(appDir));
        }
        throw;
    }
}

namespace {

// Sets the marker when it is free; the window then owns it, with `ownership`
// held for as long as it does.
void claimMarker(WindowChart& window, std::unique_ptr<ChartLock> ownership) {
    window.bolMarkerOwner =
        !readMarker(*window.cnChart) && storeMarker(*window.cnChart, false, true);
    if (window.bolMarkerOwner)
        window.markerLock = std::move(ownership);
}

} // namespace

void ClaimInUseMarker(WindowChart& window, const AppDirectory& appDir) {
    // A chart this process cannot write still converts; its marker stays as it is.
    if (ChartCannotBeWritten(ChartDatabasePath(appDir))) {
        window.cnChart = OpenChartConnection(appDir, Connection::Access::ReadOnly);
        window.bolMarkerOwner = false;
        return;
    }
    window.cnChart = OpenChartConnection(appDir);
    const auto writer = LockChartForWriting(appDir, std::chrono::milliseconds(kBusyTimeoutMs));
    claimMarker(window, HoldMarkerOwnership(appDir));
}

void ClaimInUseMarker(WindowChart& window, std::unique_ptr<Connection> connection) {
    window.cnChart = std::move(connection);
    claimMarker(window, nullptr);
}

std::optional<std::string> ReleaseInUseMarker(WindowChart& window) noexcept {
    if (!window.bolMarkerOwner)
        return std::nullopt;
    try {
        if (!window.cnChart)
            return "the window has no connection";
        if (readMarker(*window.cnChart))
            storeMarker(*window.cnChart, true, false);
        window.bolMarkerOwner = false;
        window.markerLock.reset();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace store
