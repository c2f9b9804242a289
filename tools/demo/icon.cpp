// The desktop icon: one curly hair growing out of a round patch of skin,
// painted afresh at every size so that small icons stay crisp.
#include <cmath>
#include <filesystem>

#include "demo.h"
#include "image_files.h"
#include "pictures.h"

namespace demo {
namespace {

// A hair that rises with a slight lean and ends in a generous curl: the
// toy's one idea in one picture.
constexpr HairStyle kIconHair{60, 0.10f, 0.006f, 120, 0.8f, 1.1f, 28, 1, false};

// The hair's path scaled into a box of the patch, centred across it, its
// root on the box's bottom edge. Returns the path and where the root went.
std::vector<Vec> FittedHair(Vec boxTopLeft, Vec boxSize, Vec& root) {
    std::vector<Vec> path = HairPath(kIconHair);
    float left = 0, right = 0, top = 0;
    for (Vec v : path) left = std::min(left, v.x), right = std::max(right, v.x), top = std::min(top, v.y);
    const float scale = std::min(boxSize.x / (right - left), boxSize.y / -top);
    root = {boxTopLeft.x + (boxSize.x - (right - left) * scale) / 2 - left * scale, boxTopLeft.y + boxSize.y};
    for (Vec& v : path) v = root + v * scale;
    return path;
}

}  // namespace

Canvas PaintIcon(int size) {
    const float s = float(size);
    Canvas c(size, size, SkinMatte(), 0.0f);
    const Circle patch{{s * 0.5f, s * 0.5f}, s * 0.45f};
    c.FillColour(Moved(patch, {s * 0.01f, s * 0.025f}), Rgb8(60, 30, 20), 0.45f, s * 0.05f);
    c.FillColour(Grown(patch, std::max(1.0f, s * 0.02f)), Rgb8(128, 72, 52));
    c.Fill(patch, [&](Vec p, float) {
        const float light = Clamp01((p.x + p.y) / (2 * s));
        return Ramp({Rgb8(250, 222, 200), Rgb8(238, 196, 168), Rgb8(214, 164, 136)}, light);
    });

    Vec root;
    const std::vector<Vec> path = FittedHair({s * 0.24f, s * 0.2f}, {s * 0.52f, s * 0.58f}, root);
    const float thick = std::max(1.3f, s * 0.032f);
    // Its shadow lies on the skin towards the lower right, as on the board.
    Strokes shadow;
    shadow.Add(path, thick);
    c.FillColour(Moved(shadow, {s * 0.035f, s * 0.02f}), Rgb8(196, 136, 110), 0.7f, std::max(1.0f, s * 0.02f));
    const Ellipse pore{root + Vec{0, thick * 0.4f}, thick * 2.0f, thick * 0.85f};
    c.FillColour(pore, Rgb8(140, 76, 70));
    Strokes hair;
    hair.Add(path, thick, thick * 0.7f);
    c.FillColour(hair, Rgb8(0, 0, 0));
    if (size >= 64) {  // a sheen only where there are pixels enough for it
        std::vector<Vec> sheen;
        for (std::size_t i = path.size() / 10; i < path.size() * 5 / 10; ++i) {
            const Vec along = path[i + 1] - path[i - 1];
            sheen.push_back(path[i] + Vec{along.y, -along.x} * (thick * 0.45f / Length(along)));
        }
        Strokes shine;
        shine.Add(sheen, thick * 0.18f);
        c.FillColour(shine, Rgb8(110, 116, 140), 0.8f);
    }
    return c;
}

void WriteIcons(const std::string& dir) {
    for (int size : kIconSizes) {
        const Canvas c = PaintIcon(size);
        // The canvas started as the matte colour with no coverage, so edge
        // pixels carry some matte: take it back out so that the icon's edges
        // blend with whatever the desktop puts under them.
        const Colour matte = SkinMatte();
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float a = c.AlphaAt(x, y);
                const Colour m = c.At(x, y);
                const auto unmatte = [a](float v, float under) {
                    return a > 0 ? std::uint8_t(std::lround(std::clamp((v - under * (1 - a)) / a, 0.0f, 255.0f))) : std::uint8_t(0);
                };
                rgba.insert(rgba.end(), {unmatte(m.r, matte.r), unmatte(m.g, matte.g), unmatte(m.b, matte.b),
                                         std::uint8_t(std::lround(a * 255))});
            }
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::string folder = dir + "/hicolor/" + sizeName + "/apps";
        std::filesystem::create_directories(folder);
        WritePng(folder + "/zentil.png", size, size, rgba, PngChannels::Rgba);
    }
}

}  // namespace demo
