#pragma once

// Record access as the windows and the tool use it: a Connection to one
// password-protected database file and a client-side Recordset over a fixed
// query, read whole when it opens and walked forward.

#include "store/database.h"
#include "store/secret.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store {

// One field value as the engine hands it over.
class Value {
public:
    Value() = default;
    Value(std::int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(std::string s) : data_(std::move(s)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    // True when the value is this text, compared without a copy.
    bool isText(std::string_view text) const;
    // Conversions raise TypeMismatch when the value has no such reading.
    std::int32_t toInt32() const;
    bool toBool() const;
    std::string toText() const;

    friend bool operator==(const Value&, const Value&) = default;

    using Data = std::variant<std::monostate, std::int64_t, double, std::string>;
    const Data& data() const { return data_; }

private:
    Data data_;
};

// The value of a column of the statement's row, as a Recordset holds it:
// for a reader of many rows that takes them one at a time.
Value ColumnValue(const Statement& statement, int column);
// The position of the column named `name`, its case ignored where no name
// matches exactly, as Recordset::Fields finds it; raises UnknownField.
int ColumnIndex(const Statement& statement, std::string_view name);

class Connection {
public:
    enum class Access { ReadWrite, ReadOnly, Immutable, CreateNew };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Set before Open. A plain string given is wiped once taken.
    void SetDatabasePassword(Secret password);
    void SetDatabasePassword(std::string password);
    void SetAccess(Access access);

    void Open(const std::filesystem::path& path);
    bool IsOpen() const { return db_ != nullptr; }
    std::string path() const { return db_ ? db_->path().string() : std::string(); }

    // Runs fixed statement texts of this program (schema set-up, pragmas);
    // never text that came from outside.
    void Execute(const char* fixedSql);

    // Re-keys the open database with a new password.
    void ChangePassword(std::string_view newPassword);

    // The core under this connection, for transactions and statements.
    Database& database() const;

    // Keeps `held` (a lock of the caller's) until the connection goes.
    void HoldWhileOpen(std::shared_ptr<const void> held) { held_ = std::move(held); }

private:
    // Before db_, so it is given back only once the database has closed.
    std::shared_ptr<const void> held_;
    std::unique_ptr<Database> db_;
    Secret password_;
    Access access_ = Access::ReadWrite;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Every row of a fixed query, positioned on the first row.
    void Open(std::string_view query, Connection& activeConnection);
    bool IsOpen() const { return open_; }

    void MoveFirst();
    void MoveNext();
    // Named Eof because EOF is a macro of the C library.
    bool Eof() const;
    std::size_t RecordCount() const;

    const Value& Fields(std::string_view name) const;
    // The same by position, for a reader of every row that finds its
    // columns once (FieldIndex).
    const Value& Fields(std::size_t index) const;
    std::size_t FieldIndex(std::string_view name) const { return columnIndex(name); }
    void Close();

private:
    void requireOpen(std::string_view doing) const;
    void requireCurrentRow(std::string_view doing) const;
    std::size_t columnIndex(std::string_view name) const;

    bool open_ = false;
    std::vector<std::string> columns_;
    // Every row's values, row after row.
    std::vector<Value> cells_;
    std::size_t rows_ = 0;
    std::size_t position_ = 0;
};

} // namespace store
