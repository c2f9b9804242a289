// The application object and its message loop.
#include "platform/application.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "backend/backend.h"
#include "platform/board_source.h"
#include "platform/exceptions.h"
#include "platform/timer.h"

TApplication* Application = nullptr;

namespace {

// The player's own doing, as against requests from the window or the box.
bool IsInput(const backend::Event& event) {
    return event.kind == backend::EventKind::MouseMove || event.kind == backend::EventKind::MouseDown ||
           event.kind == backend::EventKind::KeyDown;
}

}  // namespace

std::string MessageBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

std::string ErrorLine(const std::string& boxText, const std::string& fileName) {
    if (fileName.empty() || boxText.find(fileName) != std::string::npos) return "zentil: " + boxText;
    return "zentil: " + fileName + ": " + boxText;
}

TApplication::TApplication() {
    if (!Application) Application = this;
}

TApplication::~TApplication() {
    DestroyForms();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::DestroyForms() {
    // Newest first, as owned components go.
    while (!forms_.empty()) forms_.pop_back();
    MainForm = nullptr;
}

void TApplication::AddTimer(TTimer* timer) { timers_.push_back(timer); }

void TApplication::RemoveTimer(TTimer* timer) { std::erase(timers_, timer); }

template <class Handler>
void TApplication::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TApplication::HandleException(const std::exception& error) {
    if (auto* e = dynamic_cast<const Exception*>(&error))
        ShowException(e->Message(), e->FileName());
    else if (dynamic_cast<const std::bad_alloc*>(&error))
        ShowException("Out of memory");
    else
        ShowException(error.what());
}

void TApplication::ShowException(const std::string& message, const std::string& fileName) {
    const std::string text = MessageBoxText(message);
    // The line goes out before the box, which may wait for the player: a
    // terminal or a log has it while the box is up.
    std::string line = ErrorLine(text, fileName);
    if (const std::string other = board_source::OtherCaseOf(fileName); !other.empty())
        line += " (the folder has '" + other + "', which differs from " + fileName + " only in letter case)";
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Counted for the exit status: the loop goes on after the box, but the
    // run is no success any more.
    ++errorsShown_;
    backend::Current().ErrorBox(Title, text);
    boxOpen_ = true;
}

void TApplication::Terminate() { quitPosted_ = true; }

void TApplication::ShowMainForm() {
    if (MainForm) Guarded([&] { MainForm->Activate(); });
}

void TApplication::Run() {
    ShowMainForm();
    Resume();
}

bool TApplication::Resume() {
    while (!terminated_) {
        if (!HandleMessage() && !terminated_ && !WaitMessage()) break;
    }
    return !terminated_;
}

std::optional<std::uint32_t> TApplication::NextTimerDue() const {
    std::optional<std::uint32_t> due;
    if (boxOpen_) return due;
    const std::uint32_t now = backend::Current().Now();
    for (TTimer* t : timers_) {
        if (!t->Running()) continue;
        // Compared as distances from now, so the clock may wrap.
        if (!due || std::int32_t(t->Due() - now) < std::int32_t(*due - now)) due = t->Due();
    }
    return due;
}

bool TApplication::WaitMessage() {
    std::int32_t timeout = -1;
    if (auto due = NextTimerDue()) timeout = std::max<std::int32_t>(0, std::int32_t(*due - backend::Current().Now()));
    return backend::Current().WaitEvent(timeout);
}

bool TApplication::ProcessMessage() {
    if (quitPosted_) {
        terminated_ = true;
        return true;
    }
    backend::Event event;
    if (backend::Current().PollEvent(event)) {
        if (event.kind == backend::EventKind::BoxAnswered)
            boxOpen_ = false;
        else if (!(boxOpen_ && IsInput(event)))  // the box is modal: the page gets no input meanwhile
            Dispatch(event);
        return true;
    }
    // Only the answer goes on while the box is up.
    if (boxOpen_) return false;
    // Timer messages come only when nothing else is waiting, the earliest
    // due first.
    const std::uint32_t now = backend::Current().Now();
    TTimer* next = nullptr;
    for (TTimer* t : timers_)
        if (t->Running() && std::int32_t(now - t->Due()) >= 0 && (!next || std::int32_t(t->Due() - next->Due()) < 0))
            next = t;
    if (next) {
        Guarded([&] { next->Tick(now); });
        return true;
    }
    return false;
}

bool TApplication::HandleMessage() {
    if (ProcessMessage()) return true;
    bool done = true;
    if (OnIdle && !boxOpen_) Guarded([&] { OnIdle(this, done); });
    return !done;
}

void TApplication::Dispatch(const backend::Event& event) {
    TForm* form = MainForm;
    if (!form) return;
    // Pointer coordinates travel as 16-bit signed values in the platform's
    // messages; they reach the handlers widened back to 32 bits.
    const int x = std::int16_t(std::clamp(event.x, -32768, 32767));
    const int y = std::int16_t(std::clamp(event.y, -32768, 32767));
    const TShiftState shift = event.shift;
    Guarded([&] {
        switch (event.kind) {
        case backend::EventKind::MouseMove: form->MouseMove(shift, x, y); break;
        case backend::EventKind::MouseDown: form->MouseDown(event.button, shift, x, y); break;
        case backend::EventKind::KeyDown: form->KeyDown(event.key, shift); break;
        case backend::EventKind::CloseRequest: form->Close(); break;
        case backend::EventKind::BoxAnswered: break;
        }
    });
}
