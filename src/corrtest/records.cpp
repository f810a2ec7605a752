#include "corrtest/records.h"

#include "store/database.h"
#include "store/pathtext.h"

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

// From version 1 to 2; the finished-record triggers come with version 2.
constexpr const char* kMigrateV1ToV2 = R"sql(
ALTER TABLE tests ADD COLUMN field_elevation INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tests ADD COLUMN step INTEGER NOT NULL DEFAULT 1000;
CREATE TABLE refusals (
    test_id INTEGER NOT NULL REFERENCES tests(id), number INTEGER NOT NULL,
    set_altitude INTEGER NOT NULL, form TEXT NOT NULL, reading TEXT NOT NULL,
    serial_format TEXT NOT NULL, message TEXT NOT NULL,
    PRIMARY KEY (test_id, number));
CREATE INDEX tests_by_registration ON tests (registration COLLATE NOCASE);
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
PRAGMA user_version = 2;
)sql";

constexpr const char* kTestColumns =
    "id, registration, make_model, aircraft_serial, transponder_make, transponder_model, "
    "transponder_serial, encoder_make, encoder_model, encoder_serial, altimeter_make, "
    "altimeter_model, altimeter_serial, pitot_model, pitot_serial, pitot_due, xpdr_set_model, "
    "xpdr_set_serial, xpdr_set_due, maximum_altitude, field_elevation, step, technician, "
    "certificate, test_date, supersedes, finished, result, "
    "(SELECT s.id FROM tests s WHERE s.supersedes = tests.id)";

[[noreturn]] void recordsError(const std::exception& e) {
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

void createOrMigrate(store::Database& db, const std::string& path) {
    const int version = std::stoi(db.pragma("PRAGMA user_version"));
    if (version == kSchemaVersion)
        return;
    if (version > kSchemaVersion)
        throw Error(ErrorKind::Records, path + " holds test records of a newer program (schema " +
                                            std::to_string(version) + ")");
    if (version == 0) {
        // A new file, or one a kill left before its schema was committed.
        store::Statement objects(db, "SELECT count(*) FROM sqlite_master");
        objects.step();
        if (objects.columnInt64(0) != 0)
            throw Error(ErrorKind::Records, path + " is not a test records database");
        db.exec(kSchemaV1);
    }
    db.exec(kMigrateV1ToV2);
}

} // namespace

RecordStore::RecordStore(const store::AppDirectory& appDir)
    : path_(store::Utf8Path(appDir / store::kTestRecordsFileName)), appDir_(appDir) {
    try {
        store::RequireSafeApplicationDirectory(appDir);
        store::RequireRegularFileIfPresent(path_, "the test records");
        for (const store::DatabaseSideFile& side : store::kDatabaseSideFiles)
            store::RequireRegularFileIfPresent(path_ + side.suffix,
                                               "the test records' engine file");
        // Created and migrated under the writer lock, so two programs never both do it.
        auto lock = store::LockChartForWriting(appDir);
        std::error_code ec;
        const bool exists = std::filesystem::exists(path_, ec);
        // Records this user may only read still show; each change then says why it cannot be.
        if (exists && store::ChartCannotBeWritten(path_)) {
            // Without a log beside it the file is whole; reading it as unchanging makes no
            // log and shared memory that this user could not open again.
            const bool logged = std::filesystem::exists(path_ + store::kWalSuffix, ec);
            db_ = std::make_unique<store::Database>(
                path_, logged ? store::OpenMode::ReadOnly : store::OpenMode::Immutable,
                std::string());
            if (std::stoi(db_->pragma("PRAGMA user_version")) != kSchemaVersion)
                throw Error(ErrorKind::Records,
                            path_ + " needs its schema brought up to date, and this user may not "
                                    "write it");
            return;
        }
        db_ = std::make_unique<store::Database>(
            path_, exists ? store::OpenMode::ReadWrite : store::OpenMode::CreateNew, std::string());
        if (db_->pragma("PRAGMA journal_mode = WAL") != "wal")
            throw Error(ErrorKind::Records, "cannot keep a write-ahead log for " + path_);
        db_->exec("PRAGMA synchronous = FULL");
        db_->exec("PRAGMA foreign_keys = ON");
        if (std::stoi(db_->pragma("PRAGMA user_version")) != kSchemaVersion) {
            store::Transaction transaction(*db_, true);
            createOrMigrate(*db_, path_);
            transaction.commit();
        }
        if (!exists)
            store::SyncDirectoryOf(path_);
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e);
    }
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

std::int64_t RecordStore::start(const TestHeader& header) {
    CheckHeader(header);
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
                  "certificate, test_date, supersedes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULLIF(?, ''))");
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
        insert.step();
        const std::int64_t id = lastInsertedId();
        change.commit();
        return id;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e);
    }
}

std::int64_t RecordStore::lastInsertedId() const {
    store::Statement s(*db_, "SELECT last_insert_rowid()");
    s.step();
    return s.columnInt64(0);
}

Point RecordStore::addPoint(std::int64_t id, const conversion::Chart& chart,
                            std::int32_t setAltitude, std::int32_t altimeter,
                            const Reading& reading) {
    // Before the reading is decoded: a refusal is stored at its set altitude.
    CheckPointAltitudes(setAltitude, altimeter);
    std::optional<Point> point;
    std::string refusal;
    try {
        point = MakePoint(setAltitude, altimeter, reading, DecodeReading(chart, reading));
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::ReadingRefused)
            throw;
        refusal = e.what();
    }
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        if (point) {
            store::Statement insert(
                *db_, "INSERT INTO points (test_id, number, set_altitude, altimeter, form, "
                      "reading, serial_format, decoded, difference, within) VALUES (?1, "
                      "(SELECT ifnull(max(number), 0) + 1 FROM points WHERE test_id = ?1), ?2, "
                      "?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            insert.bind(1, id);
            insert.bind(2, std::int64_t{point->setAltitude});
            insert.bind(3, std::int64_t{point->altimeter});
            insert.bind(4, std::string_view(FormName(reading.form)));
            insert.bind(5, reading.text);
            insert.bind(6, reading.serialFormat);
            insert.bind(7, std::int64_t{point->decoded});
            insert.bind(8, std::int64_t{point->difference});
            insert.bind(9, std::int64_t{point->within ? 1 : 0});
            insert.step();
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
        recordsError(e);
    }
    if (!point)
        throw Error(ErrorKind::ReadingRefused, refusal);
    return *point;
}

void RecordStore::removePoint(std::int64_t id, int number) {
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        store::Statement remove(*db_, "DELETE FROM points WHERE test_id = ? AND number = ?");
        remove.bind(1, id);
        remove.bind(2, std::int64_t{number});
        remove.step();
        if (db_->changes() != 1)
            throw Error(ErrorKind::NoSuchPoint,
                        "test " + std::to_string(id) + " has no point " + std::to_string(number));
        // Later points move up, so the numbers stay those shown.
        store::Statement renumber(
            *db_, "UPDATE points SET number = number - 1 WHERE test_id = ? AND number > ?");
        renumber.bind(1, id);
        renumber.bind(2, std::int64_t{number});
        renumber.step();
        change.commit();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e);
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
        recordsError(e);
    }
}

Result RecordStore::finish(std::int64_t id) {
    try {
        Change change(appDir_, *db_);
        requireOpen(id);
        const TestRecord record = load(id);
        if (record.points.empty())
            throw Error(ErrorKind::NoPoints,
                        "test " + std::to_string(id) + " has no points; record one first");
        const Result result = OverallResult(record.points, record.refusals);
        store::Statement update(*db_, "UPDATE tests SET finished = 1, result = ? WHERE id = ?");
        update.bind(1, std::string_view(ResultName(result)));
        update.bind(2, id);
        update.step();
        change.commit();
        return result;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e);
    }
}

TestRecord RecordStore::load(std::int64_t id) const {
    try {
        TestRecord record;
        store::Statement s(*db_,
                           std::string("SELECT ") + kTestColumns + " FROM tests WHERE id = ?");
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

        store::Statement p(*db_, "SELECT set_altitude, altimeter, form, reading, serial_format, "
                                 "decoded, difference, within FROM points WHERE test_id = ? "
                                 "ORDER BY number");
        p.bind(1, id);
        while (p.step()) {
            Point point;
            point.setAltitude = int32(p, 0);
            point.altimeter = int32(p, 1);
            point.reading = {FormNamed(p.columnText(2)), text(p, 3), text(p, 4)};
            point.decoded = int32(p, 5);
            point.difference = int32(p, 6);
            point.within = p.columnInt64(7) != 0;
            record.points.push_back(point);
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
        recordsError(e);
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
            summary.nextDue = NextDueDate(summary.testDate);
            summary.supersedes = optionalColumn(s, 5);
            summary.supersededBy = optionalColumn(s, 6);
            history.push_back(summary);
        }
        return history;
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        recordsError(e);
    }
}

} // namespace corrtest
