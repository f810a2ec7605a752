#include "recordaccess.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace store {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isPlainIdentifier(std::string_view name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

std::string quoteIdentifier(std::string_view identifier) {
    return '"' + std::string(identifier) + '"';
}

// SQLCipher answers both a wrong key and a file of garbage with SQLITE_NOTADB.
// An encrypted database is whole pages of noise; anything else is not one.
bool looksLikeEncryptedDatabase(const std::string& path) {
    constexpr std::uintmax_t kPageSize = 1024;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size < kPageSize || size % kPageSize != 0)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 16> header{};
    in.read(header.data(), header.size());
    if (std::memcmp(header.data(), "SQLite format 3", 16) == 0)
        return false; // a plain, unencrypted SQLite file
    std::array<unsigned char, kPageSize> page{};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(page.data()), page.size());
    const auto printable = std::count_if(page.begin(), page.end(), [](unsigned char c) {
        return c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7f);
    });
    return printable < static_cast<long>(kPageSize * 9 / 10);
}

// A file: URI that opens `path` read-only with no locks and no -wal or -shm.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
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

} // namespace

// ---------------------------------------------------------------- Value

std::int32_t Value::toInt32() const {
    if (const auto* i = std::get_if<std::int64_t>(&data_)) {
        if (*i >= INT32_MIN && *i <= INT32_MAX)
            return static_cast<std::int32_t>(*i);
    } else if (const auto* d = std::get_if<double>(&data_)) {
        if (std::isfinite(*d) && *d >= INT32_MIN && *d <= INT32_MAX && std::trunc(*d) == *d)
            return static_cast<std::int32_t>(*d);
    }
    throw Error(ErrorKind::TypeMismatch, "field value is not a 32-bit integer");
}

bool Value::toBool() const {
    if (const auto* i = std::get_if<std::int64_t>(&data_))
        return *i != 0;
    if (const auto* d = std::get_if<double>(&data_))
        return *d != 0.0;
    throw Error(ErrorKind::TypeMismatch, "field value is not a boolean");
}

std::string Value::toText() const {
    if (const auto* s = std::get_if<std::string>(&data_))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&data_))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&data_)) {
        std::array<char, 32> buf{};
        auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), *d);
        return {buf.data(), end};
    }
    throw Error(ErrorKind::TypeMismatch, "field value is null");
}

// ---------------------------------------------------------------- Connection

void Connection::Closer::operator()(sqlite3* db) const noexcept {
    // sqlite3_close_v2 defers the close until the last statement is finalized,
    // so a Recordset outliving its connection cannot crash here.
    sqlite3_close_v2(db);
}

Connection::Connection() = default;

Connection::~Connection() {
    if (!password_.empty())
        explicit_bzero(password_.data(), password_.size());
}

void Connection::SetCursorLocation(int location) {
    if (location != adUseClient)
        throw Error(ErrorKind::InvalidArgument, "only client-side cursors are supported");
    cursorLocation_ = location;
}

void Connection::SetProvider(std::string_view provider) {
    if (provider != kSqlCipherProvider)
        throw Error(ErrorKind::InvalidArgument, "unknown provider '" + std::string(provider) + "'");
    provider_ = provider;
}

void Connection::SetDatabasePassword(std::string password) {
    if (!password_.empty())
        explicit_bzero(password_.data(), password_.size());
    password_ = std::move(password);
}

void Connection::SetAccess(Access access) {
    access_ = access;
}

void Connection::raise(int rc, std::string_view doing) const {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw Error(kindOf(rc, message), std::string(doing) + ": " + message, rc);
}

sqlite3* Connection::handle() const {
    if (!db_)
        throw Error(ErrorKind::NotOpen, "the connection is not open");
    return db_;
}

void Connection::Open(const std::string& connectionString, std::string_view userName,
                      std::string_view password, int /*options*/) {
    if (db_)
        throw Error(ErrorKind::InvalidArgument, "the connection is already open");
    if (!userName.empty() || !password.empty())
        throw Error(ErrorKind::InvalidArgument,
                    "user name and password go through SetDatabasePassword");
    const std::string& path = connectionString;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (access_ == Access::CreateNew && exists)
        throw Error(ErrorKind::AlreadyExists, "the database " + path + " already exists");
    if (access_ != Access::CreateNew && !exists)
        throw Error(ErrorKind::FileMissing, "the database " + path + " does not exist");

    int flags = SQLITE_OPEN_NOMUTEX;
    switch (access_) {
    case Access::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Access::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Access::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        break;
    case Access::CreateNew:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    sqlite3* raw = nullptr;
    const std::string name = access_ == Access::Immutable ? immutableUri(path) : path;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, Closer> owner(raw);
    if (rc != SQLITE_OK) {
        const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw Error(kindOf(rc, message.c_str()), "cannot open " + path + ": " + message, rc);
    }
    // The key must come before any other statement, or the engine writes a
    // plain header.
    if (!password_.empty() &&
        sqlite3_key(raw, password_.data(), static_cast<int>(password_.size())) != SQLITE_OK)
        throw Error(ErrorKind::Engine, "cannot key " + path + ": " + sqlite3_errmsg(raw));
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);

    // A wrong key only shows at the first read.
    char* err = nullptr;
    const int probe =
        sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    std::string probeMessage = err ? err : "";
    sqlite3_free(err);
    if (probe != SQLITE_OK) {
        if ((probe & 0xff) == SQLITE_NOTADB) {
            if (looksLikeEncryptedDatabase(path))
                throw Error(ErrorKind::WrongPassword,
                            "the password does not open " + path + " (" + probeMessage + ")",
                            probe);
            throw Error(ErrorKind::NotADatabase,
                        path + " is not a chart database (" + probeMessage + ")", probe);
        }
        throw Error(kindOf(probe, probeMessage.c_str()),
                    "cannot read " + path + ": " + probeMessage, probe);
    }
    // This engine's page and record readers can crash on some damaged files,
    // so a file that fails the full check is refused before anything reads it.
    {
        sqlite3_exec(raw, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* rawCheck = nullptr;
        int rc = sqlite3_prepare_v2(raw, "PRAGMA integrity_check(1)", -1, &rawCheck, nullptr);
        std::unique_ptr<sqlite3_stmt, StatementCloser> check(rawCheck);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(rawCheck);
        if (rc == SQLITE_ROW) {
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(rawCheck, 0));
            if (verdict && std::strcmp(verdict, "ok") == 0)
                rc = SQLITE_OK;
            else
                throw Error(ErrorKind::NotADatabase,
                            path + " is damaged (" + (verdict ? verdict : "no verdict") + ")",
                            SQLITE_CORRUPT);
        }
        if (rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(raw);
            const ErrorKind kind = kindOf(rc, message.c_str());
            throw Error(kind == ErrorKind::Engine ? ErrorKind::NotADatabase : kind,
                        "cannot check " + path + ": " + message, rc);
        }
    }
    if (access_ != Access::ReadOnly && access_ != Access::Immutable) {
        // Every Update is its own durable commit.
        sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    dbOwner_ = std::move(owner);
    db_ = raw;
    path_ = path;
}

void Connection::Execute(const char* fixedSql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(handle(), fixedSql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string message = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw Error(kindOf(rc, message.c_str()), "cannot run statement: " + message, rc);
    }
}

void Connection::ChangePassword(const std::string& newPassword) {
    if (newPassword.empty())
        throw Error(ErrorKind::InvalidArgument, "the new password is empty");
    const int rc =
        sqlite3_rekey(handle(), newPassword.data(), static_cast<int>(newPassword.size()));
    if (rc != SQLITE_OK)
        raise(rc, "cannot change the database password");
    password_ = newPassword;
}

// ---------------------------------------------------------------- Recordset

void Connection::StatementCloser::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

Recordset::FieldWriter& Recordset::FieldWriter::operator=(Value value) {
    if (rs_.dirtyRow_ != rs_.position_) {
        rs_.dirty_.assign(rs_.columns_.size(), false);
        rs_.dirtyRow_ = rs_.position_;
    }
    if (rs_.stored_.size() != rs_.columns_.size())
        rs_.stored_.resize(rs_.columns_.size());
    if (!rs_.dirty_[column_])
        rs_.stored_[column_] = rs_.cell(rs_.position_, column_);
    rs_.cell(rs_.position_, column_) = std::move(value);
    rs_.dirty_[column_] = true;
    return *this;
}

Recordset::Recordset() = default;
Recordset::~Recordset() {
    releaseRows();
}

void Recordset::releaseRows() noexcept {
    constexpr std::size_t kMaxSpareRows = 4096;
    if (auto pool = rowPool_.lock()) {
        try {
            for (Row& row : rows_)
                if (pool->spare.size() < kMaxSpareRows)
                    pool->spare.push_back(std::move(row));
        } catch (const std::bad_alloc&) {
            // the rows are simply freed
        }
    }
    rows_.clear();
}

void Recordset::SetCursorLocation(int location) {
    if (location != adUseClient)
        throw Error(ErrorKind::InvalidArgument, "only client-side cursors are supported");
}

Recordset::Statement Recordset::prepare(const std::string& sql) const {
    sqlite3* db = connection_->handle();
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK)
        connection_->raise(rc, "cannot prepare query");
    return stmt;
}

void Recordset::Open(const std::string& source, Connection& activeConnection, int /*cursorType*/,
                     int /*lockType*/, int /*options*/) {
    if (open_)
        throw Error(ErrorKind::InvalidArgument, "the recordset is already open");
    connection_ = &activeConnection;
    activeConnection.handle(); // raises NotOpen

    // To write rows back, each fetched row carries its rowid. The fixed query
    // texts all start with SELECT, so the rowid goes in front of the list;
    // a query that cannot take it is read as it stands and stays read-only.
    Statement owned;
    int offset = 0;
    if (source.size() > 7 && equalsIgnoreCase(std::string_view(source).substr(0, 7), "SELECT ")) {
        try {
            owned = prepare("SELECT rowid, " + source.substr(7));
            offset = 1;
        } catch (const Error&) {
        }
    }
    if (!owned)
        owned = prepare(source);
    sqlite3_stmt* stmt = owned.get();

    const int count = sqlite3_column_count(stmt) - offset;
    std::vector<std::string> columns;
    std::string table;
    bool oneTable = offset == 1 && count > 0;
    for (int i = offset; i < count + offset; ++i) {
        columns.emplace_back(sqlite3_column_name(stmt, i));
        const char* t = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        if (!t || !origin || !isPlainIdentifier(t) || !isPlainIdentifier(origin) ||
            origin != columns.back() || (!table.empty() && table != t))
            oneTable = false;
        else
            table = t;
    }
    if (!oneTable)
        table.clear();

    auto pool = connection_->rowPool_;
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            connection_->raise(rc, "cannot read query result");
        if (pool->spare.empty()) {
            rows.emplace_back();
        } else {
            rows.push_back(std::move(pool->spare.back()));
            pool->spare.pop_back();
        }
        Row& row = rows.back();
        row.rowid = offset ? sqlite3_column_int64(stmt, 0) : 0;
        row.values.resize(static_cast<std::size_t>(count));
        for (int c = offset; c < count + offset; ++c) {
            Value& value = row.values[static_cast<std::size_t>(c - offset)];
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                value.data_ = static_cast<std::int64_t>(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                value.data_ = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                value.data_ = std::string(text ? text : "", sqlite3_column_bytes(stmt, c));
            }
            }
        }
    }
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    rowPool_ = pool;
    table_ = std::move(table);
    position_ = 0;
    dirtyRow_ = SIZE_MAX;
    open_ = true;
}

void Recordset::requireOpen(std::string_view doing) const {
    if (!open_)
        throw Error(ErrorKind::NotOpen,
                    "cannot " + std::string(doing) + ": the recordset is not open");
}

void Recordset::requireCurrentRow(std::string_view doing) const {
    requireOpen(doing);
    if (position_ >= rows_.size())
        throw Error(ErrorKind::NoCurrentRow, "cannot " + std::string(doing) + ": no current row");
}

std::size_t Recordset::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == name)
            return i;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (equalsIgnoreCase(columns_[i], name))
            return i;
    throw Error(ErrorKind::UnknownField, "no field named '" + std::string(name) + "'");
}

void Recordset::MoveFirst() {
    requireOpen("move");
    position_ = 0;
}

void Recordset::MoveNext() {
    requireCurrentRow("move to the next row");
    ++position_;
}

bool Recordset::Eof() const {
    requireOpen("test for the end");
    return position_ >= rows_.size();
}

std::size_t Recordset::RecordCount() const {
    requireOpen("count rows");
    return rows_.size();
}

const Value& Recordset::Fields(std::string_view name) const {
    requireCurrentRow("read a field");
    return cell(position_, columnIndex(name));
}

Recordset::FieldWriter Recordset::Collect(std::string_view name) {
    requireCurrentRow("write a field");
    return {*this, columnIndex(name)};
}

void Recordset::AddNew() {
    requireOpen("add a row");
    if (table_.empty())
        throw Error(ErrorKind::NotUpdatable, "the recordset cannot be changed");
    rows_.emplace_back().values.resize(columns_.size());
    position_ = rows_.size() - 1;
    dirty_.assign(columns_.size(), false);
    dirtyRow_ = position_;
}

void Recordset::Update() {
    requireCurrentRow("store a row");
    if (table_.empty())
        throw Error(ErrorKind::NotUpdatable, "the recordset cannot be changed");
    if (dirtyRow_ != position_) {
        dirty_.assign(columns_.size(), false);
        dirtyRow_ = position_;
    }
    if (rows_[position_].rowid == 0)
        insertRow();
    else
        updateRow();
    dirty_.assign(columns_.size(), false);
}

namespace {

void bindValue(sqlite3_stmt* stmt, int index,
               const std::variant<std::monostate, std::int64_t, double, std::string>& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(stmt, index, *d);
    else if (const auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

} // namespace

// The statement texts are built only from names the engine reported for the
// query's own columns, checked as plain identifiers; values are always bound.
void Recordset::insertRow() {
    std::string names;
    std::string marks;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!dirty_[i])
            continue;
        names += (names.empty() ? "" : ", ") + quoteIdentifier(columns_[i]);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql =
        names.empty()
            ? "INSERT INTO " + quoteIdentifier(table_) + " DEFAULT VALUES"
            : "INSERT INTO " + quoteIdentifier(table_) + " (" + names + ") VALUES (" + marks + ")";
    if (sql != insertSql_ || !insertStmt_) {
        insertStmt_ = prepare(sql);
        insertSql_ = sql;
    }
    sqlite3_stmt* stmt = insertStmt_.get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    int index = 1;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i])
            bindValue(stmt, index++, cell(position_, i).data_);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        connection_->raise(rc, "cannot store the new row in " + table_);
    rows_[position_].rowid = sqlite3_last_insert_rowid(connection_->handle());
}

void Recordset::updateRow() {
    std::string assignments;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i])
            assignments +=
                (assignments.empty() ? "" : ", ") + quoteIdentifier(columns_[i]) + " = ?";
    if (assignments.empty())
        return;
    std::string unchanged;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i])
            unchanged += " AND " + quoteIdentifier(columns_[i]) + " IS ?";
    Statement stmt = prepare("UPDATE " + quoteIdentifier(table_) + " SET " + assignments +
                             " WHERE rowid = ?" + unchanged);
    int index = 1;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i])
            bindValue(stmt.get(), index++, cell(position_, i).data_);
    sqlite3_bind_int64(stmt.get(), index++, rows_[position_].rowid);
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i])
            bindValue(stmt.get(), index++, stored_[i].data_);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_DONE)
        connection_->raise(rc, "cannot store the row in " + table_);
    if (sqlite3_changes(connection_->handle()) != 1)
        throw Error(ErrorKind::Engine,
                    "the row to store was changed or removed in " + table_ + " since it was read");
}

void Recordset::Close() {
    requireOpen("close");
    open_ = false;
    releaseRows();
    columns_.clear();
    dirty_.clear();
    stored_.clear();
    dirtyRow_ = SIZE_MAX;
    insertStmt_.reset();
    insertSql_.clear();
    table_.clear();
    position_ = 0;
}

} // namespace store
