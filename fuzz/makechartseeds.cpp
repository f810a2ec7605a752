// Writes the seed databases of the chart file fuzzers: small charts, with and
// without a key, whole and with the damage the window must live with.
// Usage: fuzz_make_chart_seeds FUZZDIR (writes FUZZDIR/corpus/chartdatabase*)

#include "chartfile.h"
#include "conversion/gillhamcode.h"
#include "store/chartstore.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The chart's schema, a few rows of each region of the code, and the option row.
void makeChart(const fs::path& file, const std::string& password, const char* damage, bool wal) {
    std::error_code ec;
    fs::remove(file, ec);
    store::Connection c;
    c.SetDatabasePassword(password);
    c.SetAccess(store::Connection::Access::CreateNew);
    c.Open(file.string());
    if (password.empty())
        c.Execute("PRAGMA page_size = 512"); // small pages: small inputs to mutate
    if (wal)
        c.Execute("PRAGMA journal_mode = WAL");
    c.Execute(store::kChartSchema);
    store::Statement insert(c.database(), store::kChartInsert);
    for (int altitude : {-1000, -900, 0, 100, 22900, 23000, 23100, 126700}) {
        const auto code = conversion::StandardCode(altitude);
        const std::string bits = code->text();
        int index = 1;
        insert.bind(index++, std::int64_t{altitude});
        insert.bind(index++, bits);
        for (const char bit : bits)
            insert.bind(index++, std::int64_t{bit - '0'});
        insert.bind(index++, code->squawk());
        insert.step();
        insert.reset();
    }
    if (damage)
        c.Execute(damage);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FUZZDIR\n", argv[0]);
        return 2;
    }
    const fs::path fuzzDir = argv[1];
    struct Seed {
        const char* name;
        bool keyed;
        const char* damage;
        bool wal;
    };
    const Seed seeds[] = {
        {"chart", false, nullptr, false},
        {"chart-wal", false, nullptr, true},
        {"marker-set", false, "UPDATE tblOption SET bolLoaded = 1", false},
        {"option-table-empty", false, "DELETE FROM tblOption", false},
        {"option-table-missing", false, "DROP TABLE tblOption", false},
        {"chart-table-missing", false, "DROP TABLE tblGillhamChart", false},
        {"chart", true, nullptr, false},
        {"chart-wal", true, nullptr, true},
        {"marker-set", true, "UPDATE tblOption SET bolLoaded = 1", false},
        {"option-table-missing", true, "DROP TABLE tblOption", false},
    };
    try {
        for (const Seed& seed : seeds) {
            const fs::path dir =
                fuzzDir / "corpus" / (seed.keyed ? "chartdatabase_keyed" : "chartdatabase");
            fs::create_directories(dir);
            const fs::path file = dir / (std::string("seed-") + seed.name);
            makeChart(file, seed.keyed ? fuzzchart::kSeedPassword : "", seed.damage, seed.wal);
            std::printf("%s\n", file.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
