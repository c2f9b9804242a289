// The pixel loops under the blits: every fast path of every instruction-set
// level this processor has against a plain one-pixel-at-a-time definition,
// on random rectangles, widths, row distances, starting addresses, keys and
// pictures, in separate buffers and overlapping within one.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "at_level.h"
#include "random_ints.h"
#include "ddraw/blit.h"

namespace {

using Buffer = std::vector<std::uint8_t>;

// One random rectangle in a random buffer; widths reach past a few 64-byte
// pieces so that every row size class of every level is met, with starts at
// any address.
struct Case {
    int width, height;
    std::ptrdiff_t destPitch, sourcePitch;
    std::size_t destOffset, sourceOffset;
    std::uint8_t key;
};

class Random : public RandomInts {
public:
    using RandomInts::RandomInts;

    Case NewCase() {
        Case c{};
        c.width = Int(0, 3) == 0 ? Int(65, 200) : Int(-2, 70);
        c.height = Int(-1, 6);
        const int w = c.width > 0 ? c.width : 1;
        c.destPitch = w + Int(0, 3) * Int(0, 9);
        c.sourcePitch = Int(0, 3) == 0 ? c.destPitch : w + Int(0, 20);
        c.destOffset = std::size_t(Int(0, 31));
        c.sourceOffset = std::size_t(Int(0, 31));
        c.key = std::uint8_t(Int(0, 3) == 0 ? 255 : Int(0, 255));
        return c;
    }

    // Pictures of different kinds: no key at all, only key, scattered key
    // pixels, and long runs of key and ink as a pointer or hair shape has.
    Buffer Picture(std::size_t size, std::uint8_t key) {
        Buffer b(size);
        const int kind = Int(0, 3);
        std::uint8_t ink = std::uint8_t(key + 1 + Int(0, 253));
        bool inRun = false;
        for (auto& p : b) {
            switch (kind) {
            case 0:
                p = std::uint8_t(Int(0, 255));
                if (p == key) p = ink;
                break;
            case 1: p = key; break;
            case 2: p = Int(0, 1) ? key : std::uint8_t(Int(0, 255)); break;
            default:
                if (Int(0, 11) == 0) inRun = !inRun;
                p = inRun ? key : ink;
                if (Int(0, 15) == 0) ink = std::uint8_t(Int(0, 255));
            }
        }
        return b;
    }

    Buffer Noise(std::size_t size) {
        Buffer b(size);
        for (auto& p : b) p = std::uint8_t(Int(0, 255));
        return b;
    }
};

std::size_t Bytes(std::size_t offset, std::ptrdiff_t pitch, int height) {
    // Room for the rectangle and a margin that must stay as it was.
    return offset + std::size_t(pitch) * std::size_t(height > 0 ? height : 1) + 40;
}

std::string Describe(const Case& c) {
    return "width " + std::to_string(c.width) + ", height " + std::to_string(c.height) + ", pitches " +
           std::to_string(c.destPitch) + "/" + std::to_string(c.sourcePitch) + ", offsets " +
           std::to_string(c.destOffset) + "/" + std::to_string(c.sourceOffset) + ", key " + std::to_string(c.key);
}

// Where two buffers first differ, for the failure message.
std::string FirstDifference(const Buffer& a, const Buffer& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return "; first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " instead of " +
                   std::to_string(b[i]);
    return "; sizes differ";
}

// The plain definitions.
void PlainCopy(Buffer& to, std::size_t toAt, std::ptrdiff_t toPitch, const Buffer& from, std::size_t fromAt,
               std::ptrdiff_t fromPitch, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Through a copy of the source, so an overlap cannot change what is read.
    const Buffer source = from;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            to[toAt + std::size_t(toPitch * y + x)] = source[fromAt + std::size_t(fromPitch * y + x)];
}

void PlainFill(Buffer& to, std::size_t at, std::ptrdiff_t pitch, int width, int height, std::uint8_t index) {
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) to[at + std::size_t(pitch * y + x)] = index;
}

constexpr int kRounds = 20000;

class BlitAtLevel : public AtLevel {};
INSTANTIATE_TEST_SUITE_P(Levels, BlitAtLevel, testing::ValuesIn(blit::kLevels), LevelName());

TEST(Blit, TheWidestLevelThisProcessorHasIsChosen) {
    blit::Level widest = blit::Level::Portable;
    for (blit::Level level : blit::kLevels)
        if (blit::Supported(level)) widest = level;
    EXPECT_EQ(blit::CurrentLevel(), widest) << blit::Name(blit::CurrentLevel());
    EXPECT_TRUE(blit::Supported(blit::Level::Portable));
#if defined(__x86_64__)
    EXPECT_TRUE(blit::Supported(blit::Level::Sse2));
#endif
    // The browser's code with SIMD runs its loops; the code without has none.
#if defined(__wasm_simd128__)
    EXPECT_EQ(blit::CurrentLevel(), blit::Level::Simd128);
#else
    EXPECT_FALSE(blit::Supported(blit::Level::Simd128));
#endif
}

TEST_P(BlitAtLevel, KeyedCopyMatchesPortableBetweenSurfaces) {
    Random random(1);
    for (int round = 0; round < kRounds; ++round) {
        const Case c = random.NewCase();
        const Buffer source = random.Picture(Bytes(c.sourceOffset, c.sourcePitch, c.height), c.key);
        Buffer fast = random.Noise(Bytes(c.destOffset, c.destPitch, c.height));
        Buffer plain = fast;
        blit::CopyKeyed({fast.data() + c.destOffset, c.destPitch}, {source.data() + c.sourceOffset, c.sourcePitch},
                        c.width, c.height, c.key);
        blit::CopyKeyedPortable({plain.data() + c.destOffset, c.destPitch},
                                {source.data() + c.sourceOffset, c.sourcePitch}, c.width, c.height, c.key);
        ASSERT_TRUE(fast == plain) << Describe(c) << FirstDifference(fast, plain);
    }
}

TEST(Blit, PortableKeyedCopyKeepsTheDestinationOnlyUnderTheKey) {
    Random random(2);
    for (int round = 0; round < kRounds / 10; ++round) {
        const Case c = random.NewCase();
        const Buffer source = random.Picture(Bytes(c.sourceOffset, c.sourcePitch, c.height), c.key);
        const Buffer before = random.Noise(Bytes(c.destOffset, c.destPitch, c.height));
        Buffer after = before;
        blit::CopyKeyedPortable({after.data() + c.destOffset, c.destPitch},
                                {source.data() + c.sourceOffset, c.sourcePitch}, c.width, c.height, c.key);
        Buffer expected = before;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t s = source[c.sourceOffset + std::size_t(c.sourcePitch * y + x)];
                if (s != c.key) expected[c.destOffset + std::size_t(c.destPitch * y + x)] = s;
            }
        ASSERT_TRUE(after == expected) << Describe(c) << FirstDifference(after, expected);
    }
}

// A keyed copy within one surface reads pixels it has written; the fast
// path must then give what one pixel at a time gives.
TEST_P(BlitAtLevel, KeyedCopyMatchesPortableWithinOneSurface) {
    Random random(3);
    for (int round = 0; round < kRounds; ++round) {
        Case c = random.NewCase();
        c.sourcePitch = c.destPitch;
        c.sourceOffset = std::size_t(random.Int(0, 80));
        const std::size_t size = Bytes(std::max(c.destOffset, c.sourceOffset), c.destPitch, c.height);
        Buffer fast = random.Picture(size, c.key);
        Buffer plain = fast;
        blit::CopyKeyed({fast.data() + c.destOffset, c.destPitch}, {fast.data() + c.sourceOffset, c.sourcePitch},
                        c.width, c.height, c.key);
        blit::CopyKeyedPortable({plain.data() + c.destOffset, c.destPitch},
                                {plain.data() + c.sourceOffset, c.sourcePitch}, c.width, c.height, c.key);
        ASSERT_TRUE(fast == plain) << Describe(c) << FirstDifference(fast, plain);
    }
}

TEST_P(BlitAtLevel, CopyMatchesPlainCopyBetweenSurfaces) {
    Random random(4);
    for (int round = 0; round < kRounds; ++round) {
        Case c = random.NewCase();
        // Rows without gaps on both sides go as one block.
        if (random.Int(0, 3) == 0) c.sourcePitch = c.destPitch = c.width > 0 ? c.width : 1;
        const Buffer source = random.Noise(Bytes(c.sourceOffset, c.sourcePitch, c.height));
        Buffer fast = random.Noise(Bytes(c.destOffset, c.destPitch, c.height));
        Buffer plain = fast;
        blit::Copy({fast.data() + c.destOffset, c.destPitch}, {source.data() + c.sourceOffset, c.sourcePitch}, c.width,
                   c.height);
        PlainCopy(plain, c.destOffset, c.destPitch, source, c.sourceOffset, c.sourcePitch, c.width, c.height);
        ASSERT_TRUE(fast == plain) << Describe(c) << FirstDifference(fast, plain);
    }
}

// Within one surface the rectangles may overlap in any direction, rows
// with gaps or without: the result is as if the source were read first.
TEST_P(BlitAtLevel, CopyWithinOneSurfaceReadsTheSourceBeforeWriting) {
    Random random(5);
    for (int round = 0; round < kRounds; ++round) {
        Case c = random.NewCase();
        if (random.Int(0, 3) == 0) c.destPitch = c.width > 0 ? c.width : 1;
        c.sourcePitch = c.destPitch;
        c.sourceOffset = std::size_t(random.Int(0, 80));
        const std::size_t size = Bytes(std::max(c.destOffset, c.sourceOffset), c.destPitch, c.height);
        Buffer fast = random.Noise(size);
        Buffer plain = fast;
        blit::Copy({fast.data() + c.destOffset, c.destPitch}, {fast.data() + c.sourceOffset, c.sourcePitch}, c.width,
                   c.height);
        PlainCopy(plain, c.destOffset, c.destPitch, plain, c.sourceOffset, c.sourcePitch, c.width, c.height);
        ASSERT_TRUE(fast == plain) << Describe(c) << FirstDifference(fast, plain);
    }
}

TEST(Blit, FillMatchesPlainFill) {
    Random random(6);
    for (int round = 0; round < kRounds / 4; ++round) {
        Case c = random.NewCase();
        if (random.Int(0, 2) == 0) c.destPitch = c.width > 0 ? c.width : 1;
        Buffer fast = random.Noise(Bytes(c.destOffset, c.destPitch, c.height));
        Buffer plain = fast;
        blit::Fill({fast.data() + c.destOffset, c.destPitch}, c.width, c.height, c.key);
        PlainFill(plain, c.destOffset, c.destPitch, c.width, c.height, c.key);
        ASSERT_TRUE(fast == plain) << Describe(c) << FirstDifference(fast, plain);
    }
}

}  // namespace
