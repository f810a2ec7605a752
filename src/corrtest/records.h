#pragma once

// The shop's test records: a database of their own, store::kTestRecordsFileName
// in the application directory. SQLCipher's library opens it without a key,
// so any SQLite tool can read it. WAL with synchronous=FULL and one commit per
// change, so a kill at any moment leaves every committed step; each write
// holds the writer lock of the application directory's lock file for its
// transaction only. A finished test is never changed: it can only be
// superseded by a new test that names it. Triggers in the file refuse any
// other program's change to a finished test too, and a file whose triggers
// are not those this program made is not trusted at all.

#include "corrtest/corrtest.h"
#include "corrtest/sections.h"
#include "store/chartlocks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {
class Database;
}

namespace corrtest {

// The schema this program writes; older files are migrated when they are
// opened for changes. Version 3 guards every row of a finished test, on the
// test the row had and the one it is given; version 2's guards are trusted
// in a file of version 2. Version 4 adds who tested and where, and the Mode
// S addresses, under version 3's guards; version 5 adds the sections of the
// altimeter system check, their stored plan and their steps, guarded alike.
// Version 6 keeps the highest number a removal took from each test, so
// that no number is given twice. A file of version 2, 3 or 4 read as it is
// shows what it lacks empty, its tests as correspondence tests; one of
// version 5 no removed number.
inline constexpr int kSchemaVersion = 6;

// What a step stored, as its own transaction saw it.
struct StoredPoint {
    // Its number in the record: after the test's plan and every point
    // recorded before it; never moved by a removal.
    int number = 0;
    Point point;
};
struct FinishedTest {
    Result result = Result::Fail;
    std::optional<Date> nextDue; // NextDue: a PASS only
    // The altitude the test states it was tested to: its maximum, or the
    // lower one a finish states.
    std::int32_t testedTo = 0;
};

class RecordStore {
public:
    enum class Access {
        Change, // created when missing, migrated when older
        // Read without writing, as the chart is read: on a full device, or
        // by a user who may only read them. Missing or version-1 records are
        // opened as for a change.
        Read,
    };
    // Opens the records of `appDir`. Raises Error (Records) for a file that
    // is not a regular file of its own (a link, the chart under another
    // name), not a database, of a newer schema, or whose guards are not
    // those this program made.
    explicit RecordStore(const store::AppDirectory& appDir, Access access = Access::Change);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Checks the header (CheckHeader, AskedSections) and that a superseded
    // test exists, is finished and not yet superseded; stores the header with
    // its sections resolved and the plan (PlanSteps, with `proposed` as the
    // correspondence section's points) in one commit; returns the new test's id.
    std::int64_t start(const TestHeader& header, const std::vector<PlannedPoint>& proposed = {});
    // Decodes the reading with `chart` and stores the point in its own
    // commit. A refused reading is stored as a refusal only, and raises
    // Error (ReadingRefused) with the decoder's message; so is a Mode S
    // reply from another address than the test's (CheckReplyAddress). A set altitude or
    // altimeter indication outside the test's range raises Error (BadPoint)
    // and stores nothing (CheckPointAltitudes).
    StoredPoint recordPoint(std::int64_t id, const conversion::Chart& chart,
                            std::int32_t setAltitude, std::int32_t altimeter,
                            const Reading& reading);
    Point addPoint(std::int64_t id, const conversion::Chart& chart, std::int32_t setAltitude,
                   std::int32_t altimeter, const Reading& reading) {
        return recordPoint(id, chart, setAltitude, altimeter, reading).point;
    }
    // Stores a step of a section in its own commit (MakeStep says what it
    // fills, or raises Error (BadStep) and stores nothing); gives it judged
    // as the storing transaction saw the record.
    JudgedStep recordStep(std::int64_t id, const StepEntry& entry);
    // Removes the step or point of that number; the others keep theirs, and
    // no later step or point is given it. Raises Error (NoSuchPoint) when the
    // test has neither.
    void removeStep(std::int64_t id, int number);
    void removePoint(std::int64_t id, int number) { removeStep(id, number); }
    void addTransition(std::int64_t id, const Transition& transition);
    // Fixes the result (SystemResult). Raises Error (NoPoints) for a test
    // asking for the correspondence section without a point, and
    // (SectionsIncomplete) naming each asked section that is not complete to
    // the altitude tested to: the maximum, or `testedTo` when given, which
    // must lie below it (CheckTestedTo) and is stored with the result.
    FinishedTest finishTest(std::int64_t id, std::optional<std::int32_t> testedTo = std::nullopt);
    Result finish(std::int64_t id) { return finishTest(id).result; }

    TestRecord load(std::int64_t id) const;
    // Newest first (test date, then id); only those of `registration`, in
    // any case, when one is given.
    std::vector<TestSummary> list(const std::string& registration = {}) const;

    const std::string& path() const { return path_; }

private:
    bool openedForReading();
    void openForChanges();
    void requireOpen(std::int64_t id) const;
    std::int64_t lastInsertedId() const;
    // Whether the file holds the sections' tables (version 4 and later).
    bool hasSections() const;
    std::string path_;
    store::AppDirectory appDir_;
    // The schema of the open file: older only where it is read as it is.
    int version_ = kSchemaVersion;
    std::unique_ptr<store::Database> db_;
};

// What `gillham check` says of the records of `appDir`, read without
// changing them: where they are, how many tests they hold, and that their
// guards are those this program made. Raises Error (Records) with what a
// RecordStore would refuse, and for guards that are missing or changed.
std::string CheckRecords(const store::AppDirectory& appDir);

} // namespace corrtest
