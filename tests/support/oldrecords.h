#pragma once

// Test records as earlier programs left them, written here as those
// programs wrote them: the schema of version 1, and the guards version 2
// made, which every file of version 2 holds.

#include "store/database.h"

#include <string>
#include <vector>

namespace fixture {

inline constexpr const char* kRecordsSchemaV1 = R"sql(
CREATE TABLE tests (
    id INTEGER PRIMARY KEY,
    registration TEXT NOT NULL, make_model TEXT NOT NULL, aircraft_serial TEXT NOT NULL,
    transponder_make TEXT NOT NULL, transponder_model TEXT NOT NULL, transponder_serial TEXT NOT NULL,
    encoder_make TEXT NOT NULL, encoder_model TEXT NOT NULL, encoder_serial TEXT NOT NULL,
    altimeter_make TEXT NOT NULL, altimeter_model TEXT NOT NULL, altimeter_serial TEXT NOT NULL,
    pitot_model TEXT NOT NULL, pitot_serial TEXT NOT NULL, pitot_due TEXT NOT NULL,
    xpdr_set_model TEXT NOT NULL, xpdr_set_serial TEXT NOT NULL, xpdr_set_due TEXT NOT NULL,
    maximum_altitude INTEGER NOT NULL,
    technician TEXT NOT NULL, certificate TEXT NOT NULL, test_date TEXT NOT NULL,
    supersedes INTEGER UNIQUE REFERENCES tests(id),
    finished INTEGER NOT NULL DEFAULT 0, result TEXT);
CREATE TABLE points (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    set_altitude INTEGER NOT NULL, altimeter INTEGER NOT NULL,
    form TEXT NOT NULL, reading TEXT NOT NULL, serial_format TEXT NOT NULL,
    decoded INTEGER NOT NULL, difference INTEGER NOT NULL, within INTEGER NOT NULL,
    PRIMARY KEY (test_id, number));
CREATE TABLE transitions (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    from_altitude INTEGER NOT NULL, climbing INTEGER, descending INTEGER,
    PRIMARY KEY (test_id, number));
)sql";

// The triggers of version 2, as its migration created them.
inline constexpr const char* kRecordsGuardsV2 = R"sql(
CREATE TRIGGER finished_test_kept BEFORE UPDATE ON tests WHEN OLD.finished = 1
BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END;
CREATE TRIGGER finished_test_not_removed BEFORE DELETE ON tests
BEGIN SELECT RAISE(ABORT, 'a test record cannot be removed'); END;
CREATE TRIGGER finished_points_added BEFORE INSERT ON points
WHEN (SELECT finished FROM tests WHERE id = NEW.test_id) = 1
BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END;
CREATE TRIGGER finished_points_changed BEFORE UPDATE ON points
WHEN (SELECT finished FROM tests WHERE id = OLD.test_id) = 1
BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END;
CREATE TRIGGER finished_points_removed BEFORE DELETE ON points
WHEN (SELECT finished FROM tests WHERE id = OLD.test_id) = 1
BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END;
CREATE TRIGGER finished_transitions_added BEFORE INSERT ON transitions
WHEN (SELECT finished FROM tests WHERE id = NEW.test_id) = 1
BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END;
CREATE TRIGGER finished_refusals_added BEFORE INSERT ON refusals
WHEN (SELECT finished FROM tests WHERE id = NEW.test_id) = 1
BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END;
)sql";

// The names of the triggers in `db`.
inline std::vector<std::string> recordTriggers(store::Database& db) {
    std::vector<std::string> names;
    store::Statement s(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
    while (s.step())
        names.emplace_back(s.columnText(0));
    return names;
}

// The tables the sections of the altimeter system check came with, in
// version 4, and their guards, which the tables take with them.
inline void dropSectionTables(store::Database& db) {
    for (const char* table : {"test_sections", "planned_steps", "steps"})
        db.exec((std::string("DROP TABLE ") + table).c_str());
}

// The records at `path`, made by this program, as the program of version 2
// would hold the same rows: its triggers in place of these, no tables of the
// sections, and its version.
inline void makeRecordsVersionTwo(const std::string& path) {
    store::Database db(path, store::OpenMode::ReadWrite, std::string());
    dropSectionTables(db);
    for (const std::string& name : recordTriggers(db))
        db.exec(("DROP TRIGGER " + name).c_str());
    db.exec(kRecordsGuardsV2);
    db.exec("PRAGMA user_version = 2");
}

// The same as the program of version 3 would hold them: its guards are this
// program's but for those of the sections' tables, which it did not have.
inline void makeRecordsVersionThree(const std::string& path) {
    store::Database db(path, store::OpenMode::ReadWrite, std::string());
    dropSectionTables(db);
    db.exec("PRAGMA user_version = 3");
}

} // namespace fixture
