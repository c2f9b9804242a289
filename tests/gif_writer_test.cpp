// The GIF writer: its LZW stream decodes back to the pixels, across code
// widths and table resets, frames store only what changed, and each frame
// keeps its own delay.
#include <gtest/gtest.h>

#include <random>

#include "common/gif_writer.h"
#include "gif_reader.h"

namespace {

TEST(GifWriter, LzwStreamsDecodeBackToThePixels) {
    // The fixed seed makes the noise the same on every run.
    std::mt19937 random(7);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Case> cases;
    cases.push_back({"one pixel", {42}});
    cases.push_back({"flat page", std::vector<std::uint8_t>(480000, 3)});
    std::vector<std::uint8_t> noise(200000);
    // Only the low 8 bits of each draw are kept.
    for (auto& p : noise) p = std::uint8_t(random());  // fills the table many times over
    cases.push_back({"noise", noise});
    std::vector<std::uint8_t> stripes(100000);
    // Runs of 7 equal bytes cycle through 5 values: i = 0..6 gives 0, i = 7..13 gives 1, and i =
    // 35..41 gives 0 again.
    for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = std::uint8_t((i / 7) % 5);
    cases.push_back({"stripes", stripes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same argument, 8, goes to both the encoder and the decoder.
        EXPECT_EQ(gifread::DecodeLzw(GifLzw(c.pixels, 8), 8), c.pixels);
    }
}

TEST(GifWriter, LaterFramesWithTheSamePaletteStoreOnlyTheChangedRectangle) {
    IndexedFrame a{40, 30, std::vector<std::uint8_t>(1200, 1), std::vector<PALETTEENTRY>(256)};
    IndexedFrame b = a;
    // Pixel (x 5, y 12) sits at index 12 * 40 + 5 = 485.
    b.pixels[std::size_t(12 * 40 + 5)] = 9;
    // Pixel (x 8, y 14) sits at index 568, so the two changes span columns 5..8 and rows 12..14.
    b.pixels[std::size_t(14 * 40 + 8)] = 9;
    const IndexedFrame frames[] = {a, b};
    const int delays[] = {100, 100};
    const auto gif = EncodeGif(frames, delays);
    ASSERT_GE(gif.size(), 20u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    EXPECT_EQ(gif.back(), 0x3B);
    // Find the second image descriptor and read its rectangle.
    std::vector<std::size_t> descriptors;
    // 0x2C opens an image descriptor, and its packed byte 0x87 marks a local colour table of 256
    // entries.
    for (std::size_t i = 0; i + 9 < gif.size(); ++i)
        if (gif[i] == 0x2C && gif[i + 9] == 0x87) descriptors.push_back(i);
    ASSERT_GE(descriptors.size(), 2u);
    const std::size_t d = descriptors[1];
    // Descriptor fields are 16-bit little-endian.
    auto at = [&](std::size_t k) { return gif[d + k] | (gif[d + k + 1] << 8); };
    EXPECT_EQ(at(1), 5);   // left
    EXPECT_EQ(at(3), 12);  // top
    EXPECT_EQ(at(5), 4);   // width: columns 5..8
    EXPECT_EQ(at(7), 3);   // height: rows 12..14
}

TEST(GifWriter, EachFrameKeepsItsOwnDelayRoundedSoTheTotalDoesNotDrift) {
    struct Case {
        const char* what;
        std::vector<int> delaysMs;
        std::vector<int> expectedCs;
    };
    // For the 33 ms case, the running totals 33, 66, 99, 132, 165 and 198 ms round to 3, 7, 10,
    // 13, 17 and 20 cs, and their differences are the expected delays.
    const Case cases[] = {
        {"whole seconds", {1000, 1000, 2500}, {100, 100, 250}},
        {"a session's own pace", {40, 120, 300, 1000, 80}, {4, 12, 30, 100, 8}},
        {"thirds of a tenth", {33, 33, 33, 33, 33, 33}, {3, 4, 3, 3, 4, 3}},
        {"too short to show", {0, 40, 4, 4}, {1, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IndexedFrame still{8, 4, std::vector<std::uint8_t>(32, 2), std::vector<PALETTEENTRY>(256)};
        std::vector<IndexedFrame> frames(c.delaysMs.size(), still);
        // Frame i differs from the others only at pixel i.
        for (std::size_t i = 0; i < frames.size(); ++i) frames[i].pixels[i] = 7;  // each frame differs a little
        const gifread::Gif gif = gifread::Read(EncodeGif(frames, c.delaysMs));
        ASSERT_EQ(gif.frames.size(), frames.size());
        std::vector<int> delays;
        for (const auto& f : gif.frames) delays.push_back(f.delayCs);
        EXPECT_EQ(delays, c.expectedCs);
        // Each decoded frame must equal the full pixels it was built from.
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(gif.frames[i].pixels, frames[i].pixels) << "frame " << i;
    }
}

}  // namespace
