// Watches one X window for the change a pointer move makes to its pixels:
// the server's time of the move, and of the first damage to the window
// after it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Whatever stops the watch: no display, no such window, no Damage
// extension. The text names it for the user.
struct WatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DamageWatch {
public:
    // Connects to the display DISPLAY names and starts watching `window`'s
    // damage. Throws WatchError.
    explicit DamageWatch(Window window);
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // Lets the window come to rest: waits until it has gone `quietMs`
    // without a change, then forgets what changed.
    void Settle(int quietMs);
    // How long one move took to show.
    struct Latency {
        std::uint32_t serverMs;  // by the server's clock, in its whole milliseconds
        std::uint32_t probeUs;   // by ours, from sending the move to reading the damage:
                                 // finer, but with the trips to and from the server in it
    };
    // Moves the pointer to screen point x, y (a warp, which the server
    // turns into motion events as if the pointer had been moved there) and
    // returns the time from the move to the first damage stamped at or
    // after it; nothing when the window did not change within `timeoutMs`.
    std::optional<Latency> Move(int x, int y, int timeoutMs);

private:
    // The next event within `timeoutMs`, or false.
    bool NextEvent(XEvent& event, int timeoutMs);

    Display* display_ = nullptr;
    Window window_;
    Window clock_ = 0;      // our own unmapped window, whose property changes the server stamps
    Atom tick_ = 0;
    int damageEvent_ = 0;   // the Damage extension's first event code
    unsigned long damage_ = 0;
};
