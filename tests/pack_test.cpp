// zentil-pack: the quantizer's rules for black, white and alpha, its colour
// error on a picture of many colours, and the program as a whole: a board
// packed from PNG renderings of the demo pictures checks clean and plays like
// the demo, and bad input leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/zip_writer.h"
#include "check.h"
#include "common/png_reader.h"
#include "common/png_writer.h"
#include "fixtures.h"
#include "named_cases.h"
#include "platform/bitmap.h"
#include "quantize.h"
#include "screen.h"

namespace {

using ::PrintTo;
namespace fs = std::filesystem;
// Both programs the tests run, zentil-pack and zentil-replay, are taken from this build folder,
// and the BMP demo board is read from its demo-content folder beneath it.
const fs::path kBuild = ZENTIL_BINARY_DIR;
const fs::path kDemo = kBuild / "demo-content";

// Repeats the four RGBA bytes once per pixel, row by row, so a 4 by 2 picture holds 32 bytes.
RgbaPicture Solid(int w, int h, std::array<std::uint8_t, 4> rgba) {
    RgbaPicture p{w, h, {}};
    for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), rgba.begin(), rgba.end());
    return p;
}

// Pixel (x, y) starts at byte (y * width + x) * 4, so (3, 0) in a 4-wide picture is bytes 12 to
// 15. The cast widens y before the multiply. Nothing is bounds-checked, so the caller must keep x
// and y inside the picture.
void Set(RgbaPicture& p, int x, int y, std::array<std::uint8_t, 4> rgba) {
    std::copy(rgba.begin(), rgba.end(), p.rgba.begin() + (std::ptrdiff_t(y) * p.width + x) * 4);
}

// Only exact channel values count: (1, 1, 1) is not black and (254, 255, 255) is not white.
// peFlags is ignored.
bool IsBlack(const PALETTEENTRY& e) { return e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0; }
bool IsWhite(const PALETTEENTRY& e) { return e.peRed == 255 && e.peGreen == 255 && e.peBlue == 255; }

// In a Source the second flag marks a keyed picture and the third asks for dithering, as the other
// tests show. Row 0 of the sheet tries four cases next to each other. Row 1 is four opaque white
// pixels, which in a keyed picture must stay visible.
TEST(PackQuantize, BlackStaysBlackWhiteIsForSeeThrough) {
    RgbaPicture sheet = Solid(4, 2, {255, 255, 255, 255});  // keyed: opaque white must stay visible
    Set(sheet, 0, 0, {0, 0, 0, 255});                        // a stroke: clickable
    Set(sheet, 1, 0, {1, 1, 1, 255});                        // almost black: not clickable
    Set(sheet, 2, 0, {0, 0, 0, 0});                          // transparent black: see-through
    Set(sheet, 3, 0, {200, 30, 30, 127});                    // mostly transparent: see-through
    RgbaPicture texture = Solid(2, 1, {255, 255, 255, 255});  // unkeyed white is plain white
    Set(texture, 1, 0, {0, 0, 0, 0});                          // alpha means nothing without a key

    const pack::Source sources[] = {{&sheet, true, true}, {&texture, false, true}};
    const pack::Palette palette = pack::MakePalette(sources);
    // Both reserved entries hold their exact colours. The loop below starts at 2, which only works
    // if black and white take entries 0 and 1.
    EXPECT_TRUE(IsBlack(palette[pack::kBlack]));
    EXPECT_TRUE(IsWhite(palette[pack::kWhite]));
    for (std::size_t i = 2; i < palette.size(); ++i) EXPECT_FALSE(IsWhite(palette[i])) << "entry " << i;

    // indexes holds one entry per pixel, row-major. Pixels 2 and 3 are both see-through, so alpha
    // 127 falls on the see-through side as well as alpha 0. That gives seeThrough 2. whiteMoved
    // counts the four opaque whites of row 1.
    const pack::Mapped s = pack::MapPicture(sources[0], palette);
    EXPECT_EQ(s.indexes[0], pack::kBlack);
    EXPECT_NE(s.indexes[1], pack::kBlack);
    EXPECT_FALSE(IsBlack(palette[s.indexes[1]]));
    EXPECT_EQ(s.indexes[2], pack::kWhite);
    EXPECT_EQ(s.indexes[3], pack::kWhite);
    EXPECT_EQ(s.seeThrough, 2);
    EXPECT_EQ(s.whiteMoved, 4);
    for (int x = 0; x < 4; ++x) {
        // 4 + x indexes row 1 of the 4-wide sheet.
        const PALETTEENTRY& e = palette[s.indexes[std::size_t(4 + x)]];
        EXPECT_FALSE(IsWhite(e));
        // A channel sum of at least 750 means the channels average at least 250, so the moved
        // white still looks white.
        EXPECT_GE(e.peRed + e.peGreen + e.peBlue, 3 * 250) << "opaque white moves to a colour near white";
    }
    // Without a key, white maps to the white entry and the transparent pixel maps by its RGB
    // alone, so (0, 0, 0, 0) becomes black.
    const pack::Mapped t = pack::MapPicture(sources[1], palette);
    EXPECT_EQ(t.indexes[0], pack::kWhite);
    EXPECT_EQ(t.indexes[1], pack::kBlack);
}

// A smooth picture of some 16 000 colours: 254 entries must still come close.
TEST(PackQuantize, ManyColoursComeClose) {
    // Red is x * 2 and green is y * 2, so every one of the 16 384 pixels has its own colour. Blue
    // falls from 255 toward 128 across the picture.
    RgbaPicture p{128, 128, {}};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            p.rgba.insert(p.rgba.end(), {std::uint8_t(x * 2), std::uint8_t(y * 2), std::uint8_t(255 - x - y / 2), 255});
    // The same limits have to hold with and without dithering, for one unkeyed source.
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "plain");
        const pack::Source source{&p, false, dither};
        // std::span(&source, 1) hands the single source to MakePalette as a span of one.
        const pack::Palette palette = pack::MakePalette(std::span(&source, 1));
        const pack::Mapped m = pack::MapPicture(source, palette);
        EXPECT_LE(m.largestError, 24);
        // mean adds up signed per-channel differences, so errors of opposite sign cancel. total
        // adds up each pixel's Euclidean RGB distance.
        double mean[3] = {}, total = 0;
        for (std::size_t i = 0; i < m.indexes.size(); ++i) {
            const PALETTEENTRY& e = palette[m.indexes[i]];
            const double d[3] = {double(e.peRed) - p.rgba[i * 4], double(e.peGreen) - p.rgba[i * 4 + 1],
                                 double(e.peBlue) - p.rgba[i * 4 + 2]};
            for (int k = 0; k < 3; ++k) mean[k] += d[k];
            total += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }
        // The average distance per pixel has to stay under 10.
        EXPECT_LT(total / double(m.indexes.size()), 10.0) << "mean colour error";
        // Dithering keeps the average colour of an area: its bias stays small.
        if (dither) {
            // Divided by the pixel count, each channel's signed bias must stay within 1 level. A
            // palette without dithering can be off in one direction over a whole area, so the test
            // only asks this of the dithered run.
            for (double& v : mean) EXPECT_LT(std::abs(v / double(m.indexes.size())), 1.0);
        }
    }
}

// p has 64 colours and many has 300 distinct ones, since no two x below 300 share both x % 251 and
// x / 2. Together they have more colours than the palette's 254 free entries, so some pixels must
// be approximated and a dither would have error to spread. Still, the keyed picture must map
// exactly as it does with dithering turned off.
TEST(PackQuantize, KeyedPicturesAreNeverDithered) {
    RgbaPicture p{64, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) p.rgba.insert(p.rgba.end(), {std::uint8_t(x * 4), std::uint8_t(x * 3), 90, 255});
    RgbaPicture many{300, 1, {}};
    for (int x = 0; x < 300; ++x) many.rgba.insert(many.rgba.end(), {std::uint8_t(x % 251), std::uint8_t(x / 2), 7, 255});
    const pack::Source with[] = {{&p, true, true}, {&many, false, false}};
    const pack::Palette palette = pack::MakePalette(with);
    const pack::Source plain{&p, true, false};
    EXPECT_EQ(pack::MapPicture(with[0], palette).indexes, pack::MapPicture(plain, palette).indexes);
}

// A pointer or hair sheet drawn without any transparency is drawn the way
// the BMP pictures are: its pure white is the see-through white, and a
// note says so. One transparent pixel (alpha below 255) is transparency:
// then opaque white stays visible, moved off pure white, with its note.
TEST(PackScreen, WhiteIsSeeThroughInAPictureWithoutTransparency) {
    RgbaPicture corner = Solid(2, 2, {90, 60, 30, 255});
    RgbaPicture opaque = Solid(3, 1, {255, 255, 255, 255});
    Set(opaque, 0, 0, {0, 0, 0, 255});
    RgbaPicture alpha = opaque;
    Set(alpha, 2, 0, {255, 255, 255, 254});
    const pack::ScreenPicture pictures[] = {
        {"brko.png", &corner, false, true}, {"brki.png", &opaque, true, false}, {"kurzor2.png", &alpha, true, false}};
    const pack::PackedScreen packed = pack::PackScreen(pictures, false);
    // Row by row, brki.png gives black, then white as see-through, then white as see-through.
    EXPECT_EQ(packed.indexes[1], (std::vector<std::uint8_t>{pack::kBlack, pack::kWhite, pack::kWhite}));
    EXPECT_EQ(packed.indexes[2][0], pack::kBlack);
    for (std::size_t x = 1; x < 3; ++x) EXPECT_NE(packed.indexes[2][x], pack::kWhite) << "stays visible";
    // Exactly two notes, in the order of the pictures: one for brki.png's see-through white and
    // one for kurzor2.png's moved white. corner and its plain colour give no note.
    ASSERT_EQ(packed.notes.size(), 2u);
    EXPECT_EQ(packed.notes[0],
              "brki.png: note: 2 pixels of pure white are see-through: the picture has no transparent pixel, so its "
              "white is taken as see-through, as in the BMP files (draw transparent pixels instead to keep white "
              "visible)");
    EXPECT_EQ(packed.notes[1].rfind("kurzor2.png: note: 2 opaque pure white pixels are drawn in the nearest other colour", 0), 0u)
        << packed.notes[1];
    // The two colours besides black and white are corner's brown and the near white that
    // kurzor2.png's whites move to. That near white also gives the largest error, 2.
    EXPECT_EQ(pack::PaletteLine("board", packed),
              "board palette: 2 colours besides black and white; largest colour error 2 (of 441)");
}

// --- how well the palette serves a picture, beside a plain median cut ---

// A deterministic noise source, so the pictures are the same in every run.
class Noise {
public:
    // The seed fixes the whole sequence, so Sand and PhotoLike come out the same on every run. The
    // colour counts and floors in PackPalette rely on that.
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // 0 <= result < n
    int Next(int n) {
        // This is a linear congruential step. Unsigned arithmetic wraps modulo 2^32, which the
        // language defines.
        state_ = state_ * 1664525u + 1013904223u;
        // The low 8 bits are dropped before the modulo. n must be positive.
        return int((state_ >> 8) % std::uint32_t(n));
    }

private:
    std::uint32_t state_;
};

// Sand: some thousands of colours, all within a narrow range of warm beige.
RgbaPicture Sand() {
    // Each pixel takes three Next calls in a fixed order: grain, tint, then the blue noise inside
    // the braces. Changing that order changes the picture and its colour count. Red stays within
    // 170 to 205, green within 150 to 187 and blue within 104 to 133, so every uint8_t cast is in
    // range.
    constexpr int kW = 400, kH = 300;
    RgbaPicture p{kW, kH, {}};
    Noise noise(7);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // shade is truncated to an int between -6 and 6 and shifts all three channels
            // together.
            const int grain = noise.Next(24), tint = noise.Next(9), shade = int(6 * std::sin(x * 0.05) * std::cos(y * 0.07));
            p.rgba.insert(p.rgba.end(), {std::uint8_t(176 + grain + shade), std::uint8_t(156 + grain * 3 / 4 + tint + shade),
                                         std::uint8_t(110 + grain / 2 + noise.Next(7) + shade), 255});
        }
    return p;
}

// Photo-like: a sky gradient, a sun, hills in shaded greens and browns, a red
// roof and grainy noise over everything, some tens of thousands of colours.
RgbaPicture PhotoLike() {
    // The hill line sits about 170 ± 42 pixels down, always above row 300. Above it lies sky, with
    // a sun disc of radius 28 at (310, 60) and a glow out to radius 60. Below it lie fields.
    constexpr int kW = 400, kH = 300;
    RgbaPicture p{kW, kH, {}};
    Noise noise(11);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double r, g, b;
            const double hill = 170 + 30 * std::sin(x * 0.021) + 12 * std::sin(x * 0.077 + 1.3);
            const double sun = std::hypot(x - 310.0, y - 60.0);
            if (y < hill) {
                // t runs from 0 at the top to almost 1 at the hill line, so the sky brightens
                // downward.
                const double t = y / hill;
                r = 70 + 120 * t, g = 120 + 90 * t, b = 230 - 30 * t;
                if (sun < 28) r = 255, g = 236 - sun, b = 150 + sun * 2;
                else if (sun < 60) r += (60 - sun) * 2, g += (60 - sun) * 1.5;
            } else {
                // d runs from 0 at the hill line to 1 at the bottom row. kH - hill is always
                // positive, so nothing is divided by zero.
                const double d = (y - hill) / (kH - hill);
                const double field = 0.5 + 0.5 * std::sin(x * 0.05 + y * 0.11);
                r = 60 + 80 * d + 40 * field, g = 110 + 40 * field - 40 * d, b = 30 + 30 * d;
            }
            // The roof is drawn last and overwrites sky or hill. It covers x 61 to 149 and y 141
            // to 199 wherever y - 140 > |x - 105| - 45, and its red fades by one level per row.
            if (x > 60 && x < 150 && y > 140 && y < 200 && y - 140 > std::abs(x - 105) - 45) r = 180 - (y - 140), g = 40, b = 35;
            // The grain goes from -6 to 6 on all three channels, and green gets its own extra -2
            // to 2. The glow can push red past 255 and the noise can push values below 0, so each
            // channel is clamped before the uint8_t cast.
            const int grain = noise.Next(13) - 6;
            p.rgba.insert(p.rgba.end(), {std::uint8_t(std::clamp(r + grain, 0.0, 255.0)),
                                         std::uint8_t(std::clamp(g + grain + noise.Next(5) - 2, 0.0, 255.0)),
                                         std::uint8_t(std::clamp(b + grain, 0.0, 255.0)), 255});
        }
    return p;
}

// Counts distinct RGB colours, ignoring alpha. Each colour is packed into a 24-bit key, the keys
// are sorted, and std::unique gives the number of different ones.
int DistinctColours(const RgbaPicture& p) {
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4)
        colours.push_back(std::uint32_t(p.rgba[i]) << 16 | std::uint32_t(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
    std::sort(colours.begin(), colours.end());
    return int(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// Mean squared error over all three channels of every pixel, turned into decibels as 10·log10(255²
// / MSE). MSE 1 gives 48.13 dB and MSE 4 gives 42.11 dB. An exact match divides by zero and gives
// infinity.
double Psnr(const RgbaPicture& p, const std::function<std::array<int, 3>(std::size_t)>& shown) {
    double squares = 0;
    const std::size_t pixels = p.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::array<int, 3> c = shown(i);
        for (int k = 0; k < 3; ++k) squares += double(c[std::size_t(k)] - p.rgba[i * 4 + std::size_t(k)]) * (c[std::size_t(k)] - p.rgba[i * 4 + std::size_t(k)]);
    }
    return 10 * std::log10(255.0 * 255.0 / (squares / double(pixels * 3)));
}

// The textbook median cut, as the yardstick: boxes of the picture's exact
// colours, the box with the longest side split at its pixel median along
// that side, each box's mean its colour, each pixel the nearest colour.
std::vector<std::array<int, 3>> PlainMedianCut(const RgbaPicture& p, int entries) {
    // counts maps each exact colour to its number of pixels. The search starts with one box
    // holding every distinct colour.
    std::map<std::array<int, 3>, long long> counts;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) ++counts[{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]}];
    using Colour = std::pair<std::array<int, 3>, long long>;
    std::vector<std::vector<Colour>> boxes(1, std::vector<Colour>(counts.begin(), counts.end()));
    // Returns the largest channel range in the box and sets axis to that channel. Because the
    // comparison is strict, a tie goes to the lower channel.
    auto side = [](const std::vector<Colour>& box, int& axis) {
        int longest = -1;
        for (int k = 0; k < 3; ++k) {
            const auto [lo, hi] = std::minmax_element(box.begin(), box.end(), [k](const Colour& a, const Colour& b) {
                return a.first[std::size_t(k)] < b.first[std::size_t(k)];
            });
            const int range = hi->first[std::size_t(k)] - lo->first[std::size_t(k)];
            if (range > longest) longest = range, axis = k;
        }
        return longest;
    };
    // Splitting stops at entries boxes, or earlier when no box spreads at all. A range of 0 never
    // beats bestSide 0, so a picture with few colours yields fewer boxes.
    while (int(boxes.size()) < entries) {
        int best = -1, bestSide = 0, axis = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            int a = 0;
            const int s = boxes[b].size() > 1 ? side(boxes[b], a) : 0;
            if (s > bestSide) bestSide = s, best = int(b), axis = a;
        }
        if (best < 0) break;
        std::vector<Colour>& box = boxes[std::size_t(best)];
        std::sort(box.begin(), box.end(), [axis](const Colour& a, const Colour& b) {
            return a.first[std::size_t(axis)] < b.first[std::size_t(axis)];
        });
        // After sorting on the axis, cut is the first position where the pixels before it reach
        // half the total. It stays between 1 and size - 1, so both halves keep at least one
        // colour. Counts 5, 1, 1, 1 split after the 5. Counts 1, 1, 1, 5 end the loop at cut 3,
        // which leaves the 5 alone in the upper box.
        long long total = 0, half = 0;
        for (const Colour& c : box) total += c.second;
        std::size_t cut = 1;
        for (; cut + 1 < box.size(); ++cut) {
            half += box[cut - 1].second;
            if (half * 2 >= total) break;
        }
        // upper is built and box shrunk before push_back. push_back may reallocate boxes and leave
        // the box reference dangling.
        std::vector<Colour> upper(box.begin() + std::ptrdiff_t(cut), box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<std::array<int, 3>> palette;
    for (const auto& box : boxes) {
        // A box's colour is the pixel-weighted mean of its colours, rounded. Every box holds at
        // least one colour, so n is never zero.
        double sum[3] = {}, n = 0;
        for (const Colour& c : box) {
            for (int k = 0; k < 3; ++k) sum[k] += double(c.first[std::size_t(k)]) * double(c.second);
            n += double(c.second);
        }
        palette.push_back({int(std::lround(sum[0] / n)), int(std::lround(sum[1] / n)), int(std::lround(sum[2] / n))});
    }
    return palette;
}

double PlainMedianCutPsnr(const RgbaPicture& p, int entries) {
    const auto palette = PlainMedianCut(p, entries);
    // nearest caches each exact colour's closest entry, so each distinct colour is searched only
    // once.
    std::map<std::uint32_t, std::array<int, 3>> nearest;
    return Psnr(p, [&](std::size_t i) {
        const std::uint8_t* c = &p.rgba[i * 4];
        const std::uint32_t key = std::uint32_t(c[0]) << 16 | std::uint32_t(c[1]) << 8 | c[2];
        // try_emplace adds a default entry the first time a key is seen, and fresh says that
        // happened, so only then is the palette scanned.
        auto [it, fresh] = nearest.try_emplace(key);
        if (fresh) {
            // 1 << 30 is above the largest squared distance, 3 × 255² = 195 075. A tie keeps the
            // earlier entry.
            int best = 1 << 30;
            for (const auto& e : palette) {
                const int d = (e[0] - c[0]) * (e[0] - c[0]) + (e[1] - c[1]) * (e[1] - c[1]) + (e[2] - c[2]) * (e[2] - c[2]);
                if (d < best) best = d, it->second = e;
            }
        }
        return it->second;
    });
}

// The packer treats the picture as one unkeyed source. If asked, it also reports how many palette
// entries the mapped pixels actually use; 256 flags cover every uint8_t index.
double PackedPsnr(const RgbaPicture& p, bool dither, int* entriesUsed = nullptr) {
    const pack::Source source{&p, false, dither};
    const pack::Palette palette = pack::MakePalette(std::span(&source, 1));
    const pack::Mapped m = pack::MapPicture(source, palette);
    if (entriesUsed) {
        std::vector<bool> used(256);
        for (std::uint8_t v : m.indexes) used[v] = true;
        *entriesUsed = int(std::count(used.begin(), used.end(), true));
    }
    return Psnr(p, [&](std::size_t i) {
        const PALETTEENTRY& e = palette[m.indexes[i]];
        return std::array<int, 3>{e.peRed, e.peGreen, e.peBlue};
    });
}

// The palette quality cases. make builds the picture; the colour range checks it before any PSNR
// is compared; floor is the lowest packed PSNR allowed.
struct PaletteCase {
    const char* name;
    std::function<RgbaPicture()> make;
    int fewestColours, mostColours;  // what the picture is meant to hold
    double floor;                    // dB, the packed picture's PSNR before the histogram kept full colour
};

class PackPalette : public ::testing::TestWithParam<PaletteCase> {};

// The packed picture is at least as close to its source as the plain median
// cut's with as many entries (254, those besides black and white), and no
// further from it than it was with a histogram of 5 bits a channel.
TEST_P(PackPalette, AtLeastAsCloseAsAPlainMedianCut) {
    // If a change to a generator moved its colour count out of range, the test would be comparing
    // a different picture, so the ASSERTs stop it early.
    const PaletteCase& c = GetParam();
    const RgbaPicture picture = c.make();
    const int colours = DistinctColours(picture);
    ASSERT_GE(colours, c.fewestColours);
    ASSERT_LE(colours, c.mostColours);
    int used = 0;
    // The dithered PSNR is only printed. Only the plain packed result is held to the median cut
    // and the floor.
    const double packed = PackedPsnr(picture, false, &used), dithered = PackedPsnr(picture, true);
    const double reference = PlainMedianCutPsnr(picture, 254);
    std::cout << c.name << ": " << colours << " colours; packed " << packed << " dB (" << used << " entries), dithered "
              << dithered << " dB, plain median cut " << reference << " dB\n";
    EXPECT_GE(packed, reference);
    EXPECT_GE(packed, c.floor);
}

// CaseName turns each case into the test name Sand or PhotoLike. The floors are in dB.
INSTANTIATE_TEST_SUITE_P(Pack, PackPalette,
                         ::testing::Values(PaletteCase{"Sand", Sand, 2000, 6000, 44.79},
                                           PaletteCase{"PhotoLike", PhotoLike, 20000, 120000, 41.75}),
                         CaseName());

// --- the program ---

int RunCommand(const std::string& command) {
    // Runs through the shell, with stdout to pack.out and stderr to pack.err relative to the
    // current directory. Each call overwrites both files. A command that does not exit normally,
    // such as one killed by a signal, gives -1 rather than an exit code.
    const int status = std::system((command + " > pack.out 2> pack.err").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the first argument from being read as a function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Puts the program and both paths in double quotes, so paths with spaces reach zentil-pack as
// single arguments.
std::string Pack(const fs::path& source, const fs::path& out) {
    return "\"" + (kBuild / "zentil-pack").string() + "\" \"" + source.string() + "\" \"" + out.string() + "\"";
}

// Each demo picture as an ordinary RGBA PNG, in a folder made for them: in
// the pointers and the hair sheet, the white the program leaves see-through
// becomes transparent, or with `whiteAsWhite` stays opaque white, as an
// author who draws the way the BMP pictures are drawn leaves it.
void RenderDemoAsPngs(const fs::path& to, bool whiteAsWhite = false) {
    // The six demo BMPs become RGBA PNGs. Only kurzor1, kurzor2 and brki are keyed. Their pure
    // white becomes alpha 0, or stays opaque white with whiteAsWhite. Every other pixel gets alpha
    // 255. The demo layout is copied as it is.
    fs::create_directories(to);
    for (const char* name : {"napis", "kurzor1", "brko", "brki", "tekstura", "kurzor2"}) {
        const std::string stem = name;
        const bool keyed = stem == "kurzor1" || stem == "kurzor2" || stem == "brki";
        TBitmap bmp;
        bmp.LoadFromFile((kDemo / (stem + ".bmp")).string());
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) {
                const COLORREF c = bmp.PixelColor(x, y);
                const bool seeThrough = keyed && c == RGB(255, 255, 255) && !whiteAsWhite;
                rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), std::uint8_t(seeThrough ? 0 : 255)});
            }
        std::string error;
        // ASSERT_TRUE in a helper only returns from the helper. The calling test goes on, and its
        // later size checks or exit codes catch the loss.
        ASSERT_TRUE(WriteColourPng((to / (stem + ".png")).string(), rgba, bmp.Width(), bmp.Height(), PngChannels::Rgba, error)) << error;
    }
    fs::copy_file(kDemo / "zentil.dat", to / "zentil.dat");
}

using RgbPage = std::vector<std::array<int, 3>>;

// Plays the board in `folder` with the replay driver: a start click, a shot
// of the board, then `then` (whose shots name files in `scratch`). Returns
// the board shot and the shot named "after.png", if `then` takes it, as RGB.
std::pair<RgbPage, RgbPage> PlayBoard(const fs::path& folder, const fs::path& scratch, const std::string& then = "") {
    TBitmap pointer;
    pointer.LoadFromFile((folder / "kurzor1.bmp").string());
    std::ifstream layout(folder / "zentil.dat", std::ios::binary);
    std::string line;
    // After eighteen getline calls, line holds the eighteenth line. Its six numbers are read as
    // left, top, width, height, x and y.
    for (int i = 0; i < 18; ++i) std::getline(layout, line);
    std::istringstream button(line);
    int left, top, width, height, x, y;
    button >> left >> top >> width >> height >> x >> y;
    // Subtracting half the pointer's size centres the pointer picture on the button. A button 100
    // wide at x 300 with a 32-wide pointer gives cx = 300 + 50 - 16 = 334.
    const std::string cx = std::to_string(x + width / 2 - pointer.Width() / 2);
    const std::string cy = std::to_string(y + height / 2 - pointer.Height() / 2);
    const fs::path script = scratch / "script";
    // The script moves to the button, presses the left button there, shoots the board, then
    // appends then, which should end in a newline.
    fixtures::WriteText(script.string(), "move " + cx + " " + cy + "\ndown left " + cx + " " + cy + "\nshot " +
                                             (scratch / "board.png").string() + "\n" + then);
    // EXPECT rather than ASSERT: a failed replay still returns, with empty pages that the callers'
    // size checks reject.
    EXPECT_EQ(RunCommand("\"" + (kBuild / "zentil-replay").string() + "\" -C \"" + folder.string() + "\" \"" +
                         script.string() + "\""),
              0);
    // Each pixel's palette index is turned into its RGB. A shot that is missing or unreadable
    // gives an empty page. That is how the "after.png" half comes back when then takes no such
    // shot.
    auto read = [](const fs::path& shot) {
        RgbPage rgb;
        IndexedFrame frame;
        std::string error;
        if (!ReadIndexedPng(shot.string(), frame, error)) return rgb;
        for (std::uint8_t v : frame.pixels) {
            const PALETTEENTRY& e = frame.palette[v];
            rgb.push_back({e.peRed, e.peGreen, e.peBlue});
        }
        return rgb;
    };
    return {read(scratch / "board.png"), read(scratch / "after.png")};
}

// Sum of the absolute channel differences, from 0 to 765. (200, 30, 30) against (196, 32, 30)
// gives 6.
int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class PackDemo : public ::testing::TestWithParam<bool> {};

// As transparent pixels or as pure white with no transparency at all, the
// see-through parts of the pointers and the hair sheet stay see-through.
TEST_P(PackDemo, PicturesAsPngsPackCleanAndPlayLikeTheDemo) {
    // The parameter is whiteAsWhite: false renders see-through white as transparency and true
    // leaves it opaque white.
    const bool whiteAsWhite = GetParam();
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    RenderDemoAsPngs(dir.Path() / "src", whiteAsWhite);
    // pack.out and pack.err are relative names, so they land in the current directory. They are
    // printed with the failure.
    ASSERT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 0) << Slurp("pack.out") << Slurp("pack.err");
    EXPECT_NE(Slurp("pack.out").find("clean"), std::string::npos) << Slurp("pack.out");
    // A keyed picture gets a note only when its white is taken as see-through because it has no
    // transparent pixel. That is the whiteAsWhite case, following the rule in
    // WhiteIsSeeThroughInAPictureWithoutTransparency.
    for (const char* keyed : {"kurzor1.png", "brki.png", "kurzor2.png"}) {
        const bool noted = Slurp("pack.out").find(std::string(keyed) + ": note: ") != std::string::npos;
        EXPECT_EQ(noted, whiteAsWhite) << keyed << "\n" << Slurp("pack.out");
    }
    const check::Result result = check::CheckFolder(dir.Path() / "out");
    // Each finding is reported as its own failure, and the comparison below still runs.
    for (const auto& f : result.findings) ADD_FAILURE() << check::FormatFinding(f);

    // Kept before PlayBoard, whose RunCommand overwrites pack.out.
    const std::string packOutput = Slurp("pack.out");
    const RgbPage packed = PlayBoard(dir.Path() / "out", dir.Path()).first;
    // Both boards are played the same way, and the demo's shot overwrites board.png only after the
    // packed one has been read. Both must be 800 × 600.
    const RgbPage demo = PlayBoard(kDemo, dir.Path()).first;
    ASSERT_EQ(packed.size(), std::size_t(800 * 600));
    ASSERT_EQ(demo.size(), packed.size());
    double total = 0;
    int largest = 0;
    for (std::size_t i = 0; i < demo.size(); ++i) {
        const int d = Difference(demo[i], packed[i]);
        total += d;
        largest = std::max(largest, d);
    }
    // Per pixel, the mean channel-sum difference must be under 2 and the largest at most 24.
    EXPECT_LT(total / double(demo.size()), 2.0) << "mean colour error\n" << packOutput;
    EXPECT_LE(largest, 24);
}

INSTANTIATE_TEST_SUITE_P(Pack, PackDemo, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names match the two ways of drawing see-through described above
                             // the test.
                             return info.param ? "SeeThroughAsWhite" : "SeeThroughAsTransparency";
                         });

// A pointer drawn with alpha: where it is transparent the board shows
// through, where it is opaque its own colour shows.
TEST(PackProgram, TransparentPointerPixelsShowTheBoardThrough) {
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    RenderDemoAsPngs(dir.Path() / "src");
    // A 24 × 24 red square with a 4-pixel frame. Its 16 × 16 inside is transparent, so 256 pixels
    // should show the board and 576 - 256 = 320 should show red.
    constexpr int kSide = 24, kFrame = 4;
    std::vector<std::uint8_t> pointer;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool hole = x >= kFrame && y >= kFrame && x < kSide - kFrame && y < kSide - kFrame;
            pointer.insert(pointer.end(), {200, 30, 30, std::uint8_t(hole ? 0 : 255)});
        }
    std::string error;
    // Replaces the rendered kurzor2.png with this pointer before packing.
    ASSERT_TRUE(WriteColourPng((dir.Path() / "src" / "kurzor2.png").string(), pointer, kSide, kSide, PngChannels::Rgba, error)) << error;
    ASSERT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 0) << Slurp("pack.out") << Slurp("pack.err");

    constexpr int kX = 420, kY = 250;
    // After the start click and board shot, the pointer moves to (420, 250) and a second shot is
    // taken. The pixel loop below takes that point as the pointer picture's top-left corner.
    const auto [board, after] = PlayBoard(dir.Path() / "out", dir.Path(),
                                          "move " + std::to_string(kX) + " " + std::to_string(kY) + "\nshot " +
                                              (dir.Path() / "after.png").string() + "\n");
    ASSERT_EQ(board.size(), std::size_t(800 * 600));
    ASSERT_EQ(after.size(), board.size());
    int shown = 0, red = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Shots are 800 pixels wide, row-major.
            const std::size_t at = std::size_t(kY + y) * 800 + std::size_t(kX + x);
            const bool hole = x >= kFrame && y >= kFrame && x < kSide - kFrame && y < kSide - kFrame;
            // Transparent pixels must equal the board shot exactly. Opaque ones may differ from
            // (200, 30, 30) by up to 6 in channel sum, which allows for palette rounding.
            if (hole) shown += after[at] == board[at];
            else red += Difference(after[at], {200, 30, 30}) <= 6;
        }
    EXPECT_EQ(shown, (kSide - 2 * kFrame) * (kSide - 2 * kFrame)) << "the board shows through the transparent pixels";
    EXPECT_EQ(red, kSide * kSide - (kSide - 2 * kFrame) * (kSide - 2 * kFrame)) << "the opaque pixels are drawn";
    // And the board around the pointer is untouched.
    EXPECT_EQ(after[std::size_t(kY - 1) * 800 + kX], board[std::size_t(kY - 1) * 800 + kX]);
}

// Packing twice into the same folder succeeds, since the folder holds only a board. Once other
// files are added, pack exits with 2, names them in its message, and leaves notes.txt in place.
TEST(PackProgram, PackingAgainReplacesAnEarlierBoardOnly) {
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    RenderDemoAsPngs(dir.Path() / "src");
    ASSERT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 0);
    EXPECT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 0) << Slurp("pack.err");
    fixtures::WriteText((dir.Path() / "out" / "notes.txt").string(), "mine");
    fixtures::WriteText((dir.Path() / "out" / "board.png").string(), "a shot");
    EXPECT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 2);
    EXPECT_EQ(Slurp("pack.err"), "zentil-pack: " + (dir.Path() / "out").string() +
                                     ": exists and holds other files than a board (board.png and notes.txt); give a "
                                     "new folder\n");
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "notes.txt"));
}

// An archive at OUT that holds more than a board is left alone, and every
// entry that is no board file is named.
TEST(PackProgram, AnArchiveWithMoreThanABoardIsNamedEntryByEntry) {
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    RenderDemoAsPngs(dir.Path() / "src");
    // --zip packs into an archive at out.zip instead of a folder.
    const std::string zip = "\"" + (kBuild / "zentil-pack").string() + "\" --zip \"" + (dir.Path() / "src").string() +
                            "\" \"" + (dir.Path() / "out.zip").string() + "\"";
    ASSERT_EQ(RunCommand(zip), 0) << Slurp("pack.err");
    // The folder pack gives the seven board files, which are then put into a larger archive by
    // hand.
    ASSERT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 0) << Slurp("pack.err");
    std::vector<std::vector<std::uint8_t>> bytes;
    std::vector<archive::ZipEntry> entries;
    const char* names[] = {"zentil.dat", "napis.bmp", "kurzor1.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"};
    // The reserve keeps bytes from reallocating during its eight push_backs. Each element stays
    // where it was when its entry was made from bytes.back().
    bytes.reserve(9);
    for (const char* name : names) {
        const std::string file = Slurp(dir.Path() / "out" / name);
        bytes.emplace_back(file.begin(), file.end());
        entries.push_back({name, bytes.back()});
    }
    bytes.push_back({'m', 'i', 'n', 'e'});
    entries.push_back({"notes.txt", bytes.back()});
    // Both extra entries share the same four bytes.
    entries.push_back({"shots/board.png", bytes.back()});
    const std::vector<std::uint8_t> more = archive::ZipFiles(entries);
    fixtures::WriteFile((dir.Path() / "out.zip").string(), more);

    // The refusal must leave out.zip byte for byte as it was written.
    EXPECT_EQ(RunCommand(zip), 2);
    EXPECT_EQ(Slurp("pack.err"), "zentil-pack: " + (dir.Path() / "out.zip").string() +
                                     ": exists and is not a board archive; give a new name (it holds notes.txt and "
                                     "shots/board.png besides the board's files)\n");
    const std::string kept = Slurp(dir.Path() / "out.zip");
    EXPECT_TRUE(std::vector<std::uint8_t>(kept.begin(), kept.end()) == more) << "left as it was";
}

// The starter folder: the demo board as PNG pictures and a layout whose
// every line ends in CR LF; packed, it checks clean and plays as the demo.
TEST(PackProgram, NewWritesAStarterThatPacksToTheDemo) {
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    const std::string pack = "\"" + (kBuild / "zentil-pack").string() + "\"";
    // --new writes a starter folder. All six pictures must exist as regular files.
    ASSERT_EQ(RunCommand(pack + " --new start"), 0) << Slurp("pack.err");
    for (const char* name : {"napis.png", "kurzor1.png", "brko.png", "brki.png", "tekstura.png", "kurzor2.png"})
        EXPECT_TRUE(fs::is_regular_file(dir.Path() / "start" / name)) << name;
    const std::string layout = Slurp(dir.Path() / "start" / "zentil.dat");
    std::size_t lineEnds = 0;
    // Every LF must follow a CR and every CR must precede an LF, so no line end is a lone CR or a
    // lone LF.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] == '\n') {
            EXPECT_TRUE(i > 0 && layout[i - 1] == '\r') << "a lone LF at byte " << i;
        }
        if (layout[i] == '\r') {
            EXPECT_TRUE(i + 1 < layout.size() && layout[i + 1] == '\n') << "a lone CR at byte " << i;
        }
        lineEnds += layout[i] == '\n';
    }
    // More than eighteen line ends are required because of the notes that follow the lines the
    // program reads.
    EXPECT_GT(lineEnds, 18u) << "notes follow the eighteen lines the program reads";

    ASSERT_EQ(RunCommand(Pack(dir.Path() / "start", dir.Path() / "board")), 0) << Slurp("pack.out") << Slurp("pack.err");
    EXPECT_NE(Slurp("pack.out").find("clean"), std::string::npos) << Slurp("pack.out");
    const RgbPage packed = PlayBoard(dir.Path() / "board", dir.Path()).first;
    const RgbPage demo = PlayBoard(kDemo, dir.Path()).first;
    ASSERT_EQ(packed.size(), std::size_t(800 * 600));
    // The starter must play exactly as the demo, pixel for pixel.
    EXPECT_EQ(packed, demo);

    // An existing folder is never written into.
    fs::create_directory(dir.Path() / "mine");
    // A folder that already exists, even an empty one, is refused with exit 2 and stays empty.
    EXPECT_EQ(RunCommand(pack + " --new mine"), 2);
    EXPECT_NE(Slurp("pack.err").find("mine: exists; give a new folder"), std::string::npos) << Slurp("pack.err");
    EXPECT_TRUE(fs::is_empty(dir.Path() / "mine"));
}

// lineEnd replaces every CR LF of the demo layout. An empty note means pack must say nothing about
// zentil.dat.
struct LineEndCase {
    const char* name;
    const char* lineEnd;  // how the source's lines end
    const char* note;     // what pack says, empty for nothing
};

class PackLineEnds : public ::testing::TestWithParam<LineEndCase> {};

// Whatever the source's line ends, the packed zentil.dat has CR LF, the same
// bytes as the demo's own, and pack says when it changed them.
TEST_P(PackLineEnds, ThePackedLayoutEndsItsLinesInCrLf) {
    const LineEndCase& c = GetParam();
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    RenderDemoAsPngs(dir.Path() / "src");
    const std::string demo = Slurp(kDemo / "zentil.dat");
    std::string source;
    // Rewrites each CR LF-ended line of the demo layout with c.lineEnd: with "\n", "a\r\nb\r\n"
    // becomes "a\nb\n". The expected notes count 18 such line ends.
    for (std::size_t at = 0; at < demo.size();) {
        const std::size_t end = demo.find("\r\n", at);
        source += demo.substr(at, end - at) + c.lineEnd;
        at = end + 2;
    }
    fixtures::WriteText((dir.Path() / "src" / "zentil.dat").string(), source);
    ASSERT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 0) << Slurp("pack.out") << Slurp("pack.err");
    // Whatever the source's line ends, the packed layout must be byte-identical to the demo's.
    EXPECT_EQ(Slurp(dir.Path() / "out" / "zentil.dat"), demo);
    const std::string said = Slurp("pack.out");
    // *c.note tests the first character, so an empty note takes the branch that forbids any note
    // on zentil.dat.
    if (*c.note) {
        EXPECT_NE(said.find(c.note), std::string::npos) << said;
    } else {
        EXPECT_EQ(said.find("zentil.dat: note"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Pack, PackLineEnds,
                         ::testing::Values(LineEndCase{"CrLf", "\r\n", ""},
                                           LineEndCase{"LfAlone", "\n", "zentil.dat: note: 18 line ends of LF alone written as CR LF, which the program needs"},
                                           LineEndCase{"CrAlone", "\r", "zentil.dat: note: 18 line ends of CR alone written as CR LF"}),
                         CaseName());

// spoil damages the rendered source folder. file is the name the single error line must give, and
// says is a phrase that line must contain.
struct BadSource {
    const char* name;
    const char* file;  // the file the error names
    std::function<void(const fs::path&)> spoil;
    const char* says;
};

std::vector<BadSource> BadSources() {
    return {
        {"NotAPng", "napis.png", [](const fs::path& s) { fixtures::WriteText((s / "napis.png").string(), "BM not a png"); },
         "is not a PNG file"},
        {"Missing", "kurzor2.png", [](const fs::path& s) { fs::remove(s / "kurzor2.png"); }, "missing"},
        {"CutShort", "tekstura.png",
         [](const fs::path& s) { fs::resize_file(s / "tekstura.png", fs::file_size(s / "tekstura.png") / 2); },
         "is damaged or cut short"},
        {"TooLarge", "brko.png",
         [](const fs::path& s) {
             std::array<PALETTEENTRY, 256> palette{};
             std::string error;
             // A 32768 × 1 indexed PNG, all index 0 and an all-zero palette, so only the size is
             // wrong. ASSERT_TRUE compiles here because the lambda returns void.
             ASSERT_TRUE(WriteIndexedPng((s / "brko.png").string(), std::vector<std::uint8_t>(32768, 0), 32768, 1,
                                         palette, error));
         },
         "larger than the program's picture reader takes"},
        {"NoLayout", "zentil.dat", [](const fs::path& s) { fs::remove(s / "zentil.dat"); }, "missing"},
    };
}

class PackBadInput : public ::testing::TestWithParam<BadSource> {};

// The bad input must give exit 2 and exactly one line on stderr. That line names the file and says
// what is wrong with it.
TEST_P(PackBadInput, OneLineNamingTheFileAndNoOutput) {
    const BadSource& c = GetParam();
    fixtures::TempDir dir;
    const fixtures::InDir inside(dir.Path());
    RenderDemoAsPngs(dir.Path() / "src");
    c.spoil(dir.Path() / "src");
    EXPECT_EQ(RunCommand(Pack(dir.Path() / "src", dir.Path() / "out")), 2);
    const std::string err = Slurp("pack.err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find((dir.Path() / "src" / c.file).string() + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Neither the output nor anything beside it may exist. The only entries allowed in the
    // temporary folder are src and the pack.out and pack.err files that RunCommand writes.
    EXPECT_FALSE(fs::exists(dir.Path() / "out"));
    // Nothing half written beside it either.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.path().filename() == "src" || entry.path().filename().string().rfind("pack.", 0) == 0)
            << entry.path();
}

// CaseName names each case, as in PackBadInput.OneLineNamingTheFileAndNoOutput/NotAPng.
INSTANTIATE_TEST_SUITE_P(Pack, PackBadInput, ::testing::ValuesIn(BadSources()), CaseName());

}  // namespace
