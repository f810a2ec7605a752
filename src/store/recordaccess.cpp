#include "recordaccess.h"

#include "chartfiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace store {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string quoteIdentifier(std::string_view identifier) {
    return '"' + std::string(identifier) + '"';
}

OpenMode modeOf(Connection::Access access) {
    switch (access) {
    case Connection::Access::ReadOnly:
        return OpenMode::ReadOnly;
    case Connection::Access::Immutable:
        return OpenMode::Immutable;
    case Connection::Access::CreateNew:
        return OpenMode::CreateNew;
    case Connection::Access::ReadWrite:
        break;
    }
    return OpenMode::ReadWrite;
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

bool Value::isText(std::string_view text) const {
    if (const auto* s = std::get_if<std::string>(&data_))
        return *s == text;
    return toText() == text;
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;

Connection::~Connection() {
    WipeSecret(password_);
}

void Connection::SetDatabasePassword(std::string password) {
    WipeSecret(password_);
    password_ = std::move(password);
}

void Connection::SetAccess(Access access) {
    access_ = access;
}

void Connection::Open(const std::filesystem::path& path) {
    if (db_)
        throw Error(ErrorKind::InvalidArgument, "the connection is already open");
    db_ = std::make_shared<Database>(path, modeOf(access_), password_);
}

Database& Connection::database() const {
    if (!db_)
        throw Error(ErrorKind::NotOpen, "the connection is not open");
    return *db_;
}

void Connection::Execute(const char* fixedSql) {
    database().exec(fixedSql);
}

void Connection::ChangePassword(const std::string& newPassword) {
    if (newPassword.empty())
        throw Error(ErrorKind::InvalidArgument, "the new password is empty");
    database().rekey(newPassword);
    SetDatabasePassword(newPassword);
}

namespace {

std::shared_ptr<detail::ResultRows> readRows(Database& db, std::string_view sql,
                                             std::string_view table) {
    auto statement = db.acquire(sql);
    auto rows = std::make_shared<detail::ResultRows>();
    const int width = statement->columnCount();
    for (int c = 0; c < width; ++c) {
        rows->columns.push_back(statement->columnName(c));
        rows->updatable.push_back(statement->readsTableColumn(c, table));
    }
    try {
        while (statement->step()) {
            for (int c = 0; c < width; ++c) {
                switch (statement->columnType(c)) {
                case Statement::Type::Integer:
                    rows->cells.emplace_back(statement->columnInt64(c));
                    break;
                case Statement::Type::Float:
                    rows->cells.emplace_back(statement->columnDouble(c));
                    break;
                case Statement::Type::Null:
                    rows->cells.emplace_back();
                    break;
                case Statement::Type::Text:
                    rows->cells.emplace_back(std::string(statement->columnText(c)));
                    break;
                }
            }
        }
    } catch (...) {
        db.release(std::move(statement));
        throw;
    }
    db.release(std::move(statement));
    return rows;
}

} // namespace

std::shared_ptr<const detail::ResultRows> Connection::read(std::string_view sql) {
    Database& db = database();
    const Database::DataStamp stamp = db.dataStamp();
    for (const CachedRead& cached : reads_)
        if (cached.sql == sql && cached.stamp == stamp)
            return cached.rows;
    std::shared_ptr<const detail::ResultRows> rows = readRows(db, sql, {});
    constexpr std::size_t kMaxCachedReads = 4;
    const auto same = std::find_if(reads_.begin(), reads_.end(),
                                   [&](const CachedRead& cached) { return cached.sql == sql; });
    if (same != reads_.end())
        *same = {std::string(sql), stamp, rows};
    else if (reads_.size() < kMaxCachedReads)
        reads_.push_back({std::string(sql), stamp, rows});
    else
        reads_.front() = {std::string(sql), stamp, rows};
    return rows;
}

// ---------------------------------------------------------------- Recordset

Recordset::FieldWriter& Recordset::FieldWriter::operator=(Value value) {
    Recordset& rs = rs_;
    if (!rs.own_ || !rs.own_->updatable[column_])
        throw Error(ErrorKind::NotUpdatable,
                    "the field '" + rs.rows_->columns[column_] + "' cannot be changed");
    Value& cell = rs.cell(column_);
    if (!rs.stored_[column_])
        rs.stored_[column_] = cell;
    rs.written_ = true;
    cell = std::move(value);
    return *this;
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::Open(std::string_view query, Connection& activeConnection) {
    if (rows_)
        throw Error(ErrorKind::InvalidArgument, "the recordset is already open");
    rows_ = activeConnection.read(query);
    own_.reset();
    table_.clear();
    db_ = activeConnection.db_;
    position_ = 0;
    stored_.assign(rows_->columns.size(), std::nullopt);
}

void Recordset::Open(const TableQuery& query, Connection& activeConnection) {
    if (rows_)
        throw Error(ErrorKind::InvalidArgument, "the recordset is already open");
    auto rows = readRows(activeConnection.database(), query.sql, query.table);
    const auto key = std::find(rows->columns.begin(), rows->columns.end(), query.keyColumn);
    if (key == rows->columns.end())
        throw Error(ErrorKind::InvalidArgument,
                    "the query on " + std::string(query.table) + " does not select its key column");
    keyColumn_ = static_cast<std::size_t>(key - rows->columns.begin());
    own_ = rows;
    rows_ = std::move(rows);
    table_ = query.table;
    db_ = activeConnection.db_;
    position_ = 0;
    stored_.assign(rows_->columns.size(), std::nullopt);
}

void Recordset::requireOpen(std::string_view doing) const {
    if (!rows_)
        throw Error(ErrorKind::NotOpen,
                    "cannot " + std::string(doing) + ": the recordset is not open");
}

void Recordset::requireCurrentRow(std::string_view doing) const {
    requireOpen(doing);
    if (position_ >= rows_->count())
        throw Error(ErrorKind::NoCurrentRow, "cannot " + std::string(doing) + ": no current row");
}

Database& Recordset::database(std::string_view doing) const {
    const auto db = db_.lock();
    if (!db)
        throw Error(ErrorKind::NotOpen,
                    "cannot " + std::string(doing) + ": the connection is closed");
    return *db; // the connection keeps it alive for the caller's statement
}

std::size_t Recordset::columnIndex(std::string_view name) const {
    const auto& columns = rows_->columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return i;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (equalsIgnoreCase(columns[i], name))
            return i;
    throw Error(ErrorKind::UnknownField, "no field named '" + std::string(name) + "'");
}

void Recordset::forgetWrites() {
    if (written_)
        stored_.assign(stored_.size(), std::nullopt);
    written_ = false;
}

void Recordset::MoveFirst() {
    requireOpen("move");
    position_ = 0;
    forgetWrites();
}

void Recordset::MoveNext() {
    requireCurrentRow("move to the next row");
    ++position_;
    forgetWrites();
}

bool Recordset::Eof() const {
    requireOpen("test for the end");
    return position_ >= rows_->count();
}

std::size_t Recordset::RecordCount() const {
    requireOpen("count rows");
    return rows_->count();
}

const Value& Recordset::Fields(std::string_view name) const {
    requireCurrentRow("read a field");
    return rows_->cells[position_ * rows_->columns.size() + columnIndex(name)];
}

Recordset::FieldWriter Recordset::Collect(std::string_view name) {
    requireCurrentRow("write a field");
    return {*this, columnIndex(name)};
}

void Recordset::AddNew() {
    requireOpen("add a row");
    if (!own_)
        throw Error(ErrorKind::NotUpdatable, "the recordset cannot be changed");
    own_->cells.resize(own_->cells.size() + own_->columns.size());
    position_ = own_->count() - 1;
    forgetWrites();
}

namespace {

void bindValue(Statement& statement, int index, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                statement.bindNull(index);
            else
                statement.bind(index, v);
        },
        value.data());
}

// Gives the statement back however the store ends, and names the table in
// any failure.
template <typename Bind>
void runStore(Database& db, const std::string& sql, const std::string& doing, Bind&& bind) {
    auto statement = db.acquire(sql);
    try {
        bind(*statement);
        statement->step();
    } catch (const Error& e) {
        db.release(std::move(statement));
        throw Error(e.kind(), doing + ": " + e.what(), e.engineCode());
    }
    db.release(std::move(statement));
}

} // namespace

void Recordset::Update() {
    requireCurrentRow("store a row");
    if (!own_)
        throw Error(ErrorKind::NotUpdatable, "the recordset cannot be changed");
    Database& db = database("store a row");
    if (cell(keyColumn_).isNull())
        insertRow(db);
    else
        updateRow(db);
    forgetWrites();
}

// The statement texts are built only from the names of the query's own
// columns on its one table; values are always bound.
void Recordset::insertRow(Database& db) {
    std::string names;
    std::string marks;
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        if (!stored_[i])
            continue;
        names += (names.empty() ? "" : ", ") + quoteIdentifier(rows_->columns[i]);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql =
        names.empty()
            ? "INSERT INTO " + quoteIdentifier(table_) + " DEFAULT VALUES"
            : "INSERT INTO " + quoteIdentifier(table_) + " (" + names + ") VALUES (" + marks + ")";
    runStore(db, sql, "cannot store the new row in " + table_, [&](Statement& insert) {
        int index = 1;
        for (std::size_t i = 0; i < stored_.size(); ++i)
            if (stored_[i])
                bindValue(insert, index++, cell(i));
    });
    if (cell(keyColumn_).isNull())
        cell(keyColumn_) = Value(db.lastInsertRowid());
}

void Recordset::updateRow(Database& db) {
    std::string assignments;
    std::string unchanged;
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        if (!stored_[i])
            continue;
        const std::string name = quoteIdentifier(rows_->columns[i]);
        assignments += (assignments.empty() ? "" : ", ") + name + " = ?";
        unchanged += " AND " + name + " IS ?";
    }
    if (assignments.empty())
        return;
    const std::string sql = "UPDATE " + quoteIdentifier(table_) + " SET " + assignments +
                            " WHERE " + quoteIdentifier(rows_->columns[keyColumn_]) + " = ?" +
                            unchanged;
    runStore(db, sql, "cannot store the row in " + table_, [&](Statement& update) {
        int index = 1;
        for (std::size_t i = 0; i < stored_.size(); ++i)
            if (stored_[i])
                bindValue(update, index++, cell(i));
        bindValue(update, index++, cell(keyColumn_));
        for (const auto& value : stored_)
            if (value)
                bindValue(update, index++, *value);
    });
    if (db.changes() != 1)
        throw Error(ErrorKind::Conflict,
                    "the row to store was changed or removed in " + table_ + " since it was read");
}

void Recordset::Close() {
    requireOpen("close");
    rows_.reset();
    own_.reset();
    db_.reset();
    stored_.clear();
    table_.clear();
    position_ = 0;
}

} // namespace store
