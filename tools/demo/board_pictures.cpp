// The board pictures: a seamless skin texture, a carved wooden name plate
// for the corner (painted over the very same skin so it sits on the board
// without a seam) and a rat-tail comb pointer whose tip is the click point.
#include <cmath>

#include "font.h"
#include "palette.h"
#include "pictures.h"

namespace demo {
namespace {

// Soft blotches of the skin. Whole-number frequencies over the tile keep it
// seamless.
float Mottle(float x, float y) {
    struct Wave {
        int kx, ky;
        float amp, phase;
    };
    static constexpr Wave kWaves[] = {{1, 0, .30f, .3f},  {0, 1, .28f, 1.7f}, {1, 1, .24f, 2.1f},  {2, -1, .20f, 4.0f},
                                      {3, 2, .12f, .9f},  {-2, 3, .12f, 5.2f}, {5, 1, .07f, 2.5f},  {1, 5, .07f, 3.3f},
                                      {7, -4, .05f, 1.1f}, {-6, 7, .05f, .4f}, {11, 3, .03f, 2.2f}, {-4, 12, .03f, 4.6f}};
    float v = 0;
    for (const Wave& w : kWaves)
        v += w.amp * std::cos(2 * kPi * (float(w.kx) * x / kTextureWidth + float(w.ky) * y / kTextureHeight) + w.phase);
    return v;
}

// A fixed little generator, so the freckles fall in the same places on
// every run.
struct Lcg {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

template <class A, class B>
auto Union(A a, B b) {
    return [a, b](Vec p) { return std::min(a(p), b(p)); };
}

void PaintCornerPlaque(Canvas& c) {
    const RoundBox plaque{{97, 72}, {91, 65}, 12};
    c.FillColour(Moved(plaque, {4, 5}), Rgb8(150, 92, 72), 0.6f, 7);
    c.FillColour(Grown(plaque, 1.5f), Rgb8(40, 22, 10));
    const auto grain = [](Vec p, float light) {
        const float g = 0.5f + 0.5f * std::sin(p.y * 0.75f + 2.6f * std::sin(p.x * 0.045f) + 0.8f * std::sin(p.x * 0.21f + p.y * 0.1f));
        return Ramp({Rgb8(104, 60, 28), Rgb8(150, 96, 48), Rgb8(196, 138, 80), Rgb8(226, 182, 122)}, light * 0.7f + g * 0.3f);
    };
    c.Fill(plaque, [&](Vec p, float) { return grain(p, 0.55f - (p.x / 200 + p.y / 150) * 0.25f); });
    const RoundBox panel{{97, 72}, {79, 53}, 6};
    c.FillColour(Moved(Grown(panel, 2.0f), {1.5f, 1.5f}), Rgb8(236, 196, 136));  // lit lower lip of the bevel
    c.FillColour(Grown(panel, 2.0f), Rgb8(64, 36, 16));
    c.Fill(panel, [&](Vec p, float) { return grain(p, 0.85f - p.y / 150 * 0.2f); });
    for (Vec at : {Vec{17, 17}, Vec{177, 17}, Vec{17, 127}, Vec{177, 127}}) {
        const Circle nail{at, 4};
        c.FillColour(Grown(nail, 1), Rgb8(50, 30, 10));
        c.Fill(nail, [at](Vec p, float) { return Ramp({Rgb8(252, 228, 140), Rgb8(200, 160, 60), Rgb8(110, 76, 20)}, (p.x - at.x + p.y - at.y + 5) / 10); });
    }

    // The name alone, carved into the middle of the panel: nothing on the
    // plate may look like a button, since the pointer never gets onto it.
    const TextStyle style{4.8f, 2.3f, 1.0f};
    const Strokes name = TextStrokes("ZENTIL", {97 - TextWidth("ZENTIL", style) / 2, 72 - 3 * style.unit}, style);
    c.FillColour(Moved(name, {0.7f, 1.3f}), Rgb8(240, 204, 146), 0.9f);
    c.FillColour(name, Rgb8(60, 32, 14));
}

Canvas PaintComb() {
    Canvas c(48, 48, SkinMatte(), 0.0f);
    Strokes tail;
    tail.Add({{1.6f, 1.6f}, {21, 21}}, 1.0f, 2.7f);
    Strokes spine;
    spine.Add({{19, 19}, {41.5f, 41.5f}}, 3.8f);
    Strokes teeth;
    for (float s = 2.8f; s <= 22.5f; s += 3.0f) teeth.Add({{19 + s, 19 + s}, {19 + s - 6.6f, 19 + s + 6.6f}}, 1.1f, 0.85f);
    const auto body = Union(Union(tail, spine), teeth);
    c.FillColour(Grown(body, 1.1f), Rgb8(56, 24, 6));
    c.Fill(body, [](Vec p, float) {
        const float spot = 0.5f + 0.5f * std::sin(p.x * 0.9f) * std::sin(p.y * 0.7f + 1.3f);
        return Ramp({Rgb8(120, 52, 12), Rgb8(196, 100, 30), Rgb8(250, 184, 86)}, 0.25f + 0.6f * spot);
    });
    Strokes shine;
    shine.Add({{5, 4}, {21, 20}, {38, 37}}, 0.8f);
    c.FillColour(Moved(shine, {0.9f, -0.9f}), Rgb8(255, 226, 160), 0.8f);
    return c;
}

}  // namespace

Colour SkinMatte() { return Rgb8(238, 196, 168); }

Canvas PaintSkin(int width, int height) {
    Canvas c(width, height, SkinMatte());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float v = Mottle(float(x) + 0.5f, float(y) + 0.5f);
            c.Set(x, y, Ramp({Rgb8(228, 180, 152), Rgb8(238, 196, 168), Rgb8(247, 214, 191)}, 0.5f + 0.5f * v));
        }
    // Freckles and pores, repeated at every tile's place so they wrap across
    // the tile's edges.
    Lcg rng{20240917u};
    struct Dot {
        Vec at;
        float r;
        Colour colour;
        float opacity;
    };
    std::vector<Dot> dots;
    for (int i = 0; i < 9; ++i)
        dots.push_back({{rng.Next() * kTextureWidth, rng.Next() * kTextureHeight}, 1.4f + rng.Next() * 1.4f, Rgb8(206, 140, 112), 0.55f});
    for (int i = 0; i < 28; ++i)
        dots.push_back({{rng.Next() * kTextureWidth, rng.Next() * kTextureHeight}, 0.6f, Rgb8(214, 156, 132), 0.5f});
    for (int oy = -kTextureHeight; oy < height + kTextureHeight; oy += kTextureHeight)
        for (int ox = -kTextureWidth; ox < width + kTextureWidth; ox += kTextureWidth)
            for (const Dot& d : dots) {
                const Vec at{d.at.x + float(ox), d.at.y + float(oy)};
                if (at.x < -12 || at.y < -12 || at.x > float(width) + 12 || at.y > float(height) + 12) continue;
                const Region near{int(at.x) - 12, int(at.y) - 12, int(at.x) + 13, int(at.y) + 13};
                c.FillColour(Circle{at, d.r}, d.colour, d.opacity, 2.5f, near);
            }
    return c;
}

BoardPictures MakeBoardPictures(const Palette& palette) {
    BoardPictures out;
    out.texture = Quantise(PaintSkin(kTextureWidth, kTextureHeight), palette, false);
    Canvas corner = PaintSkin(200, 150);
    PaintCornerPlaque(corner);
    out.corner = Quantise(corner, palette, false);
    out.pointer = Quantise(PaintComb(), palette, true);
    return out;
}

}  // namespace demo
