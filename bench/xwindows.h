#pragma once

// What the whole-process window timers share: an X connection's atoms, a
// window's title, and the in-use marker's lock seen from outside.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace bench {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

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
