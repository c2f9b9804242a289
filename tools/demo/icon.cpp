// The desktop icon: one curly hair growing out of a round patch of skin,
// painted afresh at every size so that small icons stay crisp.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

// The icon at `size` as RGBA bytes, top row first. The canvas started as the
// matte colour with no coverage, so edge pixels carry some matte: it is taken
// back out so that the icon's edges blend with whatever the desktop puts
// under them.
std::vector<std::uint8_t> IconRgba(int size) {
    const Canvas c = PaintIcon(size);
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
    return rgba;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// One image of an icon file as a bitmap: a 32-bit BGRA picture with its
// rows bottom up, twice as tall as it is in the header (the picture and then
// its one-bit mask, left clear: the alpha says what shows).
std::vector<std::uint8_t> IconBitmap(int size, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    PutLittle(out, 40, 4);
    PutLittle(out, std::uint32_t(size), 4);
    PutLittle(out, std::uint32_t(size * 2), 4);
    PutLittle(out, 1, 2);   // planes
    PutLittle(out, 32, 2);  // bits a pixel
    for (int i = 0; i < 6; ++i) PutLittle(out, 0, 4);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    const std::size_t maskRow = std::size_t((size + 31) / 32) * 4;
    out.resize(out.size() + maskRow * std::size_t(size), 0);
    return out;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An icon file: its directory, then each image, the largest as the PNG file
// already written (as the system expects at that size), the others as
// bitmaps, which every version of Windows reads.
void WriteWindowsIcon(const std::string& path, const std::string& pngOfLargest) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : kWindowsIconSizes)
        images.push_back(size >= 256 ? FileBytes(pngOfLargest) : IconBitmap(size, IconRgba(size)));
    std::vector<std::uint8_t> out;
    PutLittle(out, 0, 2);
    PutLittle(out, 1, 2);  // an icon, not a cursor
    PutLittle(out, std::uint32_t(images.size()), 2);
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kWindowsIconSizes[i];
        out.push_back(std::uint8_t(size >= 256 ? 0 : size));  // 0 stands for 256
        out.push_back(std::uint8_t(size >= 256 ? 0 : size));
        PutLittle(out, 0, 2);  // no palette
        PutLittle(out, 1, 2);
        PutLittle(out, 32, 2);
        PutLittle(out, std::uint32_t(images[i].size()), 4);
        PutLittle(out, std::uint32_t(offset), 4);
        offset += images[i].size();
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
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
    std::string largest;
    for (int size : kIconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::string folder = dir + "/hicolor/" + sizeName + "/apps";
        std::filesystem::create_directories(folder);
        largest = folder + "/zentil.png";
        WritePng(largest, size, size, IconRgba(size), PngChannels::Rgba);
    }
    WriteWindowsIcon(dir + "/zentil.ico", largest);
    for (int size : kAppIconSizes)
        WritePng(dir + "/app-" + std::to_string(size) + ".png", size, size, IconRgba(size), PngChannels::Rgba);
}

}  // namespace demo
