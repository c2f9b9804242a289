// The painting surface and the shapes that need more than one line.
#include "canvas.h"

namespace demo {

// The stop list spans t from 0 to 1, so t is scaled by the number of gaps between stops, and the
// index is capped at the last gap so that t = 1 still has a pair to mix. For example, with 3 stops
// and t = 0.75, at = 1.5 and i = 1, giving halfway between stops 1 and 2. With t = 1, at = 2, i is
// capped to 1 and the fraction is 1, giving exactly the last stop. A single stop is returned at
// once, because stops.size() - 2 would wrap around.
Colour Ramp(const std::vector<Colour>& stops, float t) {
    if (stops.size() == 1) return stops[0];
    const float at = Clamp01(t) * float(stops.size() - 1);
    const std::size_t i = std::min(std::size_t(at), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], at - float(i));
}

Canvas::Canvas(int width, int height, Colour background, float alpha)
    : width_(width),
      height_(height),
      colour_(std::size_t(width) * std::size_t(height), background),
      alpha_(std::size_t(width) * std::size_t(height), alpha) {}

// Unlike Blend, this does no bounds check, so x and y must already lie inside the canvas.
void Canvas::Set(int x, int y, Colour c, float alpha) {
    colour_[Index(x, y)] = c;
    alpha_[Index(x, y)] = alpha;
}

// Pixels off the canvas are ignored, so shapes may reach past the edges. Coverage builds up like
// stacked layers: alpha 0.5 blended with amount 0.5 becomes 0.75, and it never goes above 1.
void Canvas::Blend(int x, int y, Colour c, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Colour& old = colour_[Index(x, y)];
    // With amount 1 the old colour is multiplied by exactly 0, so a solid
    // colour lands unchanged.
    old = {old.r * (1 - amount) + c.r * amount, old.g * (1 - amount) + c.g * amount,
           old.b * (1 - amount) + c.b * amount};
    float& a = alpha_[Index(x, y)];
    a = a + (1 - a) * amount;
}

// The distance is the smallest distance to any edge, found by clamping the projection onto each
// edge. The sign flips once for each edge that a ray from p crosses, so it ends negative inside. j
// starts at the last vertex, which closes the outline, and v must not be empty.
float Polygon::operator()(Vec p) const {
    float best = Dot(p - v[0], p - v[0]);
    float sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec e = v[j] - v[i];
        const Vec w = p - v[i];
        const Vec b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        best = std::min(best, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(best);
}

// Radii are spread over the vertex index, not over the length. Three points with r0 = 1 and r1 = 3
// give segments of 1 to 2 and 2 to 3. One point gives a round dot of r0, and no points add
// nothing.
void Strokes::Add(const std::vector<Vec>& line, float r0, float r1) {
    if (line.size() == 1) segments.push_back({line[0], line[0], r0, r0});
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const float t0 = float(i) / float(line.size() - 1);
        const float t1 = float(i + 1) / float(line.size() - 1);
        segments.push_back({line[i], line[i + 1], r0 + (r1 - r0) * t0, r0 + (r1 - r0) * t1});
    }
}

// Each segment is measured from the nearest point on it, minus the radius at that point. A
// zero-length segment is measured as a circle. With no segments, every point is 1e9 away, so
// nothing is painted.
float Strokes::operator()(Vec p) const {
    float best = 1e9f;
    for (const Segment& s : segments) {
        const Vec ab = s.b - s.a;
        const float len2 = Dot(ab, ab);
        const float h = len2 > 0 ? Clamp01(Dot(p - s.a, ab) / len2) : 0.0f;
        const float d = Length(p - (s.a + ab * h)) - (s.ra + (s.rb - s.ra) * h);
        best = std::min(best, d);
    }
    return best;
}

// The box is made from the endpoints, widened by the larger of the two radii plus pad. The right
// and bottom edges get +1 because Region ends are exclusive.
Region Strokes::Around(float pad) const {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Segment& s : segments) {
        const float r = std::max(s.ra, s.rb) + pad;
        x0 = std::min({x0, s.a.x - r, s.b.x - r});
        y0 = std::min({y0, s.a.y - r, s.b.y - r});
        x1 = std::max({x1, s.a.x + r, s.b.x + r});
        y1 = std::max({y1, s.a.y + r, s.b.y + r});
    }
    return {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1};
}

// Each cut is held to 45% of either neighbouring segment, so two curves that share a segment never
// overlap. Each inner corner becomes 7 points on the curve.
std::vector<Vec> RoundCorners(const std::vector<Vec>& line, float radius) {
    if (line.size() < 3) return line;
    std::vector<Vec> out{line.front()};
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const Vec prev = line[i - 1], at = line[i], next = line[i + 1];
        const float inLen = Length(at - prev), outLen = Length(next - at);
        const float cut = std::min({radius, inLen * 0.45f, outLen * 0.45f});
        const Vec from = at + (prev - at) * (cut / inLen), to = at + (next - at) * (cut / outLen);
        for (int k = 0; k <= 6; ++k) {  // quadratic curve with the corner as its control point
            const float t = float(k) / 6.0f;
            out.push_back(from * ((1 - t) * (1 - t)) + at * (2 * t * (1 - t)) + to * (t * t));
        }
    }
    out.push_back(line.back());
    return out;
}

}  // namespace demo
