// The headless program runner.
#include "common/session.h"

HeadlessSession::HeadlessSession() {
    // The backend is made current before the application exists and is released only after the
    // application is reset in the destructor, so the application sees this backend for its whole
    // life.
    backend::SetCurrent(&backend_);
    app_ = std::make_unique<TApplication>();
}

HeadlessSession::~HeadlessSession() {
    app_->DestroyForms();
    // DestroyForms frees the form, so the global form pointer is cleared rather than left pointing
    // at it.
    HairForm = nullptr;
    app_.reset();
    backend::SetCurrent(nullptr);
}

void HeadlessSession::Start() {
    Application->Initialize();
    Application->CreateForm(HairForm);
    app_->ShowMainForm();
    RunUntilIdle();
}

bool HeadlessSession::RunUntilIdle() {
    // Terminated is checked first, so no message is handled once the application has ended.
    while (!app_->Terminated() && app_->HandleMessage()) {
    }
    return !app_->Terminated();
}

void HeadlessSession::Queue(const backend::Event& event) {
    // Once the application has ended, events are dropped instead of piling up in the backend.
    if (app_->Terminated()) return;
    backend_.Push(event);
    RunUntilIdle();
}

void HeadlessSession::Move(int x, int y, TShiftState shift) {
    Queue({backend::EventKind::MouseMove, x, y, TMouseButton::mbLeft, 0, shift});
}

void HeadlessSession::Down(TMouseButton button, int x, int y, TShiftState shift) {
    Queue({backend::EventKind::MouseDown, x, y, button, 0, shift});
}

void HeadlessSession::Key(TVirtualKey code, TShiftState shift) {
    Queue({backend::EventKind::KeyDown, 0, 0, TMouseButton::mbLeft, code, shift});
}

void HeadlessSession::Close() { Queue({backend::EventKind::CloseRequest}); }

void HeadlessSession::Wait(std::uint32_t ms) {
    // Times wrap at 32 bits, so each comparison below uses the signed difference. With now
    // 4294967290 and ms 10, the deadline wraps to 4, and a timer due at 4294967295 gives
    // int32(4294967291) = -5, which is not past the deadline, so it still runs.
    const std::uint32_t deadline = backend_.Now() + ms;
    while (!app_->Terminated()) {
        const auto due = app_->NextTimerDue();
        if (!due || std::int32_t(*due - deadline) > 0) break;
        // The clock only moves forward, so a timer that is already overdue runs at the present
        // time.
        if (std::int32_t(*due - backend_.Now()) > 0) backend_.SetNow(*due);
        RunUntilIdle();
    }
    // The clock ends at the deadline even when no timer fell due.
    backend_.SetNow(deadline);
    RunUntilIdle();
}
