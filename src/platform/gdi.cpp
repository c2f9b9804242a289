// Device contexts, BitBlt with SRCCOPY, GetPixel and GetPaletteEntries.
#include "platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "base/table_lookup.h"
#include "platform/bitmap.h"

std::uint8_t NearestPaletteIndex(const std::array<PALETTEENTRY, 256>& palette, COLORREF color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly smaller: an exact colour, or a tie, goes to the lowest index.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return std::uint8_t(best);
}

namespace {
// Maps colours to palette indexes, remembering each colour it has mapped:
// a picture has few colours, and the nearest search is 256 steps. The
// palette's own colours are known up front, each at its lowest index, since
// a picture drawn in the display palette consists of nothing else. They sit
// in a flat table that needs no allocation: one mapper is made for every
// BitBlt, and a node per colour in a hash map was a tenth of an activation.
class ColorMapper {
public:
    explicit ColorMapper(const std::array<PALETTEENTRY, 256>& palette) : palette_(palette) {
        for (int i = 0; i < 256; ++i) {
            const COLORREF color = RGB(palette[i].peRed, palette[i].peGreen, palette[i].peBlue);
            Slot& slot = SlotOf(color);
            if (!slot.used) slot = {color, std::uint8_t(i), true};  // a colour held twice keeps its first place
        }
    }
    std::uint8_t operator()(COLORREF color) {
        if (const Slot& slot = SlotOf(color); slot.used) return slot.index;
        auto [it, fresh] = others_.try_emplace(color, 0);
        if (fresh) it->second = NearestPaletteIndex(palette_, color);
        return it->second;
    }

private:
    struct Slot {
        COLORREF color = 0;
        std::uint8_t index = 0;
        bool used = false;
    };
    // The colour's slot, or the free slot where it would go: open addressing
    // in twice as many slots as the palette has colours, so a free one is
    // always near.
    Slot& SlotOf(COLORREF color) {
        std::size_t at = (std::uint32_t(color) * 2654435761u) >> 23;
        while (slots_[at].used && slots_[at].color != color) at = (at + 1) % slots_.size();
        return slots_[at];
    }

    const std::array<PALETTEENTRY, 256>& palette_;
    std::array<Slot, 512> slots_{};
    std::unordered_map<COLORREF, std::uint8_t> others_;  // colours the palette lacks
};

COLORREF EntryColor(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

// True when the table gives every index that rows first to last of the
// picture hold back unchanged, so that they can be copied as they are: a
// picture drawn in the display palette itself (the title sheet the palette
// is read from, and the pictures made with it). Such a table usually moves
// only a few unused indexes (a colour the palette holds twice goes to its
// first place); the rows are searched for those, with the library's fast
// byte search, as long as there are few.
bool KeepsEveryIndex(const std::array<std::uint8_t, 256>& table, const TBitmap& picture, int first, int last) {
    constexpr int kMostSearches = 8;
    int moved[kMostSearches];
    int count = 0;
    for (int i = 0; i < 256; ++i) {
        if (table[i] == i) continue;
        if (count == kMostSearches) return false;
        moved[count++] = i;
    }
    // The picture's rows lie back to back.
    const std::uint8_t* begin = picture.IndexRow(first).data();
    const std::size_t size = std::size_t(last - first) * std::size_t(picture.Width());
    for (int k = 0; k < count; ++k)
        if (std::memchr(begin, moved[k], size)) return false;
    return true;
}
}  // namespace

bool BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
    if (rop != SRCCOPY || !dest || !src || !dest->pixels || !src->bitmap) return false;
    const TBitmap& picture = *src->bitmap;
    // Cut the block to both contexts.
    std::int64_t left = std::max<std::int64_t>({0, x, std::int64_t(x) - x1});
    std::int64_t top = std::max<std::int64_t>({0, y, std::int64_t(y) - y1});
    std::int64_t right = std::min<std::int64_t>({dest->width, std::int64_t(x) + cx,
                                                 std::int64_t(x) - x1 + picture.Width()});
    std::int64_t bottom = std::min<std::int64_t>({dest->height, std::int64_t(y) + cy,
                                                  std::int64_t(y) - y1 + picture.Height()});
    if (left >= right || top >= bottom) return true;

    ColorMapper map(dest->palette);
    if (picture.IsIndexed()) {
        // One lookup table for the picture's whole colour table.
        std::array<std::uint8_t, 256> table{};
        const auto colors = picture.ColorTable();
        for (int i = 0; i < 256; ++i)
            table[i] = map(i < int(colors.size()) ? EntryColor(colors[i]) : RGB(0, 0, 0));
        const bool same = KeepsEveryIndex(table, picture, int(top - y + y1), int(bottom - y + y1));
        for (std::int64_t row = top; row < bottom; ++row) {
            const std::uint8_t* from = picture.IndexRow(int(row - y + y1)).data() + (left - x + x1);
            std::uint8_t* to = dest->pixels + row * dest->pitch + left;
            if (same)
                std::memcpy(to, from, std::size_t(right - left));
            else
                LookupRow(from, to, right - left, table);
        }
        return true;
    }
    for (std::int64_t row = top; row < bottom; ++row) {
        std::uint8_t* out = dest->pixels + row * dest->pitch;
        for (std::int64_t col = left; col < right; ++col)
            out[col] = map(picture.PixelColor(int(col - x + x1), int(row - y + y1)));
    }
    return true;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!dc || !dc->pixels || x < 0 || y < 0 || x >= dc->width || y >= dc->height) return CLR_INVALID;
    return EntryColor(dc->palette[dc->pixels[std::size_t(y) * dc->pitch + x]]);
}

unsigned GetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, PALETTEENTRY* entries) {
    if (!palette || !entries || start >= palette->entries.size()) return 0;
    const unsigned n = std::min<unsigned>(count, unsigned(palette->entries.size()) - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}
