#include "chartrepair.h"

#include "modGillhamGrayCode.h"

#include <array>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace store {

namespace {

// Every row's fields, in the order the rows were stored.
constexpr const char* kStoredOrderQuery =
    "SELECT lngAltitude, txtGillham, bytC4, bytC2, bytC1, bytB4, bytB2, bytB1, bytA4, bytA2, "
    "bytA1, bytD4, bytD2, txtSquawk FROM tblGillhamChart ORDER BY rowid";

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
    for (std::size_t i = 0; i < kPulseFields.size(); ++i)
        if (rs.Fields(kPulseFields[i]).toInt32() != row.bits[i])
            return std::string(kPulseFields[i]) + " at " + std::to_string(row.altitude) + " ft";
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
    std::string path = dated + ".bak";
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(path, ec)); ++n)
        path = dated + "-" + std::to_string(n) + ".bak";
    return path;
}

} // namespace

PartialRun FindPartialRun(Connection& connection) {
    Recordset rs;
    rs.Open(kStoredOrderQuery, connection);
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
    RepairOutcome outcome;
    std::size_t extraRows = 0;
    {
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
        // The backup is the main file alone, so everything must be in it first.
        Recordset checkpoint;
        checkpoint.Open("PRAGMA wal_checkpoint(TRUNCATE)", *connection);
        if (checkpoint.Fields("busy").toInt32() != 0)
            throw Error(ErrorKind::Busy, "another program is reading the chart " + dbPath +
                                             "; nothing was changed, try again when it ends");
        extraRows = found.extraRows;
    }
    // Copied with no connection of this process open: closing the copy's
    // descriptor would drop a connection's locks on the chart. Writers are
    // kept out by the lock.
    outcome.backupPath = backupPathFor(dbPath);
    std::string bytes = ReadRegularFile(dbPath, "the chart database", std::size_t(1) << 30);
    WriteNewFileSynced(outcome.backupPath, bytes, 0600);
    SyncDirectoryOf(outcome.backupPath);
    {
        // The copy must open as the chart does before anything is removed.
        auto copy = std::make_unique<Connection>();
        copy->SetDatabasePassword(ReadChartDatabasePassword(appDir));
        copy->SetAccess(Connection::Access::Immutable);
        copy->Open(outcome.backupPath);
    }
    auto connection = OpenChartConnection(appDir, Connection::Access::ReadWrite, writer.get());
    connection->Execute("BEGIN IMMEDIATE");
    try {
        if (FindPartialRun(*connection).extraRows != extraRows)
            throw Error(ErrorKind::Busy, "the chart changed while it was copied; nothing was "
                                         "removed, and the copy is in " +
                                             outcome.backupPath);
        connection->Execute(kRemoveExtraRows);
        if (FindPartialRun(*connection).extraRows != 0)
            throw Error(ErrorKind::Engine, "the chart still ends in a partial run");
        connection->Execute("COMMIT");
    } catch (...) {
        connection->Execute("ROLLBACK");
        throw;
    }
    outcome.removedRows = extraRows;
    return outcome;
}

} // namespace store
