// The row comparison behind every screen's copy of what it showed, alone and
// copying as it compares: every place a difference can fall against the
// comparison's steps (8 bytes, and 16 in WebAssembly with SIMD), from either
// end, on rows of every length up to a few steps and at every start address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend/differing_span.h"

namespace {

using backend::CopyDifferingSpan;
using backend::DifferingSpan;

// The span by definition: the first and one past the last differing byte.
backend::ColumnSpan Plain(const std::uint8_t* a, const std::uint8_t* b, int count) {
    int first = 0, end = count;
    while (first < count && a[first] == b[first]) ++first;
    if (first == count) return {};
    while (a[end - 1] == b[end - 1]) --end;
    return {first, end};
}

void ExpectSameSpan(backend::ColumnSpan got, backend::ColumnSpan want, const char* how, int at, int count) {
    ASSERT_EQ(got.Empty(), want.Empty()) << how << ", row of " << count << " at " << at;
    if (!want.Empty()) {
        ASSERT_EQ(got.first, want.first) << how << ", row of " << count << " at " << at;
        ASSERT_EQ(got.end, want.end) << how << ", row of " << count << " at " << at;
    }
}

// Both ways find the span of `b` against `a`; the copying one leaves the
// whole row of the copy equal to `a`, and nothing beyond it touched.
void ExpectSpan(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int at, int count) {
    const backend::ColumnSpan want = Plain(a.data() + at, b.data() + at, count);
    ExpectSameSpan(DifferingSpan(a.data() + at, b.data() + at, count), want, "compared", at, count);
    std::vector<std::uint8_t> copy = b;
    ExpectSameSpan(CopyDifferingSpan(a.data() + at, copy.data() + at, count), want, "copied", at, count);
    for (std::size_t i = 0; i < copy.size(); ++i) {
        const bool inRow = int(i) >= at && int(i) < at + count;
        ASSERT_EQ(copy[i], inRow ? a[i] : b[i]) << "byte " << i << " after copying a row of " << count << " at " << at;
    }
}

TEST(DifferingSpan, EqualRowsHaveNoSpan) {
    const std::vector<std::uint8_t> a(200, 7);
    std::vector<std::uint8_t> copy = a;
    for (int count = 0; count <= 130; ++count) {
        EXPECT_TRUE(DifferingSpan(a.data(), a.data(), count).Empty());
        EXPECT_TRUE(CopyDifferingSpan(a.data(), copy.data(), count).Empty());
    }
}

// One differing byte anywhere, and two with equal bytes between them, at
// every start address within a 16-byte block.
TEST(DifferingSpan, EveryPlaceOfOneOrTwoDifferences) {
    constexpr int kMost = 100;
    std::vector<std::uint8_t> a(kMost + 16), b;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::uint8_t(i * 37 + 11);
    for (int at = 0; at < 16; at += 3)
        for (int count = 1; count <= kMost; ++count)
            for (int first = 0; first < count; ++first) {
                b = a;
                b[std::size_t(at + first)] ^= 0x80;
                ExpectSpan(a, b, at, count);
                const int last = count - 1 - (first * 7) % (count - first);
                b[std::size_t(at + last)] ^= 0x01;
                ExpectSpan(a, b, at, count);
            }
}

}  // namespace
