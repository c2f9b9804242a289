// TTimer: the class library's window-message timer. Its ticks are messages
// that the application's loop delivers on its one thread, never in the
// middle of another handler.
#pragma once

#include <cstdint>

#include "platform/classes.h"

class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);

    TNotifyEvent OnTimer;

    // For the application's loop: whether a tick may come, and when the next
    // one falls due.
    bool Running() const { return enabled_ && interval_ != 0 && OnTimer; }
    std::uint32_t Due() const { return due_; }
    // Delivers one tick that fell due at `now`, and sets the next.
    void Tick(std::uint32_t now);

private:
    void Restart();
    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    std::uint32_t due_ = 0;
};
