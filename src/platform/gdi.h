// The few GDI operations the program uses: device contexts on 8-bit
// surfaces and on bitmaps, BitBlt with SRCCOPY, GetPixel and
// GetPaletteEntries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/wintypes.h"

class TBitmap;

// A palette object: what a bitmap's colour table becomes.
struct LogPalette {
    std::vector<PALETTEENTRY> entries;
};
using HPALETTE = const LogPalette*;

// A device context: either an 8-bit surface seen through the display palette
// in force when the context was obtained, or a bitmap to read from.
struct DeviceContext {
    const TBitmap* bitmap = nullptr;
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::array<PALETTEENTRY, 256> palette{};
};
using HDC = DeviceContext*;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Copies a cx x cy block. Into an 8-bit surface, each source colour becomes
// an index of that surface's palette: a colour the palette holds exactly goes
// to the lowest index that holds it, any other colour to the nearest one
// (smallest sum of squared red, green and blue differences; ties go to the
// lowest index). The block is cut to both contexts. Returns false for a
// raster operation other than SRCCOPY, a null context or a bitmap target.
bool BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);

// The colour of a pixel of an 8-bit surface through its palette (0 for
// black), or CLR_INVALID outside the surface.
COLORREF GetPixel(HDC dc, int x, int y);

// Copies up to count entries from start on; returns how many were copied.
unsigned GetPaletteEntries(HPALETTE palette, unsigned start, unsigned count, PALETTEENTRY* entries);

// The index a colour maps to in a palette, by BitBlt's rule.
std::uint8_t NearestPaletteIndex(const std::array<PALETTEENTRY, 256>& palette, COLORREF color);
