// Turns the 8-bit page into the 32-bit frame a screen shows, converting only
// what changed since the last present.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backend/backend.h"

namespace backend {

// The part of the frame that a present changed: columns left..right-1 of
// rows top..bottom-1. Empty when nothing changed.
struct FrameChange {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const FrameChange&, const FrameChange&) = default;
};

// Keeps the frame (0x00RRGGBB pixels, as a 32-bit RGB888 texture takes
// them) and a shadow of the page it was made from. Knows nothing of any
// screen: the backend uploads the changed part.
class Presenter {
public:
    // Brings the frame up to date with `page` and says what changed. A page
    // without pixels shows black at the size last shown (800 x 600 before
    // any page); a new size or a palette change converts everything.
    FrameChange Present(const VisiblePage& page);

    const std::uint32_t* Frame() const { return frame_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // In pixels.
    int Pitch() const { return width_; }

    // The frame pixel for one palette entry.
    static std::uint32_t Pixel(const PALETTEENTRY& entry) {
        return (std::uint32_t(entry.peRed) << 16) | (std::uint32_t(entry.peGreen) << 8) | entry.peBlue;
    }

private:
    void Resize(int width, int height);
    FrameChange ShowBlack();
    bool TakePalette(const PALETTEENTRY* palette);
    FrameChange ConvertAll(const VisiblePage& page);
    FrameChange ConvertChanges(const VisiblePage& page);

    int width_ = 800;
    int height_ = 600;
    std::vector<std::uint32_t> frame_ = std::vector<std::uint32_t>(std::size_t(800) * 600, 0);
    std::vector<std::uint8_t> shadow_;  // the page as last converted; empty when it is not valid
    std::array<std::uint32_t, 256> lookup_{};
    bool black_ = true;  // the frame is all black and the shadow is not valid
};

}  // namespace backend
