// Program start in the browser: the same application object, form and
// message loop as the desktop, with the loop's steps taken from the
// browser's event loop, which must never be blocked. The page starts the
// toy on a folder of pictures once it has them, and again after the end.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/uZentil.h"
#include "backend/web/web_backend.h"
#include "platform/application.h"

namespace {

std::unique_ptr<backend::WebBackend> display;
std::unique_ptr<TApplication> application;
long tickTimeout = 0;
bool stepping = false;

void TakeSteps();

void TickDue(void*) {
    tickTimeout = 0;
    TakeSteps();
}

// The browser calls again for every event; only a timer tick must be asked for.
void WaitForTick() {
    if (tickTimeout) emscripten_clear_timeout(tickTimeout);
    tickTimeout = 0;
    if (const auto due = application->NextTimerDue())
        tickTimeout = emscripten_set_timeout(TickDue, std::max<std::int32_t>(0, std::int32_t(*due - display->Now())), nullptr);
}

void Stop() {
    if (tickTimeout) emscripten_clear_timeout(tickTimeout);
    tickTimeout = 0;
    if (!application) return;
    // The class library's shutdown destroys the form and its timer.
    application->DestroyForms();
    HairForm = nullptr;
    application.reset();
}

// Messages one at a time until the loop would wait, as Run takes them; the
// waiting is the browser's. An open error box holds the loop until it is
// answered, as the desktop's modal box does.
void TakeSteps() {
    // A wake from inside a step is taken by the loop already running.
    if (!application || stepping) return;
    stepping = true;
    while (!display->BoxOpen() && !application->Terminated() && application->HandleMessage()) {
    }
    stepping = false;
    if (application->Terminated()) {
        display->ShowEnd();
        Stop();
        return;
    }
    display->Present();
    WaitForTick();
}

void Start() {
    display->Restart();
    application = std::make_unique<TApplication>();
    Application->Initialize();
    Application->CreateForm(HairForm);
    Application->ShowMainForm();
    TakeSteps();
}

}  // namespace

extern "C" {

// Starts the toy afresh on the pictures in `folder` (the demo's, or a board
// the player opened), ending the one that runs.
EMSCRIPTEN_KEEPALIVE void zentil_open_board(const char* folder) {
    Stop();
    if (chdir(folder) != 0) std::fprintf(stderr, "zentil: cannot enter %s: %s\n", folder, std::strerror(errno));
    Start();
}

// "Play again" after the end: the same pictures, from the start.
EMSCRIPTEN_KEEPALIVE void zentil_play_again() {
    Stop();
    Start();
}

// The page's own measurement of its presents, for make bench-web.
EMSCRIPTEN_KEEPALIVE double zentil_last_present_ms() { return display->LastPresentMs(); }
EMSCRIPTEN_KEEPALIVE int zentil_presents() { return display->Presents(); }

}  // extern "C"

int main() {
    display = std::make_unique<backend::WebBackend>(TakeSteps);
    backend::SetCurrent(display.get());
    // Nothing runs until the page has the pictures and calls
    // zentil_open_board; the runtime stays for the page's events.
    return 0;
}
