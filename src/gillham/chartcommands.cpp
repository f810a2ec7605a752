// Setting up, filling, exporting, checking and repairing a chart database.

#include "chartexport/chartexport.h"
#include "common/appdirectory.h"
#include "common/textutil.h"
#include "conversion/gillhamcode.h"
#include "corrtest/records.h"
#include "gillham/command.h"
#include "store/chartrepair.h"
#include "store/modGillhamGrayCode.h"

#include "gillham/passwordinput.h"
#include "store/ownfiles.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <array>
#include <filesystem>
#include <iostream>
#include <map>

#include <unistd.h>

namespace cli {

namespace {

using store::kReportFileName;

int expectNoArguments(const Invocation& call, const char* usage) {
    if (!call.arguments.isEmpty()) {
        PrintError(std::string("unexpected argument '") + call.arguments.first().toStdString() +
                   "' (usage: gillham " + usage + ")");
        return kExitUsage;
    }
    return kExitOk;
}

void report(const Invocation& call, const std::string& text, const QJsonObject& json) {
    if (call.json)
        PrintJson(json);
    else
        std::cout << common::EscapeForMessage(text) << '\n';
}

} // namespace

int RunInit(Invocation& call) {
    if (int rc = expectNoArguments(call, "init"))
        return rc;
    store::CreateApplicationDirectory(call.appDir);
    store::CreateChartDatabase(call.appDir);
    // An application directory of its own also gets the report beside its chart.
    namespace fs = std::filesystem;
    const fs::path ownReport = common::ProgramDirectoryPath() / kReportFileName;
    const fs::path reportCopy = call.appDir / kReportFileName;
    std::error_code ec;
    if (!fs::exists(reportCopy, ec) && fs::exists(ownReport, ec))
        fs::copy_file(ownReport, reportCopy, ec);
    const std::string path = store::ChartDatabasePath(call.appDir);
    report(call,
           "created " + path + " with " + std::to_string(store::kChartRowCount) + " chart rows",
           {{"database", QString::fromStdString(path)}, {"rows", store::kChartRowCount}});
    return kExitOk;
}

int RunGenerate(Invocation& call) {
    if (int rc = expectNoArguments(call, "generate"))
        return rc;
    store::GenerateChart(call.appDir);
    const std::string path = store::ChartDatabasePath(call.appDir);
    report(call, "appended " + std::to_string(store::kChartRowCount) + " chart rows to " + path,
           {{"database", QString::fromStdString(path)}, {"appended", store::kChartRowCount}});
    return kExitOk;
}

int RunChart(Invocation& call) {
    if (int rc = expectNoArguments(call, "chart"))
        return rc;
    const QString format = call.json                     ? QString("json")
                           : call.parser.isSet("format") ? call.parser.value("format")
                                                         : QString("csv");
    const auto kind = store::ExportFormatFromName(format.toStdString());
    if (!kind) {
        PrintError("unknown chart format '" + format.toStdString() + "' (use csv, tsv or json)");
        return kExitUsage;
    }
    // `chart 1<>MSGRYDAT.vbx` would write the chart over itself.
    store::RefuseProgramFileDescriptor(STDOUT_FILENO, "standard output", call.appDir);
    auto connection = store::OpenChartConnection(call.appDir, store::Connection::Access::ReadOnly);
    store::WriteChart(*connection, *kind, std::cout);
    return kExitOk;
}

int RunMarker(Invocation& call) {
    if (int rc = expectNoArguments(call, "marker [--clear]"))
        return rc;
    if (call.parser.isSet("clear")) {
        const bool wasSet = store::ReadInUseMarker(call.appDir);
        if (wasSet)
            store::ClearInUseMarker(call.appDir);
        report(call, wasSet ? "in-use marker cleared" : "in-use marker was already free",
               {{"marker", "free"}, {"cleared", wasSet}});
        return kExitOk;
    }
    const bool set = store::ReadInUseMarker(call.appDir);
    report(call, set ? "in-use marker: set" : "in-use marker: free",
           {{"marker", set ? "set" : "free"}});
    return kExitOk;
}

int RunPassword(Invocation& call) {
    if (call.arguments != QStringList{"set"}) {
        PrintError("usage: gillham password set (the new password is read from standard input)");
        return kExitUsage;
    }
    std::string password;
    if (const auto failure = ReadNewPassword(password)) {
        PrintError(*failure);
        return kExitFailure;
    }
    if (!store::IsValidChartPassword(password)) {
        store::WipeSecret(password);
        PrintError("the new password must be six lower-case letters");
        return kExitFailure;
    }
    std::optional<std::string> lateFailure;
    try {
        lateFailure = store::ChangeChartDatabasePassword(call.appDir, password);
    } catch (...) {
        store::WipeSecret(password);
        throw;
    }
    store::WipeSecret(password);
    if (lateFailure) {
        // The new password is in effect: a failure after it must not read as none.
        PrintError("the password was changed; " + *lateFailure);
        return kExitChangedIncompletely;
    }
    report(call, "password changed; the database is re-keyed and the setting updated",
           {{"password", "changed"}});
    return kExitOk;
}

int RunRepair(Invocation& call) {
    if (int rc = expectNoArguments(call, "repair"))
        return rc;
    const store::RepairOutcome outcome = store::RepairChart(call.appDir);
    const std::string path = store::ChartDatabasePath(call.appDir);
    if (outcome.removedRows == 0) {
        report(call, "nothing to repair: " + path + " holds whole generator runs",
               {{"database", QString::fromStdString(path)}, {"removed", 0}});
        return kExitOk;
    }
    report(call,
           "removed the " + std::to_string(outcome.removedRows) +
               " rows of an interrupted generator run from " + path + "; the chart before is in " +
               outcome.backupPath,
           {{"database", QString::fromStdString(path)},
            {"removed", static_cast<int>(outcome.removedRows)},
            {"backup", QString::fromStdString(outcome.backupPath)}});
    return kExitOk;
}

// ---------------------------------------------------------------- check

namespace {

struct CheckLine {
    bool sound;
    std::string text;
    QStringList details; // rows that disagree
};

std::optional<std::string> rowProblem(const store::Recordset& rs) {
    const int altitude = rs.Fields("lngAltitude").toInt32();
    const std::string code = rs.Fields("txtGillham").toText();
    const std::string squawk = rs.Fields("txtSquawk").toText();
    std::string bits;
    for (const store::ChartField& field : store::kCodeFields)
        bits += rs.Fields(field.name).toText();
    const auto standard = conversion::ChartRowCode(altitude);
    if (!standard)
        return "altitude outside the chart";
    if (code != standard->text())
        return "code " + code + " is not the standard " + standard->text();
    if (bits != code)
        return "bit fields " + bits + " differ from the code " + code;
    if (squawk != standard->squawk())
        return "squawk " + squawk + " is not the " + standard->squawk() + " the code spells";
    return std::nullopt;
}

// -wal or -shm that the chart's own users could not write, left by a user
// who could only read the chart: the engine cannot open the chart while they stay.
std::optional<std::string> sideFileProblem(const std::string& dbPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto chartPerms = fs::status(dbPath, ec).permissions();
    if (ec)
        return std::nullopt;
    std::string problem;
    for (const char* suffix : {store::kWalSuffix, store::kShmSuffix}) {
        const std::string side = dbPath + suffix;
        const auto status = fs::status(side, ec);
        if (ec || !fs::exists(status))
            continue;
        const auto perms = status.permissions();
        constexpr auto kOwnerWrite = fs::perms::owner_write;
        if ((chartPerms & kOwnerWrite) != fs::perms::none &&
            (perms & kOwnerWrite) == fs::perms::none) {
            std::array<char, 8> mode{};
            std::snprintf(mode.data(), mode.size(), "%04o",
                          static_cast<unsigned>(perms & fs::perms::mask));
            problem += (problem.empty() ? "" : "; ") + side + " has mode " + mode.data() +
                       " although the chart is writable (chmod it like the chart, or delete it "
                       "when no program has the chart open)";
        }
    }
    if (problem.empty())
        return std::nullopt;
    return problem;
}

// What the chart's file holds beyond its two tables and their index, and a
// journal other than the write-ahead log every writer relies on; nothing for
// a sound file.
std::optional<std::string> schemaProblem(store::Connection& connection) {
    std::vector<std::string> problems;
    const std::string journal = connection.database().pragma("PRAGMA journal_mode");
    // A chart read through the immutable open reports no journal of its own.
    if (connection.database().mode() != store::OpenMode::Immutable && journal != "wal")
        problems.push_back("its journal mode is " + journal + ", not wal");
    store::Recordset objects;
    objects.Open("SELECT type, name FROM sqlite_master ORDER BY type, name", connection);
    std::string extra;
    for (; !objects.Eof(); objects.MoveNext()) {
        const std::string type = objects.Fields("type").toText();
        const std::string name = objects.Fields("name").toText();
        const bool ours = (type == "table" && (name == "tblGillhamChart" || name == "tblOption")) ||
                          (type == "index" && name == "ixGillhamAltitude");
        if (ours)
            continue;
        if (!extra.empty())
            extra += ", ";
        extra += type;
        extra += ' ';
        extra += name;
    }
    if (!extra.empty())
        problems.push_back("it holds objects that are no part of the chart: " + extra);
    if (problems.empty())
        return std::nullopt;
    std::string text = "the chart database is not as the tools made it: ";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += problems[i];
    }
    return text;
}

std::vector<CheckLine> runChecks(const store::AppDirectory& appDir) {
    std::vector<CheckLine> lines;
    const std::string dbPath = store::ChartDatabasePath(appDir);
    const std::string settingsPath = store::SettingsFilePath(appDir);
    if (const auto problem = sideFileProblem(dbPath))
        lines.push_back({false, *problem, {}});

    std::unique_ptr<store::Connection> connection;
    try {
        store::ReadChartDatabasePassword(appDir);
        lines.push_back(
            {true, "settings file " + settingsPath + " is readable by its owner only", {}});
    } catch (const store::Error& e) {
        lines.push_back({false, e.what(), {}});
        return lines;
    }
    try {
        connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
        lines.push_back({true, "database " + dbPath + " opens with the setting", {}});
    } catch (const store::Error& e) {
        lines.push_back({false, e.what(), {}});
        return lines;
    }

    store::Recordset chart;
    try {
        chart.Open(store::kChartQuery, *connection);
        store::Recordset option;
        option.Open(store::kOptionRowQuery, *connection);
        if (option.Eof()) {
            lines.push_back({false, "tblOption has no option row (bytKeyField = 1)", {}});
        } else {
            lines.push_back(
                {true, "tables tblGillhamChart and tblOption and the option row are present", {}});
            const store::Value& marker = option.Fields("bolLoaded");
            const auto* value = std::get_if<std::int64_t>(&marker.data());
            if (!value || (*value != 0 && *value != 1))
                lines.push_back({false,
                                 "in-use marker holds " + marker.toText() +
                                     ", neither 0 (free) nor 1 (set): 'gillham marker --clear' "
                                     "sets it free",
                                 {}});
            else
                lines.push_back(
                    {true,
                     *value == 1 ? "in-use marker is set (held by an open window, or left by one "
                                   "that ended without closing: gillham marker --clear frees it)"
                                 : "in-use marker is free",
                     {}});
        }
        if (const auto problem = schemaProblem(*connection))
            lines.push_back({false, *problem, {}});
    } catch (const store::Error& e) {
        lines.push_back({false, e.what(), {}});
        return lines;
    }

    std::map<int, int> perAltitude;
    QStringList disagreeing;
    for (chart.MoveFirst(); !chart.Eof(); chart.MoveNext()) {
        const int altitude = chart.Fields("lngAltitude").toInt32();
        ++perAltitude[altitude];
        if (const auto problem = rowProblem(chart))
            disagreeing
                << QString("row %1 ft: %2").arg(altitude).arg(QString::fromStdString(*problem));
    }
    const std::size_t rows = chart.RecordCount();
    bool wholeRuns = rows > 0 && rows % store::kChartRowCount == 0 &&
                     perAltitude.size() == static_cast<std::size_t>(store::kChartRowCount);
    for (const auto& [altitude, count] : perAltitude)
        wholeRuns = wholeRuns && count == static_cast<int>(rows / store::kChartRowCount);
    std::string remedy;
    if (!wholeRuns) {
        const store::PartialRun partial = store::FindPartialRun(*connection);
        if (partial.extraRows != 0 && partial.notGeneratorStart.empty())
            remedy = ": the last " + std::to_string(partial.extraRows) +
                     (partial.extraRows == 1 ? " row is" : " rows are") +
                     " the start of an interrupted generator run ('gillham repair' "
                     "removes them, keeping a backup of the chart)";
        else if (partial.extraRows != 0)
            remedy = ": " + partial.notGeneratorStart +
                     ", so 'gillham repair' cannot mend it (restore the chart from a backup)";
    }
    // Each altitude of the code without a row, the first few of them by name.
    constexpr int kMissingNamed = 20;
    QStringList missing;
    int unnamed = 0;
    for (int i = 0; i < store::kChartRowCount; ++i) {
        const int altitude = store::kChartBottomAltitude + 100 * i;
        if (perAltitude.count(altitude) != 0)
            continue;
        if (missing.size() < kMissingNamed)
            missing << QString("no row at %1 ft").arg(altitude);
        else
            ++unnamed;
    }
    if (unnamed > 0)
        missing << QString("and %1 more altitudes without a row").arg(unnamed);
    lines.push_back(
        {wholeRuns,
         wholeRuns
             ? "chart holds " + std::to_string(rows) + " rows (" +
                   std::to_string(rows / store::kChartRowCount) + " full generator run" +
                   (rows / store::kChartRowCount == 1 ? ")" : "s)")
             : "chart holds " + std::to_string(rows) + " rows, not whole runs of " +
                   std::to_string(store::kChartRowCount) + " from -1000 to 127000 ft" + remedy,
         missing});
    lines.push_back({disagreeing.isEmpty(),
                     disagreeing.isEmpty()
                         ? "every chart row agrees with the standard Gillham code"
                         : std::to_string(disagreeing.size()) +
                               " chart rows disagree with the standard Gillham code",
                     disagreeing});
    return lines;
}

// The test records beside the chart: opened as every command opens them,
// without changing them, and their guards those the program made.
CheckLine recordsCheck(const store::AppDirectory& appDir) {
    try {
        return {true, corrtest::CheckRecords(appDir), {}};
    } catch (const corrtest::Error& e) {
        return {false, e.what(), {}};
    }
}

} // namespace

int RunCheck(Invocation& call) {
    if (int rc = expectNoArguments(call, "check"))
        return rc;
    bool sound = true;
    std::vector<CheckLine> lines = runChecks(call.appDir);
    lines.push_back(recordsCheck(call.appDir));
    for (const CheckLine& line : lines) {
        sound = sound && line.sound;
        if (call.json) {
            PrintJson({{"check", line.sound ? "ok" : "fail"},
                       {"text", QString::fromStdString(line.text)},
                       {"rows", QJsonArray::fromStringList(line.details)}});
            continue;
        }
        // Paths come from outside and may hold control bytes.
        std::cout << (line.sound ? "ok    " : "FAIL  ") << common::EscapeForMessage(line.text)
                  << '\n';
        for (const QString& detail : line.details)
            std::cout << "      " << common::EscapeForMessage(detail.toStdString()) << '\n';
    }
    return sound ? kExitOk : kExitFailure;
}

} // namespace cli
