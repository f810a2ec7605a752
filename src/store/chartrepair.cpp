#include "store/chartrepair.h"

#include "store/filewriting.h"
#include "store/modGillhamGrayCode.h"

#include <array>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace store {

namespace {

// Keeps the rows of whole runs, in stored order; the run length is the generator's.
constexpr const char* kRemoveExtraRows =
    "DELETE FROM tblGillhamChart WHERE rowid NOT IN (SELECT rowid FROM tblGillhamChart "
    "ORDER BY rowid LIMIT (SELECT (count(*) / 1281) * 1281 FROM tblGillhamChart))";
static_assert(kChartRowCount == 1281, "kRemoveExtraRows spells the run length");

std::optional<std::string> differsFrom(const Recordset& rs, const GeneratorRow& row) {
    if (rs.Fields("lngAltitude").toInt32() != row.altitude)
        return "altitude " + std::to_string(rs.Fields("lngAltitude").toInt32()) + " ft where " +
               std::to_string(row.altitude) + " ft comes";
    if (rs.Fields("txtGillham").toText() != row.gillham)
        return "code " + rs.Fields("txtGillham").toText() + " at " + std::to_string(row.altitude) +
               " ft";
    // C4 first, the order in which the generator advances the pulses.
    for (std::size_t i = kCodeLength; i-- > 0;)
        if (rs.Fields(kCodeFields[i].name).toInt32() != row.bits[i])
            return std::string(kCodeFields[i].name) + " at " + std::to_string(row.altitude) + " ft";
    if (rs.Fields("txtSquawk").toText() != row.squawk)
        return "squawk " + rs.Fields("txtSquawk").toText() + " at " + std::to_string(row.altitude) +
               " ft";
    return std::nullopt;
}

std::string backupPathFor(const std::string& dbPath) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &utc);
    const std::string dated = dbPath + "." + stamp.data();
    std::string path = dated + kBackupSuffix;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(path, ec)); ++n)
        path = dated + "-" + std::to_string(n) + kBackupSuffix;
    return path;
}

// Copies the chart, as this connection reads it, to `path` under the same
// password: built aside, synced, proved to open, then renamed into place.
void writeBackup(Database& chart, const std::string& path, const Secret& password) {
    const std::string temp = path + kAsideSuffix;
    RemoveDatabaseFiles(temp);
    try {
        {
            Database copy(temp, OpenMode::CreateNew, password.view());
            chart.copyInto(copy);
        }
        SyncClosedDatabase(temp, "the chart backup");
        // The copy must open as the chart does before it takes the backup's name.
        const Database check(temp, OpenMode::Immutable, password.view());
        RenameDurably(temp, path);
    } catch (...) {
        RemoveDatabaseFiles(temp);
        throw;
    }
}

} // namespace

PartialRun FindPartialRun(Connection& connection) {
    Recordset rs;
    rs.Open(kChartRowsInStoredOrder, connection);
    PartialRun found;
    found.rows = rs.RecordCount();
    found.extraRows = found.rows % kChartRowCount;
    if (found.extraRows == 0)
        return found;
    const std::vector<GeneratorRow> run = GeneratorRun();
    const std::size_t first = found.rows - found.extraRows;
    rs.MoveFirst();
    for (std::size_t i = 0; i < first; ++i)
        rs.MoveNext();
    for (std::size_t i = 0; i < found.extraRows; ++i, rs.MoveNext()) {
        if (const auto problem = differsFrom(rs, run[i])) {
            found.notGeneratorStart = "stored row " + std::to_string(first + i + 1) + " has " +
                                      *problem + ", which no generator run starts with";
            break;
        }
    }
    return found;
}

RepairOutcome RepairChart(const AppDirectory& appDir) {
    const auto writer = LockChartForWriting(appDir);
    const std::string dbPath = ChartDatabasePath(appDir);
    auto connection = OpenChartConnection(appDir, Connection::Access::ReadWrite, writer.get());
    const PartialRun found = FindPartialRun(*connection);
    if (found.extraRows == 0)
        return {};
    if (!found.notGeneratorStart.empty())
        throw Error(ErrorKind::InvalidArgument,
                    "the " + std::to_string(found.extraRows) +
                        (found.extraRows == 1 ? " row after the last whole run is"
                                              : " rows after the last whole run are") +
                        " not the start of a generator run (" + found.notGeneratorStart +
                        "); nothing was changed");
    RepairOutcome outcome;
    outcome.backupPath = backupPathFor(dbPath);
    Database& db = connection->database();
    // A connection with a write transaction cannot be the source of a copy,
    // so the rows are looked at again once the removal holds the chart.
    writeBackup(db, outcome.backupPath, ReadPasswordSetting(appDir));
    Transaction removal(db, true);
    if (FindPartialRun(*connection).extraRows != found.extraRows)
        throw Error(ErrorKind::Busy, "the chart changed while it was copied; nothing was "
                                     "removed, and the copy is in " +
                                         outcome.backupPath);
    db.exec(kRemoveExtraRows);
    if (FindPartialRun(*connection).extraRows != 0)
        throw Error(ErrorKind::Engine, "the chart still ends in a partial run");
    removal.commit();
    outcome.removedRows = found.extraRows;
    return outcome;
}

} // namespace store
