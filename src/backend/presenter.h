// Turns the 8-bit page into the 32-bit frame a screen shows, converting
// only what differs from what the frame showed before.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/page_mirror.h"
#include "base/wintypes.h"

namespace backend {

// One frame of 0x00RRGGBB pixels for whichever page of a flip chain is on
// show, as a screen keeps one texture: a present converts the rectangles
// where the page's colours differ from the frame's, found by the page
// mirror. Knows nothing of any screen.
class Presenter {
public:
    // Starts black at 800 x 600, as a new texture cleared to black.
    Presenter();

    // Notes a page given to the backend; nothing is converted yet.
    void Show(const VisiblePage& page) { mirror_.Show(page); }

    // Brings the frame up to date with the page last shown and returns the
    // frame rectangles that changed, as PageMirror::Update gives them (none:
    // the frame shows what it did). A page that ShowsBlack is black at the
    // size last shown; a new size or a palette change converts everything.
    std::vector<TRect> Present();
    std::vector<TRect> Present(const VisiblePage& page) {
        Show(page);
        return Present();
    }

    // Forgets what the screen shows, so the next present gives the whole
    // frame (a screen that lost its texture).
    void ForgetFrame() { mirror_.Forget(); }

    const std::uint32_t* Frame() const { return frame_.data(); }
    int Width() const { return mirror_.Width(); }
    int Height() const { return mirror_.Height(); }
    // In pixels.
    int Pitch() const { return mirror_.Width(); }

private:
    PageMirror mirror_;
    std::vector<std::uint32_t> frame_;
};

}  // namespace backend
