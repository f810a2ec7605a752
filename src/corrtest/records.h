#pragma once

// The shop's test records: a database of their own, store::kTestRecordsFileName
// in the application directory. SQLCipher's library opens it without a key,
// so any SQLite tool can read it. WAL with synchronous=FULL and one commit per
// change, so a kill at any moment leaves every committed step; each write
// holds the writer lock of the application directory's lock file for its
// transaction only. A finished test is never changed: it can only be
// superseded by a new test that names it.

#include "corrtest/corrtest.h"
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

// The schema this program writes; older files are migrated on open.
inline constexpr int kSchemaVersion = 2;

class RecordStore {
public:
    // Opens the records of `appDir`, creating them when missing and migrating
    // an older schema. Raises Error (Records) for a file that is not a
    // regular file, not a database, or of a newer schema.
    explicit RecordStore(const store::AppDirectory& appDir);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Checks the header (CheckHeader) and that a superseded test exists, is
    // finished and not yet superseded; returns the new test's id.
    std::int64_t start(const TestHeader& header);
    // Decodes the reading with `chart` and stores the point in its own
    // commit. A refused reading is stored as a refusal only, and raises
    // Error (ReadingRefused) with the decoder's message. A set altitude or
    // altimeter indication outside the test's range raises Error (BadPoint)
    // and stores nothing (CheckPointAltitudes).
    Point addPoint(std::int64_t id, const conversion::Chart& chart, std::int32_t setAltitude,
                   std::int32_t altimeter, const Reading& reading);
    // Points are numbered from 1 in the order recorded.
    void removePoint(std::int64_t id, int number);
    void addTransition(std::int64_t id, const Transition& transition);
    // Fixes the result; raises Error (NoPoints) for a test without points.
    Result finish(std::int64_t id);

    TestRecord load(std::int64_t id) const;
    // Newest first (test date, then id); only those of `registration`, in
    // any case, when one is given.
    std::vector<TestSummary> list(const std::string& registration = {}) const;

    const std::string& path() const { return path_; }

private:
    void requireOpen(std::int64_t id) const;
    std::int64_t lastInsertedId() const;
    std::string path_;
    store::AppDirectory appDir_;
    std::unique_ptr<store::Database> db_;
};

} // namespace corrtest
