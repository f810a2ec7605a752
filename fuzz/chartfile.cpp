#include "chartfile.h"

#include "chartstore.h"
#include "conversionrequest.h"
#include "textview.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

using FixedEntries = conversion::TextView;

// The marker claim of the window's load, over a connection opened without a key.
void claimWithoutKey(store::ChartWindowState& window, const std::string& path) {
    auto connection = std::make_unique<store::Connection>();
    connection->Open(path);
    store::ClaimInUseMarker(window, std::move(connection));
}

void runRequests(store::ChartWindowState& window) {
    using conversion::Box;
    FixedEntries altitude({{Box::Altitude, "23049"}});
    (void)conversion::RunConversionRequest(window, conversion::kModeAltitudeToCode, altitude);
    FixedEntries squawk({{Box::Squawk, "5020"}});
    (void)conversion::RunConversionRequest(window, conversion::kModeSquawkToAltitude, squawk);
    FixedEntries code({{Box::A1, "1"}, {Box::A4, "1"}, {Box::C2, "1"}});
    (void)conversion::RunConversionRequest(window, conversion::kModeCodeToAltitude, code);
}

} // namespace

void OpenAsChart(const std::uint8_t* data, std::size_t size, Key key) {
    static const ScratchDirectory scratch;
    scratch.writeDatabase(data, size);
    store::ChartWindowState window;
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
