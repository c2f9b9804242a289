// The error box a backend draws itself where the desktop's own box cannot be
// shown: a framed picture with a caption bar, a stop sign, the message in
// the bitmap font and an OK button, made to be laid over the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/viewport.h"

namespace backend {

struct BoxPicture {
    int width = 0;
    int height = 0;
    int scale = 1;                       // the font's scale
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows `width` apart
    PixelRect caption;                   // where the caption's text lies
    PixelRect text;                      // where the message's first line lies
    int columns = 0;                     // the text's lines are WrapText(text, columns)
};

// The colours the box is drawn in; a test looks for its text by them.
inline constexpr std::uint32_t kBoxCaptionText = 0xFFFFFF;
inline constexpr std::uint32_t kBoxCaptionBar = 0x8C1C1C;
inline constexpr std::uint32_t kBoxText = 0x000000;
inline constexpr std::uint32_t kBoxFace = 0xE4E4E4;

// `text` in lines of at most `columns` characters (UTF-8 characters count
// once): broken at spaces where it can be, inside a word only when the word
// is longer than a line; the text's own line breaks are kept. The characters
// of the text are all there, in order, but for the spaces a break replaces.
std::vector<std::string> WrapText(std::string_view text, int columns);

// The box for `caption` and `text`, sized to fit in `room` (the window's
// drawable size): the font doubled where the room is large enough, the text
// wrapped to about two thirds of the room's width. A text too long for the
// room's height is cut at the box's bottom edge.
BoxPicture DrawErrorBox(std::string_view caption, std::string_view text, Extent room);

}  // namespace backend
