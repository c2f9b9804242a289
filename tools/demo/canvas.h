// A floating-point RGB painting surface with coverage, and the soft-edged
// shapes (signed distances) the demo pictures are painted with before they
// are cut down to a 256-colour palette.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace demo {

constexpr float kPi = 3.14159265358979f;

struct Colour {
    float r = 0, g = 0, b = 0;
};

inline Colour Rgb8(int r, int g, int b) { return {float(r), float(g), float(b)}; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Colour along a list of evenly spaced stops, t from 0 to 1.
Colour Ramp(const std::vector<Colour>& stops, float t);

struct Vec {
    float x = 0, y = 0;
};

// Pixels a drawing call may touch; the default is the whole canvas.
struct Region {
    int x0 = 0, y0 = 0, x1 = 1 << 20, y1 = 1 << 20;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec a) { return std::sqrt(Dot(a, a)); }

class Canvas {
public:
    // Coverage starts at alpha everywhere; pictures with a transparent
    // background start at 0 and are quantised against their background colour.
    Canvas(int width, int height, Colour background, float alpha = 1.0f);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour At(int x, int y) const { return colour_[Index(x, y)]; }
    float AlphaAt(int x, int y) const { return alpha_[Index(x, y)]; }
    void Set(int x, int y, Colour c, float alpha = 1.0f);
    void Blend(int x, int y, Colour c, float amount);

    // Paints paint(p, d) where shape(p) = d < 0, with an edge ramp `soft`
    // pixels wide centred on the outline, so that a pixel wholly inside gets
    // the paint colour exactly (black strokes stay exactly black).
    template <class Shape, class Paint>
    void Fill(Shape&& shape, Paint&& paint, float opacity = 1.0f, float soft = 1.0f, Region r = {}) {
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, height_); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, width_); ++x) {
                const Vec p{x + 0.5f, y + 0.5f};
                const float d = shape(p);
                const float cover = Clamp01(0.5f - d / soft);
                if (cover > 0) Blend(x, y, paint(p, d), cover * opacity);
            }
    }
    template <class Shape>
    void FillColour(Shape&& shape, Colour c, float opacity = 1.0f, float soft = 1.0f, Region r = {}) {
        Fill(shape, [c](Vec, float) { return c; }, opacity, soft, r);
    }
    // A halo outside the shape, strongest at its edge and gone `reach` pixels out.
    template <class Shape>
    void Glow(Shape&& shape, Colour c, float reach, float strength, Region r = {}) {
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, height_); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, width_); ++x) {
                const float d = shape(Vec{x + 0.5f, y + 0.5f});
                if (d <= 0 || d >= reach) continue;
                const float k = 1.0f - d / reach;
                Blend(x, y, c, strength * k * k);
            }
    }

private:
    std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    int width_, height_;
    std::vector<Colour> colour_;
    std::vector<float> alpha_;
};

// Shapes: callables giving the signed distance, negative inside.
struct Circle {
    Vec c;
    float r;
    float operator()(Vec p) const { return Length(p - c) - r; }
};

struct Ellipse {
    Vec c;
    float rx, ry;
    float operator()(Vec p) const {
        const Vec q{(p.x - c.x) / rx, (p.y - c.y) / ry};
        return (Length(q) - 1.0f) * std::min(rx, ry);
    }
};

struct RoundBox {
    Vec c, half;
    float radius;
    float operator()(Vec p) const {
        const Vec q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
        const Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    }
};

struct Polygon {
    std::vector<Vec> v;
    float operator()(Vec p) const;
};

// Thick lines whose radius may change along their length, with round ends.
struct Strokes {
    struct Segment {
        Vec a, b;
        float ra, rb;
    };
    std::vector<Segment> segments;
    void Add(const std::vector<Vec>& line, float r0, float r1);
    void Add(const std::vector<Vec>& line, float r) { Add(line, r, r); }
    float operator()(Vec p) const;
    // The pixels within `pad` of any stroke.
    Region Around(float pad) const;
};

// Shape grown (d > 0) or shrunk (d < 0) by a distance, or moved.
template <class Shape>
auto Grown(Shape s, float by) {
    return [s, by](Vec p) { return s(p) - by; };
}
template <class Shape>
auto Moved(Shape s, Vec by) {
    return [s, by](Vec p) { return s(p - by); };
}
template <class Shape>
auto Outline(Shape s, float halfWidth) {
    return [s, halfWidth](Vec p) { return std::abs(s(p)) - halfWidth; };
}

// Bends every inner corner of a polyline into a curve of about `radius`
// pixels; the ends stay put.
std::vector<Vec> RoundCorners(const std::vector<Vec>& line, float radius);

}  // namespace demo
