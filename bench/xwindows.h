#pragma once

// What the whole-process window timers share: an X connection watching the
// root window's children, its atoms, a window's title, the in-use marker's
// lock seen from outside, and the program timed, started and stopped.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A connection to the display told of every window mapped on the root, or
// null, said on stderr under `tool`'s name; `root` gets the root window.
inline xcb_connection_t* watchRoot(const char* tool, xcb_window_t& root) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "%s: cannot open the display\n", tool);
        return nullptr;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    return c;
}

// Starts `command` (its arguments, null at the end); its pid, or -1 said on
// stderr under `tool`'s name.
inline pid_t start(const char* tool, std::vector<char*> command) {
    command.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "%s: fork: %s\n", tool, std::strerror(errno));
        return -1;
    }
    if (pid == 0) {
        execvp(command[0], command.data());
        std::fprintf(stderr, "%s: exec: %s\n", tool, std::strerror(errno));
        _exit(127);
    }
    return pid;
}

inline void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

inline xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    const Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window's title: _NET_WM_NAME, else WM_NAME.
inline std::string titleOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmName,
                           xcb_atom_t utf8) {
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

// Whether another open file holds a lock on byte 2 of `path`, the in-use
// marker's lock; `fd` keeps the file open between calls.
inline bool markerClaimed(const std::string& path, int& fd) {
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 2;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW).
inline void askToClose(xcb_connection_t* c, xcb_window_t w, xcb_atom_t wmProtocols,
                       xcb_atom_t wmDelete) {
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = w;
    close.type = wmProtocols;
    close.data.data32[0] = wmDelete;
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    xcb_flush(c);
}

} // namespace bench
