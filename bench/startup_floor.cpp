// The floor for the desktop program's start-up and idle memory: a Qt Widgets
// main window with a menu bar and a line edit, shown; once it has painted, the
// chart of DIR opened and keyed with the SQLCipher C API (the password from
// DIR's settings file) and the chart query read whole. Then it is ready, and
// says so as the program does when its load has claimed the in-use marker: it
// takes the open-file lock on byte 2 of the chart's lock file, which
// bench/startup_ready.cpp polls for. It then waits to be closed.
//
// Usage: startup_floor DIR

#include "floorpassword.h"
#include "store/chartstore.h"
#include "store/modGillhamGrayCode.h"

#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Open, key, the chart query stepped through with every cell read; the rows.
int readChart(const std::string& dir) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/" + store::kDatabaseFileName).c_str(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    const std::string key = bench::FloorPassword(dir);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_stmt* chart = nullptr;
    sqlite3_prepare_v2(db, store::kChartQuery, -1, &chart, nullptr);
    int rows = 0;
    long sum = 0;
    while (sqlite3_step(chart) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(chart); ++column)
            sum += sqlite3_column_bytes(chart, column) + sqlite3_column_int(chart, column);
        ++rows;
    }
    sqlite3_finalize(chart);
    sqlite3_close(db);
    return sum != 0 ? rows : 0;
}

// The lock a ready program holds, kept until the process ends.
bool claimMarkerLock(const std::string& dir) {
    const std::string path = dir + "/" + store::kDatabaseFileName + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 2;
    lock.l_len = 1;
    return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

class FloorWindow : public QMainWindow {
public:
    explicit FloorWindow(std::string dir) : dir_(std::move(dir)) {
        setWindowTitle(QStringLiteral("Start-up Floor"));
        menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        auto* box = new QLineEdit(QStringLiteral("23000"), this);
        box->installEventFilter(this);
        setCentralWidget(box);
        resize(535, 344);
    }

protected:
    // The chart is read once the line edit has painted, as the program's load
    // waits for its first paint.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] {
                if (readChart(dir_) != store::kChartRowCount || !claimMarkerLock(dir_))
                    std::fputs("startup_floor: the chart did not read\n", stderr);
            });
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    std::string dir_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: startup_floor DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    QApplication app(argc, argv);
    FloorWindow window(dir);
    window.show();
    return QApplication::exec();
}
