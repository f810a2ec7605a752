#include "store/chartstore.h"

#include "common/textutil.h"

#include "store/filewriting.h"
#include "store/modGillhamGrayCode.h"
#include "store/pathtext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <iostream>
#include <random>

namespace fs = std::filesystem;

namespace store {

namespace {

bool othersMayRead(const fs::path& path) {
    const auto perms = fs::status(path).permissions();
    constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;
    return (perms & kOthers) != fs::perms::none;
}

constexpr unsigned kOwnerOnlyMode = 0600;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kPasswordLength = 6;

Secret generatePassword() {
    std::random_device device;
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string password(kPasswordLength, 'a');
    for (char& c : password)
        c = static_cast<char>(letter(device));
    return Secret(std::move(password));
}

// The password in a settings file's text, or why there is none. The text is
// read in place, so no line of it is copied.
Secret passwordInSettings(std::string_view text, const std::string& path) {
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());
    const std::string_view key = kPasswordSettingName;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view entry = common::Trimmed(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (entry.empty() || entry[0] == '#')
            continue;
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos || common::Trimmed(entry.substr(0, eq)) != key)
            continue;
        const std::string_view password = common::Trimmed(entry.substr(eq + 1));
        if (!IsValidChartPassword(password)) {
            std::string message = "the setting " + std::string(key);
            message += " in " + path + " must be six lower-case letters";
            throw Error(ErrorKind::SettingsMalformed, message);
        }
        return Secret(std::string(password));
    }
    throw Error(ErrorKind::SettingsMalformed,
                "the settings file " + path + " has no " + std::string(key));
}

Secret readSettingsFile(const std::string& path) {
    Secret content;
    try {
        content = Secret(ReadRegularFile(path, "the settings file", std::size_t{64} * 1024));
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::InvalidArgument)
            throw Error(ErrorKind::SettingsMalformed, e.what());
        throw Error(ErrorKind::SettingsMissing, e.what());
    }
    return passwordInSettings(content.view(), path);
}

// The settings file's whole text, built in one buffer so no copy is left behind.
Secret settingsText(std::string_view password) {
    constexpr std::string_view kHeading =
        "# Brannex settings. Keep this file readable by its owner only.\n";
    const std::string_view name = kPasswordSettingName;
    std::string text;
    text.reserve(kHeading.size() + name.size() + password.size() + 2);
    text.append(kHeading).append(name).append(1, '=').append(password).append(1, '\n');
    return Secret(std::move(text));
}

// The password of a pending setting that is whole and safe, else none.
std::optional<Secret> readPendingPassword(const AppDirectory& appDir) {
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

std::unique_ptr<Connection> openDatabaseFile(const std::string& path, Secret password,
                                             Connection::Access access) {
    auto connection = std::make_unique<Connection>();
    connection->SetDatabasePassword(std::move(password));
    connection->SetAccess(access);
    connection->Open(path);
    return connection;
}

// True when a fresh connection with `password` opens the chart and reads its option row.
bool opensWith(const std::string& path, std::string_view password) {
    try {
        auto connection =
            openDatabaseFile(path, Secret(std::string(password)), Connection::Access::ReadOnly);
        Recordset rs;
        rs.Open(kOptionRowQuery, *connection);
        return !rs.Eof();
    } catch (const Error&) {
        return false;
    }
}

} // namespace

bool IsValidChartPassword(std::string_view password) {
    return password.size() == kPasswordLength &&
           std::all_of(password.begin(), password.end(),
                       [](char c) { return c >= 'a' && c <= 'z'; });
}

Secret ReadPasswordSetting(const AppDirectory& appDir) {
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

std::string ReadChartDatabasePassword(const AppDirectory& appDir) {
    return std::string(ReadPasswordSetting(appDir).view());
}

void WriteChartDatabasePassword(const AppDirectory& appDir, std::string_view password) {
    if (!IsValidChartPassword(password))
        throw Error(ErrorKind::InvalidArgument, "the password must be six lower-case letters");
    const std::string settings = SettingsFilePath(appDir);
    const std::string temp = settings + kAsideSuffix;
    std::error_code ec;
    fs::remove(temp, ec);
    const Secret text = settingsText(password);
    try {
        WriteNewFileSynced(temp, text.view(), kOwnerOnlyMode);
        RenameDurably(temp, settings);
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
}

std::optional<std::string> ChangeChartDatabasePassword(const AppDirectory& appDir,
                                                       std::string_view newPassword) {
    if (!IsValidChartPassword(newPassword))
        throw Error(ErrorKind::InvalidArgument, "the password must be six lower-case letters");
    const auto writer = LockChartForWriting(appDir);
    const auto noPrograms = TryExcludeRunningPrograms(appDir);
    if (!noPrograms)
        throw Error(ErrorKind::Busy, "the chart is open in a running program; close it first");
    // No command reads the chart from here to the end: none can open it on
    // one key and query it on the other.
    const auto noReaders = ExcludeChartReaders(appDir);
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
    const Secret oldPassword = ReadPasswordSetting(appDir);
    // A pending setting left now can only be one that was never applied.
    removePending(appDir);

    const std::string pending = PendingSettingsFilePath(appDir);
    WriteNewFileSynced(pending, settingsText(newPassword).view(), kOwnerOnlyMode);
    std::string failure;
    try {
        SyncDirectoryOf(pending);
        auto connection =
            openDatabaseFile(dbPath, oldPassword.copy(), Connection::Access::ReadWrite);
        connection->ChangePassword(newPassword);
    } catch (const Error& e) {
        failure = e.what();
    }
    // The re-key's own answer is not trusted: a busy, full or read-only file
    // can report success with nothing re-keyed.
    if (!opensWith(dbPath, newPassword)) {
        if (!opensWith(dbPath, oldPassword.view()))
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

// The open path, in its steps: read the password setting
// (ReadPasswordSetting) and check the files (chartAccess); open with the
// fallback (openWithFallback); finish an interrupted password change
// (openWithPendingSetting) or roll one back (rollBackUnappliedChange); hold
// the read snapshot (holdReadSnapshot). A reader that holds no writer lock
// opens with the setting as it finds it; when a change is at work, or was
// cut off, it opens again under the writer lock, where no change can be at
// work and an interrupted one is finished or rolled back.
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

// The chart and every file beside it that this program makes are regular
// files where present; nothing is opened or made beside one that is not.
void requireRegularChartFiles(const AppDirectory& appDir) {
    RequireRegularFileIfPresent(ChartDatabasePath(appDir), "the chart database");
    RequireRegularSideFiles(appDir);
}

// The chart and the files beside it must be regular files, and the access
// is the one the chart allows: a chart this process cannot write is read without
// touching its -wal or -shm, and a read-write open of it is refused (the
// engine would quietly fall back to reading, and leave -wal and -shm behind
// with the file's read-only mode).
Connection::Access chartAccess(const AppDirectory& appDir, Connection::Access access) {
    const std::string path = ChartDatabasePath(appDir);
    requireRegularChartFiles(appDir);
    if (!ChartCannotBeWritten(path) || !fs::exists(path))
        return access;
    if (access == Connection::Access::ReadWrite)
        throw Error(ErrorKind::ReadOnly, "the chart " + path +
                                             " cannot be written (its file or its directory "
                                             "is read-only)");
    return access == Connection::Access::ReadOnly ? Connection::Access::Immutable : access;
}

// Opens the chart with `password`. On a full device a reader whose
// -shm cannot be made reads the file as it is, the way a read-only chart is
// read, when no writer is at work and no log holds rows the file lacks; else
// the failure names the full device.
std::unique_ptr<Connection> openWithFallback(const AppDirectory& appDir, Secret password,
                                             Connection::Access access, bool writerHeld) {
    const std::string path = ChartDatabasePath(appDir);
    try {
        return openDatabaseFile(path, password.copy(), access);
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::WrongPassword || !DeviceIsFull(path))
            throw;
        std::error_code ec;
        const auto logSize = fs::file_size(path + kWalSuffix, ec);
        bool busy = false;
        const auto ownLock = writerHeld ? nullptr : tryWriter(appDir, busy);
        if (access == Connection::Access::ReadOnly && !writerHeld && !busy && (ec || logSize == 0))
            return openDatabaseFile(path, std::move(password), Connection::Access::Immutable);
        throw Error(e.kind(),
                    std::string(e.what()) + " (no space left on the device holding " + path + ")",
                    e.engineCode());
    }
}

// When the setting does not open the chart: the pending setting opens it,
// or the error names both. With the writer lock held the change, which got
// past its re-key, is finished: the pending setting replaces the setting.
std::unique_ptr<Connection> openWithPendingSetting(const AppDirectory& appDir,
                                                   Connection::Access access,
                                                   const Error& wrongPassword, bool writerHeld) {
    const std::string path = ChartDatabasePath(appDir);
    std::optional<Secret> pending = readPendingPassword(appDir);
    if (!pending)
        throw wrongPassword;
    std::unique_ptr<Connection> connection;
    try {
        connection = openDatabaseFile(path, std::move(*pending), access);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::WrongPassword)
            throw;
        throw Error(ErrorKind::WrongPassword, "neither the setting in " + SettingsFilePath(appDir) +
                                                  " nor the pending setting in " +
                                                  PendingSettingsFilePath(appDir) + " opens " +
                                                  path);
    }
    if (writerHeld) {
        RenameDurably(PendingSettingsFilePath(appDir), SettingsFilePath(appDir));
        Notice("finished an interrupted password change: the chart opens with the pending "
               "setting, which now replaces " +
               SettingsFilePath(appDir));
    }
    return connection;
}

// When the setting opens the chart under the writer lock: a pending setting
// beside it was never applied, and goes.
void rollBackUnappliedChange(const AppDirectory& appDir) {
    removePending(appDir);
}

// A reader's later queries see the chart as keyed at its open: its
// read snapshot begins here and lasts as long as the connection, so a
// password change that re-keys the chart after this writes beyond it. False
// when the chart was re-keyed between the open and now.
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

// The open path with the writer lock held: no change can be at work, so an
// interrupted one is finished or rolled back here.
std::unique_ptr<Connection> openUnderWriter(const AppDirectory& appDir, Connection::Access access) {
    Secret password = ReadPasswordSetting(appDir);
    access = chartAccess(appDir, access);
    std::unique_ptr<Connection> connection;
    try {
        connection = openWithFallback(appDir, std::move(password), access, true);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::WrongPassword)
            throw;
        return openWithPendingSetting(appDir, access, e, true);
    }
    rollBackUnappliedChange(appDir);
    return connection;
}

// What a reader without the writer lock found: the chart opened, or the
// writer lock it took to open again under, or neither while another writer
// is changing the password.
struct ReaderOpen {
    std::unique_ptr<Connection> connection;
    std::unique_ptr<ChartLock> writer;
};

// The writer lock to open again under, or nothing while another writer is
// at work. Without a lock to be had (a directory this process may not
// write), `otherwise` opens as things are.
template <class Otherwise>
ReaderOpen openAgainUnderWriter(const AppDirectory& appDir, Otherwise otherwise) {
    bool busy = false;
    auto writer = tryWriter(appDir, busy);
    if (busy)
        return {};
    if (writer)
        return {nullptr, std::move(writer)};
    return {otherwise(), nullptr};
}

// The open path without the writer lock.
ReaderOpen openAsReader(const AppDirectory& appDir, Connection::Access access) {
    Secret password = ReadPasswordSetting(appDir);
    access = chartAccess(appDir, access);
    std::unique_ptr<Connection> opened;
    try {
        opened = openWithFallback(appDir, std::move(password), access, false);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::WrongPassword)
            throw;
        // A change may have ended since the setting was read, or been cut off.
        return openAgainUnderWriter(
            appDir, [&] { return openWithPendingSetting(appDir, access, e, false); });
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(PendingSettingsFilePath(appDir), ec))) {
        // A change under way may re-key the chart before this connection
        // reads it; one whose writer is gone may have re-keyed since the open.
        return openAgainUnderWriter(appDir, [&] { return std::move(opened); });
    }
    if (access == Connection::Access::ReadOnly && !holdReadSnapshot(*opened))
        return {};
    return {std::move(opened), nullptr};
}

} // namespace

std::unique_ptr<Connection> OpenChartConnection(const AppDirectory& appDir,
                                                Connection::Access access,
                                                const ChartLock* heldWriter) {
    if (heldWriter)
        return openUnderWriter(appDir, access);
    // A one-shot reader keeps password changes off from before it reads the
    // setting until its connection closes. A connection that may write is a
    // window's, which the presence lock of its program guards for its life.
    const bool reading = access != Connection::Access::ReadWrite;
    if (reading)
        requireRegularChartFiles(appDir);
    auto readingLock = reading ? HoldChartForReading(appDir) : nullptr;
    ReaderOpen first = openAsReader(appDir, access);
    if (!first.connection) {
        // A password change was cut off, or (for a connection that may write)
        // one is under way: wait for the writer lock, then read the settings
        // afresh under it. The change waits for readers, so none is held
        // meanwhile; under the writer lock no change can begin.
        if (!first.writer) {
            readingLock.reset();
            first.writer = LockChartForWriting(appDir);
            readingLock = reading ? HoldChartForReading(appDir) : nullptr;
        }
        first.connection = openUnderWriter(appDir, access);
    }
    first.connection->HoldWhileOpen(std::move(readingLock));
    return std::move(first.connection);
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
        WriteChartDatabasePassword(appDir, generatePassword().view());
        createdSettings = true;
    }
    try {
        {
            auto connection =
                openDatabaseFile(temp, ReadPasswordSetting(appDir), Connection::Access::CreateNew);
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

namespace {

NoticeHandler noticeHandler = nullptr;

} // namespace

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
