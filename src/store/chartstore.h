#pragma once

// The chart database beside the program: where it is, how it is opened with
// the password setting, how it is created, and the in-use marker that a
// conversion window claims at load and gives back at unload.

#include "store/chartfields.h"
#include "store/chartlocks.h"
#include "store/ownfiles.h"
#include "store/recordaccess.h"
#include "store/secret.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace store {

inline constexpr const char* kPasswordSettingName = "ChartDatabasePassword";

// The chart as every reader sees it, in ascending altitude.
inline constexpr const char* kChartQuery =
    "SELECT lngAltitude, txtGillham, bytD2, bytD4, bytA1, bytA2, bytA4, bytB1, bytB2, bytB4, "
    "bytC1, bytC2, bytC4, txtSquawk FROM tblGillhamChart ORDER BY lngAltitude ";
// The same rows in the order they were stored, run after run.
inline constexpr const char* kChartRowsInStoredOrder =
    "SELECT lngAltitude, txtGillham, bytD2, bytD4, bytA1, bytA2, bytA4, bytB1, bytB2, bytB4, "
    "bytC1, bytC2, bytC4, txtSquawk FROM tblGillhamChart ORDER BY rowid";
// One chart row, its values bound in the order of kChartFields.
inline constexpr const char* kChartInsert =
    "INSERT INTO tblGillhamChart (lngAltitude, txtGillham, bytD2, bytD4, bytA1, bytA2, bytA4, "
    "bytB1, bytB2, bytB4, bytC1, bytC2, bytC4, txtSquawk) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The option row with the in-use marker.
inline constexpr const char* kOptionRowQuery =
    "SELECT bytKeyField, bolLoaded FROM tblOption WHERE bytKeyField = 1";

// Both tables and the free option row. The index covers every field the
// chart query reads, so a request never leaves the index for the table.
inline constexpr const char* kChartSchema =
    "CREATE TABLE tblGillhamChart (lngAltitude INTEGER NOT NULL, txtGillham TEXT NOT NULL, "
    "bytD2 INTEGER NOT NULL, bytD4 INTEGER NOT NULL, bytA1 INTEGER NOT NULL, "
    "bytA2 INTEGER NOT NULL, bytA4 INTEGER NOT NULL, bytB1 INTEGER NOT NULL, "
    "bytB2 INTEGER NOT NULL, bytB4 INTEGER NOT NULL, bytC1 INTEGER NOT NULL, "
    "bytC2 INTEGER NOT NULL, bytC4 INTEGER NOT NULL, txtSquawk TEXT NOT NULL);"
    "CREATE INDEX ixGillhamAltitude ON tblGillhamChart (lngAltitude, txtGillham, bytD2, bytD4, "
    "bytA1, bytA2, bytA4, bytB1, bytB2, bytB4, bytC1, bytC2, bytC4, txtSquawk);"
    "CREATE TABLE tblOption (bytKeyField INTEGER PRIMARY KEY, bolLoaded INTEGER NOT NULL);"
    "INSERT INTO tblOption (bytKeyField, bolLoaded) VALUES (1, 0);";

// Reads ChartDatabasePassword from the settings file; refuses a file that
// others may read, in an application directory that others may write.
Secret ReadPasswordSetting(const AppDirectory& appDir);
// The same as a plain string, for a caller that keeps the password itself.
std::string ReadChartDatabasePassword(const AppDirectory& appDir);
// Writes the settings file, readable by its owner only.
void WriteChartDatabasePassword(const AppDirectory& appDir, std::string_view password);
bool IsValidChartPassword(std::string_view password);

// Opens the chart with the password setting. A read-only connection holds
// HoldChartForReading for as long as it lives, so no password change re-keys
// the chart between its open and its queries, and it reads the chart as it
// was at the open (one snapshot). A chart this process cannot write is read
// without touching its -wal or -shm. While another writer changes the
// password (a pending setting is there and the writer lock is held), waits
// for it, up to kWriterWait, and reads the settings afresh. When
// the setting does not open the chart but a pending setting does and no
// writer is at work, the interrupted password change is finished.
std::unique_ptr<Connection>
OpenChartConnection(const AppDirectory& appDir,
                    Connection::Access access = Connection::Access::ReadWrite,
                    const ChartLock* heldWriter = nullptr);

// Creates the database with both tables, the free option row and one
// generator run, keyed with the password setting (created first if there is
// none). The chart is built aside and renamed into place whole, so a failure
// or a kill leaves either nothing or a complete chart. Refuses an existing one.
void CreateChartDatabase(const AppDirectory& appDir);

// Changes the password: the new setting is written aside first, the chart
// re-keyed, the re-key verified by opening the chart afresh with the new
// password, and only then the setting renamed into place. A failure before
// that rename raises and leaves the chart on its old password and the
// setting as it was. Refuses while a running program has the chart open, and
// a chart that is empty or not a chart database. Keeps new readers out and
// waits up to kWriterWait for those at work (HoldChartForReading) to end.
// Returns what failed after the rename, when the new password is in effect
// but a later step failed.
std::optional<std::string> ChangeChartDatabasePassword(const AppDirectory& appDir,
                                                       std::string_view newPassword);

// The in-use marker as stored, and its reset for a marker left set by a
// window that ended without closing.
bool ReadInUseMarker(const AppDirectory& appDir);
// Refuses a marker whose owner still runs.
void ClearInUseMarker(const AppDirectory& appDir);

// The chart as a conversion window holds it for its life: its connection
// and, when it set the in-use marker, that ownership.
struct WindowChart {
    std::unique_ptr<Connection> cnChart;
    bool bolMarkerOwner = false;
    // Held while this process owns the marker, so no one clears it under us.
    std::unique_ptr<ChartLock> markerLock;
};

// Opens the window's connection and claims the marker when it is free.
// Raises at the first failing step; the caller decides how quiet to be.
void ClaimInUseMarker(WindowChart& window, const AppDirectory& appDir);
// The same over a connection the caller opened; the window keeps it.
void ClaimInUseMarker(WindowChart& window, std::unique_ptr<Connection> connection);

// Gives the marker back if this window set it. Never raises: a window must
// always be able to close. Returns the reason when the marker stays set.
std::optional<std::string> ReleaseInUseMarker(WindowChart& window) noexcept;

// Where the store says what it did on its own (a finished password change).
using NoticeHandler = void (*)(const std::string& notice);
void SetNoticeHandler(NoticeHandler handler);
void Notice(const std::string& notice);

} // namespace store
