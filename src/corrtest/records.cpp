#include "corrtest/records.h"

#include "common/textutil.h"
#include "store/database.h"
#include "store/pathtext.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <span>

namespace corrtest {

namespace {

// Version 1 kept neither the refused readings nor the ground and step the
// points were planned with.
constexpr const char* kSchemaV1 = R"sql(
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

// From version 1 to 2; the first guards (kGuardsV2) come with it.
constexpr const char* kMigrateV1ToV2 = R"sql(
ALTER TABLE tests ADD COLUMN field_elevation INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tests ADD COLUMN step INTEGER NOT NULL DEFAULT 1000;
CREATE TABLE refusals (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    set_altitude INTEGER NOT NULL, form TEXT NOT NULL, reading TEXT NOT NULL,
    serial_format TEXT NOT NULL, message TEXT NOT NULL,
    PRIMARY KEY (test_id, number));
CREATE INDEX tests_by_registration ON tests (registration COLLATE NOCASE);
)sql";

// From version 3 to 4: who tested and where (the technician's kind of
// certificate, the repair station), the transponder's Mode S address the
// description gives, and each Mode S reading's address. Columns only: the
// guards of version 3 keep every column of a finished test's rows, these too.
constexpr const char* kMigrateV3ToV4 = R"sql(
ALTER TABLE tests ADD COLUMN certificate_kind TEXT NOT NULL DEFAULT '';
ALTER TABLE tests ADD COLUMN station_name TEXT NOT NULL DEFAULT '';
ALTER TABLE tests ADD COLUMN station_certificate TEXT NOT NULL DEFAULT '';
ALTER TABLE tests ADD COLUMN station_rating TEXT NOT NULL DEFAULT '';
ALTER TABLE tests ADD COLUMN modes_address INTEGER;
ALTER TABLE points ADD COLUMN modes_address INTEGER;
)sql";

// A trigger that keeps finished tests, by its name and the text the engine
// keeps of it in the file.
struct Guard {
    const char* name;
    const char* sql;
};

// Version 2's guards, as files of that version hold them: transitions and
// refusals could still be changed and removed, and a point moved into a
// finished test.
constexpr std::array<Guard, 7> kGuardsV2 = {{
    {"finished_test_kept", "CREATE TRIGGER finished_test_kept BEFORE UPDATE ON tests WHEN "
                           "OLD.finished = 1\nBEGIN SELECT RAISE(ABORT, 'a finished test cannot "
                           "be changed'); END"},
    {"finished_test_not_removed", "CREATE TRIGGER finished_test_not_removed BEFORE DELETE ON "
                                  "tests\nBEGIN SELECT RAISE(ABORT, 'a test record cannot be "
                                  "removed'); END"},
    {"finished_points_added",
     "CREATE TRIGGER finished_points_added BEFORE INSERT ON points\nWHEN (SELECT finished FROM "
     "tests WHERE id = NEW.test_id) = 1\nBEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"finished_points_changed",
     "CREATE TRIGGER finished_points_changed BEFORE UPDATE ON points\nWHEN (SELECT finished FROM "
     "tests WHERE id = OLD.test_id) = 1\nBEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"finished_points_removed",
     "CREATE TRIGGER finished_points_removed BEFORE DELETE ON points\nWHEN (SELECT finished FROM "
     "tests WHERE id = OLD.test_id) = 1\nBEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"finished_transitions_added",
     "CREATE TRIGGER finished_transitions_added BEFORE INSERT ON transitions\nWHEN (SELECT "
     "finished FROM tests WHERE id = NEW.test_id) = 1\nBEGIN SELECT RAISE(ABORT, 'a finished "
     "test cannot be changed'); END"},
    {"finished_refusals_added",
     "CREATE TRIGGER finished_refusals_added BEFORE INSERT ON refusals\nWHEN (SELECT finished "
     "FROM tests WHERE id = NEW.test_id) = 1\nBEGIN SELECT RAISE(ABORT, 'a finished test cannot "
     "be changed'); END"},
}};

// Version 3's guards. A row of points, transitions or refusals is kept when
// the test it had or the one it is given is finished (any value but 0, as
// the program reads it). A test row is kept when it is finished, and so is
// any finished test that an INSERT or UPDATE OR REPLACE would delete by
// taking its id or the test it supersedes (the engine fires no delete
// trigger for what a REPLACE removes).
constexpr std::array<Guard, 12> kGuardsV3 = {{
    {"finished_test_replaced",
     "CREATE TRIGGER finished_test_replaced BEFORE INSERT ON tests WHEN EXISTS (SELECT 1 FROM "
     "tests t WHERE t.finished <> 0 AND (t.id = NEW.id OR t.supersedes = NEW.supersedes)) BEGIN "
     "SELECT RAISE(ABORT, 'a finished test cannot be changed'); END"},
    {"finished_test_kept",
     "CREATE TRIGGER finished_test_kept BEFORE UPDATE ON tests WHEN OLD.finished <> 0 OR EXISTS "
     "(SELECT 1 FROM tests t WHERE t.finished <> 0 AND t.id <> OLD.id AND (t.id = NEW.id OR "
     "t.supersedes = NEW.supersedes)) BEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"test_not_removed", "CREATE TRIGGER test_not_removed BEFORE DELETE ON tests BEGIN SELECT "
                         "RAISE(ABORT, 'a test record cannot be removed'); END"},
    {"points_of_finished_test_added",
     "CREATE TRIGGER points_of_finished_test_added BEFORE INSERT ON points WHEN (SELECT finished "
     "FROM tests WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"points_of_finished_test_changed",
     "CREATE TRIGGER points_of_finished_test_changed BEFORE UPDATE ON points WHEN (SELECT finished "
     "FROM tests WHERE id = OLD.test_id) <> 0 OR (SELECT finished FROM tests WHERE id = "
     "NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END"},
    {"points_of_finished_test_removed",
     "CREATE TRIGGER points_of_finished_test_removed BEFORE DELETE ON points WHEN (SELECT finished "
     "FROM tests WHERE id = OLD.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"transitions_of_finished_test_added",
     "CREATE TRIGGER transitions_of_finished_test_added BEFORE INSERT ON transitions WHEN (SELECT "
     "finished FROM tests WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test "
     "cannot be changed'); END"},
    {"transitions_of_finished_test_changed",
     "CREATE TRIGGER transitions_of_finished_test_changed BEFORE UPDATE ON transitions WHEN "
     "(SELECT finished FROM tests WHERE id = OLD.test_id) <> 0 OR (SELECT finished FROM tests "
     "WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); "
     "END"},
    {"transitions_of_finished_test_removed",
     "CREATE TRIGGER transitions_of_finished_test_removed BEFORE DELETE ON transitions WHEN "
     "(SELECT finished FROM tests WHERE id = OLD.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a "
     "finished test cannot be changed'); END"},
    {"refusals_of_finished_test_added",
     "CREATE TRIGGER refusals_of_finished_test_added BEFORE INSERT ON refusals WHEN (SELECT "
     "finished FROM tests WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test "
     "cannot be changed'); END"},
    {"refusals_of_finished_test_changed",
     "CREATE TRIGGER refusals_of_finished_test_changed BEFORE UPDATE ON refusals WHEN (SELECT "
     "finished FROM tests WHERE id = OLD.test_id) <> 0 OR (SELECT finished FROM tests WHERE id = "
     "NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END"},
    {"refusals_of_finished_test_removed",
     "CREATE TRIGGER refusals_of_finished_test_removed BEFORE DELETE ON refusals WHEN (SELECT "
     "finished FROM tests WHERE id = OLD.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test "
     "cannot be changed'); END"},
}};

// The altimeter system check beside the correspondence test: the sections
// a test asks for with what they need, the plan stored when it starts, and
// the recorded steps, each by the number the plan gave it. A test without a
// row of test_sections is a correspondence test of an older program. The
// new tables are guarded as the others are (kGuardsSections).
constexpr const char* kMigrateSections = R"sql(
CREATE TABLE test_sections (
    test_id INTEGER PRIMARY KEY REFERENCES tests(id),
    sections TEXT NOT NULL, pressurized INTEGER NOT NULL,
    cabin_differential INTEGER, baro_lowest INTEGER, baro_highest INTEGER,
    tested_to INTEGER);
CREATE TABLE planned_steps (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    section TEXT NOT NULL, role TEXT NOT NULL, altitude INTEGER NOT NULL,
    setting INTEGER NOT NULL, expected INTEGER NOT NULL, tolerance INTEGER,
    for_lines INTEGER NOT NULL,
    PRIMARY KEY (test_id, number));
CREATE TABLE steps (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    planned INTEGER NOT NULL, section TEXT NOT NULL, first INTEGER NOT NULL, second INTEGER,
    PRIMARY KEY (test_id, number));
)sql";
// The schema version the sections come with.
constexpr int kSectionsVersion = 5;

// From version 5 to 6: the highest number a removal took from a test's
// steps and points, so that the next one is never given it again. A column
// of the test row, kept for a finished test by the guard on that row
// (finished_test_kept); 0 in every test of an older file, which kept no
// such number.
constexpr const char* kMigrateV5ToV6 = R"sql(
ALTER TABLE tests ADD COLUMN highest_removed INTEGER NOT NULL DEFAULT 0;
)sql";
// The schema version the removed numbers come with.
constexpr int kRemovedNumbersVersion = 6;

// The sections' guards, beside version 3's: every row of the new tables
// kept as the rows of points are.
constexpr std::array<Guard, 9> kGuardsSections = {{
    {"test_sections_of_finished_test_added",
     "CREATE TRIGGER test_sections_of_finished_test_added BEFORE INSERT ON test_sections WHEN "
     "(SELECT finished FROM tests WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a "
     "finished test cannot be changed'); END"},
    {"test_sections_of_finished_test_changed",
     "CREATE TRIGGER test_sections_of_finished_test_changed BEFORE UPDATE ON test_sections WHEN "
     "(SELECT finished FROM tests WHERE id = OLD.test_id) <> 0 OR (SELECT finished FROM tests "
     "WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); "
     "END"},
    {"test_sections_of_finished_test_removed",
     "CREATE TRIGGER test_sections_of_finished_test_removed BEFORE DELETE ON test_sections WHEN "
     "(SELECT finished FROM tests WHERE id = OLD.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a "
     "finished test cannot be changed'); END"},
    {"planned_steps_of_finished_test_added",
     "CREATE TRIGGER planned_steps_of_finished_test_added BEFORE INSERT ON planned_steps WHEN "
     "(SELECT finished FROM tests WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a "
     "finished test cannot be changed'); END"},
    {"planned_steps_of_finished_test_changed",
     "CREATE TRIGGER planned_steps_of_finished_test_changed BEFORE UPDATE ON planned_steps WHEN "
     "(SELECT finished FROM tests WHERE id = OLD.test_id) <> 0 OR (SELECT finished FROM tests "
     "WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); "
     "END"},
    {"planned_steps_of_finished_test_removed",
     "CREATE TRIGGER planned_steps_of_finished_test_removed BEFORE DELETE ON planned_steps WHEN "
     "(SELECT finished FROM tests WHERE id = OLD.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a "
     "finished test cannot be changed'); END"},
    {"steps_of_finished_test_added",
     "CREATE TRIGGER steps_of_finished_test_added BEFORE INSERT ON steps WHEN (SELECT finished "
     "FROM tests WHERE id = NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
    {"steps_of_finished_test_changed",
     "CREATE TRIGGER steps_of_finished_test_changed BEFORE UPDATE ON steps WHEN (SELECT finished "
     "FROM tests WHERE id = OLD.test_id) <> 0 OR (SELECT finished FROM tests WHERE id = "
     "NEW.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be changed'); END"},
    {"steps_of_finished_test_removed",
     "CREATE TRIGGER steps_of_finished_test_removed BEFORE DELETE ON steps WHEN (SELECT finished "
     "FROM tests WHERE id = OLD.test_id) <> 0 BEGIN SELECT RAISE(ABORT, 'a finished test cannot be "
     "changed'); END"},
}};

// Version 3's guards and the sections' together: those of a file of version 5 or 6.
constexpr std::array<Guard, kGuardsV3.size() + kGuardsSections.size()> kGuardsV4 = [] {
    std::array<Guard, kGuardsV3.size() + kGuardsSections.size()> all{};
    std::size_t n = 0;
    for (const Guard& g : kGuardsV3)
        all[n++] = g;
    for (const Guard& g : kGuardsSections)
        all[n++] = g;
    return all;
}();

// The guards a file of `version` was made with; version 1 had none.
// Version 4 added columns only, and keeps version 3's guards; version 5
// adds the sections' guards; version 6 a column of the test row, which
// finished_test_kept keeps as it keeps every other.
std::span<const Guard> guardsOf(int version) {
    if (version == 2)
        return kGuardsV2;
    if (version == 3 || version == 4)
        return kGuardsV3;
    if (version == kSectionsVersion || version == kRemovedNumbersVersion)
        return kGuardsV4;
    return {};
}

// The columns load reads of a test; a file of version 2 or 3, read as it
// is, gives the columns version 4 added as an older record holds them:
// empty; one older than version 6 no removed number.
std::string testColumns(int version) {
    return std::string("id, registration, make_model, aircraft_serial, transponder_make, "
                       "transponder_model, transponder_serial, encoder_make, encoder_model, "
                       "encoder_serial, altimeter_make, altimeter_model, altimeter_serial, "
                       "pitot_model, pitot_serial, pitot_due, xpdr_set_model, xpdr_set_serial, "
                       "xpdr_set_due, maximum_altitude, field_elevation, step, technician, "
                       "certificate, test_date, supersedes, finished, result, "
                       "(SELECT s.id FROM tests s WHERE s.supersedes = tests.id), ") +
           (version >= 4 ? "certificate_kind, station_name, station_certificate, "
                           "station_rating, modes_address, "
                         : "'', '', '', '', NULL, ") +
           (version >= kRemovedNumbersVersion ? "highest_removed" : "0");
}

// The store's words; on a full device, with the device named, as the chart's are.
[[noreturn]] void recordsError(const std::exception& e, const std::string& path) {
    if (store::DeviceIsFull(path))
        throw Error(ErrorKind::Records,
                    std::string(e.what()) + " (no space left on the device holding " + path + ")");
    throw Error(ErrorKind::Records, e.what());
}

std::string optionalText(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string();
}

std::optional<std::int64_t> optionalColumn(const store::Statement& s, int column) {
    if (s.columnType(column) == store::Statement::Type::Null)
        return std::nullopt;
    return s.columnInt64(column);
}

std::string text(const store::Statement& s, int column) {
    return std::string(s.columnText(column));
}

std::int32_t int32(const store::Statement& s, int column) {
    return static_cast<std::int32_t>(s.columnInt64(column));
}

Result resultNamed(std::string_view name) {
    return name == "PASS" ? Result::Pass : Result::Fail;
}

// Each change: the writer lock of the application directory, then one
// immediate transaction, committed durably.
class Change {
public:
    Change(const store::AppDirectory& appDir, store::Database& db)
        : lock_(writerLock(appDir, db)), transaction_(db, true) {}
    void commit() { transaction_.commit(); }

private:
    // Said plainly before the engine's own words for a file it may only read.
    static std::unique_ptr<store::ChartLock> writerLock(const store::AppDirectory& appDir,
                                                        const store::Database& db) {
        const std::string path = store::Utf8Path(db.path());
        if (store::ChartCannotBeWritten(path))
            throw Error(ErrorKind::Records, "the test records " + path +
                                                " cannot be changed: the file or its directory "
                                                "is not writable to this user");
        try {
            return store::LockChartForWriting(appDir);
        } catch (const store::Error& e) {
            // The chart and the records share the directory's one writer lock.
            if (e.kind() != store::ErrorKind::Busy)
                throw;
            throw Error(ErrorKind::Records,
                        "another command is changing the chart or the test records (it holds "
                        "the lock file " +
                            store::ChartLockFilePath(appDir) + "); try again when it ends");
        }
    }
    std::unique_ptr<store::ChartLock> lock_;
    store::Transaction transaction_;
};

int schemaVersion(store::Database& db) {
    return std::stoi(db.pragma("PRAGMA user_version"));
}

// Refuses records whose triggers are not the guards their version was made
// with: a guard missing, changed or added means a finished test in them may
// have been changed, so nothing in them is trusted.
void requireTrustedGuards(store::Database& db, int version, const std::string& path) {
    std::map<std::string, std::string> found;
    store::Statement s(db, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger'");
    while (s.step())
        found.emplace(text(s, 0), text(s, 1));
    std::vector<std::string> missing;
    std::vector<std::string> changed;
    for (const Guard& guard : guardsOf(version)) {
        const auto it = found.find(guard.name);
        if (it == found.end()) {
            missing.emplace_back(guard.name);
            continue;
        }
        if (it->second != guard.sql)
            changed.emplace_back(guard.name);
        found.erase(it);
    }
    if (missing.empty() && changed.empty() && found.empty())
        return;
    std::string problems;
    const auto add = [&](const char* what, const std::vector<std::string>& names) {
        if (names.empty())
            return;
        problems += (problems.empty() ? "" : "; ") + std::string(what);
        for (std::size_t i = 0; i < names.size(); ++i)
            problems += (i == 0 ? " " : ", ") + common::EscapeForMessage(names[i]);
    };
    std::vector<std::string> added;
    added.reserve(found.size());
    for (const auto& [name, sql] : found)
        added.push_back(name);
    add("missing:", missing);
    add("changed:", changed);
    add("not the program's:", added);
    throw Error(ErrorKind::Records,
                "the test records " + path +
                    " are not to be trusted: the triggers that keep finished tests unchanged are "
                    "not those this program made (" +
                    problems + ")");
}

void requireKnownVersion(int version, const std::string& path) {
    if (version > kSchemaVersion)
        throw Error(ErrorKind::Records, path + " holds test records of a newer program (schema " +
                                            std::to_string(version) + ")");
}

// Creates the schema in a new file, or brings an older one up to date; in
// the caller's transaction, so a kill leaves the file as it was or whole.
// Guards an older file does not have are only added to guards it had.
void createOrMigrate(store::Database& db, const std::string& path) {
    int version = schemaVersion(db);
    if (version == kSchemaVersion)
        return;
    requireKnownVersion(version, path);
    if (version == 0) {
        // A new file, or one a kill left before its schema was committed.
        store::Statement objects(db, "SELECT count(*) FROM sqlite_master");
        objects.step();
        if (objects.columnInt64(0) != 0)
            throw Error(ErrorKind::Records, path + " is not a test records database");
        db.exec(kSchemaV1);
        version = 1;
    }
    requireTrustedGuards(db, version, path);
    if (version == 1) {
        db.exec(kMigrateV1ToV2);
        for (const Guard& guard : kGuardsV2)
            db.exec(guard.sql);
        version = 2;
    }
    if (version == 2) {
        // From version 2 to 3: every row guarded on its old and its new test.
        for (const Guard& guard : kGuardsV2)
            db.exec(("DROP TRIGGER " + std::string(guard.name)).c_str());
        for (const Guard& guard : kGuardsV3)
            db.exec(guard.sql);
        version = 3;
    }
    if (version == 3) {
        db.exec(kMigrateV3ToV4);
        version = 4;
    }
    if (version == 4) {
        // From version 4 to 5: the sections, their plan and their steps.
        db.exec(kMigrateSections);
        for (const Guard& guard : kGuardsSections)
            db.exec(guard.sql);
        version = 5;
    }
    if (version == 5) {
        db.exec(kMigrateV5ToV6);
        version = 6;
    }
    static_assert(kSchemaVersion == kRemovedNumbersVersion);
    db.exec("PRAGMA user_version = 6");
}

// Only a regular file of its own: a link is refused, and the chart by name
// under any other name, before the engine opens anything.
void requireRecordsFile(const store::AppDirectory& appDir, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string chart = store::ChartDatabasePath(appDir);
    if (fs::exists(path, ec) && fs::equivalent(path, chart, ec))
        throw Error(ErrorKind::Records, "the test records " + path + " are the chart database " +
                                            chart +
                                            " under another name; the records are a file of "
                                            "their own");
    if (fs::is_symlink(fs::symlink_status(path, ec)))
        throw Error(ErrorKind::Records, "the test records " + path +
                                            " are a symbolic link; only a regular file is opened "
                                            "as the records");
    store::RequireRegularFileIfPresent(path, "the test records");
    for (const store::DatabaseSideFile& side : store::kDatabaseSideFiles)
        store::RequireRegularFileIfPresent(path + side.suffix, "the test records' engine file");
}

// Opens present records to read them, with no statement that writes. A user
// who may write them opens them as a change would, so that the engine, as
// the last to close them, takes its log and shared memory away again; a user
// who may not, and a reader on a full device with no room for the engine's
// shared-memory file, read them as the chart is read there: the file as it
// is, when no writer is at work and no log holds steps the file lacks.
std::unique_ptr<store::Database> openForReading(const store::AppDirectory& appDir,
                                                const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (store::ChartCannotBeWritten(path)) {
        // Without a log beside it the file is whole; reading it as unchanging makes no
        // log and shared memory that this user could not open again.
        const bool logged = fs::exists(path + store::kWalSuffix, ec);
        return std::make_unique<store::Database>(
            path, logged ? store::OpenMode::ReadOnly : store::OpenMode::Immutable, std::string());
    }
    try {
        return std::make_unique<store::Database>(path, store::OpenMode::ReadWrite, std::string());
    } catch (const store::Error&) {
        if (!store::DeviceIsFull(path))
            throw;
        const auto logSize = fs::file_size(path + store::kWalSuffix, ec);
        // Taken only to learn that no writer of this program is at work.
        std::unique_ptr<store::ChartLock> noWriter;
        bool busy = false;
        try {
            noWriter = store::LockChartForWriting(appDir, std::chrono::milliseconds(0));
        } catch (const store::Error& e) {
            busy = e.kind() == store::ErrorKind::Busy;
        }
        if (!busy && (ec || logSize == 0))
            return std::make_unique<store::Database>(path, store::OpenMode::Immutable,
                                                     std::string());
        throw;
    }
}

std::string recordsPath(const store::AppDirectory& appDir) {
    return store::Utf8Path(appDir / store::kTestRecordsFileName);
}

// What a file of version 4 holds of a test's sections: its row of
// test_sections (none for a test of an older program), its plan and its steps.
void loadSections(store::Database& db, TestRecord& record) {
    const auto optional32 = [](const store::Statement& s, int column) {
        const auto v = optionalColumn(s, column);
        return v ? std::optional(static_cast<std::int32_t>(*v)) : std::nullopt;
    };
    const auto section = [&](std::string_view name) {
        const auto found = SectionNamed(name);
        if (!found)
            throw Error(ErrorKind::Records, "test " + std::to_string(record.id) +
                                                " names a section this program does not know");
        return *found;
    };
    store::Statement s(db, "SELECT sections, pressurized, cabin_differential, baro_lowest, "
                           "baro_highest, tested_to FROM test_sections WHERE test_id = ?");
    s.bind(1, record.id);
    if (s.step()) {
        AltimeterSystem& sys = record.header.system;
        sys.sections.clear();
        const std::string names = text(s, 0);
        for (std::size_t at = 0; at < names.size();) {
            const std::size_t end = std::min(names.find(' ', at), names.size());
            sys.sections.push_back(section(std::string_view(names).substr(at, end - at)));
            at = end + 1;
        }
        sys.pressurized = s.columnInt64(1) != 0;
        sys.cabinDifferential = optional32(s, 2);
        sys.baroLowest = optional32(s, 3);
        sys.baroHighest = optional32(s, 4);
        record.testedTo = optional32(s, 5);
    }
    store::Statement p(db, "SELECT number, section, role, altitude, setting, expected, "
                           "tolerance, for_lines FROM planned_steps WHERE test_id = ? ORDER BY "
                           "number");
    p.bind(1, record.id);
    while (p.step()) {
        PlannedStep step;
        step.number = int32(p, 0);
        step.section = section(p.columnText(1));
        const auto role = RoleNamed(p.columnText(2));
        if (!role)
            throw Error(ErrorKind::Records, "test " + std::to_string(record.id) +
                                                " plans a step this program does not know");
        step.role = *role;
        step.altitude = int32(p, 3);
        step.setting = int32(p, 4);
        step.expected = int32(p, 5);
        step.tolerance = optional32(p, 6);
        step.forLines = p.columnInt64(7) != 0;
        record.plan.push_back(step);
    }
    store::Statement t(db, "SELECT number, planned, section, first, second FROM steps WHERE "
                           "test_id = ? ORDER BY number");
    t.bind(1, record.id);
    while (t.step())
        record.steps.push_back(
            {int32(t, 0), int32(t, 1), section(t.columnText(2)), int32(t, 3), optional32(t, 4)});
}

// Refuses a point, or a refusal, for a test that does not ask for the
// correspondence section (a test of an older program always does).
void requireCorrespondence(store::Database& db, std::int64_t id) {
    if (schemaVersion(db) < kSectionsVersion)
        return;
    store::Statement s(db, "SELECT ' ' || sections || ' ' FROM test_sections WHERE test_id = ?");
    s.bind(1, id);
    if (s.step() && s.columnText(0).find(" correspondence ") == std::string_view::npos)
        throw Error(ErrorKind::BadStep,
                    "test " + std::to_string(id) + " does not ask for the section correspondence");
}

} // namespace

RecordStore::RecordStore(const store::AppDirectory& appDir, Access access)
    : path_(recordsPath(appDir)), appDir_(appDir) {
    try {
        store::RequireSafeApplicationDirectory(appDir);
        requireRecordsFile(appDir, path_);
        if (access == Access::Read && openedForReading())
            return;
        openForChanges();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

bool RecordStore::openedForReading() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec))
        return false;
    db_ = openForReading(appDir_, path_);
    const int version = schemaVersion(*db_);
    requireKnownVersion(version, path_);
    // Version 1 lacks what the program reads; it is brought up to date first.
    if (version < 2) {
        db_.reset();
        return false;
    }
    requireTrustedGuards(*db_, version, path_);
    version_ = version;
    return true;
}

void RecordStore::openForChanges() {
    // Created and migrated under the writer lock, so two programs never both do it.
    auto lock = store::LockChartForWriting(appDir_);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path_, ec);
    // Records this user may only read still show; each change then says why it cannot be.
    if (exists && store::ChartCannotBeWritten(path_)) {
        db_ = openForReading(appDir_, path_);
        const int version = schemaVersion(*db_);
        requireKnownVersion(version, path_);
        if (version < 2)
            throw Error(ErrorKind::Records,
                        path_ + " needs its schema brought up to date, and this user may not "
                                "write it");
        requireTrustedGuards(*db_, version, path_);
        version_ = version;
        return;
    }
    db_ = std::make_unique<store::Database>(
        path_, exists ? store::OpenMode::ReadWrite : store::OpenMode::CreateNew, std::string());
    if (db_->pragma("PRAGMA journal_mode = WAL") != "wal")
        throw Error(ErrorKind::Records, "cannot keep a write-ahead log for " + path_);
    db_->exec("PRAGMA synchronous = FULL");
    db_->exec("PRAGMA foreign_keys = ON");
    if (schemaVersion(*db_) == kSchemaVersion) {
        requireTrustedGuards(*db_, kSchemaVersion, path_);
    } else {
        store::Transaction transaction(*db_, true);
        createOrMigrate(*db_, path_);
        transaction.commit();
    }
    version_ = kSchemaVersion;
    if (!exists)
        store::SyncDirectoryOf(path_);
}

RecordStore::~RecordStore() = default;

void RecordStore::requireOpen(std::int64_t id) const {
    store::Statement s(*db_, "SELECT finished FROM tests WHERE id = ?");
    s.bind(1, id);
    if (!s.step())
        throw Error(ErrorKind::NoSuchTest, "there is no test " + std::to_string(id));
    if (s.columnInt64(0) != 0)
        throw Error(ErrorKind::TestFinished,
                    "test " + std::to_string(id) +
                        " is finished and cannot be changed; start a new test that supersedes it");
}

bool RecordStore::hasSections() const {
    return schemaVersion(*db_) >= kSectionsVersion;
}

std::int64_t RecordStore::start(const TestHeader& header,
                                const std::vector<PlannedPoint>& proposed) {
    CheckHeader(header);
    TestHeader resolved = header;
    resolved.system.sections = AskedSections(header);
    const std::vector<PlannedStep> plan = PlanSteps(resolved, proposed);
    try {
        Change change(appDir_, *db_);
        if (header.supersedes) {
            store::Statement s(*db_, "SELECT finished, (SELECT count(*) FROM tests n WHERE "
                                     "n.supersedes = tests.id) FROM tests WHERE id = ?");
            s.bind(1, *header.supersedes);
            const std::string old = std::to_string(*header.supersedes);
            if (!s.step())
                throw Error(ErrorKind::NoSuchTest, "there is no test " + old + " to supersede");
            if (s.columnInt64(0) == 0)
                throw Error(ErrorKind::HeaderIncomplete,
                            "test " + old + " is not finished; only a finished test is superseded");
            if (s.columnInt64(1) != 0)
                throw Error(ErrorKind::HeaderIncomplete, "test " + old + " is already superseded");
        }
        store::Statement insert(
            *db_, "INSERT INTO tests (registration, make_model, aircraft_serial, transponder_make, "
                  "transponder_model, transponder_serial, encoder_make, encoder_model, "
                  "encoder_serial, altimeter_make, altimeter_model, altimeter_serial, "
                  "pitot_model, pitot_serial, pitot_due, xpdr_set_model, xpdr_set_serial, "
                  "xpdr_set_due, maximum_altitude, field_elevation, step, technician, "
                  "certificate, test_date, supersedes, certificate_kind, station_name, "
                  "station_certificate, station_rating, modes_address) VALUES (?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULLIF(?, ''), ?, ?, "
                  "?, ?, NULLIF(?, ''))");
        int n = 0;
        const auto bindText = [&](const std::string& value) { insert.bind(++n, value); };
        const auto bindNumber = [&](std::int64_t value) { insert.bind(++n, value); };
        bindText(header.aircraft.registration);
        bindText(header.aircraft.makeModel);
        bindText(header.aircraft.serial);
        for (const Equipment* e : {&header.transponder, &header.encoder, &header.altimeter}) {
            bindText(e->make);
            bindText(e->model);
            bindText(e->serial);
        }
        for (const TestSet* t : {&header.pitotStaticSet, &header.transponderSet}) {
            bindText(t->model);
            bindText(t->serial);
            bindText(DateText(t->calibrationDue));
        }
        bindNumber(header.maximumAltitude);
        bindNumber(header.fieldElevation);
        bindNumber(header.step);
        bindText(header.technician);
        bindText(header.certificate);
        bindText(DateText(header.testDate));
        bindText(optionalText(header.supersedes));
        bindText(header.certificateKind);
        bindText(header.station.name);
        bindText(header.station.certificate);
        bindText(header.station.rating);
        bindText(header.modesAddress ? std::to_string(*header.modesAddress) : std::string());
        insert.step();
        const std::int64_t id = lastInsertedId();
        if (!hasSections())
            throw Error(ErrorKind::Records, path_ + " cannot hold the test's sections; open "
                                                    "them for a change to bring them up to date");
        store::Statement sections(
            *db_, "INSERT INTO test_sections (test_id, sections, pressurized, cabin_differential, "
                  "baro_lowest, baro_highest) VALUES (?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), "
                  "NULLIF(?, ''))");
        std::string names;
        for (const Section section : resolved.system.sections)
            names += (names.empty() ? "" : " ") + std::string(SectionName(section));
        const auto optional = [](const std::optional<std::int32_t>& v) {
            return v ? std::to_string(*v) : std::string();
        };
        const AltimeterSystem& sys = resolved.system;
        sections.bind(1, id);
        sections.bind(2, names);
        sections.bind(3, std::int64_t{sys.pressurized ? 1 : 0});
        sections.bind(4, optional(sys.cabinDifferential));
        sections.bind(5, optional(sys.baroLowest));
        sections.bind(6, optional(sys.baroHighest));
        sections.step();
        for (const PlannedStep& p : plan) {
            store::Statement step(
                *db_, "INSERT INTO planned_steps (test_id, number, section, role, altitude, "
                      "setting, expected, tolerance, for_lines) VALUES (?, ?, ?, ?, ?, ?, ?, "
                      "NULLIF(?, ''), ?)");
            step.bind(1, id);
            step.bind(2, std::int64_t{p.number});
            step.bind(3, std::string_view(SectionName(p.section)));
            step.bind(4, std::string_view(RoleName(p.role)));
            step.bind(5, std::int64_t{p.altitude});
            step.bind(6, std::int64_t{p.setting});
            step.bind(7, std::int64_t{p.expected});
            step.bind(8, optional(p.tolerance));
            step.bind(9, std::int64_t{p.forLines ? 1 : 0});
            step.step();
        }
        change.commit();
        return id;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

std::int64_t RecordStore::lastInsertedId() const {
    store::Statement s(*db_, "SELECT last_insert_rowid()");
    s.step();
    return s.columnInt64(0);
}

StoredPoint RecordStore::recordPoint(std::int64_t id, const conversion::Chart& chart,
                                     std::int32_t setAltitude, std::int32_t altimeter,
                                     const Reading& reading) {
    // Before the reading is decoded: a refusal is stored at its set altitude.
    CheckPointAltitudes(setAltitude, altimeter);
    std::optional<Point> point;
    std::string refusal;
    int number = 0;
    try {
        const DecodedReading decoded = DecodeReadingAndAddress(chart, reading);
        point = MakePoint(setAltitude, altimeter, reading, decoded.altitude);
        point->address = decoded.address;
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::ReadingRefused)
            throw;
        refusal = e.what();
    }
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        if (point && point->address) {
            // Against the address as this transaction sees the test: the one
            // given, or that of the first Mode S reading stored.
            store::Statement s(
                *db_, "SELECT ifnull((SELECT modes_address FROM tests WHERE id = ?1), -1), "
                      "ifnull((SELECT modes_address FROM points WHERE test_id = ?1 AND "
                      "modes_address IS NOT NULL ORDER BY number LIMIT 1), -1), (SELECT "
                      "count(*) FROM points WHERE test_id = ?1 AND number < (SELECT min(number) "
                      "FROM points WHERE test_id = ?1 AND modes_address IS NOT NULL))");
            s.bind(1, id);
            s.step();
            std::optional<AircraftAddress> expected;
            if (s.columnInt64(0) >= 0)
                expected = AircraftAddress{static_cast<std::uint32_t>(s.columnInt64(0)), true, 0};
            else if (s.columnInt64(1) >= 0)
                expected = AircraftAddress{static_cast<std::uint32_t>(s.columnInt64(1)), false,
                                           static_cast<std::size_t>(s.columnInt64(2))};
            try {
                CheckReplyAddress(expected, point->address);
            } catch (const Error& e) {
                refusal = e.what();
                point.reset();
            }
        }
        requireCorrespondence(*db_, id);
        if (point) {
            store::Statement insert(
                *db_, "INSERT INTO points (test_id, number, set_altitude, altimeter, form, "
                      "reading, serial_format, decoded, difference, within, modes_address) "
                      "VALUES (?1, max((SELECT highest_removed FROM tests WHERE id = ?1), "
                      "(SELECT ifnull(max(number), 0) FROM points WHERE test_id = ?1), (SELECT "
                      "ifnull(max(number), 0) FROM steps WHERE test_id = ?1)) + 1, ?2, ?3, ?4, "
                      "?5, ?6, ?7, ?8, ?9, NULLIF(?10, ''))");
            insert.bind(1, id);
            insert.bind(2, std::int64_t{point->setAltitude});
            insert.bind(3, std::int64_t{point->altimeter});
            insert.bind(4, std::string_view(FormName(reading.form)));
            insert.bind(5, reading.text);
            insert.bind(6, reading.serialFormat);
            insert.bind(7, std::int64_t{point->decoded});
            insert.bind(8, std::int64_t{point->difference});
            insert.bind(9, std::int64_t{point->within ? 1 : 0});
            insert.bind(10, point->address ? std::to_string(*point->address) : std::string());
            insert.step();
            // The number this transaction gave it, whatever another program stores next.
            store::Statement stored(*db_, "SELECT number FROM points WHERE rowid = "
                                          "last_insert_rowid()");
            stored.step();
            number = static_cast<int>(stored.columnInt64(0));
        } else {
            store::Statement insert(
                *db_, "INSERT INTO refusals (test_id, number, set_altitude, form, reading, "
                      "serial_format, message) VALUES (?1, (SELECT ifnull(max(number), 0) + 1 "
                      "FROM refusals WHERE test_id = ?1), ?2, ?3, ?4, ?5, ?6)");
            insert.bind(1, id);
            insert.bind(2, std::int64_t{setAltitude});
            insert.bind(3, std::string_view(FormName(reading.form)));
            insert.bind(4, reading.text);
            insert.bind(5, reading.serialFormat);
            insert.bind(6, refusal);
            insert.step();
        }
        change.commit();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
    if (!point)
        throw Error(ErrorKind::ReadingRefused, refusal);
    return {number, *point};
}

JudgedStep RecordStore::recordStep(std::int64_t id, const StepEntry& entry) {
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        TestRecord record = load(id);
        const Step step = MakeStep(record, entry);
        store::Statement insert(*db_, "INSERT INTO steps (test_id, number, planned, section, "
                                      "first, second) VALUES (?, ?, ?, ?, ?, NULLIF(?, ''))");
        insert.bind(1, id);
        insert.bind(2, std::int64_t{step.number});
        insert.bind(3, std::int64_t{step.planned});
        insert.bind(4, std::string_view(SectionName(step.section)));
        insert.bind(5, std::int64_t{step.first});
        insert.bind(6, step.second ? std::to_string(*step.second) : std::string());
        insert.step();
        record.steps.push_back(step);
        const JudgedStep judged = JudgeStep(record, step);
        change.commit();
        return judged;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

void RecordStore::removeStep(std::int64_t id, int number) {
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        int removed = 0;
        // Nothing moves up: a step's or a point's number is its identity.
        for (const char* table : {"steps", "points"}) {
            if (std::string_view(table) == "steps" && !hasSections())
                continue;
            store::Statement remove(
                *db_, (std::string("DELETE FROM ") + table + " WHERE test_id = ? AND number = ?")
                          .c_str());
            remove.bind(1, id);
            remove.bind(2, std::int64_t{number});
            remove.step();
            removed += db_->changes();
        }
        if (removed != 1)
            throw Error(ErrorKind::NoSuchPoint, "test " + std::to_string(id) +
                                                    " has no step or point " +
                                                    std::to_string(number));
        // Nor is its number given again.
        store::Statement kept(*db_, "UPDATE tests SET highest_removed = max(highest_removed, ?) "
                                    "WHERE id = ?");
        kept.bind(1, std::int64_t{number});
        kept.bind(2, id);
        kept.step();
        change.commit();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

void RecordStore::addTransition(std::int64_t id, const Transition& transition) {
    CheckTransition(transition);
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        store::Statement insert(
            *db_, "INSERT INTO transitions (test_id, number, from_altitude, climbing, descending) "
                  "VALUES (?1, (SELECT ifnull(max(number), 0) + 1 FROM transitions WHERE test_id "
                  "= ?1), ?2, NULLIF(?3, ''), NULLIF(?4, ''))");
        insert.bind(1, id);
        insert.bind(2, std::int64_t{transition.from});
        const auto optional = [](const std::optional<std::int32_t>& v) {
            return v ? std::to_string(*v) : std::string();
        };
        insert.bind(3, optional(transition.climbing));
        insert.bind(4, optional(transition.descending));
        insert.step();
        change.commit();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

FinishedTest RecordStore::finishTest(std::int64_t id, std::optional<std::int32_t> testedTo) {
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        TestRecord record = load(id);
        const std::vector<Section>& asked = record.header.system.sections;
        if (record.points.empty() &&
            std::find(asked.begin(), asked.end(), Section::Correspondence) != asked.end())
            throw Error(ErrorKind::NoPoints,
                        "test " + std::to_string(id) + " has no points; record one first");
        if (testedTo)
            CheckTestedTo(record, *testedTo);
        std::string incomplete;
        for (const SectionState& state : SectionStates(record, testedTo))
            if (!state.complete)
                incomplete += (incomplete.empty() ? "" : ", ") +
                              std::string(SectionName(state.section)) + " (" +
                              std::to_string(state.neededRecorded) + " of " +
                              std::to_string(state.needed) + " steps recorded)";
        if (!incomplete.empty())
            throw Error(ErrorKind::SectionsIncomplete,
                        "test " + std::to_string(id) + " has sections not complete" +
                            (testedTo ? " to " + std::to_string(*testedTo) + " ft" : "") + ": " +
                            incomplete +
                            "; record their steps, or finish stating the lower maximum the "
                            "system was tested to");
        record.testedTo = testedTo;
        const Result result = SystemResult(record);
        if (testedTo) {
            store::Statement stated(*db_,
                                    "UPDATE test_sections SET tested_to = ? WHERE test_id = ?");
            stated.bind(1, std::int64_t{*testedTo});
            stated.bind(2, id);
            stated.step();
            // A test of an older program has no row of its sections yet.
            if (db_->changes() == 0) {
                store::Statement added(
                    *db_, "INSERT INTO test_sections (test_id, sections, pressurized, tested_to) "
                          "VALUES (?, 'correspondence', 0, ?)");
                added.bind(1, id);
                added.bind(2, std::int64_t{*testedTo});
                added.step();
            }
        }
        store::Statement update(*db_, "UPDATE tests SET finished = 1, result = ? WHERE id = ?");
        update.bind(1, std::string_view(ResultName(result)));
        update.bind(2, id);
        update.step();
        change.commit();
        return {result, NextDue(record.header.testDate, result), TestedTo(record)};
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

TestRecord RecordStore::load(std::int64_t id) const {
    try {
        TestRecord record;
        store::Statement s(*db_, "SELECT " + testColumns(version_) + " FROM tests WHERE id = ?");
        s.bind(1, id);
        if (!s.step())
            throw Error(ErrorKind::NoSuchTest, "there is no test " + std::to_string(id));
        int c = 0;
        record.id = s.columnInt64(c++);
        TestHeader& h = record.header;
        h.aircraft = {text(s, c), text(s, c + 1), text(s, c + 2)};
        c += 3;
        for (Equipment* e : {&h.transponder, &h.encoder, &h.altimeter}) {
            *e = {text(s, c), text(s, c + 1), text(s, c + 2)};
            c += 3;
        }
        for (TestSet* t : {&h.pitotStaticSet, &h.transponderSet}) {
            *t = {text(s, c), text(s, c + 1), ParseDate(s.columnText(c + 2))};
            c += 3;
        }
        h.maximumAltitude = int32(s, c++);
        h.fieldElevation = int32(s, c++);
        h.step = int32(s, c++);
        h.technician = text(s, c++);
        h.certificate = text(s, c++);
        h.testDate = ParseDate(s.columnText(c++));
        h.supersedes = optionalColumn(s, c++);
        record.finished = s.columnInt64(c++) != 0;
        if (s.columnType(c) != store::Statement::Type::Null)
            record.result = resultNamed(s.columnText(c));
        ++c;
        record.supersededBy = optionalColumn(s, c++);
        h.certificateKind = text(s, c++);
        h.station = {text(s, c), text(s, c + 1), text(s, c + 2)};
        c += 3;
        if (const auto address = optionalColumn(s, c++))
            h.modesAddress = static_cast<std::uint32_t>(*address);
        record.highestRemoved = int32(s, c++);

        // A test of an older program is a correspondence test.
        h.system.sections = {Section::Correspondence};
        if (hasSections())
            loadSections(*db_, record);

        store::Statement p(*db_,
                           std::string("SELECT set_altitude, altimeter, form, reading, "
                                       "serial_format, decoded, difference, within, number, ") +
                               (version_ >= 4 ? "modes_address" : "NULL") +
                               " FROM points WHERE test_id = ? ORDER BY number");
        p.bind(1, id);
        while (p.step()) {
            Point point;
            point.setAltitude = int32(p, 0);
            point.altimeter = int32(p, 1);
            point.reading = {FormNamed(p.columnText(2)), text(p, 3), text(p, 4)};
            point.decoded = int32(p, 5);
            point.difference = int32(p, 6);
            point.within = p.columnInt64(7) != 0;
            if (const auto address = optionalColumn(p, 9))
                point.address = static_cast<std::uint32_t>(*address);
            record.points.push_back(point);
            record.pointNumbers.push_back(int32(p, 8));
        }
        store::Statement t(*db_, "SELECT from_altitude, climbing, descending FROM transitions "
                                 "WHERE test_id = ? ORDER BY number");
        t.bind(1, id);
        while (t.step()) {
            Transition transition;
            transition.from = int32(t, 0);
            if (const auto v = optionalColumn(t, 1))
                transition.climbing = static_cast<std::int32_t>(*v);
            if (const auto v = optionalColumn(t, 2))
                transition.descending = static_cast<std::int32_t>(*v);
            record.transitions.push_back(transition);
        }
        store::Statement r(*db_, "SELECT set_altitude, form, reading, serial_format, message FROM "
                                 "refusals WHERE test_id = ? ORDER BY number");
        r.bind(1, id);
        while (r.step())
            record.refusals.push_back(
                {int32(r, 0), {FormNamed(r.columnText(1)), text(r, 2), text(r, 3)}, text(r, 4)});
        return record;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

std::vector<TestSummary> RecordStore::list(const std::string& registration) const {
    try {
        store::Statement s(
            *db_, "SELECT id, registration, test_date, finished, result, supersedes, (SELECT "
                  "n.id FROM tests n WHERE n.supersedes = tests.id) FROM tests WHERE ?1 = '' OR "
                  "registration = ?1 COLLATE NOCASE ORDER BY test_date DESC, id DESC");
        s.bind(1, registration);
        std::vector<TestSummary> history;
        while (s.step()) {
            TestSummary summary;
            summary.id = s.columnInt64(0);
            summary.registration = text(s, 1);
            summary.testDate = ParseDate(s.columnText(2));
            summary.finished = s.columnInt64(3) != 0;
            if (s.columnType(4) != store::Statement::Type::Null)
                summary.result = resultNamed(s.columnText(4));
            summary.nextDue = NextDue(summary.testDate, summary.result);
            summary.supersedes = optionalColumn(s, 5);
            summary.supersededBy = optionalColumn(s, 6);
            history.push_back(summary);
        }
        return history;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path_);
    }
}

std::string CheckRecords(const store::AppDirectory& appDir) {
    const std::string path = recordsPath(appDir);
    try {
        requireRecordsFile(appDir, path);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return "no test records yet (" + path + " is made by the first test)";
        const auto db = openForReading(appDir, path);
        const int version = schemaVersion(*db);
        requireKnownVersion(version, path);
        requireTrustedGuards(*db, version, path);
        if (version == 0) {
            store::Statement objects(*db, "SELECT count(*) FROM sqlite_master");
            objects.step();
            if (objects.columnInt64(0) != 0)
                throw Error(ErrorKind::Records, path + " is not a test records database");
            return "test records " + path + " are empty; the first test makes their schema";
        }
        store::Statement tests(*db, "SELECT count(*), count(NULLIF(finished, 0)) FROM tests");
        tests.step();
        const std::int64_t count = tests.columnInt64(0);
        std::string said = "test records " + path + " hold " + std::to_string(count) +
                           (count == 1 ? " test (" : " tests (") +
                           std::to_string(tests.columnInt64(1)) +
                           " finished), each finished one kept by the program's guards";
        if (version < kSchemaVersion)
            said +=
                "; schema " + std::to_string(version) + ", brought up to date by the next change";
        return said;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e, path);
    }
}

} // namespace corrtest
