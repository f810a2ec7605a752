// faultpeer: a second process on a chart database for the fault tests. It
// does what another copy of the program, or another program, would do to the
// file, on command over its standard input, and tells what it saw on its
// standard output, one line at a time.
//
//   faultpeer hold-write DIR
//       Opens DIR's chart, begins a write transaction and sets the marker in
//       it, prints "holding", and rolls back when a line "release" comes (or
//       its input ends); then prints "released".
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
    store::Recordset rs;
    rs.Open(store::kOptionRowQuery, *connection);
    rs.Collect("bolLoaded") = true;
    rs.Update();
    say("holding");
    waitFor("release");
    connection->Execute("ROLLBACK");
    say("released");
    return 0;
}

using faults::Boxes;

std::string codeOf(const Boxes& boxes) {
    std::string code;
    for (const auto& bit : conversion::kCodeBits)
        code += boxes.text(bit.box);
    return code;
}

// One request of `mode` on an entry for `altitude`, judged by the reference code.
bool convertsCorrectly(store::ChartWindowState& window, int mode, int altitude, int offset) {
    const auto expected = reference::encode(altitude);
    Boxes boxes;
    switch (mode) {
    case conversion::kModeAltitudeToCode:
        boxes.texts[conversion::Box::Altitude] = std::to_string(altitude + offset);
        break;
    case conversion::kModeSquawkToAltitude:
        boxes.texts[conversion::Box::Squawk] = expected->squawk;
        break;
    default:
        for (std::size_t i = 0; i < conversion::kCodeBits.size(); ++i)
            boxes.texts[conversion::kCodeBits[i].box] = std::string(1, expected->bits[i]);
        break;
    }
    const auto result =
        conversion::RunConversionRequest(window, static_cast<std::uint8_t>(mode), boxes);
    return result.code == conversion::ResultCode::Found && boxes.told.empty() &&
           boxes.text(conversion::Box::Altitude) == std::to_string(altitude) &&
           boxes.text(conversion::Box::Squawk) == expected->squawk &&
           codeOf(boxes) == expected->bits;
}

int window(const store::AppDirectory& dir, int count, unsigned seed) {
    store::ChartWindowState window;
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
        if (command == "generate" && argc == 3)
            return generate(store::AppDirectory(argv[2]));
        if (command == "window" && argc == 5)
            return window(store::AppDirectory(argv[2]), std::stoi(argv[3]),
                          static_cast<unsigned>(std::stoul(argv[4])));
    } catch (const std::exception& e) {
        say(std::string("failed ") + e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: faultpeer hold-write DIR | window DIR COUNT SEED | generate DIR\n");
    return 2;
}
