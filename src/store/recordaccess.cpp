#include "store/recordaccess.h"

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

// The position of the first of `count` names (nameAt) that is `name`, or
// else the first that is `name` but for case.
template <typename NameAt>
std::size_t indexOfName(std::size_t count, const NameAt& nameAt, std::string_view name) {
    for (std::size_t i = 0; i < count; ++i)
        if (nameAt(i) == name)
            return i;
    for (std::size_t i = 0; i < count; ++i)
        if (equalsIgnoreCase(nameAt(i), name))
            return i;
    throw Error(ErrorKind::UnknownField, "no field named '" + std::string(name) + "'");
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

Value ColumnValue(const Statement& statement, int column) {
    switch (statement.columnType(column)) {
    case Statement::Type::Integer:
        return statement.columnInt64(column);
    case Statement::Type::Float:
        return statement.columnDouble(column);
    case Statement::Type::Null:
        break;
    case Statement::Type::Text:
        return std::string(statement.columnText(column));
    }
    return {};
}

int ColumnIndex(const Statement& statement, std::string_view name) {
    const auto nameAt = [&](std::size_t i) -> const std::string& {
        return statement.columnName(static_cast<int>(i));
    };
    return static_cast<int>(
        indexOfName(static_cast<std::size_t>(statement.columnCount()), nameAt, name));
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;

Connection::~Connection() = default;

void Connection::SetDatabasePassword(Secret password) {
    password_ = std::move(password);
}

void Connection::SetDatabasePassword(std::string password) {
    password_ = Secret(std::move(password));
}

void Connection::SetAccess(Access access) {
    access_ = access;
}

void Connection::Open(const std::filesystem::path& path) {
    if (db_)
        throw Error(ErrorKind::InvalidArgument, "the connection is already open");
    db_ = std::make_unique<Database>(path, modeOf(access_), password_.view());
}

Database& Connection::database() const {
    if (!db_)
        throw Error(ErrorKind::NotOpen, "the connection is not open");
    return *db_;
}

void Connection::Execute(const char* fixedSql) {
    database().exec(fixedSql);
}

void Connection::ChangePassword(std::string_view newPassword) {
    if (newPassword.empty())
        throw Error(ErrorKind::InvalidArgument, "the new password is empty");
    database().rekey(newPassword);
    SetDatabasePassword(Secret(std::string(newPassword)));
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::Open(std::string_view query, Connection& activeConnection) {
    if (open_)
        throw Error(ErrorKind::InvalidArgument, "the recordset is already open");
    Statement statement(activeConnection.database(), query);
    const int width = statement.columnCount();
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c)
        columns.push_back(statement.columnName(c));
    std::vector<Value> cells;
    std::size_t rows = 0;
    for (; statement.step(); ++rows)
        for (int c = 0; c < width; ++c)
            cells.push_back(ColumnValue(statement, c));
    columns_ = std::move(columns);
    cells_ = std::move(cells);
    rows_ = rows;
    position_ = 0;
    open_ = true;
}

void Recordset::requireOpen(std::string_view doing) const {
    if (!open_)
        throw Error(ErrorKind::NotOpen,
                    "cannot " + std::string(doing) + ": the recordset is not open");
}

void Recordset::requireCurrentRow(std::string_view doing) const {
    requireOpen(doing);
    if (position_ >= rows_)
        throw Error(ErrorKind::NoCurrentRow, "cannot " + std::string(doing) + ": no current row");
}

std::size_t Recordset::columnIndex(std::string_view name) const {
    return indexOfName(
        columns_.size(), [this](std::size_t i) -> const std::string& { return columns_[i]; }, name);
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
    return position_ >= rows_;
}

std::size_t Recordset::RecordCount() const {
    requireOpen("count rows");
    return rows_;
}

const Value& Recordset::Fields(std::string_view name) const {
    requireCurrentRow("read a field");
    return cells_[position_ * columns_.size() + columnIndex(name)];
}

const Value& Recordset::Fields(std::size_t index) const {
    requireCurrentRow("read a field");
    if (index >= columns_.size())
        throw Error(ErrorKind::UnknownField, "no field at position " + std::to_string(index));
    return cells_[position_ * columns_.size() + index];
}

void Recordset::Close() {
    requireOpen("close");
    open_ = false;
    columns_.clear();
    cells_.clear();
    rows_ = 0;
    position_ = 0;
}

} // namespace store
