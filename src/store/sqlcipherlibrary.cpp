// The SQLCipher library is loaded the first time a database is opened, not
// with the program: a program that starts by showing a window maps SQLCipher
// and OpenSSL on the thread that opens its chart, and none of the lookups of
// the window's own libraries searches their symbol tables.
//
// The program calls the library's functions by their own names; each name is
// defined here and goes through a table filled from the library once. Only
// the functions the store uses are here: a call to another one would not
// link, since the library itself is not linked.

#include "sqlcipherlibrary.h"

#include "storeerror.h"

#include <sqlcipher/sqlite3.h>

#include <dlfcn.h>

#include <mutex>
#include <string>

// Every function of the library the store calls.
#define BRANNEX_SQLCIPHER_FUNCTIONS(X)                                                             \
    X(sqlite3_bind_double)                                                                         \
    X(sqlite3_bind_int)                                                                            \
    X(sqlite3_bind_int64)                                                                          \
    X(sqlite3_bind_null)                                                                           \
    X(sqlite3_bind_text)                                                                           \
    X(sqlite3_busy_timeout)                                                                        \
    X(sqlite3_changes)                                                                             \
    X(sqlite3_clear_bindings)                                                                      \
    X(sqlite3_close_v2)                                                                            \
    X(sqlite3_column_bytes)                                                                        \
    X(sqlite3_column_count)                                                                        \
    X(sqlite3_column_double)                                                                       \
    X(sqlite3_column_int)                                                                          \
    X(sqlite3_column_int64)                                                                        \
    X(sqlite3_column_name)                                                                         \
    X(sqlite3_column_origin_name)                                                                  \
    X(sqlite3_column_table_name)                                                                   \
    X(sqlite3_column_text)                                                                         \
    X(sqlite3_column_type)                                                                         \
    X(sqlite3_errcode)                                                                             \
    X(sqlite3_errmsg)                                                                              \
    X(sqlite3_errstr)                                                                              \
    X(sqlite3_exec)                                                                                \
    X(sqlite3_extended_result_codes)                                                               \
    X(sqlite3_file_control)                                                                        \
    X(sqlite3_finalize)                                                                            \
    X(sqlite3_free)                                                                                \
    X(sqlite3_get_autocommit)                                                                      \
    X(sqlite3_key)                                                                                 \
    X(sqlite3_last_insert_rowid)                                                                   \
    X(sqlite3_open_v2)                                                                             \
    X(sqlite3_prepare_v2)                                                                          \
    X(sqlite3_rekey)                                                                               \
    X(sqlite3_reset)                                                                               \
    X(sqlite3_step)                                                                                \
    X(sqlite3_threadsafe)                                                                          \
    X(sqlite3_total_changes)

namespace store {

namespace {

struct Functions {
// The argument is a declared name, which cannot be put in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define BRANNEX_SQLCIPHER_SLOT(name) decltype(&::name) name = nullptr;
    BRANNEX_SQLCIPHER_FUNCTIONS(BRANNEX_SQLCIPHER_SLOT)
#undef BRANNEX_SQLCIPHER_SLOT
};

struct Library {
    Functions functions;
    // Empty once loaded; else why the library could not be had.
    std::string failure;
};

Library loadLibrary() {
    Library library;
    // By its soname, from the system's library path, as the dynamic linker
    // would have found it for the program. Never unloaded.
    void* handle = dlopen(BRANNEX_SQLCIPHER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        library.failure = std::string("the SQLCipher library ") + BRANNEX_SQLCIPHER_SONAME +
                          " could not be loaded: " + (why ? why : "unknown error");
        return library;
    }
    // Function pointers from dlsym: POSIX guarantees the conversion.
#define BRANNEX_SQLCIPHER_LOAD(name)                                                               \
    library.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));            \
    if (!library.functions.name && library.failure.empty())                                        \
        library.failure = std::string("the SQLCipher library ") + BRANNEX_SQLCIPHER_SONAME +       \
                          " has no function " #name;
    BRANNEX_SQLCIPHER_FUNCTIONS(BRANNEX_SQLCIPHER_LOAD)
#undef BRANNEX_SQLCIPHER_LOAD
    return library;
}

const Library& library() {
    static std::once_flag once;
    static Library loaded;
    std::call_once(once, [] { loaded = loadLibrary(); });
    return loaded;
}

const Functions& functions() {
    const Library& loaded = library();
    if (!loaded.failure.empty())
        throw Error(ErrorKind::Engine, loaded.failure);
    return loaded.functions;
}

} // namespace

void RequireSqlCipher() {
    (void)functions();
}

} // namespace store

using store::functions;

// The library's own names, each handed on to the loaded library.
extern "C" {

int sqlite3_bind_double(sqlite3_stmt* s, int i, double v) {
    return functions().sqlite3_bind_double(s, i, v);
}
int sqlite3_bind_int(sqlite3_stmt* s, int i, int v) {
    return functions().sqlite3_bind_int(s, i, v);
}
int sqlite3_bind_int64(sqlite3_stmt* s, int i, sqlite3_int64 v) {
    return functions().sqlite3_bind_int64(s, i, v);
}
int sqlite3_bind_null(sqlite3_stmt* s, int i) {
    return functions().sqlite3_bind_null(s, i);
}
int sqlite3_bind_text(sqlite3_stmt* s, int i, const char* text, int n, void (*destroy)(void*)) {
    return functions().sqlite3_bind_text(s, i, text, n, destroy);
}
int sqlite3_busy_timeout(sqlite3* db, int ms) {
    return functions().sqlite3_busy_timeout(db, ms);
}
int sqlite3_changes(sqlite3* db) {
    return functions().sqlite3_changes(db);
}
int sqlite3_clear_bindings(sqlite3_stmt* s) {
    return functions().sqlite3_clear_bindings(s);
}
int sqlite3_close_v2(sqlite3* db) {
    return functions().sqlite3_close_v2(db);
}
int sqlite3_column_bytes(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_bytes(s, i);
}
int sqlite3_column_count(sqlite3_stmt* s) {
    return functions().sqlite3_column_count(s);
}
double sqlite3_column_double(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_double(s, i);
}
int sqlite3_column_int(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_int(s, i);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_int64(s, i);
}
const char* sqlite3_column_name(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_name(s, i);
}
const char* sqlite3_column_origin_name(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_origin_name(s, i);
}
const char* sqlite3_column_table_name(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_table_name(s, i);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_text(s, i);
}
int sqlite3_column_type(sqlite3_stmt* s, int i) {
    return functions().sqlite3_column_type(s, i);
}
int sqlite3_errcode(sqlite3* db) {
    return functions().sqlite3_errcode(db);
}
const char* sqlite3_errmsg(sqlite3* db) {
    return functions().sqlite3_errmsg(db);
}
const char* sqlite3_errstr(int code) {
    return functions().sqlite3_errstr(code);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* argument, char** message) {
    return functions().sqlite3_exec(db, sql, callback, argument, message);
}
int sqlite3_extended_result_codes(sqlite3* db, int on) {
    return functions().sqlite3_extended_result_codes(db, on);
}
int sqlite3_file_control(sqlite3* db, const char* name, int op, void* argument) {
    return functions().sqlite3_file_control(db, name, op, argument);
}
int sqlite3_finalize(sqlite3_stmt* s) {
    return functions().sqlite3_finalize(s);
}
void sqlite3_free(void* p) {
    functions().sqlite3_free(p);
}
int sqlite3_get_autocommit(sqlite3* db) {
    return functions().sqlite3_get_autocommit(db);
}
int sqlite3_key(sqlite3* db, const void* key, int n) {
    return functions().sqlite3_key(db, key, n);
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
    return functions().sqlite3_last_insert_rowid(db);
}
int sqlite3_open_v2(const char* name, sqlite3** db, int flags, const char* vfs) {
    return functions().sqlite3_open_v2(name, db, flags, vfs);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int n, sqlite3_stmt** s, const char** tail) {
    return functions().sqlite3_prepare_v2(db, sql, n, s, tail);
}
int sqlite3_rekey(sqlite3* db, const void* key, int n) {
    return functions().sqlite3_rekey(db, key, n);
}
int sqlite3_reset(sqlite3_stmt* s) {
    return functions().sqlite3_reset(s);
}
int sqlite3_step(sqlite3_stmt* s) {
    return functions().sqlite3_step(s);
}
int sqlite3_threadsafe() {
    return functions().sqlite3_threadsafe();
}
int sqlite3_total_changes(sqlite3* db) {
    return functions().sqlite3_total_changes(db);
}

} // extern "C"
