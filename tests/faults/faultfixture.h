#pragma once

// What the fault tests look at after the fault: the chart file as a fresh
// reader finds it, its bytes, and the other processes the tests start and
// drive line by line over their standard input and output.

#include "asnobody.h"
#include "chartfixture.h"
#include "conversion/conversionrequest.h"
#include "conversion/gillhamcode.h"
#include "store/chartstore.h"
#include "store/modGillhamGrayCode.h"
#include "toolrun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <chrono>
#include <csignal>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace faults {

// How long a test waits for a condition before it gives up. A passing test
// waits only as long as its condition takes, so this can be far beyond what
// a loaded machine or a sanitized build ever needs.
inline constexpr int kPatienceMs = 60000;

// Polls `condition` until it holds; false when kPatienceMs pass first.
template <class Condition> bool waitUntil(Condition condition) {
    QElapsedTimer waiting;
    waiting.start();
    while (!condition()) {
        if (waiting.elapsed() > kPatienceMs)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The seed of a run's random moments: BRANNEX_FAULT_SEED repeats a run.
inline quint32 testSeed() {
    bool given = false;
    const quint32 seed = qEnvironmentVariableIntValue("BRANNEX_FAULT_SEED", &given);
    return given ? seed : QRandomGenerator::global()->generate();
}

// The chart file as a fresh reader with the password setting finds it.
struct FileState {
    QString integrity; // "ok", the engine's first complaint, or why it would not open
    int rows = -1;     // chart rows; -1 when the chart cannot be read
    int marker = -1;   // 0 free, 1 set; -1 when there is no option row to read
    friend bool operator==(const FileState&, const FileState&) = default;
};

// A sound chart of one generator run, with the marker `marker`.
inline FileState soundFile(int marker) {
    return {QStringLiteral("ok"), store::kChartRowCount, marker};
}

// For QCOMPARE's message.
inline char* toString(const FileState& state) {
    return qstrdup(qPrintable(QStringLiteral("integrity %1, %2 rows, marker %3")
                                  .arg(state.integrity)
                                  .arg(state.rows)
                                  .arg(state.marker)));
}

inline FileState readFileState(const store::AppDirectory& dir) {
    FileState state;
    std::unique_ptr<store::Connection> connection;
    try {
        connection = store::OpenChartConnection(dir, store::Connection::Access::ReadOnly);
        store::Recordset check;
        check.Open("PRAGMA integrity_check", *connection);
        state.integrity = QString::fromStdString(check.Fields("integrity_check").toText());
    } catch (const store::Error& e) {
        state.integrity = QStringLiteral("refused: ") + e.what();
        return state;
    }
    try {
        store::Recordset chart;
        chart.Open(store::kChartQuery, *connection);
        state.rows = static_cast<int>(chart.RecordCount());
    } catch (const store::Error&) {
    }
    try {
        store::Recordset option;
        option.Open(store::kOptionRowQuery, *connection);
        if (!option.Eof())
            state.marker = option.Fields("bolLoaded").toBool() ? 1 : 0;
    } catch (const store::Error&) {
    }
    return state;
}

inline std::optional<QByteArray> fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// One stored chart row as the tests compare them.
struct StoredRow {
    int altitude = 0;
    std::string gillham;
    std::string squawk;
    friend bool operator==(const StoredRow&, const StoredRow&) = default;
};

// Every chart row in the order it was stored.
inline std::vector<StoredRow> rowsInStoredOrder(store::Connection& connection) {
    store::Recordset rs;
    rs.Open("SELECT lngAltitude, txtGillham, txtSquawk FROM tblGillhamChart ORDER BY rowid",
            connection);
    std::vector<StoredRow> rows;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        rows.push_back({rs.Fields("lngAltitude").toInt32(), rs.Fields("txtGillham").toText(),
                        rs.Fields("txtSquawk").toText()});
    return rows;
}

// Row `index` (from 0) of a generator run. The code has no D1, so the three
// rows above 126700 ft repeat the codes of 126700, 126600 and 126500 ft.
inline StoredRow generatorRow(int index) {
    const int altitude = store::kChartBottomAltitude + 100 * index;
    const int top = conversion::kTopOfCode;
    const int coded = altitude <= top ? altitude : top - (altitude - top - 100);
    const auto code = conversion::StandardCode(coded);
    return {altitude, code ? code->text() : std::string(), code ? code->squawk() : std::string()};
}

// A copy of a sound chart and its settings in a directory of its own.
inline void copyChart(const store::AppDirectory& from, const store::AppDirectory& to) {
    namespace fs = std::filesystem;
    for (const std::string& name : {store::ChartDatabasePath(from), store::SettingsFilePath(from)})
        fs::copy_file(name, to / fs::path(name).filename(), fs::copy_options::overwrite_existing);
    fs::permissions(store::SettingsFilePath(to), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
}

// The fixture of a suite whose tests each work on a fresh copy of one sound
// chart, made once for the suite.
class ChartSuite : public QObject {
protected:
    // From initTestCase; the chart's setting is `password` when one is given.
    void makeSoundChart(const char* password = nullptr) {
        if (password)
            store::WriteChartDatabasePassword(fixture::appDir(soundDir_), password);
        sound_ = fixture::makeChart(soundDir_);
    }
    // From init.
    void copySoundChart() {
        dir_ = std::make_unique<QTemporaryDir>();
        appDir_ = fixture::appDir(*dir_);
        copyChart(sound_, appDir_);
    }

    QTemporaryDir soundDir_;
    store::AppDirectory sound_;
    std::unique_ptr<QTemporaryDir> dir_; // the test's copy, as the programs' --dir names it
    store::AppDirectory appDir_;
};

// A process of the tests' own, driven one line at a time.
class Peer {
public:
    Peer(const QString& program, const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(program, arguments);
        process_.waitForStarted(10000);
    }
    ~Peer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The next line it prints, or an empty text when none comes in time.
    QString readLine(int timeoutMs = kPatienceMs) {
        while (!process_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(timeoutMs))
                return process_.canReadLine() ? lineRead() : QString();
        }
        return lineRead();
    }
    void send(const QString& line) {
        process_.write((line + '\n').toUtf8());
        process_.waitForBytesWritten(10000);
    }
    void killHard() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }
    // The exit code once it has ended by itself, or -1.
    int finish(int timeoutMs = kPatienceMs) {
        if (!process_.waitForFinished(timeoutMs) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }
    QByteArray errors() { return process_.readAllStandardError(); }
    // Its standard error so far, once that holds `text`, it has ended, or
    // the patience runs out.
    QByteArray errorsOnceContaining(const QByteArray& text) {
        waitUntil([&] {
            process_.waitForFinished(10);
            errors_ += process_.readAllStandardError();
            return errors_.contains(text) || process_.state() == QProcess::NotRunning;
        });
        return errors_;
    }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QString lineRead() { return QString::fromUtf8(process_.readLine()).trimmed(); }
    QProcess process_;
    QByteArray errors_;
};

#ifdef GILLHAM_PATH
// gillham on the chart of `dir`, as a user runs it.
inline fixture::ToolRun gillham(const store::AppDirectory& dir, QStringList arguments,
                                const QByteArray& input = {}) {
    arguments << "--dir" << QString::fromStdString(dir.string());
    return fixture::runTool(GILLHAM_PATH, arguments, input);
}

// `gillham marker --clear` on `dir`: true when it freed the marker.
inline bool clearMarker(const store::AppDirectory& dir) {
    const auto clear = gillham(dir, {"marker", "--clear"});
    return clear.exitCode == 0 && clear.out == "in-use marker cleared\n" && clear.err.isEmpty();
}
#endif

#ifdef BRANNEX_PATH
// The desktop program started on the chart of `dir` (it finds its chart
// beside its own file), once its load has claimed the in-use marker: the
// wait ends when a fresh reader finds the marker set, or the program has
// ended, or kPatienceMs have passed; the caller checks the marker.
inline std::unique_ptr<Peer> startProgramHoldingMarker(const store::AppDirectory& dir) {
    namespace fs = std::filesystem;
    const fs::path program = fs::path(dir) / "brannex";
    fs::copy_file(BRANNEX_PATH, program);
    auto brannex = std::make_unique<Peer>(QString::fromStdString(program.string()), QStringList());
    waitUntil([&] { return !brannex->running() || readFileState(dir).marker == 1; });
    return brannex;
}
#endif

#ifdef FAULTPEER_PATH
// A second process holding a write transaction on the chart of `dir`, in
// which it has set the marker; null when it does not get that far.
inline std::unique_ptr<Peer> holdWrite(const store::AppDirectory& dir) {
    auto writer = std::make_unique<Peer>(
        FAULTPEER_PATH, QStringList{"hold-write", QString::fromStdString(dir.string())});
    if (writer->readLine() != "holding")
        return nullptr;
    return writer;
}

// Ends the writer's transaction with a rollback; true once it has exited cleanly.
inline bool releaseWrite(Peer& writer) {
    writer.send("release");
    return writer.readLine() == "released" && writer.finish() == 0;
}
#endif

inline constexpr const char* kAltitudeLine =
    "altitude 23000 ft  pulses A1=1 A2=0 A4=1 B1=0 B2=0 B4=0 C1=0 C2=1 C4=0 D1=0 D2=0 D4=0  "
    "code 00101000010 (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4)  squawk 5020\n";

// True when the password setting on disk opens the chart, as a fresh reader finds it.
inline bool settingOpensChart(const store::AppDirectory& dir) {
    try {
        store::OpenChartConnection(dir, store::Connection::Access::ReadOnly);
        return true;
    } catch (const store::Error&) {
        return false;
    }
}

// Unmounts a test's small tmpfs however the test ends.
struct Unmount {
    std::string point;
    Unmount() = default;
    Unmount(const Unmount&) = delete;
    Unmount& operator=(const Unmount&) = delete;
    ~Unmount() {
        if (!point.empty())
            ::umount2(point.c_str(), MNT_DETACH);
    }
};

// A directory below `parent` that belongs to nobody, and a copy of a sound chart in it.
inline store::AppDirectory nobodysChart(const QTemporaryDir& parent,
                                        const store::AppDirectory& sound) {
    namespace fs = std::filesystem;
    fs::permissions(parent.path().toStdString(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace);
    store::AppDirectory dir = fs::path(parent.path().toStdString()) / "nobody";
    fs::create_directory(dir);
    copyChart(sound, dir);
    for (const fs::path& path : {fs::path(dir), fs::path(store::ChartDatabasePath(dir)),
                                 fs::path(store::SettingsFilePath(dir))})
        if (!fixture::giveToNobody(path))
            return {};
    return dir;
}

} // namespace faults
