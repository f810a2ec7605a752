#include "chartfile.h"

#include "conversion/conversionrequest.h"
#include "store/chartstore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzzchart {

namespace {

// An application directory of its own for the whole run, on a memory file
// system when there is one, since every input is written out.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "brannex-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
        store::WriteChartDatabasePassword(path_, kSeedPassword);
    }
    ~ScratchDirectory() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const store::AppDirectory& path() const { return path_; }

    void writeDatabase(const std::uint8_t* data, std::size_t size) const {
        const std::string db = store::ChartDatabasePath(path_);
        std::error_code ec;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            fs::remove(db + suffix, ec);
        std::ofstream out(db, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }

private:
    store::AppDirectory path_;
};

// The marker claim of the window's load, over a connection opened without a key.
void claimWithoutKey(store::WindowChart& window, const std::string& path) {
    auto connection = std::make_unique<store::Connection>();
    connection->Open(path);
    store::ClaimInUseMarker(window, std::move(connection));
}

// A found row is a whole chart row: its code's squawk is a squawk, its
// altitude one the entry names. Anything else about a damaged chart is a
// quiet failure, never a crash.
void runRequests(store::WindowChart& window) {
    store::Connection* cnChart = window.cnChart.get();
    const auto altitude =
        conversion::RunConversionRequest(cnChart, conversion::kModeAltitudeToCode, "23049");
    if (altitude.row && altitude.row->altitude != 23000)
        std::abort();
    const auto squawk =
        conversion::RunConversionRequest(cnChart, conversion::kModeSquawkToAltitude, "5020");
    if (squawk.row && squawk.row->squawk != "5020")
        std::abort();
    const auto code =
        conversion::RunConversionRequest(cnChart, conversion::kModeCodeToAltitude, "00101000010");
    if (code.row && code.row->code.text() != "00101000010")
        std::abort();
}

} // namespace

void OpenAsChart(const std::uint8_t* data, std::size_t size, Key key) {
    static const ScratchDirectory scratch;
    scratch.writeDatabase(data, size);
    store::WindowChart window;
    try {
        if (key == Key::None)
            claimWithoutKey(window, store::ChartDatabasePath(scratch.path()));
        else
            store::ClaimInUseMarker(window, scratch.path());
    } catch (const store::Error&) {
        // The window's load ends quietly here and the window works on.
    }
    runRequests(window);
    (void)store::ReleaseInUseMarker(window);
}

} // namespace fuzzchart
