#pragma once

// Record access as the windows and the tool use it: a Connection to one
// password-protected database file and a client-side Recordset over a fixed
// query, walked forward; one on a table query can change and append that
// table's rows. Fresh read-only recordsets over unchanged data share the rows
// read last instead of copying them again.

#include "database.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store {

// One field value as the engine hands it over, or as a caller stores it.
class Value {
public:
    Value() = default;
    Value(bool b) : data_(static_cast<std::int64_t>(b ? 1 : 0)) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(std::uint8_t b) : data_(static_cast<std::int64_t>(b)) {}
    Value(std::int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(const char* s) : data_(std::string(s)) {}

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

// A fixed query of this program on one table, with the column that names
// each row (selected by the query itself), so its rows can be changed.
struct TableQuery {
    std::string_view table;
    std::string_view keyColumn;
    std::string_view sql;
};

namespace detail {
// The rows of one query as read: the column names and every row's values,
// row after row.
struct ResultRows {
    std::vector<std::string> columns;
    std::vector<bool> updatable; // the column reads the table's own column unchanged
    std::vector<Value> cells;
    std::size_t count() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
};
} // namespace detail

class Connection {
public:
    enum class Access { ReadWrite, ReadOnly, Immutable, CreateNew };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Set before Open.
    void SetDatabasePassword(std::string password);
    void SetAccess(Access access);

    void Open(const std::filesystem::path& path);
    bool IsOpen() const { return db_ != nullptr; }
    std::string path() const { return db_ ? db_->path().string() : std::string(); }

    // Runs fixed statement texts of this program (schema set-up, pragmas);
    // never text that came from outside.
    void Execute(const char* fixedSql);

    // Re-keys the open database with a new password.
    void ChangePassword(const std::string& newPassword);

    // The core under this connection, for transactions and statements.
    Database& database() const;

private:
    friend class Recordset;
    // The rows of a read-only query: those read last while the database
    // still holds the same data, or read now.
    std::shared_ptr<const detail::ResultRows> read(std::string_view sql);

    struct CachedRead {
        std::string sql;
        Database::DataStamp stamp;
        std::shared_ptr<const detail::ResultRows> rows;
    };
    std::shared_ptr<Database> db_;
    std::vector<CachedRead> reads_;
    std::string password_;
    Access access_ = Access::ReadWrite;
};

class Recordset {
public:
    class FieldWriter {
    public:
        FieldWriter& operator=(Value value);

    private:
        friend class Recordset;
        FieldWriter(Recordset& rs, std::size_t column) : rs_(rs), column_(column) {}
        Recordset& rs_;
        std::size_t column_;
    };

    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Every row of a fixed read-only query, positioned on the first row.
    void Open(std::string_view query, Connection& activeConnection);
    // The same for a query on one table whose rows may be changed and added.
    void Open(const TableQuery& query, Connection& activeConnection);
    bool IsOpen() const { return rows_ != nullptr; }

    void MoveFirst();
    void MoveNext();
    // Named Eof because EOF is a macro of the C library.
    bool Eof() const;
    std::size_t RecordCount() const;

    const Value& Fields(std::string_view name) const;
    FieldWriter Collect(std::string_view name);
    void AddNew();
    // Stores the current row, new or changed, before it returns. A changed
    // row is stored only while the database still holds the values it was
    // read with (optimistic locking), or it raises Conflict.
    void Update();
    void Close();

private:
    void requireOpen(std::string_view doing) const;
    void requireCurrentRow(std::string_view doing) const;
    std::size_t columnIndex(std::string_view name) const;
    Value& cell(std::size_t column) {
        return own_->cells[position_ * own_->columns.size() + column];
    }
    Database& database(std::string_view doing) const;
    void insertRow(Database& db);
    void updateRow(Database& db);
    void forgetWrites();

    std::weak_ptr<Database> db_;
    // Rows of a read-only query may be shared with other recordsets; those of
    // a table query are this recordset's own, and it has a key column.
    std::shared_ptr<const detail::ResultRows> rows_;
    std::shared_ptr<detail::ResultRows> own_;
    std::string table_;
    std::size_t keyColumn_ = 0;
    std::size_t position_ = 0;
    // Each written column's value as read or last stored. A change is stored
    // only while the database still holds these, so two processes that read
    // the same row cannot both store over it.
    std::vector<std::optional<Value>> stored_;
    bool written_ = false;
};

} // namespace store
