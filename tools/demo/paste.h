// Copies one palettised picture into another, for assembling sheets.
#pragma once

#include "demo.h"

namespace demo {

inline void Paste(Picture& into, const Picture& piece, int left, int top) {
    for (int y = 0; y < piece.height; ++y)
        for (int x = 0; x < piece.width; ++x) into.at(left + x, top + y) = piece.at(x, y);
}

inline Picture Blank(int width, int height, std::uint8_t index) {
    return {width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height), index)};
}

}  // namespace demo
