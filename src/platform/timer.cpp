// The window-message timer.
#include "platform/timer.h"

#include "backend/backend.h"
#include "platform/application.h"

TTimer::TTimer() {
    Restart();
    if (Application) Application->AddTimer(this);
}

TTimer::~TTimer() {
    if (Application) Application->RemoveTimer(this);
}

void TTimer::Restart() { due_ = backend::Current().Now() + interval_; }

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) Restart();
}

void TTimer::SetInterval(std::uint32_t interval) {
    if (interval == interval_) return;
    interval_ = interval;
    if (enabled_) Restart();
}

void TTimer::Tick(std::uint32_t now) {
    // Like the platform's timer messages, ticks that fell behind are not
    // queued up: at most one is pending, and the next is one interval on.
    const std::uint32_t next = due_ + interval_;
    due_ = std::int32_t(next - now) > 0 ? next : now + interval_;
    if (OnTimer) OnTimer(this);
}
