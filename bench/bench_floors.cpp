// Floors: the least work that gives each benchmark's result, measured in the
// same run so every target is a ratio. The chart floors go straight to the
// SQLCipher C API with one prepared statement; the window and report floors
// are bare Qt widgets and painters doing the same amount of drawing.

#include "benchtargets.h"
#include "chartfixture.h"
#include "instructioncount.h"
#include "store/modGillhamGrayCode.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The chart database opened and keyed with its password setting.
Database openKeyed(const store::AppDirectory& appDir) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(store::ChartDatabasePath(appDir).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Database db(raw);
    const std::string password = store::ReadChartDatabasePassword(appDir);
    sqlite3_key(db.get(), password.data(), static_cast<int>(password.size()));
    return db;
}

// Steps the chart query once through, reading every cell; the row count.
int scanChart(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, store::kChartQuery, -1, &raw, nullptr);
    const Statement statement(raw);
    int rows = 0;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int(statement.get(), 0));
        benchmark::DoNotOptimize(sqlite3_column_text(statement.get(), 1));
        for (int column = 2; column < 13; ++column)
            benchmark::DoNotOptimize(sqlite3_column_int(statement.get(), column));
        benchmark::DoNotOptimize(sqlite3_column_text(statement.get(), 13));
        ++rows;
    }
    return rows;
}

// The texts a request shows for the row at `altitude`: the altitude, D1 (0),
// the code's eleven pulses and the squawk.
std::array<QString, 14> shownTexts(sqlite3* db, int altitude) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT txtGillham, txtSquawk FROM tblGillhamChart WHERE lngAltitude = ?",
                       -1, &raw, nullptr);
    const Statement statement(raw);
    sqlite3_bind_int(statement.get(), 1, altitude);
    std::array<QString, 14> texts;
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return texts;
    const QString code =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    texts[0] = QString::number(altitude);
    texts[1] = QStringLiteral("0");
    for (int i = 0; i < 11 && i < code.size(); ++i)
        texts[static_cast<std::size_t>(i) + 2] = code.mid(i, 1);
    texts[13] =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1)));
    return texts;
}

bool waitUntilExposed(QWidget& window) {
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::processEvents();
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

} // namespace

// The chart read whole over an open connection, one statement prepared,
// stepped through and finalized (the least a request that reads the chart
// can do), then the row found shown as a request shows it: fourteen line
// edits (the altitude, D1, the eleven pulses and the squawk) given its texts
// and the posted events, the repaint among them, handled. Two rows in turn,
// 23000 ft and -1000 ft, as the figure asks for them.
static void FloorChartScanShown(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    const Database db = openKeyed(appDir);
    QWidget window;
    std::array<QLineEdit*, 14> boxes{};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = new QLineEdit(&window);
        boxes[i]->setGeometry(static_cast<int>(i) * 40, 0, 36, 24);
    }
    window.show();
    waitUntilExposed(window);
    const std::array<std::array<QString, 14>, 2> shown = {shownTexts(db.get(), 23000),
                                                          shownTexts(db.get(), -1000)};
    if (shown[0][13].isEmpty() || shown[1][13].isEmpty()) {
        state.SkipWithError("the chart has no row at 23000 ft or -1000 ft");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        if (scanChart(db.get()) != store::kChartRowCount)
            state.SkipWithError("the chart did not read whole");
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(shown[next][i]);
        QCoreApplication::processEvents();
        next = 1 - next;
    }
}
BRANNEX_FLOOR(FloorChartScanShown);

// Open, key (the key derivation) and read the chart whole.
static void FloorOpenKeyScan(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    for (auto _ : state) {
        const Database db = openKeyed(appDir);
        if (scanChart(db.get()) != store::kChartRowCount)
            state.SkipWithError("the chart did not read whole");
    }
}
BRANNEX_FLOOR(FloorOpenKeyScan);

// 1281 rows, each inserted as its own durable commit (WAL, synchronous FULL)
// through one prepared statement.
static void FloorDurableAppends(benchmark::State& state) {
    QTemporaryDir dir;
    const auto appDir = fixture::makeChart(dir);
    const Database db = openKeyed(appDir);
    sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "INSERT INTO tblGillhamChart VALUES (?, '00000000000', 0, 0, 0, 0, 0, 0, 0, "
                       "0, 0, 0, 0, '0000')",
                       -1, &raw, nullptr);
    const Statement insert(raw);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db.get(), "DELETE FROM tblGillhamChart", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        for (int row = 0; row < store::kChartRowCount; ++row) {
            sqlite3_bind_int(insert.get(), 1, row * 100 - 1000);
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                state.SkipWithError("an append failed");
            sqlite3_reset(insert.get());
        }
    }
}
BRANNEX_FLOOR(FloorDurableAppends)->Iterations(3);

// Fourteen line edits given a text, a colour and a lock each: what a mode
// change does to the boxes, without the window's rules.
static void FloorBoxesRestyled(benchmark::State& state) {
    QWidget window;
    std::array<QLineEdit*, 14> boxes{};
    for (auto*& box : boxes)
        box = new QLineEdit(&window);
    window.show();
    waitUntilExposed(window);
    const std::array<QColor, 2> colours = {QColor(255, 255, 255), QColor(255, 255, 150)};
    std::size_t next = 0;
    for (auto _ : state) {
        for (QLineEdit* box : boxes) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, colours[next]);
            box->setPalette(palette);
            box->setReadOnly(next == 1);
            box->setText(next == 1 ? QStringLiteral("0") : QString());
        }
        next = 1 - next;
    }
}
BRANNEX_FLOOR(FloorBoxesRestyled);

// A report page's worth of text lines (60) drawn at 96 dpi.
static void FloorPaintTextPage(benchmark::State& state) {
    QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QString line =
        QStringLiteral("23000   00101000010   0 0 1 0 1 0 0 0 0 1 0   5020   23000 ft");
    for (auto _ : state) {
        QPainter painter(&image);
        for (int row = 0; row < 60; ++row)
            painter.drawText(40, 40 + row * 17, line);
    }
}
BRANNEX_FLOOR(FloorPaintTextPage);

// The chart's 1281 rows as plain text lines in a PDF file, 60 to a page.
static void FloorPdfTextPages(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/floor.pdf";
    const QString line =
        QStringLiteral("23000   00101000010   0 0 1 0 1 0 0 0 0 1 0   5020   23000 ft");
    for (auto _ : state) {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        const int step = writer.height() / 64;
        for (int row = 0; row < store::kChartRowCount; ++row) {
            if (row > 0 && row % 60 == 0)
                writer.newPage();
            painter.drawText(0, step * (row % 60 + 1), line);
        }
    }
}
BRANNEX_FLOOR(FloorPdfTextPages);
