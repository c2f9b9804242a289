// Program start in the browser: the same application object, form and
// message loop as the desktop, resumed from the browser's event loop, which
// must never be blocked. The page starts the toy on a folder of pictures
// once it has them, and again after the end.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/uZentil.h"
#include "backend/web/web_backend.h"
#include "platform/application.h"

namespace {

std::unique_ptr<backend::Backend> display;
std::unique_ptr<TApplication> application;
bool resuming = false;

void Stop() {
    if (application) {
        // The class library's shutdown destroys the form and its timer; the
        // form lets go of the display on its way out.
        application->DestroyForms();
        HairForm = nullptr;
        application.reset();
    }
    // Letting the backend go shows the end screen.
    backend::SetCurrent(nullptr);
    display.reset();
}

// The program ended inside a step, which the backend called: it is let go
// once that call has returned.
void StopLater(void*) {
    if (application && application->Terminated()) Stop();
}

void Resume() {
    // A resume asked for from inside the loop is the loop already running.
    if (!application || resuming) return;
    resuming = true;
    application->Resume();
    resuming = false;
    if (application->Terminated()) emscripten_async_call(StopLater, nullptr, 0);
}

void Start() {
    display = backend::CreateWeb(Resume);
    backend::SetCurrent(display.get());
    application = std::make_unique<TApplication>();
    Application->Initialize();
    Application->CreateForm(HairForm);
    resuming = true;
    Application->Run();
    resuming = false;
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

// Ends the toy and lets go of the page's events, before the page drops this
// instance of the toy for a new board's.
EMSCRIPTEN_KEEPALIVE void zentil_stop() { Stop(); }

// "Play again" after the end: the same pictures, from the start.
EMSCRIPTEN_KEEPALIVE void zentil_play_again() {
    Stop();
    Start();
}

// The hair a left click at page point (x, y) would toggle on the board that
// shows, or 0 (none there, or the title shows): the page aims a finger's tap
// with it and then clicks like a mouse, so the program sees only that click.
EMSCRIPTEN_KEEPALIVE int zentil_hair_at(int x, int y) {
    if (!application || !HairForm || HairForm->FInTitle || !HairForm->FScreen) return 0;
    return HairForm->HairAt(x, y);
}

}  // extern "C"

int main() {
    // Nothing runs until the page has the pictures and calls
    // zentil_open_board; the runtime stays for the page's events.
    return 0;
}
