#pragma once

#include <QtGlobal>

#include <optional>

// Who owns the window that the window manager has just made active, on X11:
// the window named by the root window's _NET_ACTIVE_WINDOW, and the process
// of the X client that made it, as the X server knows it from the client's
// socket (the X-Resource extension). A client can write any _NET_WM_PID on
// its windows; it cannot choose its socket's process.
class ActiveWindowOwner final {
public:
    // The owning process's id; nothing off X11, without an active window or
    // when the server cannot say.
    static std::optional<qint64> processId();
    // The active window's X id; nothing off X11 or without one.
    static std::optional<quint32> window();
};
