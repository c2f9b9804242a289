// Turns the 8-bit pages into the 32-bit frames a screen shows, converting
// only what differs from what each frame showed before.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/page_mirror.h"
#include "base/wintypes.h"

namespace backend {

// Keeps one frame (0x00RRGGBB pixels) for each of the two pages of a flip
// chain, as a screen keeps one texture for each: a flip then only chooses
// the other frame, and a present converts the rectangles where that page's
// colours differ from what its frame showed, found by a page mirror of its
// own. (One frame for both pages would also convert, on every flip, what
// the other page changed: over four times the work for a pointer moved to
// and fro.) Knows nothing of any screen.
class Presenter {
public:
    // Both frames start black at 800 x 600, as new textures cleared to black.
    Presenter();

    // Notes a page given to the backend; nothing is converted yet. The
    // change it names is remembered for that page until it is presented.
    void Show(const VisiblePage& page);

    // Brings the frame of the page last shown up to date and returns the
    // rectangles of that frame that changed, as PageMirror::Update gives
    // them. A page that ShowsBlack is black, on a frame already black or
    // else on the frame shown least lately (the other keeps its page); a
    // new size or a palette change converts everything.
    std::vector<TRect> Present();
    std::vector<TRect> Present(const VisiblePage& page) {
        Show(page);
        return Present();
    }

    // Forgets what the frames hold, so each is given whole when next
    // presented (a screen that lost its textures).
    void ForgetFrames();

    // Which frame (0 or 1) the last present brought up to date.
    int Slot() const { return slot_; }
    const std::uint32_t* Frame() const { return slots_[slot_].frame.data(); }
    int Width() const { return slots_[slot_].mirror.Width(); }
    int Height() const { return slots_[slot_].mirror.Height(); }
    // In pixels.
    int Pitch() const { return Width(); }

private:
    struct PageFrame {
        const std::uint8_t* pixels = nullptr;  // the page this frame shows; null: black
        PageMirror mirror;                     // what the frame shows, in the page's form
        std::vector<std::uint32_t> frame;
        std::uint64_t used = 0;
    };
    int SlotOf(const std::uint8_t* pixels) const;
    int LeastLately() const { return slots_[0].used <= slots_[1].used ? 0 : 1; }
    std::vector<TRect> Convert(PageFrame& slot, std::vector<TRect> changes);

    PageFrame slots_[2];
    int slot_ = 0;
    int width_ = 800;  // the size last presented, which black takes
    int height_ = 600;
    std::uint64_t clock_ = 0;
    VisiblePage page_;  // the page last shown
};

}  // namespace backend
