// The SDL backend's event translation, on SDL's dummy video driver: folded
// moves, the warp echo, buttons, keys and close requests.
#if defined(ZENTIL_HAVE_SDL)
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/sdl/sdl_backend.h"
#include "backend/viewport.h"

namespace {

using namespace backend;

// Each test builds the SDL backend on the dummy video driver and maps the 800 × 600 page into its
// window. Pushed events are therefore given in window coordinates and read back in page
// coordinates.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver must be chosen before CreateSdl starts SDL's video. The 1 overwrites any
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        sdl = CreateSdl(ScreenSettings{}, error);
        ASSERT_TRUE(sdl) << error;
        // Drains whatever SDL queued while opening the window, so each test sees only the events
        // it pushes.
        Event ignored;
        while (sdl->PollEvent(ignored)) {
        }
        int w = 0, h = 0;
        // Window ID 1 is taken as the backend's window, and its size is passed as both of
        // FitPage's first two arguments.
        SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
        viewport = FitPage({w, h}, {w, h}, {800, 600});
    }
    void TearDown() override {
        sdl.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // SDL_PushEvent returns 1 when the event was queued; any other result fails the test at once.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // Converts through the viewport so that the backend's translation back to the page yields
    // pageX and pageY again.
    void Motion(int pageX, int pageY) {
        const TPoint p = PageToWindow(viewport, pageX, pageY);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = p.X;
        e.motion.y = p.Y;
        Push(e);
    }
    void ButtonDown(int button, int pageX, int pageY) {
        const TPoint p = PageToWindow(viewport, pageX, pageY);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = Uint8(button);
        e.button.x = p.X;
        e.button.y = p.Y;
        Push(e);
    }
    static void Key(SDL_Keycode key, Uint16 mod, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        Push(e);
    }
    // A missing event fails the expectation but still returns a default Event, so the test goes
    // on.
    Event Next() {
        Event e;
        EXPECT_TRUE(sdl->PollEvent(e));
        return e;
    }

    std::unique_ptr<Backend> sdl;
    Viewport viewport;
};

// The first two moves fold into (30, 40) before the button, and the two after it fold into (10,
// 20). The move to (50, 60) is never seen.
TEST_F(SdlEvents, PendingMovesFoldIntoTheNewestButNeverAcrossAButton) {
    Motion(10, 20);
    Motion(30, 40);
    ButtonDown(SDL_BUTTON_RIGHT, 30, 40);
    Motion(50, 60);
    Motion(10, 20);
    Event e = Next();
    EXPECT_EQ(e.kind, EventKind::MouseMove);
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.y, 40);
    e = Next();
    EXPECT_EQ(e.kind, EventKind::MouseDown);
    EXPECT_EQ(e.button, TMouseButton::mbRight);
    EXPECT_EQ(e.x, 30);
    e = Next();
    EXPECT_EQ(e.kind, EventKind::MouseMove);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 20);
    Event none;
    EXPECT_FALSE(sdl->PollEvent(none));
}

TEST_F(SdlEvents, AWarpsOwnEchoIsDroppedButALaterRealMoveIsNot) {
    // The motion SDL reports for the warp itself is dropped, so nothing is polled. A real move
    // after the next warp still comes through.
    sdl->WarpPointer(100, 200);
    Event e;
    EXPECT_FALSE(sdl->PollEvent(e)) << "echo delivered at " << e.x << "," << e.y;
    sdl->WarpPointer(300, 300);
    Motion(301, 302);
    e = Next();
    EXPECT_EQ(e.x, 301);
    EXPECT_EQ(e.y, 302);
}

TEST_F(SdlEvents, ButtonsAndKeysBecomeThePlatformsCodes) {
    ButtonDown(SDL_BUTTON_X1, 0, 0);  // no such button on the form: ignored
    ButtonDown(SDL_BUTTON_MIDDLE, 5, 5);
    // Left Shift maps to ssShift, and right Ctrl with left Alt maps to ssCtrl | ssAlt. A repeated
    // key is still delivered, and 'a' arrives as upper-case 'A'.
    Key(SDLK_ESCAPE, KMOD_LSHIFT);
    Key(SDLK_a, KMOD_RCTRL | KMOD_LALT, true);
    Key(SDLK_F1, 0);
    // An unknown key yields no event, so after F1 (Windows virtual key 112) the next key is Down
    // (40).
    Key(SDLK_UNKNOWN, 0);
    Key(SDLK_DOWN, 0);
    EXPECT_EQ(Next().button, TMouseButton::mbMiddle);
    Event e = Next();
    EXPECT_EQ(e.kind, EventKind::KeyDown);
    EXPECT_EQ(e.key, VK_ESCAPE);
    EXPECT_EQ(e.shift, ssShift);
    e = Next();
    EXPECT_EQ(e.key, 'A');
    EXPECT_EQ(e.shift, ssCtrl | ssAlt);
    EXPECT_EQ(Next().key, 112);
    EXPECT_EQ(Next().key, 40);
}

TEST_F(SdlEvents, WaitingLeavesTheEventForPollAndAQuitIsACloseRequest) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    sdl->WaitEvent(-1);  // returns at once: an event is there
    EXPECT_EQ(Next().kind, EventKind::CloseRequest);
    // Static storage keeps the 800 × 600 page off the stack. Showing a page, and then an empty
    // one, must not queue anything to poll.
    static std::uint8_t pixels[800 * 600];
    static PALETTEENTRY palette[256];
    sdl->ShowPage({pixels, 800, 600, 800, palette});
    sdl->ShowPage({});
    Event none;
    EXPECT_FALSE(sdl->PollEvent(none)) << "showing pages queues no input";
}

TEST_F(SdlEvents, AltEnterSwitchesTheWindowAndNeverReachesTheForm) {
    // The dummy driver keeps no border flags: the sizes tell the modes apart.
    SDL_Window* window = SDL_GetWindowFromID(1);
    int fullW = 0, fullH = 0;
    SDL_GetWindowSize(window, &fullW, &fullH);
    ASSERT_NE(fullW, 800) << "the dummy screen must differ from the window's size";
    // Left Alt with Enter is consumed by the backend and switches the window to the page's 800 ×
    // 600. Only the plain Enter after it is polled, with no shift state.
    Key(SDLK_RETURN, KMOD_LALT);
    Key(SDLK_RETURN, KMOD_NONE);  // plain Enter is the form's
    Event e = Next();
    EXPECT_EQ(e.key, VK_RETURN);
    EXPECT_EQ(e.shift, 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    // The repeated Alt+keypad Enter is ignored and the next one switches back. With Ctrl added,
    // Alt+Enter is passed on as a key instead of switching.
    Key(SDLK_KP_ENTER, KMOD_RALT, true);  // held: the switch does not repeat
    Key(SDLK_KP_ENTER, KMOD_RALT);
    Key(SDLK_RETURN, KMOD_LALT | KMOD_LCTRL);  // with Ctrl it is the form's again
    e = Next();
    EXPECT_EQ(e.key, VK_RETURN);
    EXPECT_EQ(e.shift, ssAlt | ssCtrl);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, fullW) << "back to full screen, once";
    EXPECT_EQ(h, fullH);
    Event none;
    EXPECT_FALSE(sdl->PollEvent(none));
}

TEST_F(SdlEvents, TheCloseButtonIsACloseRequest) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 1;
    Push(close);
    EXPECT_EQ(Next().kind, EventKind::CloseRequest);
    Event none;
    EXPECT_FALSE(sdl->PollEvent(none)) << "one request, not two";
}

}  // namespace
#endif
