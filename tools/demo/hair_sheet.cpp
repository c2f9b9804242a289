// The hair sheet: fourteen hairs of different character (waves, kinks,
// hooks, curls and springs), each as a first shape (the hair itself,
// solid black so that it can be clicked, growing out of a little pore) and
// a second shape (its soft shadow lying on the skin), packed onto one sheet.
#include <cmath>

#include "palette.h"
#include "paste.h"
#include "pictures.h"

namespace demo {
namespace {

constexpr HairStyle kStyles[kHairCount] = {
    {150, -0.10f, 0.012f, 90, 0.0f, 0.0f, 0, 1, false},   {118, 0.15f, 0.006f, 120, 1.0f, 1.25f, 16, -1, false},
    {140, 0.00f, 0.050f, 22, 0.0f, 0.0f, 0, 1, true},     {112, -0.20f, 0.010f, 100, 0.5f, 0.8f, 22, 1, false},
    {155, 0.05f, 0.025f, 45, 0.0f, 0.0f, 0, 1, false},    {100, 0.10f, 0.004f, 150, 0.0f, 1.6f, 13, 1, false},
    {165, -0.05f, 0.008f, 160, 2.0f, 0.3f, 30, -1, false}, {130, 0.22f, 0.030f, 38, 1.5f, 0.0f, 0, 1, false},
    {115, -0.15f, 0.006f, 120, 0.0f, 1.1f, 18, 1, false},  {145, 0.00f, 0.060f, 18, 0.5f, 0.0f, 0, 1, true},
    {125, 0.20f, 0.015f, 80, 3.0f, 0.6f, 20, -1, false},   {160, -0.10f, 0.020f, 60, 1.0f, 0.0f, 0, 1, false},
    {105, 0.00f, 0.005f, 100, 0.0f, 2.0f, 11, -1, false},  {140, 0.12f, 0.012f, 70, 2.5f, 0.45f, 26, 1, false},
};

// The smallest box holding every pixel that is not see-through.
Box Tight(const Picture& p, std::uint8_t white) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != white) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

struct Piece {
    Picture picture;
    Spot root;
};

// Lets `paint` draw a line given relative to the root on a canvas just big
// enough, with the root on a whole pixel, then crops the result to what
// shows and says where the root ended up.
template <class Painter>
Piece PaintPiece(const std::vector<Vec>& line, float margin, const Palette& palette, Painter paint) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (Vec v : line) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    const Vec root{std::ceil(margin - x0), std::ceil(margin - y0)};
    Canvas canvas(int(std::ceil(x1 - x0 + 2 * margin)) + 1, int(std::ceil(y1 - y0 + 2 * margin)) + 1, SkinMatte(), 0.0f);
    std::vector<Vec> placed;
    for (Vec v : line) placed.push_back(v + root);
    paint(canvas, placed, root);
    const Picture full = Quantise(canvas, palette, true);
    const Box crop = Tight(full, std::uint8_t(WhiteIndex(palette)));
    Piece piece{Blank(crop.width, crop.height, 0), {int(root.x) - crop.left, int(root.y) - crop.top}};
    for (int y = 0; y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x) piece.picture.at(x, y) = full.at(crop.left + x, crop.top + y);
    return piece;
}

Piece PaintHair(const std::vector<Vec>& path, const Palette& palette) {
    return PaintPiece(path, 10, palette, [](Canvas& c, const std::vector<Vec>& line, Vec root) {
        const Ellipse pore{root + Vec{0, 1}, 6.5f, 2.8f};
        c.FillColour(Grown(pore, 1.3f), Rgb8(212, 150, 132), 0.9f);
        c.FillColour(pore, Rgb8(140, 76, 70));
        Strokes hair;
        hair.Add(line, 3.4f, 2.3f);
        c.FillColour(hair, Rgb8(0, 0, 0));
        // A thin sheen along one side of the lower half; the rest of the
        // stroke stays exactly black and clickable.
        std::vector<Vec> sheen;
        for (std::size_t i = std::max<std::size_t>(1, line.size() / 10); i < line.size() * 6 / 10; ++i) {
            const Vec along = line[i + 1] - line[i - 1];
            const Vec side = Vec{along.y, -along.x} * (1.7f / Length(along));
            sheen.push_back(line[i] + side);
        }
        Strokes shine;
        shine.Add(sheen, 0.55f);
        c.FillColour(shine, Rgb8(92, 98, 122), 0.8f);
    });
}

// The hair laid flat on the skin towards the lower right, as if lit from the
// upper left; it starts a little away from the root to leave the pore clear.
Piece PaintShadow(const std::vector<Vec>& path, const Palette& palette) {
    std::vector<Vec> flat;
    for (Vec v : path) {
        const float rise = -v.y;
        if (rise > 7) flat.push_back({v.x * 0.85f + rise * 0.48f, rise * 0.11f + v.x * 0.06f});
    }
    return PaintPiece(flat, 8, palette, [](Canvas& c, const std::vector<Vec>& line, Vec) {
        Strokes shadow;
        shadow.Add(line, 4.0f, 2.8f);
        c.FillColour(shadow, Rgb8(204, 148, 122), 1.0f, 3.0f);
    });
}

}  // namespace

std::vector<Vec> HairPath(const HairStyle& s) {
    constexpr float kStep = 1.2f, kGrowth = 1.2f;
    std::vector<Vec> path{{0, 0}};
    Vec at{0, 0};
    float heading = -kPi / 2 + s.lean;
    for (float walked = 0; walked < s.length * kGrowth; walked += kStep) {
        const float bend = std::sin(2 * kPi * walked / s.waveLength + s.wavePhase);
        heading += s.wave * kStep * (s.kinky ? (bend > 0 ? 1.0f : -1.0f) : bend);
        at = at + Vec{std::cos(heading), std::sin(heading)} * kStep;
        path.push_back(at);
    }
    const float total = s.curlTurns * 2 * kPi;
    for (float turned = 0; turned < total;) {
        const float radius = s.curlRadius * 1.15f * (1.0f - 0.55f * turned / total);
        heading += s.curlSide * kStep / radius;
        turned += kStep / radius;
        at = at + Vec{std::cos(heading), std::sin(heading)} * kStep;
        path.push_back(at);
    }
    return path;
}

HairSheet MakeHairSheet(const Palette& palette) {
    std::vector<Piece> firsts, seconds;
    for (const HairStyle& style : kStyles) {
        const std::vector<Vec> path = HairPath(style);
        firsts.push_back(PaintHair(path, palette));
        seconds.push_back(PaintShadow(path, palette));
    }
    // Shelf packing: pieces left to right, a new row when the sheet width is reached.
    constexpr int kSheetWidth = 1000, kGap = 4;
    std::vector<Box> boxes;
    int x = 0, y = 0, rowHeight = 0, usedWidth = 0;
    for (const std::vector<Piece>* group : {&firsts, &seconds}) {
        for (const Piece& piece : *group) {
            if (x + piece.picture.width > kSheetWidth) x = 0, y += rowHeight + kGap, rowHeight = 0;
            boxes.push_back({x, y, piece.picture.width, piece.picture.height});
            x += piece.picture.width + kGap;
            usedWidth = std::max(usedWidth, x - kGap);
            rowHeight = std::max(rowHeight, piece.picture.height);
        }
        x = 0, y += rowHeight + kGap, rowHeight = 0;  // second shapes start a row of their own
    }
    HairSheet out;
    out.sheet = Blank(usedWidth, y - kGap, std::uint8_t(WhiteIndex(palette)));
    for (int i = 0; i < kHairCount; ++i) {
        const Box a = boxes[std::size_t(i)], b = boxes[std::size_t(kHairCount + i)];
        Paste(out.sheet, firsts[std::size_t(i)].picture, a.left, a.top);
        Paste(out.sheet, seconds[std::size_t(i)].picture, b.left, b.top);
        out.hairs[std::size_t(i)] = {a, b, firsts[std::size_t(i)].root, seconds[std::size_t(i)].root};
    }
    return out;
}

}  // namespace demo
