// faultpeer: a second process on a chart database for the fault tests. It
// does what another copy of the program, or another program, would do to the
// file, on command over its standard input, and tells what it saw on its
// standard output, one line at a time.
//
//   faultpeer hold-write DIR
//       Opens DIR's chart, begins a write transaction and sets the marker in
//       it, prints "holding", and rolls back when a line "release" comes (or
//       its input ends); then prints "released".
//   faultpeer hold-change DIR
//       Takes the locks a password change holds (the writer lock, and the
//       one that keeps running programs out), prints "holding", and lets
//       them go when a line "release" comes; then prints "released".
//   faultpeer window DIR COUNT SEED
//       Loads as the conversion window does (connection and marker claim) and
//       prints "loaded owner=0|1 claim=ok|<what failed>". On "go" runs COUNT
//       conversion requests, every mode in turn on random entries, checks each
//       against the standard Gillham code and prints "requests=N correct=M".
//       On "close" gives the marker back as the window's unload does and
//       prints "closed".
//   faultpeer generate DIR
//       Opens DIR's chart, prints "ready", and on "go" appends one generator
//       run and prints "generated": a process to look at while it waits.

#include "faultfixture.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

void say(const std::string& line) {
    std::cout << line << std::endl; // flushed: the test waits on each line
}

bool waitFor(const std::string& command) {
    std::string line;
    while (std::getline(std::cin, line))
        if (line == command)
            return true;
    return false;
}

int holdWrite(const store::AppDirectory& dir) {
    auto connection = store::OpenChartConnection(dir);
    connection->Execute("BEGIN IMMEDIATE");
    connection->Execute("UPDATE tblOption SET bolLoaded = 1 WHERE bytKeyField = 1");
    say("holding");
    waitFor("release");
    connection->Execute("ROLLBACK");
    say("released");
    return 0;
}

int holdChange(const store::AppDirectory& dir) {
    auto writer = store::LockChartForWriting(dir);
    auto noPrograms = store::TryExcludeRunningPrograms(dir);
    if (!noPrograms) {
        say("refused");
        return 1;
    }
    say("holding");
    waitFor("release");
    noPrograms.reset();
    writer.reset();
    say("released");
    return 0;
}

// One request of `mode` on an entry for `altitude`, judged by the standard code.
bool convertsCorrectly(store::WindowChart& window, int mode, int altitude, int offset) {
    const auto expected = conversion::StandardCode(altitude);
    std::string entry;
    switch (mode) {
    case conversion::kModeAltitudeToCode:
        entry = std::to_string(altitude + offset);
        break;
    case conversion::kModeSquawkToAltitude:
        entry = expected->squawk();
        break;
    default:
        entry = expected->text();
        break;
    }
    const auto result = conversion::RunConversionRequest(window.cnChart.get(),
                                                         static_cast<std::uint8_t>(mode), entry);
    // A rounded entry is shown as the altitude it was rounded to.
    return result.code == conversion::ResultCode::Found && result.row &&
           result.row->altitude == altitude && result.row->code == *expected &&
           result.row->squawk == expected->squawk() &&
           result.altitudeBox.value_or(std::to_string(altitude)) == std::to_string(altitude);
}

int window(const store::AppDirectory& dir, int count, unsigned seed) {
    store::WindowChart window;
    std::string claim = "ok";
    try {
        store::ClaimInUseMarker(window, dir);
    } catch (const store::Error& e) {
        claim = e.what();
    }
    say("loaded owner=" + std::to_string(window.bolMarkerOwner ? 1 : 0) + " claim=" + claim);
    if (!waitFor("go"))
        return 1;
    std::mt19937 random(seed);
    // Below the three top rows, whose codes repeat lower ones.
    std::uniform_int_distribution<int> step(0, (126400 - store::kChartBottomAltitude) / 100);
    std::uniform_int_distribution<int> offset(-49, 49);
    int correct = 0;
    for (int i = 0; i < count; ++i) {
        const int altitude = store::kChartBottomAltitude + 100 * step(random);
        if (convertsCorrectly(window, 1 + i % 3, altitude, offset(random)))
            ++correct;
    }
    say("requests=" + std::to_string(count) + " correct=" + std::to_string(correct));
    if (!waitFor("close"))
        return 1;
    const auto failure = store::ReleaseInUseMarker(window);
    say(failure ? "closed marker-kept=" + *failure : "closed");
    return 0;
}

int generate(const store::AppDirectory& dir) {
    auto connection = store::OpenChartConnection(dir, store::Connection::Access::ReadOnly);
    say("ready");
    if (!waitFor("go"))
        return 1;
    connection.reset();
    store::GenerateChart(dir);
    say("generated");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "hold-write" && argc == 3)
            return holdWrite(store::AppDirectory(argv[2]));
        if (command == "hold-change" && argc == 3)
            return holdChange(store::AppDirectory(argv[2]));
        if (command == "generate" && argc == 3)
            return generate(store::AppDirectory(argv[2]));
        if (command == "window" && argc == 5)
            return window(store::AppDirectory(argv[2]), std::stoi(argv[3]),
                          static_cast<unsigned>(std::stoul(argv[4])));
    } catch (const std::exception& e) {
        say(std::string("failed ") + e.what());
        return 1;
    }
    std::fprintf(
        stderr,
        "usage: faultpeer hold-write DIR | hold-change DIR | window DIR COUNT SEED | generate "
        "DIR\n");
    return 2;
}
