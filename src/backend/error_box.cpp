// The error box's layout and drawing, in units of the font's scale so that
// it looks the same at any size.
#include "backend/error_box.h"

#include <algorithm>
#include <span>

#include "backend/bitmap_font.h"

namespace backend {

namespace {

namespace font = bitmap_font;

// The picture starts out filled with kFrame, and the face is then laid inside the border, so the
// border and the button's outline keep this colour.
constexpr std::uint32_t kFrame = 0x202020;
constexpr std::uint32_t kButtonFace = 0xC8C8C8;
constexpr std::uint32_t kStopRed = 0xC81E1E;
constexpr std::uint32_t kStopBar = 0xFFFFFF;

// Sizes in font pixels; each is multiplied by the scale.
constexpr int kBorder = 2;
// The caption bar is one font cell tall plus 6 font pixels, so the caption text drawn 3 pixels
// down sits centred in it.
constexpr int kCaptionHeight = font::kCellHeight + 6;
constexpr int kPad = 12;
constexpr int kIcon = 24;
constexpr int kButtonWidth = 48;
constexpr int kButtonHeight = 18;
constexpr int kMinTextColumns = 16;
constexpr int kMaxTextColumns = 72;

// Counts each character once: MeasureText's width divided by the cell width, which is what lets
// WrapText compare the result with a column count.
int Cells(std::string_view text) { return font::MeasureText(text).width / font::kCellWidth; }

class Canvas {
public:
    explicit Canvas(BoxPicture& box) : box_(box) {}
    // Clips the rectangle to the picture, so any part outside is dropped, and a zero or negative
    // size fills nothing.
    void Fill(PixelRect r, std::uint32_t colour) {
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, box_.height); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, box_.width); ++x)
                box_.pixels[std::size_t(y) * box_.width + x] = colour;
    }
    void Text(int x, int y, std::string_view text, std::uint32_t colour) {
        font::DrawText<std::uint32_t>(box_.pixels, box_.width, box_.height, box_.width, x, y, text, colour, box_.scale);
    }
    // A round stop sign with a white bar, `size` across.
    void StopSign(int left, int top, int size) {
        // Doubled offsets keep the test on pixel centres in integers. For size 24, the corner
        // pixel (0,0) has dx = dy = -23, and 529 + 529 > 576 skips it. Pixel (0,11) has dy = -1,
        // and 530 ≤ 576 paints it.
        const int r2 = size * size;  // (2 * radius)^2, compared with doubled offsets
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
                if (dx * dx + dy * dy > r2) continue;
                // For size 24, the odd doubled offsets with |dy| ≤ 4 give a bar 4 rows tall, and
                // those with |dx| ≤ 14 give it 14 columns.
                const bool bar = std::abs(dy) <= size / 6 && std::abs(dx) <= size * 6 / 10;
                Fill({left + x, top + y, 1, 1}, bar ? kStopBar : kStopRed);
            }
    }

private:
    BoxPicture& box_;
};

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int columns) {
    // A zero or negative width is treated as 1, so every line still takes at least one character
    // and the loop always advances.
    columns = std::max(columns, 1);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {  // one paragraph (a line of the text itself) at a time
        const std::size_t newline = text.find('\n', start);
        std::string_view rest = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
        do {
            // An empty paragraph fits too, so blank lines in the text come out as empty lines.
            if (Cells(rest) <= columns) {
                lines.emplace_back(rest);
                break;
            }
            // The byte where the line's (columns + 1)th character starts.
            std::size_t limit = 0;
            // Skips UTF-8 continuation bytes (10xxxxxx), so limit stops on the lead byte of a
            // character. For columns 3 and "abcdef", it stops at 3.
            for (int cells = 0; limit < rest.size(); ++limit) {
                if ((std::uint8_t(rest[limit]) & 0xC0) == 0x80) continue;
                if (cells++ == columns) break;
            }
            // The search includes limit itself, so a space right after a full line breaks there:
            // "abc def" at 3 columns gives "abc" and then "def".
            const std::size_t space = rest.rfind(' ', limit);
            // A space at position 0 is not taken as a break point, since that would emit an empty
            // line; the line is cut at limit instead.
            if (space != std::string_view::npos && space > 0) {
                lines.emplace_back(rest.substr(0, space));
                rest.remove_prefix(space + 1);
            } else {
                // With no usable space, the line is cut at limit, which is a character boundary,
                // so no UTF-8 character is split.
                lines.emplace_back(rest.substr(0, limit));
                rest.remove_prefix(limit);
            }
        } while (!rest.empty());
        if (newline == std::string_view::npos) return lines;
        start = newline + 1;
    }
}

BoxPicture DrawErrorBox(std::string_view caption, std::string_view text, Extent room) {
    BoxPicture box;
    // The font is doubled only when the room is at least 1200 by 900.
    box.scale = room.width >= 1200 && room.height >= 900 ? 2 : 1;
    const int u = box.scale;
    const int textLeft = (kBorder + kPad + kIcon + kPad) * u;
    const int chrome = textLeft + (kPad + kBorder) * u;
    // The text may use two thirds of the room's width less the chrome, counted in scaled cells and
    // kept between 16 and 72 columns.
    const int columns = std::clamp((room.width * 2 / 3 - chrome) / (font::kCellWidth * u), kMinTextColumns, kMaxTextColumns);
    box.columns = columns;
    std::string wrapped;
    for (const std::string& line : WrapText(text, columns)) wrapped += (wrapped.empty() ? "" : "\n") + line;
    // An empty message is measured as one space, so the text area keeps a line's height.
    const font::TextSize textSize = font::MeasureText(wrapped.empty() ? " " : wrapped, u);
    const font::TextSize captionSize = font::MeasureText(caption, u);

    const int captionBottom = (kBorder + kCaptionHeight) * u;
    const int bodyTop = captionBottom + kPad * u;
    // The button sits below the taller of the text and the icon.
    const int buttonTop = bodyTop + std::max(textSize.height, kIcon * u) + kPad * u;
    // The box is wide enough for the text plus chrome, for the caption with its padding and border
    // on both sides, and for 200 font pixels.
    box.width = std::max({chrome + textSize.width, captionSize.width + 2 * (kBorder + kPad) * u, 200 * u});
    // Both sides are then capped at the room, with at least 1, so an overlong text is cut off by
    // the bottom edge.
    box.height = std::min(buttonTop + (kButtonHeight + kPad + kBorder) * u, std::max(room.height, 1));
    box.width = std::min(box.width, std::max(room.width, 1));
    box.pixels.assign(std::size_t(box.width) * box.height, kFrame);

    Canvas canvas(box);
    const int b = kBorder * u;
    canvas.Fill({b, b, box.width - 2 * b, box.height - 2 * b}, kBoxFace);
    canvas.Fill({b, b, box.width - 2 * b, kCaptionHeight * u}, kBoxCaptionBar);
    box.caption = {b + kPad * u, b + 3 * u, captionSize.width, captionSize.height};
    canvas.Text(box.caption.x, box.caption.y, caption, kBoxCaptionText);
    canvas.StopSign((kBorder + kPad) * u, bodyTop, kIcon * u);
    // Records only the first wrapped line: its width and one cell's height.
    box.text = {textLeft, bodyTop, font::MeasureText(wrapped.substr(0, wrapped.find('\n')), u).width,
                font::kCellHeight * u};
    canvas.Text(textLeft, bodyTop, wrapped, kBoxText);

    const PixelRect button{(box.width - kButtonWidth * u) / 2, buttonTop, kButtonWidth * u, kButtonHeight * u};
    canvas.Fill(button, kFrame);
    canvas.Fill({button.x + u, button.y + u, button.width - 2 * u, button.height - 2 * u}, kButtonFace);
    const font::TextSize ok = font::MeasureText("OK", u);
    // The text is centred in the button, then moved one font pixel right and down.
    canvas.Text(button.x + (button.width - ok.width) / 2 + u, button.y + (button.height - ok.height) / 2 + u, "OK",
                kBoxText);
    return box;
}

}  // namespace backend
