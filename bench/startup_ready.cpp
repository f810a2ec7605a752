// Times a program from its start to ready, as a whole process: its window
// with that title mapped (MapNotify on the X root window, listened for before
// the start) and the chart's in-use marker claimed. A process that claims the
// marker holds an open-file lock on byte 2 of the chart's lock file while it
// owns it; this polls for that lock with F_OFD_GETLK every 0.1 ms, without
// opening the database. Once ready it waits HOLD ms, reads the program's
// resident set (VmRSS, its idle memory), asks the window to close as a window
// manager would (WM_DELETE_WINDOW) and waits for the program to end.
//
// Usage: startup_ready --lock LOCKFILE [--name TITLE] [--hold MS] [--timeout MS] -- PROGRAM
// [ARGS...] Prints one line, "ready_ms=<ms> map_ms=<ms> rss_kb=<kB>". Exits 1 when the program ends
// or the timeout passes before it is ready.

#include "xwindows.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::internAtom;
using bench::markerClaimed;
using bench::Reply;
using bench::titleOf;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

[[noreturn]] void usage() {
    std::fputs("usage: startup_ready --lock LOCKFILE [--name TITLE] [--hold MS] [--timeout MS] -- "
               "PROGRAM [ARGS...]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    std::string name;
    std::string lockFile;
    long holdMs = 300;
    long timeoutMs = 10000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            usage();
        if (arg == "--name")
            name = argv[++first];
        else if (arg == "--lock")
            lockFile = argv[++first];
        else if (arg == "--hold")
            holdMs = std::strtol(argv[++first], nullptr, 10);
        else if (arg == "--timeout")
            timeoutMs = std::strtol(argv[++first], nullptr, 10);
        else
            usage();
    }
    if (first >= argc || lockFile.empty())
        usage();

    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_connection_t* c = bench::watchRoot("startup_ready", root);
    if (!c)
        return 2;
    // Each atom is a round trip, so the event mask is in force before the start.
    const xcb_atom_t netWmName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    const xcb_atom_t wmProtocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t wmDelete = internAtom(c, "WM_DELETE_WINDOW");

    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::start("startup_ready", {argv + first, argv + argc});
    if (pid < 0)
        return 2;

    xcb_window_t mapped = XCB_WINDOW_NONE;
    double mapMs = -1;
    double readyMs = -1;
    int lockFd = -1;
    while (mapped == XCB_WINDOW_NONE || readyMs < 0) {
        while (mapped == XCB_WINDOW_NONE) {
            const Reply<xcb_generic_event_t> event(xcb_poll_for_event(c), &std::free);
            if (!event)
                break;
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const double at = msSince(start);
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->override_redirect == 0 &&
                (name.empty() || titleOf(c, map->window, netWmName, utf8) == name)) {
                mapped = map->window;
                mapMs = at;
            }
        }
        if (readyMs < 0 && markerClaimed(lockFile, lockFd))
            readyMs = msSince(start);
        if (mapped != XCB_WINDOW_NONE && readyMs >= 0)
            break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_ready: %s ended before it was ready\n", argv[first]);
            return 1;
        }
        if (msSince(start) > static_cast<double>(timeoutMs)) {
            std::fprintf(stderr, "startup_ready: not ready within %ld ms (%s)\n", timeoutMs,
                         mapped == XCB_WINDOW_NONE ? "no window mapped" : "no marker claimed");
            bench::stop(pid);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (lockFd >= 0)
        ::close(lockFd);
    // Ready once both are done, whichever came last.
    readyMs = std::max(readyMs, mapMs);

    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    const long rssKb = residentKb(pid);

    bench::askToClose(c, mapped, wmProtocols, wmDelete);
    const Clock::time_point closing = Clock::now();
    bool ended = false;
    while (!ended && msSince(closing) < static_cast<double>(timeoutMs)) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended)
        bench::stop(pid);
    xcb_disconnect(c);
    std::printf("ready_ms=%.3f map_ms=%.3f rss_kb=%ld\n", readyMs, mapMs, rssKb);
    return 0;
}
