#pragma once

// The thin core over SQLCipher: a Database keyed and checked when it opens, a
// Statement prepared once and reset for each use, and a Transaction that
// commits or rolls back. Every failure is raised as store::Error carrying the
// engine's own message.

#include "store/storeerror.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// How long a statement waits for another process's write lock before it fails.
inline constexpr int kBusyTimeoutMs = 2000;

enum class OpenMode {
    ReadWrite,
    ReadOnly,
    // Read-only, and the file is taken as unchanging: no locks, no journal
    // look-up (a chart on read-only media).
    Immutable,
    CreateNew,
};

class Database;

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

class Statement {
public:
    enum class Type { Integer, Float, Text, Null };

    Statement(Database& db, std::string_view sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True on a row, false when done; raises on any failure.
    bool step();
    void reset() noexcept;

    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);

    int columnCount() const { return static_cast<int>(names_.size()); }
    const std::string& columnName(int column) const { return names_[column]; }
    const std::vector<std::string>& columnNames() const { return names_; }
    Type columnType(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string_view columnText(int column) const;
    // The column as the engine holds it, read once: its type and its value.
    Value columnValue(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    Database& db_;
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
    std::vector<std::string> names_;
};

class Database {
public:
    // Opens the file, keys it with `key` (none when empty), and refuses a file
    // that is missing (or present, for CreateNew), not a database, keyed
    // otherwise or damaged.
    Database(const std::filesystem::path& path, OpenMode mode, std::string_view key);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& path() const { return path_; }
    OpenMode mode() const { return mode_; }

    // Runs fixed statement texts of this program (schema set-up, pragmas);
    // never text that came from outside.
    void exec(const char* fixedSql);
    // Runs a fixed pragma and returns the text of its first row (empty if none).
    std::string pragma(const char* fixedSql);

    void rekey(std::string_view key);
    // Copies every page of this database into `target`, keyed as it is.
    void copyInto(Database& target);

    // Rolls back an open transaction; never raises.
    void rollback() noexcept;
    // The rows the last statement inserted, changed or removed.
    int changes() const;
    bool inTransaction() const;

    [[noreturn]] void raise(int rc, std::string_view doing) const;
    sqlite3* handle() const { return db_.get(); }

private:
    struct Close {
        void operator()(sqlite3* db) const noexcept;
    };
    void check(const char* fixedSql, std::string_view expected, std::string_view doing);
    std::filesystem::path path_;
    OpenMode mode_;
    std::unique_ptr<sqlite3, Close> db_;
};

// Begins at construction; rolls back at destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db, bool immediate = false);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace store
