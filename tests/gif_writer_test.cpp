// The GIF writer: its LZW stream decodes back to the pixels, across code
// widths and table resets, and frames store only what changed.
#include <gtest/gtest.h>

#include <random>

#include "common/gif_writer.h"

namespace {

// A plain GIF LZW decoder, the reader's side of the stream.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& code, int minCodeSize) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < clear; ++i) table.push_back({std::uint8_t(i)});
        table.push_back({});
        table.push_back({});
    };
    reset();
    int width = minCodeSize + 1;
    std::size_t bitPos = 0;
    auto read = [&]() -> int {
        int v = 0;
        for (int i = 0; i < width; ++i, ++bitPos) {
            if (bitPos / 8 >= code.size()) return -1;
            v |= ((code[bitPos / 8] >> (bitPos % 8)) & 1) << i;
        }
        return v;
    };
    std::vector<std::uint8_t> out;
    int previous = -1;
    for (;;) {
        const int c = read();
        if (c < 0 || c == end) break;
        if (c == clear) {
            reset();
            width = minCodeSize + 1;
            previous = -1;
            continue;
        }
        std::vector<std::uint8_t> entry;
        if (c < int(table.size()))
            entry = table[std::size_t(c)];
        else if (c == int(table.size()) && previous >= 0) {
            entry = table[std::size_t(previous)];
            entry.push_back(entry[0]);
        } else {
            ADD_FAILURE() << "bad code " << c;
            break;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        if (previous >= 0 && table.size() < 4096) {
            auto grown = table[std::size_t(previous)];
            grown.push_back(entry[0]);
            table.push_back(grown);
            if (int(table.size()) == (1 << width) && width < 12) ++width;
        }
        previous = c;
    }
    return out;
}

TEST(GifWriter, LzwStreamsDecodeBackToThePixels) {
    std::mt19937 random(7);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Case> cases;
    cases.push_back({"one pixel", {42}});
    cases.push_back({"flat page", std::vector<std::uint8_t>(480000, 3)});
    std::vector<std::uint8_t> noise(200000);
    for (auto& p : noise) p = std::uint8_t(random());  // fills the table many times over
    cases.push_back({"noise", noise});
    std::vector<std::uint8_t> stripes(100000);
    for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = std::uint8_t((i / 7) % 5);
    cases.push_back({"stripes", stripes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(GifLzw(c.pixels, 8), 8), c.pixels);
    }
}

TEST(GifWriter, LaterFramesWithTheSamePaletteStoreOnlyTheChangedRectangle) {
    IndexedFrame a{40, 30, std::vector<std::uint8_t>(1200, 1), std::vector<PALETTEENTRY>(256)};
    IndexedFrame b = a;
    b.pixels[std::size_t(12 * 40 + 5)] = 9;
    b.pixels[std::size_t(14 * 40 + 8)] = 9;
    const IndexedFrame frames[] = {a, b};
    const auto gif = EncodeGif(frames, 100);
    ASSERT_GE(gif.size(), 20u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    EXPECT_EQ(gif.back(), 0x3B);
    // Find the second image descriptor and read its rectangle.
    std::vector<std::size_t> descriptors;
    for (std::size_t i = 0; i + 9 < gif.size(); ++i)
        if (gif[i] == 0x2C && gif[i + 9] == 0x87) descriptors.push_back(i);
    ASSERT_GE(descriptors.size(), 2u);
    const std::size_t d = descriptors[1];
    auto at = [&](std::size_t k) { return gif[d + k] | (gif[d + k + 1] << 8); };
    EXPECT_EQ(at(1), 5);   // left
    EXPECT_EQ(at(3), 12);  // top
    EXPECT_EQ(at(5), 4);   // width: columns 5..8
    EXPECT_EQ(at(7), 3);   // height: rows 12..14
}

}  // namespace
