// Turns the 8-bit pages into the 32-bit frames a screen shows, converting
// only what changed since each page was last shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "base/wintypes.h"

namespace backend {

// How a frame pixel holds its colour: a 0x00RRGGBB word, as a 32-bit RGB888
// texture takes it, or the bytes R, G, B, 255 in memory order, as a
// canvas's image data takes them (an opaque black is not a zero word).
enum class PixelLayout : std::uint8_t { Xrgb, Rgba };

// Keeps one frame (0x00RRGGBB pixels) for each of the two pages of a flip
// chain, with a shadow of the page it was made from, as a screen keeps one
// texture for each: a flip then only chooses the other frame, and a present
// converts what changed on that page since it was last shown. Knows nothing
// of any screen.
class Presenter {
public:
    Presenter() { Resize(800, 600); }

    // Notes a page given to the backend; nothing is converted yet. The
    // change it names is remembered for that page until it is presented.
    void Show(const VisiblePage& page);

    // Brings the frame of the page last shown up to date and says what
    // changed in that frame. A page without pixels shows black at the size
    // last shown (800 x 600 before any page); a new size or a palette
    // change converts everything.
    TRect Present();
    TRect Present(const VisiblePage& page) {
        Show(page);
        return Present();
    }

    // Forgets what the frames hold, so each is converted whole when next
    // presented (a screen that lost its textures).
    void ForgetFrames();

    // Which frame (0 or 1) the last present brought up to date.
    int Slot() const { return slot_; }
    const std::uint32_t* Frame() const { return slots_[slot_].frame.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // In pixels.
    int Pitch() const { return width_; }

    // The frame pixel for one palette entry.
    static std::uint32_t Pixel(const PALETTEENTRY& entry, PixelLayout layout = PixelLayout::Xrgb) {
        if (layout == PixelLayout::Rgba)  // little-endian words: the first byte is the lowest
            return 0xFF000000u | (std::uint32_t(entry.peBlue) << 16) | (std::uint32_t(entry.peGreen) << 8) | entry.peRed;
        return (std::uint32_t(entry.peRed) << 16) | (std::uint32_t(entry.peGreen) << 8) | entry.peBlue;
    }

private:
    struct PageFrame {
        const std::uint8_t* pixels = nullptr;  // the page this frame shows
        std::vector<std::uint32_t> frame;
        std::vector<std::uint8_t> shadow;      // the page as last converted; empty when not valid
        bool black = true;                     // the frame is all black
        bool changeKnown = true;               // `pending` holds all that changed
        TRect pending;
        std::uint64_t used = 0;
    };
    void Resize(int width, int height);
    TRect ShowBlack(PageFrame& slot);
    bool TakePalette(const PALETTEENTRY* palette);
    TRect ConvertAll(PageFrame& slot, const VisiblePage& page);
    TRect ConvertChanges(PageFrame& slot, const VisiblePage& page, const TRect& area);

    int width_ = 800;
    int height_ = 600;
    PageFrame slots_[2];
    int slot_ = 0;
    std::uint64_t clock_ = 0;
    VisiblePage page_;  // the page last shown
    std::array<std::uint32_t, 256> lookup_{};
};

}  // namespace backend
