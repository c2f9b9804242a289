// The page conversion at every instruction-set level this processor has,
// against a one-pixel-at-a-time lookup: random rectangles, widths, row
// distances and starting addresses, and a frame whose pixels outside the
// rectangle must stay as they were; and rectangles large enough that their
// rows are shared with the helper thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "at_level.h"
#include "random_ints.h"
#include "base/page_conversion.h"

namespace {

using conversion::Table;

// Widths reach past several 32-byte pieces of frame, with starts at any
// pixel of a 64-byte line, so that every head, body and tail of every
// level's rows is met.
struct Case {
    int width, height;
    std::ptrdiff_t indexPitch, framePitch;
    std::size_t indexOffset, frameOffset;
};

class Random : public RandomInts {
public:
    using RandomInts::RandomInts;

    Case NewCase() {
        Case c{};
        c.width = Int(0, 3) == 0 ? Int(64, 900) : Int(-2, 70);
        c.height = Int(-1, 7);
        const int w = c.width > 0 ? c.width : 1;
        c.indexPitch = w + Int(0, 2) * Int(0, 33);
        c.framePitch = Int(0, 2) == 0 ? w : w + Int(0, 40);
        c.indexOffset = std::size_t(Int(0, 63));
        c.frameOffset = std::size_t(Int(0, 15));
        return c;
    }
    std::vector<std::uint8_t> Indexes(std::size_t size) {
        std::vector<std::uint8_t> b(size);
        for (std::uint8_t& i : b) i = std::uint8_t(Int(0, 255));
        return b;
    }
    Table NewTable() {
        Table t;
        for (std::uint32_t& pixel : t) pixel = std::uint32_t(Int(0, 0x7FFFFFFF)) * 2 + std::uint32_t(Int(0, 1));
        return t;
    }
};

std::size_t Size(std::size_t offset, std::ptrdiff_t pitch, const Case& c) {
    return offset + std::size_t(pitch) * std::size_t(c.height > 0 ? c.height : 1) + 64;
}

std::string Describe(const Case& c) {
    return "width " + std::to_string(c.width) + ", height " + std::to_string(c.height) + ", pitches " +
           std::to_string(c.indexPitch) + "/" + std::to_string(c.framePitch) + ", offsets " +
           std::to_string(c.indexOffset) + "/" + std::to_string(c.frameOffset);
}

// The level is put in place by the blits' switch, as for the whole program.
class ConversionAtLevel : public AtLevel {
protected:
    void SetUp() override {
        AtLevel::SetUp();
        if (!IsSkipped()) {
            ASSERT_EQ(conversion::CurrentLevel(), GetParam());
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Levels, ConversionAtLevel, testing::ValuesIn(simd::kLevels), LevelName());

void ConvertsLikeOnePixelAtATime(Random& random, const Case& c) {
    const Table table = random.NewTable();
    const std::vector<std::uint8_t> indexes = random.Indexes(Size(c.indexOffset, c.indexPitch, c));
    std::vector<std::uint32_t> frame(Size(c.frameOffset, c.framePitch, c));
    for (std::uint32_t& pixel : frame) pixel = std::uint32_t(random.Int(0, 1 << 30));
    std::vector<std::uint32_t> expected = frame;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            expected[c.frameOffset + std::size_t(c.framePitch * y + x)] =
                table[indexes[c.indexOffset + std::size_t(c.indexPitch * y + x)]];
    conversion::Convert({indexes.data() + c.indexOffset, c.indexPitch}, {frame.data() + c.frameOffset, c.framePitch},
                        c.width, c.height, table);
    ASSERT_TRUE(frame == expected) << Describe(c);
}

TEST_P(ConversionAtLevel, ConvertMatchesOnePixelAtATime) {
    Random random(7);
    for (int round = 0; round < 4000; ++round) {
        ConvertsLikeOnePixelAtATime(random, random.NewCase());
        if (HasFatalFailure()) return;
    }
}

// Whole pages and other rectangles above the size whose rows the helper
// thread shares: row counts that are no multiple of a band, a single row,
// rows apart from each other, and bands of one row for very wide ones.
TEST_P(ConversionAtLevel, LargeRectanglesSharedByRowsMatchToo) {
    const Case cases[] = {
        {800, 600, 800, 800, 0, 0},     {800, 601, 803, 810, 5, 3},  {1000, 137, 1000, 1000, 1, 1},
        {130000, 1, 130000, 130000, 0, 0}, {9000, 40, 9100, 9001, 7, 2}, {349, 400, 352, 349, 0, 0},
    };
    Random random(11);
    for (const Case& c : cases) {
        ConvertsLikeOnePixelAtATime(random, c);
        if (HasFatalFailure()) return;
    }
}


TEST(Conversion, TheWidestLevelThisProcessorHasIsChosenAndTheBlitsAgree) {
    simd::Level widest = simd::Level::Portable;
    for (simd::Level level : simd::kLevels)
        if (conversion::Supported(level)) widest = level;
    EXPECT_EQ(conversion::CurrentLevel(), widest) << simd::Name(conversion::CurrentLevel());
    for (simd::Level level : simd::kLevels) EXPECT_EQ(conversion::Supported(level), blit::Supported(level));
}

}  // namespace
