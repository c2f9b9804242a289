// The damage watch over Xlib and the Damage extension.
#include "damage_watch.h"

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
    // Other clients may watch motion on a window beside its owner; the
    // server stamps the same event for each of them.
    XSelectInput(display_, window_, PointerMotionMask);
    damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
    XSync(display_, False);
    if (lastError) {
        XCloseDisplay(display_);
        throw WatchError("cannot watch window " + std::to_string(window_));
    }
}

DamageWatch::~DamageWatch() {
    XDamageDestroy(display_, damage_);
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

std::optional<std::uint32_t> DamageWatch::Move(int x, int y, int timeoutMs) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XFlush(display_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<Time> moved;
    XEvent event;
    while (NextEvent(event, MsLeft(deadline))) {
        if (event.type == MotionNotify && !moved) {
            moved = event.xmotion.time;
        } else if (event.type == damageEvent_ + XDamageNotify) {
            const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display_, damage_, None, None);
            // Damage stamped before the move is what the window was still
            // drawing of the one before.
            if (moved && NotBefore(notice.timestamp, *moved)) return std::uint32_t(notice.timestamp - *moved);
        }
    }
    if (!moved)
        throw WatchError("window " + std::to_string(window_) + " got no pointer motion for the move to " +
                         std::to_string(x) + "," + std::to_string(y));
    return std::nullopt;
}
