#include "chartstore.h"

#include "modGillhamGrayCode.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace store {

namespace {

std::string pathInDirectory(const AppDirectory& appDir, const char* fileName) {
    std::string dir = appDir.string();
    const char separator = static_cast<char>(fs::path::preferred_separator);
    if (dir.empty() || (dir.back() != separator && dir.back() != '/'))
        dir += separator;
    return dir + fileName;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool othersMayRead(const fs::path& path) {
#ifdef _WIN32
    (void)path;
    return false; // access there is governed by the profile's ACLs
#else
    const auto perms = fs::status(path).permissions();
    constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;
    return (perms & kOthers) != fs::perms::none;
#endif
}

void removeDatabaseFiles(const std::string& dbPath) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(dbPath + suffix, ec);
}

} // namespace

std::string ChartDatabasePath(const AppDirectory& appDir) {
    return pathInDirectory(appDir, kDatabaseFileName);
}

std::string SettingsFilePath(const AppDirectory& appDir) {
    return pathInDirectory(appDir, kSettingsFileName);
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

std::string ReadChartDatabasePassword(const AppDirectory& appDir) {
    const std::string path = SettingsFilePath(appDir);
    std::error_code ec;
    if (!fs::exists(path, ec))
        throw Error(ErrorKind::SettingsMissing,
                    "the settings file " + path + " does not exist (run 'gillham init')");
    if (othersMayRead(path))
        throw Error(ErrorKind::SettingsUnsafe, "the settings file " + path +
                                                   " may be read by others; it must be readable by "
                                                   "its owner only (chmod 600)");
    std::ifstream in(path);
    if (!in)
        throw Error(ErrorKind::SettingsMissing, "cannot read the settings file " + path);
    std::string line;
    const std::string key = kPasswordSettingName;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        const auto eq = text.find('=');
        if (eq == std::string::npos || trimmed(text.substr(0, eq)) != key)
            continue;
        std::string password = trimmed(text.substr(eq + 1));
        if (!IsValidChartPassword(password)) {
            std::string message = "the setting " + key;
            message += " in " + path + " must be six lower-case letters";
            throw Error(ErrorKind::SettingsMalformed, message);
        }
        return password;
    }
    throw Error(ErrorKind::SettingsMalformed, "the settings file " + path + " has no " + key);
}

namespace {

// Writes the settings with `password` beside the real file, readable by its
// owner only, and returns its path; the caller moves it into place.
std::string writePendingSettings(const AppDirectory& appDir, const std::string& password) {
    if (!IsValidChartPassword(password))
        throw Error(ErrorKind::InvalidArgument, "the password must be six lower-case letters");
    std::string temp = SettingsFilePath(appDir) + ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    {
        // Narrow the permissions before the secret is written.
        std::ofstream create(temp, std::ios::trunc);
        if (!create)
            throw Error(ErrorKind::Engine, "cannot create the settings file " + temp);
    }
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
    if (ec) {
        fs::remove(temp, ec);
        throw Error(ErrorKind::Engine, "cannot protect the settings file " + temp);
    }
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# Brannex settings. Keep this file readable by its owner only.\n"
            << kPasswordSettingName << '=' << password << '\n';
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            throw Error(ErrorKind::Engine, "cannot write the settings file " + temp);
        }
    }
    return temp;
}

void replaceSettings(const AppDirectory& appDir, const std::string& pending) {
    std::error_code ec;
    fs::rename(pending, SettingsFilePath(appDir), ec);
    if (ec) {
        fs::remove(pending, ec);
        throw Error(ErrorKind::Engine,
                    "cannot replace the settings file " + SettingsFilePath(appDir));
    }
}

} // namespace

void WriteChartDatabasePassword(const AppDirectory& appDir, const std::string& password) {
    replaceSettings(appDir, writePendingSettings(appDir, password));
}

void ChangeChartDatabasePassword(const AppDirectory& appDir, const std::string& newPassword) {
    auto connection = OpenChartConnection(appDir);
    const std::string pending = writePendingSettings(appDir, newPassword);
    try {
        connection->ChangePassword(newPassword);
    } catch (...) {
        std::error_code ec;
        fs::remove(pending, ec);
        throw;
    }
    replaceSettings(appDir, pending);
}

bool ReadInUseMarker(const AppDirectory& appDir) {
    auto connection = OpenChartConnection(appDir, Connection::Access::ReadOnly);
    Recordset rs;
    rs.Open(kOptionRowQuery, *connection);
    return rs.Fields("bolLoaded").toBool();
}

void ClearInUseMarker(const AppDirectory& appDir) {
    auto connection = OpenChartConnection(appDir);
    Recordset rs;
    rs.Open(kOptionRowQuery, *connection);
    rs.Collect("bolLoaded") = false;
    rs.Update();
}

std::unique_ptr<Connection> OpenChartConnection(const AppDirectory& appDir,
                                                Connection::Access access) {
    auto connection = std::make_unique<Connection>();
    connection->SetDatabasePassword(ReadChartDatabasePassword(appDir));
    connection->SetAccess(access);
    connection->Open(ChartDatabasePath(appDir));
    return connection;
}

void CreateChartDatabase(const AppDirectory& appDir) {
    const std::string dbPath = ChartDatabasePath(appDir);
    std::error_code ec;
    if (fs::exists(dbPath, ec))
        throw Error(ErrorKind::AlreadyExists,
                    "the chart database " + dbPath + " already exists; it was left untouched");
    bool createdSettings = false;
    if (!fs::exists(SettingsFilePath(appDir), ec)) {
        WriteChartDatabasePassword(appDir, GenerateChartPassword());
        createdSettings = true;
    }
    try {
        {
            auto connection = OpenChartConnection(appDir, Connection::Access::CreateNew);
            Database& db = connection->database();
            if (db.pragma("PRAGMA journal_mode = WAL") != "wal")
                throw Error(ErrorKind::Engine, "cannot set the write-ahead journal on " + dbPath);
            Transaction schema(db);
            db.exec(kChartSchema);
            schema.commit();
        }
        GenerateChart(appDir);
    } catch (...) {
        removeDatabaseFiles(dbPath);
        if (createdSettings)
            fs::remove(SettingsFilePath(appDir), ec);
        throw;
    }
}

void ClaimInUseMarker(ChartWindowState& window, const AppDirectory& appDir) {
    ClaimInUseMarker(window, OpenChartConnection(appDir));
}

void ClaimInUseMarker(ChartWindowState& window, std::unique_ptr<Connection> connection) {
    window.cnChart = std::move(connection);
    auto rs = std::make_unique<Recordset>();
    rs->Open(kOptionRowQuery, *window.cnChart);
    if (!rs->Fields("bolLoaded").toBool()) {
        rs->Collect("bolLoaded") = true;
        rs->Update();
        window.bolMarkerOwner = true;
        rs->Close();
    } else {
        window.bolMarkerOwner = false;
    }
}

std::optional<std::string> ReleaseInUseMarker(ChartWindowState& window) noexcept {
    if (!window.bolMarkerOwner)
        return std::nullopt;
    try {
        if (!window.cnChart)
            return "the window has no connection";
        auto rs = std::make_unique<Recordset>();
        rs->Open(kOptionRowQuery, *window.cnChart);
        rs->Collect("bolLoaded") = false;
        rs->Update();
        rs->Close();
        window.bolMarkerOwner = false;
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace store
