// The picture of a board: the title and the board side by side as the
// program drew them, every rectangle of the layout outlined and numbered,
// those with findings in red, and the findings written underneath.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/bitmap_font.h"
#include "check.h"
#include "common/png_writer.h"

namespace check {
namespace {

namespace font = backend::bitmap_font;

// kMargin pads the outer edges and the text block, kGap separates the two pages, and kHeader is
// the band above them where the page titles are written at row 4.
constexpr int kMargin = 8;
constexpr int kGap = 16;
constexpr int kHeader = 28;
constexpr int kTextScale = 2;
// One text line is a font cell drawn at kTextScale plus two pixels of spacing between lines.
constexpr int kLineHeight = font::kCellHeight * kTextScale + 2;
// Caps the text lines under the pages so the picture's height stays bounded however many findings
// there are.
constexpr int kMaxFindingLines = 40;

using Colour = std::uint32_t;  // 0xRRGGBB
constexpr Colour kFirstPlace = 0x00E6FF, kSecondPlace = 0x5AFF5A, kToggledPlace = 0xFFDC00, kSign = 0xFF50FF,
                 kButton = 0xFF9600, kCorner = 0x5096FF, kFinding = 0xFF2828, kText = 0xF0F0F0, kBackground = 0x202020;

// The whole picture as one row-major buffer of packed 0xRRGGBB colours, every pixel starting as
// kBackground.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, kBackground) {}

    // Points outside the canvas are dropped silently, so callers may draw shapes that run off the
    // edge.
    void Put(int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = c;
    }

    // Page pixels are palette indices: each is looked up in the page's own palette and packed as
    // red, green and blue into a Colour.
    void PutPage(const Page& page, int left, int top) {
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                const PALETTEENTRY& e = page.palette[page.pixels[std::size_t(y) * kPageWidth + x]];
                Put(left + x, top + y, Colour(e.peRed) << 16 | Colour(e.peGreen) << 8 | e.peBlue);
            }
    }

    void Text(int x, int y, const std::string& text, Colour c, int scale = kTextScale) {
        // The buffer's width is passed as the row stride, and the font routine is given the canvas
        // size to draw within.
        font::DrawText(std::span<Colour>(pixels_), width_, height_, width_, x, y, text, c, scale);
    }

    // A label on a dark plate, so it reads over any picture.
    void Label(int x, int y, const std::string& text, Colour c) {
        const font::TextSize size = font::MeasureText(text, 1);
        // The black plate reaches one pixel past the measured text on every side; the label itself
        // is drawn at scale 1.
        for (int dy = -1; dy <= size.height; ++dy)
            for (int dx = -1; dx <= size.width; ++dx) Put(x + dx, y + dy, 0x000000);
        Text(x, y, text, c, 1);
    }

    // Unpacks each colour into three bytes, red first, in row order, as the PNG writer expects for
    // RGB.
    std::vector<std::uint8_t> Rgb() const {
        std::vector<std::uint8_t> rgb;
        rgb.reserve(pixels_.size() * 3);
        for (Colour c : pixels_) rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        return rgb;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

// One page of the canvas: rectangles in page coordinates, cut to the page.
class PageView {
public:
    // Draws in page coordinates: every point is shifted by the page's left and top on the canvas.
    PageView(Canvas& canvas, int left, int top) : canvas_(canvas), left_(left), top_(top) {}

    // The label goes in the top-left corner, or the bottom-left one when
    // `labelBelow` (for a rectangle that shares its place with another).
    void Outline(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Colour c, bool dashed,
                 const std::string& label, bool labelBelow = false) {
        // A zero or negative size becomes 1, so an empty rectangle still shows: w 0 and h 10 give
        // a one-pixel-wide vertical line.
        if (w <= 0 || h <= 0) {
            w = std::max<std::int64_t>(w, 1);
            h = std::max<std::int64_t>(h, 1);
        }
        // Right and bottom are inclusive: x 10 with w 5 gives right 14.
        const std::int64_t right = x + w - 1, bottom = y + h - 1;
        auto dot = [&](std::int64_t px, std::int64_t py, std::int64_t along) {
            // Dashes come from the position along the edge: 0 to 3 are drawn, 4 to 7 skipped, and
            // so on.
            if (dashed && (along / 4) % 2) return;
            // Points off the page are dropped, so an outline never spills into the gap or onto the
            // other page.
            if (px < 0 || py < 0 || px >= kPageWidth || py >= kPageHeight) return;
            canvas_.Put(left_ + int(px), top_ + int(py), c);
        };
        // The loop runs from one step before the page to one step past it, so a rectangle with
        // huge coordinates costs no more than the page width.
        for (std::int64_t px = std::max<std::int64_t>(x, -1); px <= std::min<std::int64_t>(right, kPageWidth); ++px) {
            dot(px, y, px);
            dot(px, bottom, px);
        }
        for (std::int64_t py = std::max<std::int64_t>(y, -1); py <= std::min<std::int64_t>(bottom, kPageHeight); ++py) {
            dot(x, py, py);
            dot(right, py, py);
        }
        // The label stays on the page even when the rectangle does not.
        const int lx = int(std::clamp<std::int64_t>(x + 2, 1, kPageWidth - 6 * std::int64_t(label.size()) - 1));
        // A label placed below sits just inside the rectangle's bottom edge, one cell high.
        const std::int64_t labelTop = labelBelow ? y + h - font::kCellHeight - 1 : y + 2;
        const int ly = int(std::clamp<std::int64_t>(labelTop, 1, kPageHeight - font::kCellHeight - 1));
        // An empty label draws neither text nor plate.
        if (!label.empty()) canvas_.Label(left_ + lx, top_ + ly, label, c);
    }

private:
    Canvas& canvas_;
    int left_, top_;
};

// Widened to 64 bits so Right minus Left cannot overflow for extreme 32-bit edges.
std::int64_t W(const TRect& r) { return std::int64_t(r.Right) - r.Left; }
std::int64_t H(const TRect& r) { return std::int64_t(r.Bottom) - r.Top; }

// Cuts text into lines of at most `width` characters at blanks.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // A word that would pass the width starts a new line indented by four blanks; a word
        // longer than the width still goes on its line whole.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line = "    ";
        }
        // No blank is put after the indentation or at the start of the first line.
        line += (line.empty() || line == "    " ? "" : " ") + word;
        at = end + 1;
    }
    // Empty text gives no lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Sign 2 is dashed and labelled at its bottom because it shares its place with sign 1; sign 3 is
// the start button, and any marked sign is red.
void DrawTitle(const Result& r, PageView& view) {
    for (int k = 1; k <= 3; ++k) {
        const Subject subject{Subject::Sign, k};
        const Colour c = r.Marked(subject) ? kFinding : (k == 3 ? kButton : kSign);
        view.Outline(r.signPos[k].X, r.signPos[k].Y, W(r.signRect[k]), H(r.signRect[k]), c, k == 2,
                     k == 3 ? "start" : "sign " + std::to_string(k), k == 2);
    }
    // Where the title pointer's centre is, for the start click.
    view.Outline(r.titlePointer.X + r.pointerWidth / 2 - 2, r.titlePointer.Y + r.pointerHeight / 2 - 2, 5, 5, kButton,
                 false, "");
}

void DrawBoard(const Result& r, PageView& view) {
    view.Outline(0, 0, r.cornerWidth, r.cornerHeight, r.Marked({Subject::Corner, 0}) ? kFinding : kCorner, false, "corner");
    // For each hair the outlines go toggled place, then second, then first, so the first place's
    // outline is drawn last and lies on top where they overlap.
    for (int i = 1; i <= 14; ++i) {
        const THairItem& h = r.hairs[i];
        const bool marked = r.Marked({Subject::Hair, i});
        const std::string n = std::to_string(i);
        view.Outline(h.PosToggled.X, h.PosToggled.Y, W(h.ShapeA), H(h.ShapeA), marked ? kFinding : kToggledPlace, true,
                     n + "t");
        view.Outline(h.PosB.X, h.PosB.Y, W(h.ShapeB), H(h.ShapeB), marked ? kFinding : kSecondPlace, false, n + "b");
        view.Outline(h.PosA.X, h.PosA.Y, W(h.ShapeA), H(h.ShapeA), marked ? kFinding : kFirstPlace, false, n);
    }
}

}  // namespace

bool WritePicture(const Result& result, const std::string& path, std::string& error) {
    const int width = kMargin * 2 + kPageWidth * 2 + kGap;
    // The number of characters that fit across the text area at kTextScale.
    const std::size_t columns = std::size_t(width - 2 * kMargin) / std::size_t(font::kCellWidth * kTextScale);
    std::vector<std::string> lines = {
        "n: hair n's first shape at its first place, its click area   nb: second shape   nt: toggled place (dashed)",
        "sign 1, sign 2 (dashed): the sign frames   start: the start button   corner: the corner picture   red: has a finding"};
    for (const Finding& f : result.findings)
        for (const std::string& l : Wrap(FormatFinding(f), columns)) lines.push_back(l);
    // For example, 45 lines are cut to 40, then "... and 5 more lines" is added.
    if (lines.size() > std::size_t(kMaxFindingLines)) {
        const std::size_t more = lines.size() - kMaxFindingLines;
        lines.resize(kMaxFindingLines);
        lines.push_back("... and " + std::to_string(more) + " more lines: see the text output");
    }
    // This last line is a blank spacer when there are findings.
    lines.push_back(result.findings.empty() ? "nothing found" : "");
    const int height = kHeader + kPageHeight + kMargin + int(lines.size()) * kLineHeight + kMargin;

    Canvas canvas(width, height);
    const int titleLeft = kMargin, boardLeft = kMargin + kPageWidth + kGap, top = kHeader;
    canvas.Text(titleLeft, 4, "title (pointer at the start click)", kText);
    canvas.Text(boardLeft, 4, "board (as it opens)", kText);
    canvas.PutPage(result.title, titleLeft, top);
    canvas.PutPage(result.board, boardLeft, top);
    PageView title(canvas, titleLeft, top), board(canvas, boardLeft, top);
    DrawTitle(result, title);
    DrawBoard(result, board);
    int y = top + kPageHeight + kMargin;
    for (std::size_t i = 0; i < lines.size(); ++i, y += kLineHeight)
        canvas.Text(kMargin, y, lines[i], i < 2 || lines[i] == "nothing found" ? kText : kFinding);
    // The outcome is what the PNG writer returns, with any message left in error.
    return WriteColourPng(path, canvas.Rgb(), canvas.Width(), canvas.Height(), PngChannels::Rgb, error);
}

}  // namespace check
