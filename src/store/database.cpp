#include "store/database.h"

#include "store/pathtext.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace fs = std::filesystem;

namespace store {

namespace {

// SQLCipher answers both a wrong key and a file of garbage with SQLITE_NOTADB.
// An encrypted database is whole pages of noise; anything else is not one.
// The file is read through the connection's own open file: closing any other
// descriptor of it would drop every POSIX lock this process holds on it,
// those of its other connections included.
bool looksLikeEncryptedDatabase(sqlite3* db) {
    constexpr sqlite3_int64 kPageSize = 1024;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return false;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < kPageSize ||
        size % kPageSize != 0)
        return false;
    std::array<unsigned char, kPageSize> page{};
    if (file->pMethods->xRead(file, page.data(), static_cast<int>(page.size()), 0) != SQLITE_OK)
        return false;
    if (std::memcmp(page.data(), "SQLite format 3", 16) == 0)
        return false; // a plain, unencrypted SQLite file
    const auto printable = std::count_if(page.begin(), page.end(), [](unsigned char c) {
        return c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7f);
    });
    return printable < static_cast<long>(kPageSize * 9 / 10);
}

ErrorKind kindOf(int rc, const char* message) {
    switch (rc & 0xff) {
    case SQLITE_READONLY:
        return ErrorKind::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorKind::NotADatabase;
    default:
        break;
    }
    if (message && std::strncmp(message, "no such table", 13) == 0)
        return ErrorKind::MissingTable;
    return ErrorKind::Engine;
}

// The engine's words for a failure on the database at `path`. For a lock
// that another program kept past the busy timeout they name the file and
// say who holds it: the engine's own say neither.
std::string engineWords(int rc, const std::string& message, const fs::path& path) {
    if ((rc & 0xff) != SQLITE_BUSY)
        return message;
    return message + " (another program holds a lock on " + Utf8Path(path) + " and kept it past " +
           std::to_string(kBusyTimeoutMs / 1000) + " seconds)";
}

// The file name as an SQLite URI, every byte outside the plain set escaped.
std::string fileUri(const fs::path& path, const char* query) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char8_t unit : path.generic_u8string()) {
        const auto byte = static_cast<unsigned char>(unit);
        const auto c = static_cast<char>(byte);
        if (std::isalnum(byte) || std::strchr("/-._~", c))
            uri += c;
        else
            uri += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
    }
    return uri + '?' + query;
}

} // namespace

// ---------------------------------------------------------------- Statement

void Statement::Finalize::operator()(sqlite3_stmt* stmt) const noexcept {
    // Finalizing after the database closed completes its deferred close.
    sqlite3_finalize(stmt);
}

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    stmt_.reset(raw);
    if (rc != SQLITE_OK)
        db.raise(rc, "cannot prepare query");
    const int count = sqlite3_column_count(raw);
    for (int i = 0; i < count; ++i)
        names_.emplace_back(sqlite3_column_name(raw, i));
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int code = sqlite3_errcode(db_.handle());
    sqlite3_reset(stmt_.get());
    db_.raise(code != SQLITE_OK ? code : rc, "cannot read query result");
}

void Statement::reset() noexcept {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

void Statement::bind(int index, std::int64_t value) {
    if (const int rc = sqlite3_bind_int64(stmt_.get(), index, value); rc != SQLITE_OK)
        db_.raise(rc, "cannot bind a value");
}

void Statement::bind(int index, std::string_view text) {
    if (const int rc = sqlite3_bind_text(stmt_.get(), index, text.data(),
                                         static_cast<int>(text.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        db_.raise(rc, "cannot bind a value");
}

Statement::Type Statement::columnType(int column) const {
    switch (sqlite3_column_type(stmt_.get(), column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Float;
    case SQLITE_NULL:
        return Type::Null;
    default:
        return Type::Text;
    }
}

std::int64_t Statement::columnInt64(int column) const {
    return sqlite3_column_int64(stmt_.get(), column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(stmt_.get(), column);
}

std::string_view Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    return text ? std::string_view(
                      text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)))
                : std::string_view();
}

Value Statement::columnValue(int column) const {
    // One look at the column: each sqlite3_column_ call takes the
    // connection's mutex, a sqlite3_value_ call on what it gave does not. The
    // value is unprotected, which is safe as no connection of the program is
    // used by two threads.
    sqlite3_value* value = sqlite3_column_value(stmt_.get(), column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return {};
    default:
        break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string(
        text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)))
             : std::string_view());
}

// ---------------------------------------------------------------- Database

void Database::Close::operator()(sqlite3* db) const noexcept {
    // Deferred until a statement still held elsewhere is finalized.
    sqlite3_close_v2(db);
}

Database::Database(const fs::path& path, OpenMode mode, std::string_view key)
    : path_(path), mode_(mode) {
    const std::string name = Utf8Path(path);
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (mode == OpenMode::CreateNew && exists)
        throw Error(ErrorKind::AlreadyExists, "the database " + name + " already exists");
    if (mode != OpenMode::CreateNew && !exists)
        throw Error(ErrorKind::FileMissing, "the database " + name + " does not exist");

    int flags = SQLITE_OPEN_NOMUTEX;
    std::string target = name;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        target = fileUri(path, "immutable=1");
        break;
    case OpenMode::CreateNew:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // The handle closes itself however the constructor ends.
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw Error(kindOf(rc, message.c_str()), "cannot open " + name + ": " + message, rc);
    }
    // The key must come before any other statement, or the engine writes a
    // plain header.
    if (!key.empty() && sqlite3_key(raw, key.data(), static_cast<int>(key.size())) != SQLITE_OK)
        throw Error(ErrorKind::Engine, "cannot key " + name + ": " + sqlite3_errmsg(raw));
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);

    // A wrong key only shows at the first read.
    char* err = nullptr;
    const int probe =
        sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    const std::string probeMessage = engineWords(probe, err ? err : "", path);
    sqlite3_free(err);
    if ((probe & 0xff) == SQLITE_NOTADB) {
        if (looksLikeEncryptedDatabase(raw))
            throw Error(ErrorKind::WrongPassword,
                        "the password does not open " + name + " (" + probeMessage + ")", probe);
        throw Error(ErrorKind::NotADatabase,
                    name + " is not a chart database (" + probeMessage + ")", probe);
    }
    if (probe != SQLITE_OK)
        throw Error(kindOf(probe, probeMessage.c_str()),
                    "cannot read " + name + ": " + probeMessage, probe);

    // This engine's page and record readers can crash on some damaged files,
    // so a file that fails the full check is refused before anything reads it.
    exec("PRAGMA cell_size_check = ON");
    std::string verdict;
    try {
        verdict = pragma("PRAGMA integrity_check(1)");
    } catch (const Error& e) {
        const ErrorKind kind = e.kind() == ErrorKind::Engine ? ErrorKind::NotADatabase : e.kind();
        throw Error(kind,
                    "cannot check " + name + ": " +
                        engineWords(e.engineCode(), sqlite3_errmsg(raw), path),
                    e.engineCode());
    }
    if (verdict != "ok")
        throw Error(ErrorKind::NotADatabase,
                    name + " is damaged (" + (verdict.empty() ? "no verdict" : verdict) + ")",
                    SQLITE_CORRUPT);
    // Every change is its own durable commit.
    if (mode == OpenMode::ReadWrite || mode == OpenMode::CreateNew)
        check("PRAGMA synchronous = FULL", "2", "cannot make commits durable on " + name);
}

void Database::raise(int rc, std::string_view doing) const {
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    throw Error(kindOf(rc, message), std::string(doing) + ": " + engineWords(rc, message, path_),
                rc);
}

void Database::exec(const char* fixedSql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_.get(), fixedSql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string message = err ? err : sqlite3_errmsg(db_.get());
        sqlite3_free(err);
        throw Error(kindOf(rc, message.c_str()),
                    "cannot run statement: " + engineWords(rc, message, path_), rc);
    }
}

std::string Database::pragma(const char* fixedSql) {
    Statement statement(*this, fixedSql);
    if (!statement.step())
        return {};
    return std::string(statement.columnText(0));
}

void Database::check(const char* fixedSql, std::string_view expected, std::string_view doing) {
    exec(fixedSql);
    std::string query(fixedSql);
    query = query.substr(0, query.find('='));
    const std::string now = pragma(query.c_str());
    if (now != expected)
        throw Error(ErrorKind::Engine, std::string(doing) + " (the setting reads '" + now + "')");
}

void Database::rekey(std::string_view key) {
    const int rc = sqlite3_rekey(db_.get(), key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        raise(rc, "cannot change the database password");
}

void Database::copyInto(Database& target) {
    const std::string doing = "cannot copy " + Utf8Path(path_) + " to " + Utf8Path(target.path_);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", handle(), "main");
    if (backup == nullptr)
        target.raise(sqlite3_errcode(target.handle()), doing);
    const int stepped = sqlite3_backup_step(backup, -1);
    // The copy's own error, if any, is on the target once the backup is finished.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        target.raise(finished != SQLITE_OK ? finished : stepped, doing);
    if (finished != SQLITE_OK)
        target.raise(finished, doing);
}

void Database::rollback() noexcept {
    if (inTransaction())
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

int Database::changes() const {
    return sqlite3_changes(db_.get());
}

bool Database::inTransaction() const {
    return sqlite3_get_autocommit(db_.get()) == 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, bool immediate) : db_(db) {
    db_.exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    if (!done_)
        db_.rollback();
}

void Transaction::commit() {
    db_.exec("COMMIT");
    done_ = true;
}

} // namespace store
