// The BMP reader: every layout it takes decoded to known pixels, every error
// with its exact message, and GDI's BitBlt mapping of the decoded colours.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/gdi.h"
#include "named_cases.h"

namespace {

using ::PrintTo;
using ByteVector = std::vector<std::uint8_t>;
using Grid = std::vector<std::vector<std::uint32_t>>;  // top row first

void Put16(ByteVector& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(ByteVector& b, std::uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}
ByteVector Le16s(std::initializer_list<std::uint32_t> values) {
    ByteVector b;
    for (auto v : values) Put16(b, v);
    return b;
}
ByteVector Le32s(std::initializer_list<std::uint32_t> values) {
    ByteVector b;
    for (auto v : values) Put32(b, v);
    return b;
}

// Values of the BMP header's compression field. The errors use 4, 5 and 7 directly, with no name.
constexpr std::uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6;

// Builds a BMP file. The file-size field is always false (1): real files
// carry wrong ones and a reader must not depend on it.
struct BmpFile {
    // Bytes() lays the file out by this field. A value of 12 writes 16-bit width, height, planes
    // and depth and 3-byte table entries. Any other value writes 32-bit width and height and
    // 4-byte entries.
    std::uint32_t headerSize = 40;  // 12 is the OS/2 core header; 16 and 64 the OS/2 2.x one
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: rows stored top first
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 8;
    std::uint32_t compression = BiRgb;
    // Written as given, even when it disagrees with the table's length. With 0, the reader has to
    // work out the table's size from the depth or from the pixel offset.
    std::uint32_t colorsUsed = 0;
    // After a 40-byte header with (alpha) bitfields, else inside the header.
    std::vector<std::uint32_t> masks;
    // Written blue, green, red, then a zero byte unless the header is core. peFlags is never
    // written.
    std::vector<PALETTEENTRY> table;
    std::size_t gap = 0;  // bytes between the table and the pixels
    // Empty means Bytes() computes the offset from where the table ends plus the gap. Setting it
    // lets error cases point inside the headers or past the end of the file.
    std::optional<std::uint32_t> pixelOffset;
    ByteVector pixels;  // as stored

    // Worked offsets for an 8-bit picture with 256 entries. A 40-byte header gives tableAt 54 and
    // pixels at 54 + 1024 = 1078. A core header gives 26 + 3 * 256 = 794. A 40-byte header with
    // three masks after it moves the table to 66.
    ByteVector Bytes() const {
        const bool core = headerSize == 12;
        // Masks follow the header only when the header is exactly 40 bytes. The 52, 56, 108 and
        // 124-byte headers carry them in their own mask slots, and the 12 and 16-byte headers have
        // none.
        const bool masksAfter = headerSize == 40 && (compression == BiBitfields || compression == BiAlphaBitfields);
        const std::size_t tableAt = 14 + headerSize + (masksAfter ? 4 * masks.size() : 0);
        const std::size_t entrySize = core ? 3 : 4;
        ByteVector b{'B', 'M'};
        // File size 1, then the two reserved 16-bit words as one zero 32-bit value.
        Put32(b, 1);
        Put32(b, 0);
        Put32(b, pixelOffset.value_or(std::uint32_t(tableAt + entrySize * table.size() + gap)));
        Put32(b, headerSize);
        // Core fields are 16 bits, so Put16 keeps only the low half of width and height.
        // Claim(65535, 65535, 12) writes FFFF for each.
        if (core) {
            Put16(b, std::uint32_t(width));
            Put16(b, std::uint32_t(height));
            Put16(b, planes);
            Put16(b, bitsPerPixel);
        } else {
            Put32(b, std::uint32_t(width));
            Put32(b, std::uint32_t(height));
            Put16(b, planes);
            Put16(b, bitsPerPixel);
        }
        if (headerSize >= 40) {  // the short OS/2 2.x header ends with the bit count
            Put32(b, compression);
            // Image size, both resolutions, colours used and colours important, in that order.
            Put32(b, 0);  // image size, often 0
            Put32(b, 2835);
            Put32(b, 2835);
            Put32(b, colorsUsed);
            Put32(b, 0);
            // Writes one 4-byte mask slot per slot that fits inside the header. A 52-byte header
            // gets three slots; 56, 64, 108 and 124-byte headers get four. Each slot holds the
            // mask only when masks do not go after the header, and 0 otherwise.
            for (std::size_t i = 0; i < 4 && 40 + 4 * (i + 1) <= headerSize; ++i)
                Put32(b, !masksAfter && i < masks.size() ? masks[i] : 0);
            // Zero-fills the rest of a longer header. For 108 bytes that means 122 - 70 = 52
            // bytes, so the pixel offset stays right.
            if (b.size() < 14 + headerSize) b.resize(14 + headerSize, 0);
            if (masksAfter)
                for (auto m : masks) Put32(b, m);
        }
        for (const auto& e : table) {
            b.insert(b.end(), {e.peBlue, e.peGreen, e.peRed});
            if (!core) b.push_back(0);
        }
        // Gap bytes are 0xEE, not zero, so a reader that took them as pixels would decode non-zero
        // indexes.
        b.insert(b.end(), gap, 0xEE);
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

// Rows given top first, each padded to 4 bytes, stored bottom row first
// unless topDown.
ByteVector Rows(std::vector<ByteVector> topFirst, bool topDown = false) {
    // BMP stores bottom-up by default, so the top-first list is reversed unless the height will be
    // negative.
    if (!topDown) std::reverse(topFirst.begin(), topFirst.end());
    ByteVector out;
    for (auto& row : topFirst) {
        // Rounds each row up to a multiple of 4 bytes: 3 bytes become 4, 5 become 8 and 9 become
        // 12. A row of 8 stays 8.
        row.resize((row.size() + 3) / 4 * 4, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A table whose entries all differ, so that a wrong index shows.
std::vector<PALETTEENTRY> Ramp(int n) {
    std::vector<PALETTEENTRY> t;
    // Entry i has red i, green 255 - i and blue i * 7 taken mod 256. For i = 40 that is {40, 215,
    // 24}. Up to 256 entries, red alone equals i.
    for (int i = 0; i < n; ++i) t.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0});
    return t;
}

// RGB takes red, green, blue, the reverse of the file's blue-green-red order.
COLORREF ColorOf(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

// A small picture that error cases must leave alone.
ByteVector KnownPicture() {
    // Gives 8 bits, a 2-entry table and a row of indexes 1 then 0. Pixel 0 is therefore RGB(40,
    // 50, 60) and pixel 1 is RGB(10, 20, 30), which is what ExpectFailure checks after each error.
    BmpFile f;
    f.width = 2;
    f.height = 1;
    f.table = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    f.pixels = Rows({{1, 0}});
    return f.Bytes();
}

// ---------------------------------------------------------------- formats

struct FormatCase {
    std::string name;
    BmpFile file;
    // True for palette pictures, whose expected grid holds indexes, and for which the test also
    // compares index rows and the colour table.
    bool indexed;
    Grid expected;       // indexes for indexed pictures, else colours
    // Only the over-256 case sets this, to 256, because the reader keeps just the first 256
    // entries.
    int tableSize = -1;  // entries of file.table taken; -1: all of them
};

// Leaves the 40-byte header, BiRgb and colorsUsed 0, so the table's size is decided by the depth
// or by the pixel offset.
BmpFile Indexed(int bits, int width, int height, std::vector<PALETTEENTRY> table, ByteVector pixels) {
    BmpFile f;
    f.bitsPerPixel = std::uint16_t(bits);
    f.width = width;
    f.height = height;
    f.table = std::move(table);
    f.pixels = std::move(pixels);
    return f;
}
// Takes f by value, so each case changes its own copy and shared bases such as rgb8, rle8 and rgb4
// stay as built. The auto parameter makes this a function template.
BmpFile With(BmpFile f, auto change) {
    change(f);
    return f;
}

std::vector<FormatCase> FormatCases() {
    const Grid rgb8Picture{{0, 7, 255}, {128, 1, 2}};
    // Each 3-byte row is padded to 4 and stored bottom first: 128, 1, 2, 0, then 0, 7, 255, 0.
    const ByteVector rgb8Rows = Rows({{0, 7, 255}, {128, 1, 2}});
    const BmpFile rgb8 = Indexed(8, 3, 2, Ramp(256), rgb8Rows);

    // A picture of every RLE mark, 6 x 4. Stream rows run bottom-up.
    const ByteVector rle8Stream{
        3, 5, 0, 3, 1, 2, 3, 0,  // bottom row: a run, an odd literal run and its pad
        0, 0,                    // end of line
        2, 7, 0, 0,              // a run, then end of line early
        0, 2, 3, 1,              // delta: 3 right, 1 up, skipping a whole row
        2, 9,                    // a run at x = 3 of the top row
        0, 1,                    // end of bitmap: the rest stays 0
    };
    // Grid rows run top first, so the stream's first row is the grid's last row, {5, 5, 5, 1, 2,
    // 3}.
    const Grid rlePicture{{0, 0, 0, 9, 9, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 0, 0, 0, 0}, {5, 5, 5, 1, 2, 3}};
    BmpFile rle8 = Indexed(8, 6, 4, Ramp(256), rle8Stream);
    rle8.compression = BiRle8;

    // In 4 bits a run byte alternates its two nibbles: 3, 0x51 gives 5, 1, 5. The literal 0, 3
    // takes three nibbles from 0x12 0x30 and leaves the last 0 unused.
    const ByteVector rle4Stream{
        3, 0x51, 0, 3, 0x12, 0x30, 0, 0,  // run of 5,1,5; literal 1,2,3 (two bytes, no pad)
        2, 0x77, 0, 0,                    // early end of line
        0, 2,    3, 1,                    // delta
        2, 0x99, 0, 1,
    };
    BmpFile rle4 = Indexed(4, 6, 4, Ramp(16), rle4Stream);
    rle4.compression = BiRle4;

    // The default 16-bit layout is 5-5-5 with the top bit unused. 0x0421 has 1 in each channel,
    // which becomes 8. 0x4210 has 16 in each channel, which becomes 132. 0xFFFF gives white.
    const ByteVector rgb16Rows = Rows({Le16s({0x7C00, 0x03E0, 0x001F}), Le16s({0xFFFF, 0x0421, 0x4210})});
    const Grid rgb16Picture{{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                            {RGB(255, 255, 255), RGB(8, 8, 8), RGB(132, 132, 132)}};
    BmpFile rgb16;
    rgb16.bitsPerPixel = 16;
    rgb16.width = 3;
    rgb16.height = 2;
    rgb16.pixels = rgb16Rows;

    BmpFile rgb24;
    rgb24.bitsPerPixel = 24;
    rgb24.width = 3;
    rgb24.height = 2;
    // Stored blue, green, red: bytes 1, 2, 3 decode to RGB(3, 2, 1). Each 9-byte row is padded to
    // 12.
    rgb24.pixels = Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 255, 255, 255, 255, 10, 20, 30}});
    const Grid rgb24Picture{{RGB(3, 2, 1), RGB(6, 5, 4), RGB(9, 8, 7)},
                            {RGB(255, 0, 0), RGB(255, 255, 255), RGB(30, 20, 10)}};

    // Has no masks of its own; each case that copies it sets masks that fit its pixels.
    BmpFile bitfields16 = rgb16;
    bitfields16.compression = BiBitfields;

    // Two pixels of 32 bits under masks in a 56-byte header.
    BmpFile wide32;
    wide32.bitsPerPixel = 32;
    wide32.compression = BiBitfields;
    wide32.headerSize = 56;
    wide32.width = 2;
    wide32.height = 1;

    return {
        {"Rgb1",
         Indexed(1, 10, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}}, Rows({{0b10101100, 0b11000000}, {0x00, 0x40}})),
         true,
         {{1, 0, 1, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {"Rgb4OddWidth",
         Indexed(4, 5, 2, Ramp(16), Rows({{0x01, 0x23, 0x40}, {0xFE, 0xDC, 0xB0}})),
         true,
         {{0, 1, 2, 3, 4}, {15, 14, 13, 12, 11}}},
        {"Rgb8", rgb8, true, rgb8Picture},
        {"Rgb8TopDown",
         With(rgb8,
              [&](BmpFile& f) {
                  // A negative height makes the same rows be read top first, so the rows are
                  // stored without reversal.
                  f.height = -2;
                  f.pixels = Rows({{0, 7, 255}, {128, 1, 2}}, true);
              }),
         true, rgb8Picture},
        {"Rgb8LastRowUnpadded", With(rgb8, [](BmpFile& f) { f.pixels.pop_back(); }), true,
         rgb8Picture},
        {"Rgb8ShortTableIndexBeyondIsBlack",
         With(rgb8,
              [](BmpFile& f) {
                  f.table = Ramp(3);
                  f.colorsUsed = 3;
                  // Indexes 5, 255 and 3 lie past the 3-entry table. The test expects them kept in
                  // the index rows but shown as black.
                  f.pixels = Rows({{0, 2, 5}, {255, 1, 3}});
              }),
         true,
         {{0, 2, 5}, {255, 1, 3}}},
        {"Rgb8TableOver256TakesFirst256",
         With(rgb8,
              [](BmpFile& f) {
                  // colorsUsed 300 puts the pixels after all 300 entries. The reader must still
                  // find them while keeping only 256.
                  f.table = Ramp(300);
                  f.colorsUsed = 300;
              }),
         true, rgb8Picture, 256},
        {"Rgb8TableCutByPixelOffset", With(rgb8, [](BmpFile& f) { f.table = Ramp(4); }), true, rgb8Picture},
        {"Rgb8GapBeforePixels", With(rgb8, [](BmpFile& f) { f.gap = 10; }), true, rgb8Picture},
        {"Rgb8V2Header", With(rgb8, [](BmpFile& f) { f.headerSize = 52; }), true, rgb8Picture},
        {"Rgb8V3Header", With(rgb8, [](BmpFile& f) { f.headerSize = 56; }), true, rgb8Picture},
        {"Rgb8V4Header", With(rgb8, [](BmpFile& f) { f.headerSize = 108; }), true, rgb8Picture},
        {"Rgb8V5Header", With(rgb8, [](BmpFile& f) { f.headerSize = 124; }), true, rgb8Picture},
        {"Core8", With(rgb8, [](BmpFile& f) { f.headerSize = 12; }), true, rgb8Picture},
        {"Core1",
         With(Indexed(1, 3, 1, {{9, 9, 9, 0}, {200, 100, 50, 0}}, Rows({{0b01100000}})),
              [](BmpFile& f) { f.headerSize = 12; }),
         true,
         {{0, 1, 1}}},
        {"Core4TableCutByPixelOffset",
         With(Indexed(4, 4, 1, Ramp(3), Rows({{0x21, 0x0F}})), [](BmpFile& f) { f.headerSize = 12; }),
         true,
         {{2, 1, 0, 15}}},
        // OS/2 2.x: the 64-byte header and its 16-byte short form, both
        // with 4-byte table entries; the short form has no colour count, so
        // its table runs up to the pixels.
        {"Os2V2Rgb8", With(rgb8, [](BmpFile& f) { f.headerSize = 64; }), true, rgb8Picture},
        {"Os2V2ShortRgb8", With(rgb8, [](BmpFile& f) { f.headerSize = 16; }), true, rgb8Picture},
        {"Os2V2ShortRgb4TableCutByPixelOffset",
         With(Indexed(4, 4, 1, Ramp(3), Rows({{0x21, 0x0F}})), [](BmpFile& f) { f.headerSize = 16; }),
         true,
         {{2, 1, 0, 15}}},
        {"Os2V2Rgb1",
         With(Indexed(1, 3, 1, {{9, 9, 9, 0}, {200, 100, 50, 0}}, Rows({{0b01100000}})),
              [](BmpFile& f) {
                  f.headerSize = 64;
                  f.colorsUsed = 2;
              }),
         true,
         {{0, 1, 1}}},
        {"Os2V2Rle8", With(rle8, [](BmpFile& f) { f.headerSize = 64; }), true, rlePicture},
        {"Os2V2Rle4",
         With(rle4, [](BmpFile& f) { f.headerSize = 64; }),
         true,
         {{0, 0, 0, 9, 9, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 0, 0, 0, 0}, {5, 1, 5, 1, 2, 3}}},
        // 2 bits a pixel, the leftmost in the top two bits, with a table of four.
        {"Rgb2",
         Indexed(2, 5, 2, Ramp(4), Rows({{0b00011011, 0b11000000}, {0b10010011, 0b01000000}})),
         true,
         {{0, 1, 2, 3, 3}, {2, 1, 0, 3, 1}}},
        {"Rgb2TopDownShortTable",
         With(Indexed(2, 5, 2, Ramp(3), Rows({{0b00011011, 0b11000000}, {0b10010011, 0b01000000}}, true)),
              [](BmpFile& f) {
                  f.height = -2;
                  f.colorsUsed = 3;
              }),
         true,
         {{0, 1, 2, 3, 3}, {2, 1, 0, 3, 1}}},
        {"Rle8", rle8, true, rlePicture},
        {"Rle4", rle4, true, {{0, 0, 0, 9, 9, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 0, 0, 0, 0}, {5, 1, 5, 1, 2, 3}}},
        {"Rle8EndOfBitmapAfterFirstRow",
         With(rle8,
              [](BmpFile& f) {
                  f.height = 2;
                  // Run of two 4s on the bottom row, then end of bitmap. The top row stays 0.
                  f.pixels = {2, 4, 0, 1};
              }),
         true,
         {{0, 0, 0, 0, 0, 0}, {4, 4, 0, 0, 0, 0}}},
        {"Rle8RunsCutAtRightEdge",
         With(rle8,
              [](BmpFile& f) {
                  f.width = 3;
                  f.height = 2;
                  // Width 3 clips the run of 5 to 4, 4, 4 and the literal 1, 2, 3, 6 to 1, 2, 3. A
                  // 4-byte literal is even, so it has no pad before 0, 1.
                  f.pixels = {5, 4, 0, 0, 0, 4, 1, 2, 3, 6, 0, 1};
              }),
         true,
         {{1, 2, 3}, {4, 4, 4}}},
        {"Rle8WithoutEndMarksAfterFullTopRow",
         With(rle8,
              [](BmpFile& f) {
                  f.width = 2;
                  f.height = 2;
                  // 2, 3 fills the bottom row. After end of line, 2, 6 fills the top row and the
                  // stream stops with no end-of-bitmap mark.
                  f.pixels = {2, 3, 0, 0, 2, 6};
              }),
         true,
         {{6, 6}, {3, 3}}},
        {"Rle8DeltaPastTopEndsPicture",
         With(rle8,
              [](BmpFile& f) {
                  f.width = 2;
                  f.height = 2;
                  // 1, 3 sets the bottom-left pixel. The delta 0, 5 moves five rows up, past the
                  // top, so the trailing 9, 9 draws nothing.
                  f.pixels = {1, 3, 0, 2, 0, 5, 9, 9};
              }),
         true,
         {{0, 0}, {3, 0}}},

        {"Rgb16Default555", rgb16, false, rgb16Picture},
        {"Rgb16V5IgnoresHeaderMasks",
         With(rgb16,
              [](BmpFile& f) {
                  // Compression stays BiRgb, so the 5-6-5 masks written into the header are not
                  // used and 5-5-5 still applies.
                  f.headerSize = 124;
                  f.masks = {0xF800, 0x07E0, 0x001F};
              }),
         false, rgb16Picture},
        {"Bitfields16_565",
         With(bitfields16,
              [](BmpFile& f) {
                  f.masks = {0xF800, 0x07E0, 0x001F};
                  // Under 5-6-5, green 1 of 63 gives 4. 0x0841 holds 1, 2, 1, which gives 8, 8, 8.
                  f.pixels = Rows({Le16s({0xF800, 0x07E0, 0x001F}), Le16s({0xFFFF, 0x0020, 0x0841})});
              }),
         false,
         {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, {RGB(255, 255, 255), RGB(0, 4, 0), RGB(8, 8, 8)}}},
        {"Bitfields16InV4Header",
         With(bitfields16,
              [](BmpFile& f) {
                  f.headerSize = 108;
                  // Red sits in the low five bits here, so 0x7C00 becomes blue and 0x001F becomes
                  // red.
                  f.masks = {0x001F, 0x03E0, 0x7C00};
              }),
         false,
         {{RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0)}, {RGB(255, 255, 255), RGB(8, 8, 8), RGB(132, 132, 132)}}},
        {"AlphaBitfields16_4444",
         With(bitfields16,
              [](BmpFile& f) {
                  f.compression = BiAlphaBitfields;
                  f.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
                  f.width = 2;
                  f.height = 1;
                  // Red 8 of 15 gives 136 and blue 1 of 15 gives 17. The 0xF000 alpha mask plays
                  // no part in the colour.
                  f.pixels = Rows({Le16s({0xF0F0, 0x0801})});
              }),
         false,
         {{RGB(0, 255, 0), RGB(136, 0, 17)}}},
        {"Rgb24", rgb24, false, rgb24Picture},
        {"Rgb24TopDown",
         With(rgb24,
              [](BmpFile& f) {
                  f.height = -2;
                  f.pixels = Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 255, 255, 255, 255, 10, 20, 30}}, true);
              }),
         false, rgb24Picture},
        {"Rgb24SkipsOptionalTable",
         With(rgb24,
              [](BmpFile& f) {
                  // A table placed before 24-bit pixels moves the pixel offset. The test expects
                  // the reader to skip it and report an empty colour table.
                  f.table = Ramp(2);
                  f.colorsUsed = 2;
              }),
         false, rgb24Picture},
        {"Core24", With(rgb24, [](BmpFile& f) { f.headerSize = 12; }), false, rgb24Picture},
        {"Os2V2Rgb24", With(rgb24, [](BmpFile& f) { f.headerSize = 64; }), false, rgb24Picture},
        {"Os2V2ShortRgb24", With(rgb24, [](BmpFile& f) { f.headerSize = 16; }), false, rgb24Picture},
        {"Rgb32IgnoresFourthByte",
         With(rgb24,
              [](BmpFile& f) {
                  f.bitsPerPixel = 32;
                  f.width = 2;
                  f.height = 1;
                  // Each pixel is blue, green, red, then a fourth byte that is dropped: 0xFF, 0,
                  // 0x80 gives RGB(0x80, 0, 0xFF).
                  f.pixels = {1, 2, 3, 0xAB, 0xFF, 0, 0x80, 0xFF};
              }),
         false,
         {{RGB(3, 2, 1), RGB(0x80, 0, 0xFF)}}},
        {"Bitfields32RedInLowByte",
         With(rgb24,
              [](BmpFile& f) {
                  f.bitsPerPixel = 32;
                  f.compression = BiBitfields;
                  f.headerSize = 56;
                  // With red under 0xFF, the first byte of each pixel is red, not blue.
                  f.masks = {0xFF, 0xFF00, 0xFF0000};
                  f.width = 2;
                  f.height = 1;
                  f.pixels = {1, 2, 3, 0xAB, 0xFF, 0, 0x80, 0xFF};
              }),
         false,
         {{RGB(1, 2, 3), RGB(0xFF, 0, 0x80)}}},
        {"Bitfields32_10_10_10",
         With(rgb24,
              [](BmpFile& f) {
                  f.bitsPerPixel = 32;
                  f.compression = BiBitfields;
                  f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
                  f.width = 2;
                  f.height = 1;
                  // 0x3FF00200 has red 1023, which gives 255, and blue 512, which gives 512 * 255
                  // / 1023 = 127.6, so 128. 0x000FFC03 has green 1023 and blue 3, which gives 1.
                  f.pixels = Le32s({0x3FF00200, 0x000FFC03});
              }),
         false,
         {{RGB(255, 0, 128), RGB(0, 255, 1)}}},
        // Channels wider than 8 bits go to the nearest 8-bit value, v * 255 /
        // top rounded half up: 3 of 1023 is 0.75, so 1; 1020 of 1023 is 254.25,
        // so 254. Keeping the top 8 bits would give 0 and 255.
        {"Bitfields32_10_10_10Nearest",
         With(wide32, [](BmpFile& f) {
             f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
             f.pixels = Le32s({(0x003u << 20) | (0x2ACu << 10) | 0x3FC, (0x3FFu << 20) | 0x200});
         }),
         false,
         {{RGB(1, 170, 254), RGB(255, 0, 128)}}},
        {"Bitfields32_11_11_10",
         With(wide32, [](BmpFile& f) {
             f.masks = {0xFFE00000, 0x001FFC00, 0x000003FF};
             // Red 5 of 2047 gives 0.62, so 1. Green 1176 gives 146.497, so 146. Blue 1016 of 1023
             // gives 253.25, so 253.
             f.pixels = Le32s({(0x005u << 21) | (0x498u << 10) | 0x3F8, (0x7FAu << 21) | (0x7FFu << 10)});
         }),
         false,
         {{RGB(1, 146, 253), RGB(254, 255, 0)}}},
        {"Bitfields32_12_10_10",
         With(wide32, [](BmpFile& f) {
             f.masks = {0xFFF00000, 0x000FFC00, 0x000003FF};
             // Red 2192 of 4095 gives 136.498, so 136. Green 7 of 1023 gives 1.74, so 2. Blue 11
             // gives 2.74, so 3.
             f.pixels = Le32s({(0x890u << 20) | (0x007u << 10) | 0x00B, (0xFF5u << 20) | (0x3FFu << 10) | 0x3FF});
         }),
         false,
         {{RGB(136, 2, 3), RGB(254, 255, 255)}}},
        // A 16-bit red beside 8-bit green and blue, which keep their exact values.
        {"Bitfields32_16_8_8",
         With(wide32, [](BmpFile& f) {
             f.masks = {0xFFFF0000, 0x0000FF00, 0x000000FF};
             // Red 0x8100 is 33024 of 65535, which gives 128.498, so 128. Red 0xFF7E gives 254.
             f.pixels = Le32s({(0x8100u << 16) | (0x80u << 8) | 0x01, (0xFF7Eu << 16) | (0xFFu << 8)});
         }),
         false,
         {{RGB(128, 128, 1), RGB(254, 255, 0)}}},
        // A 10-bit red beside 3-bit green and blue in a 16-bit pixel.
        {"Bitfields16_10_3_3",
         With(bitfields16, [](BmpFile& f) {
             f.masks = {0xFFC0, 0x0038, 0x0007};
             f.width = 2;
             f.height = 1;
             // Red 0x2AC of 1023 gives 170. Green 5 of 7 gives 182.1, so 182. Green 1 of 7 gives
             // 36.4, so 36.
             f.pixels = Rows({Le16s({(0x2ACu << 6) | (5u << 3) | 7, (0x003u << 6) | (1u << 3)})});
         }),
         false,
         {{RGB(170, 182, 255), RGB(1, 36, 0)}}},
    };
}

class BitmapFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BitmapFormat, DecodesToExpectedPixels) {
    const FormatCase& c = GetParam();
    TBitmap bitmap;
    const ByteVector bytes = c.file.Bytes();
    bitmap.LoadFromMemory(bytes);

    const int height = int(c.expected.size());
    // Width and height come from the expected grid, whose first row is the top one.
    const int width = int(c.expected[0].size());
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    ASSERT_EQ(bitmap.IsIndexed(), c.indexed);

    // For true-colour cases the expected table stays empty, and both the colour table and the
    // palette's entries must match it.
    std::vector<PALETTEENTRY> table;
    if (c.indexed) {
        table = c.file.table;
        if (c.tableSize >= 0) table.resize(std::size_t(c.tableSize));
    }
    EXPECT_EQ(std::vector<PALETTEENTRY>(bitmap.ColorTable().begin(), bitmap.ColorTable().end()), table);
    EXPECT_EQ(bitmap.Palette()->entries, table);

    for (int y = 0; y < height; ++y) {
        // IndexRow counts rows from the top. For true-colour pictures it must give an empty row.
        const auto row = bitmap.IndexRow(y);
        if (c.indexed) {
            ASSERT_EQ(int(row.size()), width);
        } else {
            EXPECT_TRUE(row.empty());
        }
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            const std::uint32_t want = c.expected[y][x];
            if (c.indexed) {
                EXPECT_EQ(row[x], want);
                // Where an index lies past the table, as with 200 or 255 here, the colour must be
                // black.
                EXPECT_EQ(bitmap.PixelColor(x, y), want < table.size() ? ColorOf(table[want]) : RGB(0, 0, 0));
            } else {
                EXPECT_EQ(bitmap.PixelColor(x, y), want);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapFormat, ::testing::ValuesIn(FormatCases()), CaseName());

// Every depth, stored bottom-up and top-down, gives the same picture.
TEST(BitmapRowOrder, TopDownEqualsBottomUp) {
    const std::vector<ByteVector> rows{{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
                                       {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87},
                                       {0x00, 0xFF, 0x11, 0xEE, 0x22, 0xDD, 0x33, 0xCC}};
    // Every row is 8 bytes, so widths are 64, 16, 8, 4 and 2 pixels and no padding is added.
    // Depths of 8 or less get a table of 2, 16 or 256 entries.
    for (const int bits : {1, 4, 8, 16, 32}) {
        SCOPED_TRACE(bits);
        BmpFile f;
        f.bitsPerPixel = std::uint16_t(bits);
        f.width = 64 / bits;
        f.height = 3;
        if (bits <= 8) f.table = Ramp(1 << bits);
        f.pixels = Rows(rows);
        BmpFile g = f;
        g.height = -3;
        g.pixels = Rows(rows, true);
        TBitmap up, down;
        up.LoadFromMemory(f.Bytes());
        down.LoadFromMemory(g.Bytes());
        ASSERT_EQ(down.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < f.width; ++x) ASSERT_EQ(up.PixelColor(x, y), down.PixelColor(x, y)) << x << "," << y;
        // Rows that differ, or a flip would go unseen.
        auto row = [&](int y) {
            std::vector<COLORREF> r;
            for (int x = 0; x < f.width; ++x) r.push_back(up.PixelColor(x, y));
            return r;
        };
        // Rows 0 and 2 hold different bytes, so reading them in the wrong order would show here.
        EXPECT_NE(row(0), row(2));
    }
}

// The most pixels a picture may have, from a stream of one mark: allowed,
// and every pixel the stream leaves out is index 0.
TEST(BitmapLimits, LargestPictureFromEndOfBitmapAlone) {
    // 4096 x 4096 is 16,777,216 pixels. One pixel more in a row, as in OverSixteenMiPixels, is
    // refused as out of resources. The stream 0, 1 is end of bitmap alone.
    BmpFile f = Indexed(8, 4096, 4096, Ramp(2), {0, 1});
    f.compression = BiRle8;
    TBitmap bitmap;
    bitmap.LoadFromMemory(f.Bytes());
    EXPECT_EQ(bitmap.Width(), 4096);
    EXPECT_EQ(bitmap.Height(), 4096);
    EXPECT_EQ(bitmap.IndexRow(0)[0], 0);
    EXPECT_EQ(bitmap.IndexRow(4095)[4095], 0);
}

// A duplicate colour stays where the file puts it, and a short table stays
// short: the display palette is taken from these entries.
TEST(BitmapPalette, KeepsDuplicatesAndShortTables) {
    const std::vector<PALETTEENTRY> table{{255, 0, 0, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {0, 255, 0, 0}};
    BmpFile f = Indexed(8, 2, 1, table, Rows({{2, 4}}));
    f.colorsUsed = 5;
    TBitmap bitmap;
    bitmap.LoadFromMemory(f.Bytes());
    std::array<PALETTEENTRY, 256> entries{};
    entries.fill({1, 2, 3, 4});
    // GetPaletteEntries reports the 5 entries copied. Entry 5 keeps its {1, 2, 3, 4} fill, which
    // shows nothing was written past the table.
    EXPECT_EQ(GetPaletteEntries(bitmap.Palette(), 0, 256, entries.data()), 5u);
    EXPECT_EQ(std::vector<PALETTEENTRY>(entries.begin(), entries.begin() + 5), table);
    EXPECT_EQ(entries[5], (PALETTEENTRY{1, 2, 3, 4}));
    // Index 2 repeats entry 0's red and index 4 repeats entry 1's green, and each decodes from its
    // own place.
    EXPECT_EQ(bitmap.PixelColor(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(bitmap.PixelColor(1, 0), RGB(0, 255, 0));
}

// A second load replaces everything: a true-colour picture after an indexed
// one leaves no table, no palette entries and no index rows behind, and the
// palette handle taken before stays the bitmap's.
TEST(BitmapReload, TrueColourAfterIndexedLeavesNothingBehind) {
    TBitmap bitmap;
    bitmap.LoadFromMemory(KnownPicture());
    // The handle is kept so the check after the second load can show it is the same object, now
    // emptied.
    const HPALETTE palette = bitmap.Palette();
    ASSERT_EQ(palette->entries.size(), 2u);
    BmpFile f;
    f.bitsPerPixel = 24;
    f.width = 1;
    f.pixels = Rows({{1, 2, 3}});
    bitmap.LoadFromMemory(f.Bytes());
    EXPECT_FALSE(bitmap.IsIndexed());
    EXPECT_TRUE(bitmap.ColorTable().empty());
    EXPECT_EQ(bitmap.Palette(), palette);
    EXPECT_TRUE(palette->entries.empty());
    EXPECT_TRUE(bitmap.IndexRow(0).empty());
    EXPECT_EQ(bitmap.PixelColor(0, 0), RGB(3, 2, 1));
}

// ---------------------------------------------------------------- files

class TempDir {
public:
    // The directory name carries the process id, so test processes running at once use separate
    // directories. create_directories does nothing when the directory already exists.
    TempDir() : path_(std::filesystem::temp_directory_path() / ("zentil-bitmap-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    // Runs on scope exit, also after a failed assertion returns from the test, and removes every
    // file written.
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string Write(const std::string& name, const ByteVector& bytes) const {
        const auto file = path_ / name;
        // The stream is a temporary, so it closes at the end of the statement and the file is
        // complete before its path is returned.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file.string();
    }
    // Path("") appends an empty name and yields the directory itself, which the Folder case opens
    // as if it were a file.
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

TEST(BitmapFile, ReadsWhatMemoryReads) {
    const TempDir dir;
    // The same 4-bit, odd-width picture as Rgb4OddWidth, so file and memory loading are compared
    // on row padding and nibble order.
    BmpFile f = Indexed(4, 5, 2, Ramp(16), Rows({{0x01, 0x23, 0x40}, {0xFE, 0xDC, 0xB0}}));
    TBitmap fromFile, fromMemory;
    fromFile.LoadFromFile(dir.Write("napis.bmp", f.Bytes()));
    fromMemory.LoadFromMemory(f.Bytes());
    ASSERT_EQ(fromFile.Width(), 5);
    ASSERT_EQ(fromFile.Height(), 2);
    for (int y = 0; y < 2; ++y) EXPECT_TRUE(std::ranges::equal(fromFile.IndexRow(y), fromMemory.IndexRow(y)));
    EXPECT_TRUE(std::ranges::equal(fromFile.ColorTable(), fromMemory.ColorTable()));
}

// ---------------------------------------------------------------- errors

enum class Failure { Open, Invalid, Read, Resources };

struct ErrorCase {
    std::string name;
    Failure failure;
    ByteVector bytes;  // unused for the Open cases, which name no file's bytes
};

ByteVector Cut(const ByteVector& b, std::size_t size) {
    // size must not exceed b.size(); every caller cuts a whole file shorter.
    return ByteVector(b.begin(), b.begin() + std::ptrdiff_t(size));
}
// A palette header claiming width x height, followed by 9000 zero bytes. Only the claimed size
// decides whether the case fails for resources or because the data runs out.
ByteVector Claim(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40) {
    BmpFile f = Indexed(8, width, height, Ramp(2), ByteVector(9000, 0));
    f.headerSize = headerSize;
    return f.Bytes();
}

std::vector<ErrorCase> ErrorCases() {
    // 40-byte header, 16-entry table, 3 x 2 rows of 4 bytes: 14 + 40 + 64 + 8.
    const BmpFile rgb4 = Indexed(4, 3, 2, Ramp(16), Rows({{0x12, 0x30}, {0x45, 0x60}}));
    // 126 bytes: the table starts at 54, the pixels at 118, and each row takes 4 bytes.
    const ByteVector whole4 = rgb4.Bytes();
    // A 16-bit bit-field file with three masks after the header, 54 to 66, and its pixels at 66.
    const ByteVector bitfields = With(rgb4, [](BmpFile& f) {
                                     f.bitsPerPixel = 16;
                                     f.compression = BiBitfields;
                                     f.table = {};
                                     f.masks = {0xF800, 0x07E0, 0x001F};
                                 }).Bytes();
    // Stream: a run of four 1s, end of line, a literal 1, 2, 3 with its pad byte, then end of
    // bitmap, 12 bytes in all.
    BmpFile rle8 = Indexed(8, 4, 2, Ramp(2), {4, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1});
    rle8.compression = BiRle8;
    const ByteVector wholeRle = rle8.Bytes();
    // Where the RLE stream starts, so cuts can be placed by stream byte.
    const std::size_t rleAt = wholeRle.size() - rle8.pixels.size();
    // The base picture as bit fields with the given masks, depth and header size. The table is
    // removed so the masks sit right before the pixels.
    auto masked = [&](std::vector<std::uint32_t> masks, int bits = 16, std::uint32_t headerSize = 40) {
        return With(rgb4,
                    [&](BmpFile& f) {
                        f.headerSize = headerSize;
                        f.bitsPerPixel = std::uint16_t(bits);
                        f.compression = BiBitfields;
                        f.table = {};
                        f.masks = masks;
                    })
            .Bytes();
    };
    auto changed = [&](auto change) { return With(rgb4, change).Bytes(); };

    return {
        {"MissingFile", Failure::Open, {}},
        {"Folder", Failure::Open, {}},

        {"NotBM", Failure::Invalid,
         [&] {
             auto b = whole4;
             b[1] = 'A';
             return b;
         }()},
        {"PngFile", Failure::Invalid, {0x89, 'P', 'N', 'G', 13,  10,  26, 10, 0, 0,
                                       0,    13,  'I', 'H', 'D', 'R', 0,  0,  0, 1}},
        {"HeaderSize20", Failure::Invalid, changed([](BmpFile& f) { f.headerSize = 20; })},
        {"HeaderSize48", Failure::Invalid, changed([](BmpFile& f) { f.headerSize = 48; })},
        {"HeaderSize0", Failure::Invalid, changed([](BmpFile& f) { f.headerSize = 0; })},
        {"Planes0", Failure::Invalid, changed([](BmpFile& f) { f.planes = 0; })},
        {"Planes2", Failure::Invalid, changed([](BmpFile& f) { f.planes = 2; })},
        {"Depth3", Failure::Invalid, changed([](BmpFile& f) { f.bitsPerPixel = 3; })},
        {"Depth2Core", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 12;
             f.bitsPerPixel = 2;
         })},
        {"Depth2Os2", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 64;
             f.bitsPerPixel = 2;
         })},
        {"Depth2Rle", Failure::Invalid, changed([](BmpFile& f) {
             f.bitsPerPixel = 2;
             f.compression = BiRle4;
         })},
        // OS/2 2.x compression 3 is Huffman 1D and 4 is 24-bit RLE, not bit
        // fields and JPEG; neither is read, nor depths OS/2 does not have.
        {"Os2Huffman1D", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 64;
             f.bitsPerPixel = 1;
             f.compression = 3;
             f.table = Ramp(2);
         })},
        {"Os2Rle24", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 64;
             f.bitsPerPixel = 24;
             f.compression = 4;
             f.table = {};
         })},
        {"Os2Bitfields16", Failure::Invalid, masked({0xF800, 0x07E0, 0x001F}, 16, 64)},
        {"Os2Rgb32", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 64;
             f.bitsPerPixel = 32;
             f.table = {};
         })},
        {"Os2ShortRgb16", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 16;
             f.bitsPerPixel = 16;
             f.table = {};
         })},
        {"Depth64", Failure::Invalid, changed([](BmpFile& f) { f.bitsPerPixel = 64; })},
        {"Jpeg", Failure::Invalid, changed([](BmpFile& f) {
             f.bitsPerPixel = 0;
             f.compression = 4;
         })},
        {"Png", Failure::Invalid, changed([](BmpFile& f) {
             f.bitsPerPixel = 0;
             f.compression = 5;
         })},
        {"UnknownCompression", Failure::Invalid, changed([](BmpFile& f) { f.compression = 7; })},
        {"Rle8On4Bits", Failure::Invalid, changed([](BmpFile& f) { f.compression = BiRle8; })},
        {"Rle4On8Bits", Failure::Invalid, changed([](BmpFile& f) {
             f.bitsPerPixel = 8;
             f.compression = BiRle4;
         })},
        {"BitfieldsOn24Bits", Failure::Invalid, masked({0xFF0000, 0xFF00, 0xFF}, 24)},
        {"Core16Bits", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 12;
             f.bitsPerPixel = 16;
             f.table = {};
         })},
        {"Width0", Failure::Invalid, changed([](BmpFile& f) { f.width = 0; })},
        {"WidthNegative", Failure::Invalid, changed([](BmpFile& f) { f.width = -3; })},
        {"Height0", Failure::Invalid, changed([](BmpFile& f) { f.height = 0; })},
        {"CoreWidth0", Failure::Invalid, changed([](BmpFile& f) {
             f.headerSize = 12;
             f.width = 0;
         })},
        {"TopDownRle", Failure::Invalid, With(rle8, [](BmpFile& f) { f.height = -2; }).Bytes()},
        {"MaskZero", Failure::Invalid, masked({0xF800, 0, 0x001F})},
        {"MasksOverlap", Failure::Invalid, masked({0xF800, 0x0FE0, 0x001F})},
        {"MaskWithHole", Failure::Invalid, masked({0xF800, 0x07E0, 0x0015})},
        {"MaskWiderThanPixel", Failure::Invalid, masked({0x1F0000, 0x07E0, 0x001F})},
        {"PixelOffsetInsideHeader", Failure::Invalid, changed([](BmpFile& f) { f.pixelOffset = 30; })},
        {"PixelOffsetInsideAlphaMask", Failure::Invalid,
         With(rgb4,
              [](BmpFile& f) {
                  f.bitsPerPixel = 16;
                  f.compression = BiAlphaBitfields;
                  f.table = {};
                  f.masks = {0xF00, 0xF0, 0xF, 0xF000};
                  // 66 points at the fourth, alpha, mask, which runs from 66 to 70.
                  f.pixelOffset = 14 + 40 + 12;
              })
             .Bytes()},

        {"Empty", Failure::Read, {}},
        {"CutInFileHeader", Failure::Read, Cut(whole4, 10)},
        {"CutBeforeHeaderSize", Failure::Read, Cut(whole4, 16)},
        {"CutInInfoHeader", Failure::Read, Cut(whole4, 40)},
        {"CutInCoreHeader", Failure::Read, Cut(changed([](BmpFile& f) { f.headerSize = 12; }), 20)},
        {"CutInOs2Header", Failure::Read, Cut(changed([](BmpFile& f) { f.headerSize = 64; }), 14 + 50)},
        {"CutInShortOs2Header", Failure::Read, Cut(changed([](BmpFile& f) { f.headerSize = 16; }), 14 + 12)},
        {"CutInOs2ColourTable", Failure::Read, Cut(changed([](BmpFile& f) { f.headerSize = 64; }), 14 + 64 + 30)},
        {"CutInRgb2Row", Failure::Read, Cut(changed([](BmpFile& f) {
                                                 f.bitsPerPixel = 2;
                                                 f.table = Ramp(4);
                                             }),
                                             14 + 40 + 16 + 4)},
        {"CutInMasks", Failure::Read, Cut(bitfields, 14 + 40 + 6)},
        {"CutInColourTable", Failure::Read, Cut(whole4, 14 + 40 + 30)},
        {"CutAfterColourTable", Failure::Read, Cut(whole4, 14 + 40 + 64)},
        {"CutInFirstRow", Failure::Read, Cut(whole4, 14 + 40 + 64 + 2)},
        {"CutInLastRow", Failure::Read, Cut(whole4, 14 + 40 + 64 + 5)},
        {"PixelOffsetPastEnd", Failure::Read, changed([](BmpFile& f) { f.pixelOffset = 1000; })},
        {"SizeWithinLimitsButNotInFile", Failure::Read, Claim(4096, 4096)},
        {"RleCutBeforeLastRow", Failure::Read, Cut(wholeRle, rleAt + 4)},
        {"RleCutInLiteralRun", Failure::Read, Cut(wholeRle, rleAt + 8)},
        {"RleCutInDelta", Failure::Read,
         With(rle8,
              [](BmpFile& f) {
                  // A delta needs two bytes after its 0, 2, and only one is present.
                  f.pixels = {0, 2, 1};
              })
             .Bytes()},
        {"RleStreamMissing", Failure::Read, With(rle8, [](BmpFile& f) { f.pixels = {}; }).Bytes()},

        {"Claims100000Square", Failure::Resources, Claim(100000, 100000)},
        {"Claims65535SquareCore", Failure::Resources, Claim(65535, 65535, 12)},
        {"WidthOver32767", Failure::Resources, Claim(32768, 1)},
        {"Claims100000SquareOs2", Failure::Resources, Claim(100000, 100000, 64)},
        {"Claims100000SquareShortOs2", Failure::Resources, Claim(100000, 100000, 16)},
        {"TopDownHeightOver32767", Failure::Resources, Claim(1, -32768)},
        {"HeightMostNegative", Failure::Resources, Claim(1, INT32_MIN)},
        {"OverSixteenMiPixels", Failure::Resources, Claim(4097, 4096)},
    };
}

class BitmapError : public ::testing::TestWithParam<ErrorCase> {};

// Each error leaves the bitmap holding the picture it held before, and names
// the file it was read from (fileName; empty for bytes in memory).
void ExpectFailure(const std::function<void(TBitmap&)>& load, Failure failure, const std::string& message,
                   const std::string& fileName = {}) {
    // Loads KnownPicture first, so the checks after the catch can see whether a failing load
    // changed anything.
    TBitmap bitmap;
    bitmap.LoadFromMemory(KnownPicture());
    try {
        load(bitmap);
        // Without a throw the case is marked failed, and the picture checks below still run.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), message);
        EXPECT_EQ(e.FileName(), fileName);
        switch (failure) {
        case Failure::Open: EXPECT_NE(dynamic_cast<const EFOpenError*>(&e), nullptr); break;
        case Failure::Invalid: EXPECT_NE(dynamic_cast<const EInvalidGraphic*>(&e), nullptr); break;
        case Failure::Read: EXPECT_NE(dynamic_cast<const EReadError*>(&e), nullptr); break;
        case Failure::Resources: EXPECT_NE(dynamic_cast<const EOutOfResources*>(&e), nullptr); break;
        }
    }
    // Values set by KnownPicture: 2 x 1, two entries, indexes 1 then 0.
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 1);
    EXPECT_TRUE(bitmap.IsIndexed());
    EXPECT_EQ(bitmap.ColorTable().size(), 2u);
    EXPECT_EQ(bitmap.Palette()->entries.size(), 2u);
    EXPECT_EQ(bitmap.PixelColor(0, 0), RGB(40, 50, 60));
    EXPECT_EQ(bitmap.PixelColor(1, 0), RGB(10, 20, 30));
}

std::string MessageOf(Failure failure) {
    switch (failure) {
    case Failure::Invalid: return "Bitmap image is not valid";
    case Failure::Read: return "Stream read error";
    case Failure::Resources: return "Out of system resources";
    // Open cases never use this message; the test builds "Cannot open file" plus the name itself.
    case Failure::Open: break;
    }
    return "";
}

TEST_P(BitmapError, RaisesItsErrorAndKeepsThePicture) {
    const ErrorCase& c = GetParam();
    const TempDir dir;
    if (c.failure == Failure::Open) {
        // Folder opens the temp directory itself; the other Open case names a file never written.
        const std::string name = c.name == "Folder" ? dir.Path("") : dir.Path("no such kurzor1.bmp");
        ExpectFailure([&](TBitmap& b) { b.LoadFromFile(name); }, c.failure, "Cannot open file " + name, name);
        return;
    }
    {
        SCOPED_TRACE("from memory");
        // Each byte case runs twice: from memory with an empty file name, then from a written file
        // whose path must appear in the error.
        ExpectFailure([&](TBitmap& b) { b.LoadFromMemory(c.bytes); }, c.failure, MessageOf(c.failure));
    }
    {
        SCOPED_TRACE("from file");
        const std::string name = dir.Write("brki.bmp", c.bytes);
        ExpectFailure([&](TBitmap& b) { b.LoadFromFile(name); }, c.failure, MessageOf(c.failure), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapError, ::testing::ValuesIn(ErrorCases()), CaseName());

// ---------------------------------------------------------------- GDI

// BitBlt into an 8-bit context: a colour its palette holds goes to the
// lowest index holding it, any other to the nearest, ties to the lowest.
// Indexed and true-colour sources must map alike.
class GdiBitBltFromBitmap : public ::testing::TestWithParam<bool> {};

TEST_P(GdiBitBltFromBitmap, MapsColoursToTheDisplayPalette) {
    const bool indexedSource = GetParam();
    // Source colours, in one row: exact red (twice in the palette), near
    // blue, exact black (twice), near white, a grey between two equal greys.
    const std::vector<COLORREF> colors{RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0), RGB(250, 250, 250),
                                       RGB(120, 130, 128)};
    BmpFile f;
    // Six columns: the five colours, then index 200 or black in the top row and red in the bottom
    // row.
    f.width = int(colors.size()) + 1;
    f.height = 2;
    if (indexedSource) {
        for (COLORREF c : colors) f.table.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
        f.colorsUsed = std::uint32_t(f.table.size());
        // Index 200 lies outside the table: black.
        f.pixels = Rows({{0, 1, 2, 3, 4, 200}, {4, 3, 2, 1, 0, 0}});
    } else {
        f.bitsPerPixel = 24;
        ByteVector row;
        for (COLORREF c : colors) row.insert(row.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        row.insert(row.end(), {0, 0, 0});
        ByteVector second;
        // The second row holds the colours in reverse, matching the indexed source's {4, 3, 2, 1,
        // 0}.
        for (int i = int(colors.size()) - 1; i >= 0; --i)
            second.insert(second.end(), {GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i])});
        second.insert(second.end(), {0, 0, 255});  // red, as index 0 in the table
        f.pixels = Rows({row, second});
    }
    TBitmap bitmap;
    bitmap.LoadFromMemory(f.Bytes());

    DeviceContext dc;
    // Entries 0, 1 and 2 are greys near the source grey. 1 and 2 hold the same grey, so the lowest
    // index, 1, must win.
    dc.palette.fill({128, 128, 128, 0});
    dc.palette[3] = dc.palette[7] = {255, 0, 0, 0};
    dc.palette[9] = {0, 0, 240, 0};
    dc.palette[12] = dc.palette[20] = {0, 0, 0, 0};
    dc.palette[30] = {255, 255, 255, 0};
    dc.palette[0] = {100, 100, 100, 0};
    dc.palette[1] = dc.palette[2] = {125, 125, 125, 0};
    std::vector<std::uint8_t> pixels(8 * 3, 99);
    dc.pixels = pixels.data();
    // The pitch is 8, so column 7 of each row lies outside the context. Width 7 leaves column 6 as
    // the last drawable column.
    dc.width = 7;  // one column narrower than the pitch, which must stay untouched
    dc.height = 3;
    dc.pitch = 8;

    // From (1, 0) of the picture to (1, 1) of the context: offsets on both sides.
    ASSERT_TRUE(BitBlt(&dc, 1, 1, 6, 2, bitmap.Handle(), 1, 0, SRCCOPY));
    // Red 3 (not 7), blue 9, black 12 (not 20), white 30, grey 1 (not 2).
    const std::vector<std::uint8_t> expected{
        99, 99, 99, 99, 99, 99, 99, 99,  //
        99, 9,  12, 30, 1,  12, 99, 99,  //
        99, 30, 12, 9,  3,  3,  99, 99,  //
    };
    EXPECT_EQ(pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Gdi, GdiBitBltFromBitmap, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? std::string("Indexed") : std::string("TrueColour");
});

// A picture whose colour table is the display palette, as the title sheet
// the palette is read from: every index keeps its place except those of a
// colour the palette holds twice, whose later place goes to the first one.
// The picture is 4 x 4 (rows of indexes 10..13, 20..23, 30..33, 40..43
// unless a case says otherwise) and rows 1 and 2 are drawn.
struct InPaletteCase {
    const char* name;
    std::vector<std::pair<int, int>> twins;  // {later, first}: index later has the colour of index first
    std::vector<std::pair<int, std::uint8_t>> put;  // {pixel (row * 4 + column), index}
};

std::vector<InPaletteCase> InPaletteCases() {
    std::vector<std::pair<int, int>> many;
    // Nine twins, 200..208 copying 0..8. The case puts 208 and 200 in the drawn rows.
    for (int i = 0; i < 9; ++i) many.push_back({200 + i, i});
    return {
        {"NoTwins", {}, {}},
        {"TwinsTheRowsDoNotHold", {{250, 20}, {251, 0}}, {}},
        {"TwinInTheRowsGoesToItsFirstPlace", {{250, 20}, {251, 0}}, {{6, 250}}},
        {"TwinOnlyInRowsNotDrawn", {{250, 20}}, {{0, 250}, {15, 250}}},
        {"TwinAtTheLastPixelDrawn", {{255, 31}}, {{11, 255}}},
        {"MoreTwinsThanAreSearchedFor", many, {{5, 208}, {9, 200}}},
    };
}

class GdiBitBltInPalette : public ::testing::TestWithParam<InPaletteCase> {};

TEST_P(GdiBitBltInPalette, KeepsIndexesAndMovesTwinsToTheirFirstPlace) {
    const InPaletteCase& c = GetParam();
    const std::vector<PALETTEENTRY> ramp = Ramp(256);
    std::array<PALETTEENTRY, 256> palette;
    std::copy(ramp.begin(), ramp.end(), palette.begin());
    // Index later gets the same colour as index first, so the palette holds that colour twice.
    for (const auto& [later, first] : c.twins) palette[later] = palette[first];
    std::vector<std::uint8_t> picture(16);
    // Index 10 * (row + 1) + column: p = 6 is row 1, column 2, index 22.
    for (int p = 0; p < 16; ++p) picture[p] = std::uint8_t(10 * (p / 4 + 1) + p % 4);
    for (const auto& [at, index] : c.put) picture[at] = index;

    BmpFile f;
    f.width = 4;
    // Stored top-down, so the rows are given in order with topDown true.
    f.height = -4;
    // The picture's table is the very palette given to the context, so every colour has an exact
    // match.
    f.table.assign(palette.begin(), palette.end());
    f.pixels = Rows({{picture.begin(), picture.begin() + 4}, {picture.begin() + 4, picture.begin() + 8},
                     {picture.begin() + 8, picture.begin() + 12}, {picture.begin() + 12, picture.end()}},
                    true);
    TBitmap bitmap;
    bitmap.LoadFromMemory(f.Bytes());
    DeviceContext dc;
    dc.palette = palette;
    std::vector<std::uint8_t> pixels(4 * 2, 99);
    dc.pixels = pixels.data();
    dc.width = 4;
    dc.height = 2;
    dc.pitch = 4;
    // Source rows 1 and 2, pixels 4 to 11 of picture, fill the 4 x 2 context.
    ASSERT_TRUE(BitBlt(&dc, 0, 0, 4, 2, bitmap.Handle(), 0, 1, SRCCOPY));

    std::vector<std::uint8_t> expected(picture.begin() + 4, picture.begin() + 12);
    // Each twin index is replaced by its first place, which is where the test expects the blit to
    // map that colour.
    for (std::uint8_t& index : expected)
        for (const auto& [later, first] : c.twins)
            if (index == later) index = std::uint8_t(first);
    EXPECT_EQ(pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Gdi, GdiBitBltInPalette, ::testing::ValuesIn(InPaletteCases()), CaseName());

}  // namespace
