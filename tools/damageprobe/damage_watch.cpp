// The damage watch over Xlib and the Damage extension.
#include "damage_watch.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// X server times are milliseconds that wrap at 32 bits.
bool NotBefore(Time t, Time reference) { return std::int32_t(std::uint32_t(t) - std::uint32_t(reference)) >= 0; }

// An error reply to one of our requests (a window that is not there) is
// kept here rather than ending the program, as Xlib's default would.
int lastError = 0;
int KeepError(Display*, XErrorEvent* error) {
    lastError = error->error_code;
    return 0;
}

}  // namespace

DamageWatch::DamageWatch(Window window) : window_(window) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw WatchError("cannot open the display (is DISPLAY set?)");
    int damageError = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &damageError)) {
        XCloseDisplay(display_);
        throw WatchError("the X server has no Damage extension");
    }
    XSetErrorHandler(KeepError);
    XWindowAttributes attributes;
    lastError = 0;
    if (!XGetWindowAttributes(display_, window_, &attributes) || lastError) {
        XCloseDisplay(display_);
        throw WatchError("no window " + std::to_string(window_) + " on the display");
    }
    // The motion events themselves may never reach us: a full-screen
    // program grabs the pointer, and a grab sends them to it alone. So the
    // move's time is read from a property change on a window of our own,
    // asked for right behind the warp: the server handles one client's
    // requests in order, and stamps the change with its current time (which
    // it moves on as it wakes, so a stamp may lag by the time it has been
    // busy since).
    clock_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    tick_ = XInternAtom(display_, "ZENTIL_DAMAGEPROBE_TICK", False);
    XSelectInput(display_, clock_, PropertyChangeMask);
    damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
    XSync(display_, False);
    if (lastError) {
        XCloseDisplay(display_);
        throw WatchError("cannot watch window " + std::to_string(window_));
    }
}

DamageWatch::~DamageWatch() {
    XDamageDestroy(display_, damage_);
    XDestroyWindow(display_, clock_);
    XCloseDisplay(display_);
}

bool DamageWatch::NextEvent(XEvent& event, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!XPending(display_)) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        if (::poll(&fd, 1, MsLeft(deadline)) <= 0) return false;
    }
    XNextEvent(display_, &event);
    return true;
}

void DamageWatch::Settle(int quietMs) {
    XEvent event;
    do {
        // Only a report of damage from empty starts the quiet time again:
        // subtracting makes the next change report afresh.
        XDamageSubtract(display_, damage_, None, None);
        XSync(display_, False);
    } while (NextEvent(event, quietMs));
}

std::optional<DamageWatch::Latency> DamageWatch::Move(int x, int y, int timeoutMs) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XChangeProperty(display_, clock_, tick_, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XFlush(display_);
    const auto sent = Clock::now();
    const auto deadline = sent + std::chrono::milliseconds(timeoutMs);
    std::optional<Time> moved;
    XEvent event;
    while (NextEvent(event, MsLeft(deadline))) {
        if (event.type == PropertyNotify && event.xproperty.atom == tick_) {
            moved = event.xproperty.time;
        } else if (event.type == damageEvent_ + XDamageNotify) {
            const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display_, damage_, None, None);
            // Damage stamped before the move is what the window was still
            // drawing of the one before.
            if (moved && NotBefore(notice.timestamp, *moved)) {
                const auto seen = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
                return Latency{std::uint32_t(notice.timestamp - *moved), std::uint32_t(seen.count())};
            }
        }
    }
    return std::nullopt;
}
