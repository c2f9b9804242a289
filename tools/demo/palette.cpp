// Palette tables built from colour ramps, and nearest-colour quantising.
#include "palette.h"

#include <stdexcept>
#include <unordered_map>

namespace demo {
namespace {

class TableBuilder {
public:
    TableBuilder() {
        entries_.push_back({0, 0, 0});  // pages are cleared to index 0
        entries_.push_back({255, 255, 255});
    }
    void Add(const std::vector<Colour>& stops, int count) {
        for (int i = 0; i < count; ++i) {
            const Colour c = Ramp(stops, count == 1 ? 0.0f : float(i) / float(count - 1));
            Rgb e{std::uint8_t(std::lround(c.r)), std::uint8_t(std::lround(c.g)), std::uint8_t(std::lround(c.b))};
            // White must stay unique: the lowest index of a colour wins when
            // the program maps colours, so a second white would be wasted.
            if (e == Rgb{255, 255, 255}) e.b = 250;
            entries_.push_back(e);
        }
    }
    Palette Finish() const {
        if (entries_.size() != 256) throw std::logic_error("palette needs 256 entries, has " + std::to_string(entries_.size()));
        Palette p{};
        std::copy(entries_.begin(), entries_.end(), p.begin());
        return p;
    }

private:
    std::vector<Rgb> entries_;
};

}  // namespace

Palette TitlePalette() {
    TableBuilder t;
    const Colour deep = Rgb8(9, 10, 30), board = Rgb8(22, 26, 64), lit = Rgb8(34, 40, 86);
    t.Add({Rgb8(14, 14, 16), Rgb8(236, 236, 240)}, 14);                                          // greys
    t.Add({Rgb8(4, 5, 18), board, Rgb8(60, 68, 130), Rgb8(150, 160, 210)}, 36);                   // night indigo
    t.Add({Rgb8(4, 30, 36), Rgb8(18, 120, 116), Rgb8(90, 220, 196), Rgb8(200, 255, 240)}, 32);    // jade neon
    t.Add({deep, Rgb8(30, 150, 140)}, 10);                                                        // jade glow on the board
    t.Add({lit, Rgb8(60, 190, 172)}, 10);
    t.Add({Rgb8(40, 14, 4), Rgb8(200, 90, 30), Rgb8(255, 170, 60), Rgb8(255, 250, 214)}, 40);     // gold neon
    t.Add({deep, Rgb8(255, 140, 50)}, 14);                                                        // gold glow on the board
    t.Add({board, Rgb8(255, 150, 60)}, 14);
    t.Add({lit, Rgb8(255, 196, 132)}, 14);
    t.Add({Rgb8(36, 4, 8), Rgb8(150, 30, 40), Rgb8(240, 100, 85), Rgb8(255, 200, 180)}, 36);      // coral button
    t.Add({Rgb8(190, 170, 130), Rgb8(255, 250, 232)}, 14);                                       // ivory
    t.Add({Rgb8(36, 40, 56), Rgb8(110, 118, 140), Rgb8(200, 208, 222)}, 20);                     // screw metal
    return t.Finish();
}

Palette BoardPalette() {
    TableBuilder t;
    t.Add({Rgb8(12, 12, 14), Rgb8(236, 236, 236)}, 18);                                          // greys
    t.Add({Rgb8(36, 40, 54), Rgb8(120, 126, 146)}, 8);                                           // hair sheen
    t.Add({Rgb8(96, 52, 40), Rgb8(176, 116, 92), Rgb8(228, 178, 150), Rgb8(246, 214, 192), Rgb8(252, 234, 220)}, 64);  // skin
    t.Add({Rgb8(160, 84, 80), Rgb8(214, 138, 128), Rgb8(246, 190, 178)}, 20);                    // rosy skin
    t.Add({Rgb8(34, 18, 8), Rgb8(100, 58, 26), Rgb8(176, 118, 62), Rgb8(236, 196, 136)}, 44);    // wood
    t.Add({Rgb8(90, 12, 8), Rgb8(196, 44, 30), Rgb8(246, 124, 92)}, 18);                         // seal red
    t.Add({Rgb8(100, 70, 18), Rgb8(200, 160, 60), Rgb8(252, 228, 140)}, 14);                     // brass
    t.Add({Rgb8(22, 18, 16), Rgb8(72, 58, 50)}, 8);                                              // ink
    t.Add({Rgb8(70, 26, 6), Rgb8(170, 80, 20), Rgb8(250, 180, 80)}, 24);                          // amber comb
    t.Add({Rgb8(150, 96, 76), Rgb8(204, 148, 122), Rgb8(236, 192, 164)}, 36);                   // shadows on skin
    return t.Finish();
}

int WhiteIndex(const Palette& palette) {
    for (int i = 0; i < 256; ++i)
        if (palette[std::size_t(i)] == Rgb{255, 255, 255}) return i;
    throw std::logic_error("palette without white");
}

Picture Quantise(const Canvas& canvas, const Palette& palette, bool keyed) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int white = WhiteIndex(palette);
    std::unordered_map<int, int> known;  // pictures repeat few colours; the search is the slow part
    const auto nearest = [&](int r, int g, int b) {
        const auto [at, isNew] = known.try_emplace((r << 16) | (g << 8) | b, 0);
        if (!isNew) return at->second;
        int best = 0, bestDist = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            if (i == white) continue;
            const Rgb e = palette[std::size_t(i)];
            const int dr = r - e.r, dg = g - e.g, db = b - e.b;
            const int dist = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (dist < bestDist) bestDist = dist, best = i;
        }
        return at->second = best;
    };
    Picture out{canvas.Width(), canvas.Height(), std::vector<std::uint8_t>(std::size_t(canvas.Width()) * std::size_t(canvas.Height()))};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const Colour c = canvas.At(x, y);
            if ((keyed && canvas.AlphaAt(x, y) < 0.5f) || (c.r >= 255 && c.g >= 255 && c.b >= 255)) {
                out.at(x, y) = std::uint8_t(white);
                continue;
            }
            const float d = (float(kBayer[y & 3][x & 3]) - 7.5f) * 0.9f;
            const auto level = [d](float v) { return int(std::lround(std::clamp(v + d, 0.0f, 255.0f))); };
            int best = nearest(level(c.r), level(c.g), level(c.b));
            // Exact black keeps index 0 whatever the dither says: it is the
            // clickable colour of the hair sheet.
            if (c.r == 0 && c.g == 0 && c.b == 0) best = 0;
            out.at(x, y) = std::uint8_t(best);
        }
    return out;
}

}  // namespace demo
