#pragma once

// Record access over SQLCipher: a Connection to one password-protected
// database file and a client-side Recordset that holds every row of its query,
// can be walked forward, changed and appended to. Every failure is raised as
// store::Error carrying the engine's own message.

#include "storeerror.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

inline constexpr int adUseClient = 3;
inline constexpr int adOpenDynamic = 2;
inline constexpr int adLockOptimistic = 3;
inline constexpr int adCmdUnspecified = -1;

// The only provider this layer speaks.
inline constexpr const char* kSqlCipherProvider = "SQLCipher";

// How long a statement waits for another process's write lock before it fails.
inline constexpr int kBusyTimeoutMs = 2000;

// One field value as the engine hands it over.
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
    // Conversions raise TypeMismatch when the value has no such reading.
    std::int32_t toInt32() const;
    bool toBool() const;
    std::string toText() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    friend class Recordset;
    std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

namespace detail {
struct Row {
    std::int64_t rowid = 0; // 0 for a row not yet stored
    std::vector<Value> values;
};
// Rows of closed recordsets, kept by their connection for the next fetch so a
// request costs no allocation per row.
struct RowPool {
    std::vector<Row> spare;
};
} // namespace detail

class Connection {
public:
    // Immutable reads a file nobody can be changing without locks or side
    // files, for a chart this process cannot write.
    enum class Access { ReadWrite, ReadOnly, CreateNew, Immutable };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Set before Open.
    void SetCursorLocation(int location);
    void SetProvider(std::string_view provider);
    void SetDatabasePassword(std::string password);
    void SetAccess(Access access);

    // The connection string is the full path of the database file; user name
    // and password are accepted for the caller's sake and must be empty.
    void Open(const std::string& connectionString, std::string_view userName = {},
              std::string_view password = {}, int options = adCmdUnspecified);
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // Runs fixed statement texts of this program (schema set-up, pragmas);
    // never text that came from outside.
    void Execute(const char* fixedSql);

    // Re-keys the open database with a new password.
    void ChangePassword(const std::string& newPassword);

private:
    friend class Recordset;
    struct Closer {
        void operator()(sqlite3* db) const noexcept;
    };
    [[noreturn]] void raise(int rc, std::string_view doing) const;
    sqlite3* handle() const;
    struct StatementCloser {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };

    std::unique_ptr<sqlite3, Closer> dbOwner_;
    std::shared_ptr<detail::RowPool> rowPool_ = std::make_shared<detail::RowPool>();
    sqlite3* db_ = nullptr;
    int cursorLocation_ = adUseClient;
    std::string provider_ = kSqlCipherProvider;
    std::string password_;
    Access access_ = Access::ReadWrite;
    std::string path_;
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

    void SetCursorLocation(int location);
    // Reads every row of the query at once, positioned on the first row.
    void Open(const std::string& source, Connection& activeConnection,
              int cursorType = adOpenDynamic, int lockType = adLockOptimistic,
              int options = adCmdUnspecified);
    bool IsOpen() const { return open_; }

    void MoveFirst();
    void MoveNext();
    // Named Eof because EOF is a macro of the C library.
    bool Eof() const;
    std::size_t RecordCount() const;

    const Value& Fields(std::string_view name) const;
    FieldWriter Collect(std::string_view name);
    void AddNew();
    // Stores the current row, new or changed, before it returns.
    void Update();
    void Close();

private:
    using Statement = std::unique_ptr<sqlite3_stmt, Connection::StatementCloser>;

    void requireOpen(std::string_view doing) const;
    void requireCurrentRow(std::string_view doing) const;
    std::size_t columnIndex(std::string_view name) const;
    using Row = detail::Row;
    void releaseRows() noexcept;
    Value& cell(std::size_t row, std::size_t column) { return rows_[row].values[column]; }
    const Value& cell(std::size_t row, std::size_t column) const {
        return rows_[row].values[column];
    }
    void insertRow();
    void updateRow();
    Statement prepare(const std::string& sql) const;

    Connection* connection_ = nullptr;
    bool open_ = false;
    std::string table_; // the one table every column came from; empty if not updatable
    std::vector<std::string> columns_;
    std::vector<Row> rows_;
    std::weak_ptr<detail::RowPool> rowPool_;
    std::size_t position_ = 0;
    // The columns written since the current row was last stored.
    std::vector<bool> dirty_;
    std::size_t dirtyRow_ = SIZE_MAX;
    // Each written column's value as read or last stored. An update applies
    // only while the database still holds these (optimistic locking), so two
    // processes that read the same row cannot both store over it.
    std::vector<Value> stored_;
    std::string insertSql_;
    Statement insertStmt_;
};

} // namespace store
