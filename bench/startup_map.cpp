// Times a program from its start to its first top-level window mapped, as a
// whole process: it listens for MapNotify on the X root window, then starts
// the program. After the map it waits a moment, reads the program's peak
// resident set, asks the window to close as a window manager would
// (WM_DELETE_WINDOW) and waits for the program to end.
//
// Usage: startup_map [--name TITLE] [--hold MS] [--timeout MS] -- PROGRAM [ARGS...]
// Prints one line, "map_ms=<ms> hwm_kb=<kB>". Exits 1 when the program ends
// or the timeout passes before a window with that title is mapped.

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    const Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window's title: _NET_WM_NAME, else WM_NAME.
std::string titleOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmName, xcb_atom_t utf8) {
    const std::array<std::pair<xcb_atom_t, xcb_atom_t>, 2> props = {
        {{netWmName, utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}};
    for (const auto& [property, type] : props) {
        const Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr),
            &std::free);
        if (!r)
            continue;
        const int length = xcb_get_property_value_length(r.get());
        if (length > 0)
            return {static_cast<const char*>(xcb_get_property_value(r.get())),
                    static_cast<std::size_t>(length)};
    }
    return {};
}

long peakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

[[noreturn]] void usage() {
    std::fputs(
        "usage: startup_map [--name TITLE] [--hold MS] [--timeout MS] -- PROGRAM [ARGS...]\n",
        stderr);
    std::exit(2);
}

void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    std::string name;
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
        else if (arg == "--hold")
            holdMs = std::strtol(argv[++first], nullptr, 10);
        else if (arg == "--timeout")
            timeoutMs = std::strtol(argv[++first], nullptr, 10);
        else
            usage();
    }
    if (first >= argc)
        usage();

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fputs("startup_map: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // Each atom is a round trip, so the event mask is in force before the start.
    const xcb_atom_t netWmName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    const xcb_atom_t wmProtocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t wmDelete = internAtom(c, "WM_DELETE_WINDOW");

    std::vector<char*> command(argv + first, argv + argc);
    command.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup_map: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(command[0], command.data());
        std::perror("startup_map: exec");
        _exit(127);
    }

    xcb_window_t mapped = XCB_WINDOW_NONE;
    double mapMs = -1;
    pollfd display = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped == XCB_WINDOW_NONE) {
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
        if (mapped != XCB_WINDOW_NONE)
            break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_map: %s ended before its window was mapped\n",
                         command[0]);
            return 1;
        }
        if (msSince(start) > static_cast<double>(timeoutMs)) {
            std::fprintf(stderr, "startup_map: no window mapped within %ld ms\n", timeoutMs);
            stop(pid);
            return 1;
        }
        poll(&display, 1, 5);
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    const long hwmKb = peakResidentKb(pid);

    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = mapped;
    close.type = wmProtocols;
    close.data.data32[0] = wmDelete;
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, mapped, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    xcb_flush(c);
    const Clock::time_point closing = Clock::now();
    bool ended = false;
    while (!ended && msSince(closing) < static_cast<double>(timeoutMs)) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended)
        stop(pid);
    xcb_disconnect(c);
    std::printf("map_ms=%.3f hwm_kb=%ld\n", mapMs, hwmKb);
    return 0;
}
