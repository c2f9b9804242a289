// Composes the title page and the board page the way the program draws them
// (cut-outs that do not fit are left out, white is see-through where the
// program keys it) and saves them as PNG files for looking at.
#include "image_files.h"
#include "palette.h"

namespace demo {
namespace {

struct Page {
    Picture indexes = {kPageWidth, kPageHeight, std::vector<std::uint8_t>(std::size_t(kPageWidth) * kPageHeight, 0)};

    // Copies the cut to `at` only when the whole cut lies inside both the source picture and the
    // page; a cut that overhangs either by even one pixel is dropped entirely, not clipped.
    void Draw(const Picture& from, Box cut, Spot at, int key = -1) {
        if (cut.left < 0 || cut.top < 0 || cut.left + cut.width > from.width || cut.top + cut.height > from.height) return;
        if (at.x < 0 || at.y < 0 || at.x + cut.width > kPageWidth || at.y + cut.height > kPageHeight) return;
        for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x) {
                const std::uint8_t v = from.at(cut.left + x, cut.top + y);
                // `v` is 0 to 255, so the default key of -1 never matches and every pixel is
                // copied; a palette index as key leaves the page's pixel showing wherever the cut
                // has that index.
                if (v != key) indexes.at(at.x + x, at.y + y) = v;
            }
    }
    void Draw(const Picture& from, Spot at, int key = -1) { Draw(from, {0, 0, from.width, from.height}, at, key); }

    void Save(const std::string& path, const Palette& palette) const {
        std::vector<std::uint8_t> rgb;
        // Three bytes per pixel, in the same row order as `indexes`.
        for (std::uint8_t v : indexes.pixels) rgb.insert(rgb.end(), {palette[v].r, palette[v].g, palette[v].b});
        WritePng(path, kPageWidth, kPageHeight, rgb);
    }
};

}  // namespace

void WritePreview(const Content& content, const std::string& dir) {
    const int titleWhite = WhiteIndex(content.titlePalette), boardWhite = WhiteIndex(content.boardPalette);
    // Each frame draws sign 2 as the backdrop, then sign `frame` over it, then the pointer at a
    // fixed offset of (80, 24) from sign 2's place.
    for (int frame = 0; frame < 2; ++frame) {
        Page title;
        title.Draw(content.napis, content.signs[2].cut, content.signs[2].at);
        title.Draw(content.napis, content.signs[std::size_t(frame)].cut, content.signs[std::size_t(frame)].at);
        title.Draw(content.kurzor1, {content.signs[2].at.x + 80, content.signs[2].at.y + 24}, titleWhite);
        title.Save(dir + "/preview-title-" + std::to_string(frame + 1) + ".png", content.titlePalette);
    }
    Page board;
    // The last tile of a row or column is narrowed to the space left, since Draw would drop a tile
    // that overhangs; a 64-wide tile on a 200-wide page is drawn at x 0, 64, 128 and 192, the last
    // one 8 wide.
    for (int y = 0; y < kPageHeight; y += content.tekstura.height)
        for (int x = 0; x < kPageWidth; x += content.tekstura.width)
            board.Draw(content.tekstura, {0, 0, std::min(content.tekstura.width, kPageWidth - x), std::min(content.tekstura.height, kPageHeight - y)}, {x, y});
    // The corner picture is drawn unkeyed, so it covers the texture wherever it lies.
    board.Draw(content.brko, {0, 0});
    for (int i = 0; i < kHairCount; ++i) {
        const HairPlace& h = content.hairs[std::size_t(i)];
        board.Draw(content.brki, h.shapeA, h.a, boardWhite);
        board.Draw(content.brki, h.shapeB, h.b, boardWhite);
        // `i % 4 == 1` picks hairs 1, 5, 9 and so on.
        if (i % 4 == 1) board.Draw(content.brki, h.shapeA, h.toggled, boardWhite);  // a few toggled hairs
    }
    // Reads `hairs[2]`, so at least three hairs are needed.
    board.Draw(content.kurzor2, {content.hairs[2].a.x + 10, content.hairs[2].a.y + 60}, boardWhite);
    board.Save(dir + "/preview-board.png", content.boardPalette);
}

}  // namespace demo
