// Median cut and k-means over a colour histogram, and the mapping of pixels
// to the palette they made.
#include "quantize.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace pack {
namespace {

constexpr int kFree = 254;          // entries besides black and white
constexpr int kFirstFree = 2;
constexpr int kRefineRounds = 6;
// The histogram's cells at most: enough for every shade of a picture of a
// narrow range, few enough that the rounds of k-means stay quick.
constexpr std::size_t kMostCells = 1 << 15;
constexpr int kWeights[3] = {2, 4, 3};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

enum class Kind { SeeThrough, Black, White, Colour };

Kind Classify(const Source& s, const std::uint8_t* p) {
    if (s.keyed && p[3] < 128) return Kind::SeeThrough;
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) return Kind::Black;
    // In a keyed picture with transparency, opaque white is a colour to keep visible.
    if (p[0] == 255 && p[1] == 255 && p[2] == 255 && (!s.keyed || s.whiteSeeThrough)) return Kind::White;
    return Kind::Colour;
}

double Distance(double r, double g, double b, const PALETTEENTRY& e) {
    const double dr = r - e.peRed, dg = g - e.peGreen, db = b - e.peBlue;
    return kWeights[0] * dr * dr + kWeights[1] * dg * dg + kWeights[2] * db * db;
}

// Entries besides black and white never take their colours: a pixel
// mapped there would be clicked or see-through without being meant so.
PALETTEENTRY Entry(double r, double g, double b) {
    PALETTEENTRY e{std::uint8_t(std::clamp(std::lround(r), 0l, 255l)), std::uint8_t(std::clamp(std::lround(g), 0l, 255l)),
                   std::uint8_t(std::clamp(std::lround(b), 0l, 255l)), 0};
    if (e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0) e = {1, 1, 1, 0};
    if (e.peRed == 255 && e.peGreen == 255 && e.peBlue == 255) e = {254, 254, 254, 0};
    return e;
}

// A histogram cell: one colour, or colours that agree in their top bits,
// with their exact mean kept so no precision is lost to the cell.
struct Cell {
    double count = 0, r = 0, g = 0, b = 0;  // sums until Finish
    double Channel(int c) const { return c == 0 ? r : c == 1 ? g : b; }
};

struct Box {
    std::vector<const Cell*> cells;
    double error = 0;  // weighted squared error around the mean
    int axis = 0;
};

void Measure(Box& box) {
    double n = 0, sum[3] = {}, sq[3] = {};
    for (const Cell* c : box.cells)
        for (int k = 0; k < 3; ++k) {
            sum[k] += c->count * c->Channel(k);
            sq[k] += c->count * c->Channel(k) * c->Channel(k);
            if (k == 0) n += c->count;
        }
    box.error = 0;
    double widest = -1;
    for (int k = 0; k < 3; ++k) {
        const double spread = kWeights[k] * (sq[k] - sum[k] * sum[k] / n);
        box.error += spread;
        if (spread > widest) widest = spread, box.axis = k;
    }
    if (box.cells.size() < 2) box.error = 0;
}

// Every colour of the screen's pictures once, with how often it appears.
std::vector<std::pair<std::uint32_t, double>> ExactColours(std::span<const Source> sources) {
    std::vector<std::uint32_t> colours;
    for (const Source& s : sources) {
        const auto& px = s.picture->rgba;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            if (Classify(s, &px[i]) == Kind::Colour)
                colours.push_back(std::uint32_t(px[i]) << 16 | std::uint32_t(px[i + 1]) << 8 | px[i + 2]);
    }
    std::sort(colours.begin(), colours.end());
    std::vector<std::pair<std::uint32_t, double>> counted;
    for (std::size_t i = 0; i < colours.size();) {
        std::size_t j = i;
        while (j < colours.size() && colours[j] == colours[i]) ++j;
        counted.push_back({colours[i], double(j - i)});
        i = j;
    }
    return counted;
}

// The histogram as fine as kMostCells allows: each colour its own cell when
// there are few enough, so a picture of a narrow range of colours (sand,
// skin) gets an entry for each shade it needs; otherwise colours that agree
// in their top bits share a cell, dropping a bit a channel at a time.
std::vector<Cell> Histogram(const std::vector<std::pair<std::uint32_t, double>>& colours) {
    for (int drop = 0;; ++drop) {
        const std::uint32_t keep = (0xFFu >> drop) << drop;
        const std::uint32_t mask = keep << 16 | keep << 8 | keep;
        std::unordered_map<std::uint32_t, std::size_t> cellOf;
        std::vector<Cell> cells;
        for (const auto& [colour, count] : colours) {
            const auto [it, fresh] = cellOf.try_emplace(colour & mask, cells.size());
            if (fresh) cells.emplace_back();
            Cell& c = cells[it->second];
            c.count += count;
            c.r += count * double(colour >> 16);
            c.g += count * double((colour >> 8) & 0xFF);
            c.b += count * double(colour & 0xFF);
        }
        if (cells.size() <= kMostCells || drop == 7) {
            for (Cell& c : cells) c = {c.count, c.r / c.count, c.g / c.count, c.b / c.count};
            return cells;
        }
    }
}

std::vector<Rgb> MedianCut(const std::vector<Cell>& cells) {
    std::vector<Box> boxes(1);
    for (const Cell& c : cells) boxes[0].cells.push_back(&c);
    Measure(boxes[0]);
    while (int(boxes.size()) < kFree) {
        auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
        if (worst->error <= 0) break;
        Box& box = *worst;
        const int axis = box.axis;
        std::sort(box.cells.begin(), box.cells.end(),
                  [axis](const Cell* a, const Cell* b) { return a->Channel(axis) < b->Channel(axis); });
        double total = 0, half = 0;
        for (const Cell* c : box.cells) total += c->count;
        std::size_t cut = 1;
        for (; cut + 1 < box.cells.size(); ++cut) {
            half += box.cells[cut - 1]->count;
            if (half >= total / 2) break;
        }
        Box upper;
        upper.cells.assign(box.cells.begin() + std::ptrdiff_t(cut), box.cells.end());
        box.cells.resize(cut);
        Measure(box);
        Measure(upper);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> means;
    for (const Box& box : boxes) {
        double n = 0, r = 0, g = 0, b = 0;
        for (const Cell* c : box.cells) n += c->count, r += c->count * c->r, g += c->count * c->g, b += c->count * c->b;
        means.push_back({int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n))});
    }
    return means;
}

// The nearest of the palette's entries first to last to a colour, by the
// weighted distance; of equally near ones the lowest index. The entries are
// kept sorted by green, the channel weighed most, and searched outward from
// the colour's green until green alone is farther than the best found.
class EntrySearch {
public:
    EntrySearch(const Palette& palette, int first, int last) : palette_(palette) {
        for (int i = first; i <= last; ++i) byGreen_.push_back({palette[std::size_t(i)].peGreen, i});
        std::sort(byGreen_.begin(), byGreen_.end(), [](const Green& a, const Green& b) {
            return a.green != b.green ? a.green < b.green : a.index < b.index;
        });
    }

    int operator()(double r, double g, double b) const {
        const auto start = std::lower_bound(byGreen_.begin(), byGreen_.end(), g,
                                            [](const Green& e, double value) { return e.green < value; });
        int best = -1;
        double bestDistance = 1e300;
        auto consider = [&](const Green& e) {
            const double d = Distance(r, g, b, palette_[std::size_t(e.index)]);
            if (d < bestDistance || (d == bestDistance && e.index < best)) bestDistance = d, best = e.index;
        };
        auto farInGreen = [&](const Green& e) {
            const double dg = e.green - g;
            return kWeights[1] * dg * dg > bestDistance;
        };
        auto up = start, down = start;
        while (up != byGreen_.end() || down != byGreen_.begin()) {
            if (up != byGreen_.end()) {
                if (farInGreen(*up)) up = byGreen_.end();
                else consider(*up++);
            }
            if (down != byGreen_.begin()) {
                if (farInGreen(*(down - 1))) down = byGreen_.begin();
                else consider(*--down);
            }
        }
        return best;
    }

private:
    struct Green {
        int green;
        int index;
    };
    const Palette& palette_;
    std::vector<Green> byGreen_;
};

// Lloyd's rounds: each cell goes to its nearest colour, each colour moves to
// the mean of its cells.
void Refine(const std::vector<Cell>& cells, Palette& palette, int count) {
    for (int round = 0; round < kRefineRounds; ++round) {
        std::vector<Cell> sums(static_cast<std::size_t>(count));
        const EntrySearch nearest(palette, kFirstFree, kFirstFree + count - 1);
        for (const Cell& c : cells) {
            Cell& s = sums[std::size_t(nearest(c.r, c.g, c.b) - kFirstFree)];
            s.count += c.count, s.r += c.count * c.r, s.g += c.count * c.g, s.b += c.count * c.b;
        }
        for (int k = 0; k < count; ++k) {
            const Cell& s = sums[std::size_t(k)];
            if (s.count > 0) palette[std::size_t(kFirstFree + k)] = Entry(s.r / s.count, s.g / s.count, s.b / s.count);
        }
    }
}

// The nearest entry among the free ones, remembered per colour.
class Nearest {
public:
    explicit Nearest(const Palette& palette) : search_(palette, kFirstFree, LastUsed(palette)) {}
    int operator()(double r, double g, double b) const { return search_(r, g, b); }
    int operator()(const std::uint8_t* p) {
        const std::uint32_t key = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        auto [it, fresh] = cache_.try_emplace(key, 0);
        if (fresh) it->second = (*this)(p[0], p[1], p[2]);
        return it->second;
    }

private:
    // Unused entries repeat black after the last used one; they are never chosen.
    static int LastUsed(const Palette& palette) {
        int last = kFirstFree;
        for (int i = kFirstFree; i < 256; ++i)
            if (!(palette[std::size_t(i)] == PALETTEENTRY{0, 0, 0, 0})) last = i;
        return last;
    }

    EntrySearch search_;
    std::unordered_map<std::uint32_t, int> cache_;
};

int PlainError(const std::uint8_t* p, const PALETTEENTRY& e) {
    const int dr = p[0] - e.peRed, dg = p[1] - e.peGreen, db = p[2] - e.peBlue;
    return int(std::lround(std::sqrt(double(dr * dr + dg * dg + db * db))));
}

}  // namespace

Palette MakePalette(std::span<const Source> sources) {
    Palette palette{};
    palette[kBlack] = {0, 0, 0, 0};
    palette[kWhite] = {255, 255, 255, 0};
    std::vector<std::pair<std::uint32_t, double>> colours = ExactColours(sources);
    if (colours.size() <= kFree) {
        // Few enough colours: each keeps its own entry, the commonest first.
        std::sort(colours.begin(), colours.end(),
                  [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t c = colours[i].first;
            palette[kFirstFree + i] = Entry(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
        }
        return palette;
    }
    const std::vector<Cell> cells = Histogram(colours);
    const std::vector<Rgb> means = MedianCut(cells);
    for (std::size_t i = 0; i < means.size(); ++i) palette[kFirstFree + i] = Entry(means[i].r, means[i].g, means[i].b);
    Refine(cells, palette, int(means.size()));
    return palette;
}

bool Opaque(const RgbaPicture& picture) {
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        if (picture.rgba[i] != 255) return false;
    return true;
}

Mapped MapPicture(const Source& source, const Palette& palette) {
    const RgbaPicture& picture = *source.picture;
    const int w = picture.width, h = picture.height;
    Mapped out;
    out.indexes.assign(std::size_t(w) * std::size_t(h), 0);
    Nearest nearest(palette);
    const bool dither = source.dither && !source.keyed;
    // The error carried to this row and the next, per channel.
    std::vector<double> here(std::size_t(w + 2) * 3, 0.0), below(std::size_t(w + 2) * 3, 0.0);
    for (int y = 0; y < h; ++y) {
        std::fill(below.begin(), below.end(), 0.0);
        for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const std::uint8_t* p = &picture.rgba[at * 4];
            int index;
            switch (Classify(source, p)) {
            case Kind::SeeThrough: index = kWhite, ++out.seeThrough; break;
            case Kind::Black: index = kBlack; break;
            case Kind::White: index = kWhite, out.whiteKept += source.keyed; break;
            default:
                if (!dither) {
                    index = nearest(p);
                } else {
                    double want[3];
                    for (int k = 0; k < 3; ++k) want[k] = std::clamp(p[k] + here[std::size_t(x + 1) * 3 + k], 0.0, 255.0);
                    index = nearest(want[0], want[1], want[2]);
                    const PALETTEENTRY& e = palette[std::size_t(index)];
                    const double got[3] = {double(e.peRed), double(e.peGreen), double(e.peBlue)};
                    for (int k = 0; k < 3; ++k) {
                        const double err = want[k] - got[k];
                        here[std::size_t(x + 2) * 3 + k] += err * 7 / 16;
                        below[std::size_t(x) * 3 + k] += err * 3 / 16;
                        below[std::size_t(x + 1) * 3 + k] += err * 5 / 16;
                        below[std::size_t(x + 2) * 3 + k] += err * 1 / 16;
                    }
                }
                if (source.keyed && p[0] == 255 && p[1] == 255 && p[2] == 255) {
                    ++out.whiteMoved;
                    out.whiteTo = palette[std::size_t(index)];
                }
                // Dithering trades a pixel's own error for the area's; the
                // palette's error is the nearest colour's.
                out.largestError = std::max(
                    out.largestError, PlainError(p, palette[std::size_t(dither ? nearest(p) : index)]));
            }
            out.indexes[at] = std::uint8_t(index);
        }
        std::swap(here, below);
    }
    return out;
}

}  // namespace pack
