// The handful of plain types every layer shares: integers, rectangles, points, palette entries.
#pragma once

#include <algorithm>
#include <cstdint>

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR, red in the low byte

// Right and Bottom lie just outside the rectangle: it covers Right - Left
// columns and Bottom - Top rows. The one rectangle of every layer: blits,
// the layout data, the sprite's clip, and the page areas the display names
// as written and a screen compares and sends.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    // Covers nothing when either run is empty.
    constexpr bool Empty() const { return Right <= Left || Bottom <= Top; }
    // Grows to the smallest rectangle that also covers a; an empty a adds
    // nothing, and an empty rectangle grown by a becomes a.
    constexpr void Add(const TRect& a) {
        if (a.Empty()) return;
        if (Empty()) {
            *this = a;
            return;
        }
        Left = std::min(Left, a.Left);
        Top = std::min(Top, a.Top);
        Right = std::max(Right, a.Right);
        Bottom = std::max(Bottom, a.Bottom);
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// One colour of a 256-colour palette.
struct PALETTEENTRY {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
    friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) { return std::uint8_t(c); }
constexpr std::uint8_t GetGValue(COLORREF c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetBValue(COLORREF c) { return std::uint8_t(c >> 16); }

// A table indexed from 1, as the program's tables are (hairs 1..14, sign
// cut-outs 1..3). Index 0 is not an element.
template <class T, int N>
struct OneBased {
    T items[N]{};
    constexpr T& operator[](int i) { return items[i - 1]; }
    constexpr const T& operator[](int i) const { return items[i - 1]; }
    static constexpr int size() { return N; }
    T* begin() { return items; }
    T* end() { return items + N; }
    const T* begin() const { return items; }
    const T* end() const { return items + N; }
};
