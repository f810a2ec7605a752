// Times a window opened from a running program's menu, as the technician
// opens it: the program started and ready (its main window mapped and, with
// --lock, the in-use marker claimed, as bench/startup_ready.cpp tells), the
// keyboard focus given to that window, Alt and the menu's mnemonic pressed
// and the menu's popup mapped; then the clock starts as the entry's mnemonic
// is pressed, and stops when a window of the title asked for is mapped
// (MapNotify on the X root window). The keys are sent to the windows as
// events (SendEvent), which the program takes as typed. Both windows are
// then asked to close as a window manager would, and the program to end.
//
// Usage: menu_window --main TITLE --name TITLE --menu KEY --entry KEY [--lock LOCKFILE]
//        [--timeout MS] -- PROGRAM [ARGS...]
// KEY is a lower-case letter. Prints "window_ms=<ms>". Exits 1 when the
// program ends or the timeout passes first.

#include "xwindows.h"

#include <xcb/xcb.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr xcb_keysym_t kAltL = 0xffe9;

// The first key code whose first key symbol is `keysym`.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const bench::Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int i = 0; i < count; ++i)
        if (syms[static_cast<std::size_t>(i) * map->keysyms_per_keycode] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + i);
    return 0;
}

void sendKey(xcb_connection_t* c, xcb_window_t root, xcb_window_t to, xcb_keycode_t key,
             uint16_t state, bool press) {
    xcb_key_press_event_t e{};
    e.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    e.detail = key;
    e.time = XCB_CURRENT_TIME;
    e.root = root;
    e.event = to;
    e.child = XCB_WINDOW_NONE;
    e.state = state;
    e.same_screen = 1;
    xcb_send_event(c, 0, to, press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&e));
}

[[noreturn]] void usage() {
    std::fputs("usage: menu_window --main TITLE --name TITLE --menu KEY --entry KEY "
               "[--lock LOCKFILE] [--timeout MS] -- PROGRAM [ARGS...]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    std::string mainTitle;
    std::string name;
    std::string lockFile;
    std::string menuKey;
    std::string entryKey;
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
        if (arg == "--main")
            mainTitle = argv[++first];
        else if (arg == "--name")
            name = argv[++first];
        else if (arg == "--lock")
            lockFile = argv[++first];
        else if (arg == "--menu")
            menuKey = argv[++first];
        else if (arg == "--entry")
            entryKey = argv[++first];
        else if (arg == "--timeout")
            timeoutMs = std::strtol(argv[++first], nullptr, 10);
        else
            usage();
    }
    if (first >= argc || mainTitle.empty() || name.empty() || menuKey.size() != 1 ||
        entryKey.size() != 1)
        usage();

    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_connection_t* c = bench::watchRoot("menu_window", root);
    if (!c)
        return 2;
    const xcb_atom_t netWmName = bench::internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = bench::internAtom(c, "UTF8_STRING");
    const xcb_atom_t wmProtocols = bench::internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t wmDelete = bench::internAtom(c, "WM_DELETE_WINDOW");
    const xcb_keycode_t alt = keycodeOf(c, kAltL);
    const xcb_keycode_t menu = keycodeOf(c, static_cast<xcb_keysym_t>(menuKey[0]));
    const xcb_keycode_t entry = keycodeOf(c, static_cast<xcb_keysym_t>(entryKey[0]));
    if (alt == 0 || menu == 0 || entry == 0) {
        std::fputs("menu_window: the keyboard has no such keys\n", stderr);
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::start("menu_window", {argv + first, argv + argc});
    if (pid < 0)
        return 2;

    // The next window mapped that `wanted` accepts, or nothing once the
    // program ends or the timeout passes.
    const auto nextMapped = [&](auto wanted) -> std::optional<xcb_window_t> {
        while (msSince(start) < static_cast<double>(timeoutMs)) {
            const bench::Reply<xcb_generic_event_t> event(xcb_poll_for_event(c), &std::free);
            if (!event) {
                if (waitpid(pid, nullptr, WNOHANG) == pid)
                    return std::nullopt;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (wanted(*map))
                return map->window;
        }
        return std::nullopt;
    };
    const auto titleIs = [&](const xcb_map_notify_event_t& map, const std::string& title) {
        return map.override_redirect == 0 &&
               bench::titleOf(c, map.window, netWmName, utf8) == title;
    };
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "menu_window: %s (%s)\n", what, argv[first]);
        bench::stop(pid);
        return 1;
    };

    const auto mainWindow =
        nextMapped([&](const xcb_map_notify_event_t& map) { return titleIs(map, mainTitle); });
    if (!mainWindow)
        return fail("no main window mapped");
    int lockFd = -1;
    while (!lockFile.empty() && !bench::markerClaimed(lockFile, lockFd)) {
        if (msSince(start) > static_cast<double>(timeoutMs) ||
            waitpid(pid, nullptr, WNOHANG) == pid)
            return fail("no marker claimed");
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (lockFd >= 0)
        ::close(lockFd);
    // No window manager: the main window is given the keyboard, and a moment
    // to take it and finish what its load queued.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, *mainWindow, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sendKey(c, root, *mainWindow, alt, 0, true);
    sendKey(c, root, *mainWindow, menu, XCB_MOD_MASK_1, true);
    sendKey(c, root, *mainWindow, menu, XCB_MOD_MASK_1, false);
    sendKey(c, root, *mainWindow, alt, XCB_MOD_MASK_1, false);
    xcb_flush(c);
    const auto popup =
        nextMapped([](const xcb_map_notify_event_t& map) { return map.override_redirect != 0; });
    if (!popup)
        return fail("no menu opened");
    // The popup paints before it takes keys as the technician sees it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const Clock::time_point chosen = Clock::now();
    sendKey(c, root, *popup, entry, 0, true);
    sendKey(c, root, *popup, entry, 0, false);
    xcb_flush(c);
    const auto opened =
        nextMapped([&](const xcb_map_notify_event_t& map) { return titleIs(map, name); });
    const double windowMs = msSince(chosen);
    if (!opened)
        return fail("no window of that title mapped");

    bench::askToClose(c, *opened, wmProtocols, wmDelete);
    bench::askToClose(c, *mainWindow, wmProtocols, wmDelete);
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
    std::printf("window_ms=%.3f\n", windowMs);
    return 0;
}
