// The demo content as data: palettes, palettised pictures and the layout of
// hairs and title cut-outs, shared by the picture makers, the writers and
// the preview.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// A palettised picture, top row first, one palette index a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Rectangles are kept as the layout file writes them: left, top, size.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Spot {
    int x = 0, y = 0;
};

struct HairPlace {
    Box shapeA, shapeB;
    Spot toggled, a, b;
    std::string note;
};

struct SignPlace {
    Box cut;
    Spot at;
    std::string note;
};

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
constexpr int kHairCount = 14;

struct Content {
    Palette titlePalette{}, boardPalette{};
    Picture napis, kurzor1, brko, brki, tekstura, kurzor2;
    std::array<HairPlace, kHairCount> hairs;
    std::array<SignPlace, 3> signs;  // sign frame 1, sign frame 2, start button
};

// Builds everything in memory; throws std::runtime_error when a placement
// would leave the page or touch the corner picture.
Content MakeContent();

// Writes the six pictures and zentil.dat into dir, which must exist.
void WriteContent(const Content& content, const std::string& dir);

// Writes preview-title-1.png, preview-title-2.png and preview-board.png.
void WritePreview(const Content& content, const std::string& dir);

// The sizes the desktop icon is painted at.
constexpr int kIconSizes[] = {32, 48, 64, 128, 256};
// The browser page's, for a phone's home screen (its manifest names them).
constexpr int kAppIconSizes[] = {192, 512};
constexpr int kWindowsIconSizes[] = {16, 32, 48, 256};

// Writes the desktop icon as dir/hicolor/SIZExSIZE/apps/zentil.png for every
// size, making the folders, and the Windows program's icon as dir/zentil.ico
// (kWindowsIconSizes, the largest as PNG, the others as bitmaps), and the
// browser page's as dir/app-SIZE.png (kAppIconSizes).
void WriteIcons(const std::string& dir);

}  // namespace demo
