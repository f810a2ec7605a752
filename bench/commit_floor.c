/* The floor of `gillham test point`: one plain SQLite commit in WAL mode with
 * synchronous=FULL, through the SQLCipher C API on an unkeyed file of its own
 * in DIR, as the test records are unkeyed. Open, one point row inserted in its
 * own transaction and numbered after the test's last, close (which, as for the
 * records, checkpoints the WAL). Prints the row's number.
 *
 * Usage: commit_floor DIR */

#include <sqlcipher/sqlite3.h>

#include <stdio.h>

static const char* const kCommit =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;"
    "CREATE TABLE IF NOT EXISTS points (test_id INTEGER NOT NULL, number INTEGER NOT NULL, "
    "set_altitude INTEGER NOT NULL, altimeter INTEGER NOT NULL, form TEXT NOT NULL, "
    "reading TEXT NOT NULL, decoded INTEGER NOT NULL, difference INTEGER NOT NULL, "
    "within INTEGER NOT NULL, PRIMARY KEY (test_id, number));"
    "BEGIN IMMEDIATE;"
    "INSERT INTO points VALUES (1, (SELECT ifnull(max(number), 0) + 1 FROM points WHERE "
    "test_id = 1), 5000, 5030, 'altitude', '5000', 5000, -30, 1);"
    "COMMIT;";

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: commit_floor DIR\n", stderr);
        return 2;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/commit-floor.db", argv[1]);
    sqlite3* db = NULL;
    char* error = NULL;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) != SQLITE_OK ||
        sqlite3_exec(db, kCommit, NULL, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "commit_floor: %s\n", error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        sqlite3_close(db);
        return 1;
    }
    printf("point %lld\n", (long long)sqlite3_last_insert_rowid(db));
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
