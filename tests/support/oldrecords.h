#pragma once

// Test records as earlier programs left them, written here as those
// programs wrote them: the schema of version 1, what version 2 added to it,
// and the guards version 2 made, which every file of version 2 holds.
// Version 3 changed only the guards, to those this program still makes;
// files of versions 4 and 5 are this program's less what later versions
// added (makeRecordsBefore).

#include "store/database.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// What version 2 added to version 1.
inline constexpr const char* kRecordsAddedInV2 = R"sql(
ALTER TABLE tests ADD COLUMN field_elevation INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tests ADD COLUMN step INTEGER NOT NULL DEFAULT 1000;
CREATE TABLE refusals (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    set_altitude INTEGER NOT NULL, form TEXT NOT NULL, reading TEXT NOT NULL,
    serial_format TEXT NOT NULL, message TEXT NOT NULL,
    PRIMARY KEY (test_id, number));
CREATE INDEX tests_by_registration ON tests (registration COLLATE NOCASE);
)sql";

// The rows of versions 2 and 3, column by column.
inline constexpr const char* kRecordsTestColumnsV2 =
    "id, registration, make_model, aircraft_serial, transponder_make, transponder_model, "
    "transponder_serial, encoder_make, encoder_model, encoder_serial, altimeter_make, "
    "altimeter_model, altimeter_serial, pitot_model, pitot_serial, pitot_due, xpdr_set_model, "
    "xpdr_set_serial, xpdr_set_due, maximum_altitude, technician, certificate, test_date, "
    "supersedes, finished, result, field_elevation, step";
inline constexpr const char* kRecordsPointColumnsV2 =
    "test_id, number, set_altitude, altimeter, form, reading, serial_format, decoded, "
    "difference, within";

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

// The records at `path`, made by this program, as the program of `version`
// (2 or 3) would hold the same rows: its tables, without what later versions
// added (the sections' tables among them), its triggers, and its version. The file is written anew,
// for the engine here cannot drop a column.
inline void makeRecordsVersion(const std::string& path, int version) {
    const std::string made = path + ".made";
    std::filesystem::rename(path, made);
    {
        store::Database db(path, store::OpenMode::CreateNew, std::string());
        db.exec("PRAGMA journal_mode = WAL");
        db.exec(kRecordsSchemaV1);
        db.exec(kRecordsAddedInV2);
        db.exec(("ATTACH DATABASE '" + made + "' AS made").c_str());
        db.exec((std::string("INSERT INTO tests (") + kRecordsTestColumnsV2 + ") SELECT " +
                 kRecordsTestColumnsV2 + " FROM made.tests")
                    .c_str());
        db.exec((std::string("INSERT INTO points (") + kRecordsPointColumnsV2 + ") SELECT " +
                 kRecordsPointColumnsV2 + " FROM made.points")
                    .c_str());
        db.exec("INSERT INTO transitions SELECT * FROM made.transitions");
        db.exec("INSERT INTO refusals SELECT * FROM made.refusals");
        if (version == 2) {
            db.exec(kRecordsGuardsV2);
        } else {
            // Version 3's guards are those this program still makes.
            std::vector<std::string> guards;
            {
                store::Statement s(db, "SELECT sql FROM made.sqlite_master WHERE type = 'trigger' "
                                       "AND tbl_name IN ('tests', 'points', 'transitions', "
                                       "'refusals')");
                while (s.step())
                    guards.emplace_back(s.columnText(0));
            }
            for (const std::string& guard : guards)
                db.exec(guard.c_str());
        }
        db.exec("DETACH DATABASE made");
        db.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    }
    std::filesystem::remove(made);
}

inline void makeRecordsVersionTwo(const std::string& path) {
    makeRecordsVersion(path, 2);
}

// The tables the sections of the altimeter system check came with, in
// version 5, and the column version 6 added to the tests, as the engine
// wrote it into their table's definition.
inline constexpr std::array<const char*, 3> kRecordsSectionTables = {"test_sections",
                                                                     "planned_steps", "steps"};
inline constexpr const char* kRecordsAddedInV6 = ", highest_removed INTEGER NOT NULL DEFAULT 0";

// The records at `path`, made by this program, as the program of `version`
// (4 or 5) would hold the same rows: every table but the sections' for
// version 4, the tests without version 6's column, and each kept table's
// guards, which are this program's. Written anew, as makeRecordsVersion
// writes them, for the engine here cannot drop a column.
inline void makeRecordsBefore(const std::string& path, int version) {
    const std::string made = path + ".made";
    std::filesystem::rename(path, made);
    {
        store::Database db(path, store::OpenMode::CreateNew, std::string());
        db.exec("PRAGMA journal_mode = WAL");
        db.exec(("ATTACH DATABASE '" + made + "' AS made").c_str());
        const auto kept = [&](const std::string& table) {
            return version >= 5 || std::find_if(kRecordsSectionTables.begin(),
                                                kRecordsSectionTables.end(), [&](const char* t) {
                                                    return table == t;
                                                }) == kRecordsSectionTables.end();
        };
        std::vector<std::pair<std::string, std::string>> tables;
        std::vector<std::string> others; // indexes, then triggers
        {
            store::Statement s(db, "SELECT type, name, tbl_name, sql FROM made.sqlite_master "
                                   "WHERE sql IS NOT NULL ORDER BY type = 'trigger', rowid");
            while (s.step()) {
                if (!kept(std::string(s.columnText(2))))
                    continue;
                if (s.columnText(0) == "table")
                    tables.emplace_back(s.columnText(1), s.columnText(3));
                else
                    others.emplace_back(s.columnText(3));
            }
        }
        for (auto& [name, sql] : tables) {
            if (name == "tests") {
                const std::size_t at = sql.find(kRecordsAddedInV6);
                if (at == std::string::npos)
                    throw std::runtime_error("the tests' table lacks the column of version 6");
                sql.erase(at, std::string_view(kRecordsAddedInV6).size());
            }
            db.exec(sql.c_str());
            std::string columns;
            store::Statement info(db, "PRAGMA main.table_info(" + name + ")");
            while (info.step())
                columns += (columns.empty() ? "" : ", ") + std::string(info.columnText(1));
            std::string copy = "INSERT INTO " + name;
            copy += " (" + columns + ") SELECT ";
            copy += columns;
            copy += " FROM made." + name;
            db.exec(copy.c_str());
        }
        for (const std::string& sql : others)
            db.exec(sql.c_str());
        db.exec("DETACH DATABASE made");
        db.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    }
    std::filesystem::remove(made);
}

inline void makeRecordsVersionFour(const std::string& path) {
    makeRecordsBefore(path, 4);
}
inline void makeRecordsVersionFive(const std::string& path) {
    makeRecordsBefore(path, 5);
}

} // namespace fixture
