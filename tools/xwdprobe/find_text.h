// Finding a line of text drawn in the program's bitmap font in a screen dump,
// pixel for pixel, so a test can read what a box drawn in that font says.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "xwd_image.h"

// The top-left corner of the first place, row by row, where `text` (one
// line) drawn at `scale` in colour `rgb` shows exactly: every pixel of the
// glyphs in that colour and every other pixel of its cells in another.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FindText(const XwdImage& image, std::uint32_t rgb, int scale,
                                                                 std::string_view text);
