// The conversion with SSE2, which every x86-64 processor has: the table is
// read one index at a time (no instruction looks up 256 entries faster), and
// the frame is written 16 bytes at a time. (Stores past the caches gained
// nothing on a whole page and cost 5% where the frame is read back, as a
// screen's upload does.)
#include "base/conversion_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace conversion {
namespace {

// Four frame pixels from the four indexes in the low bytes of `word`.
inline __m128i Four(std::uint32_t word, const std::uint32_t* table) {
    const __m128i a = _mm_cvtsi32_si128(int(table[word & 0xFF]));
    const __m128i b = _mm_cvtsi32_si128(int(table[(word >> 8) & 0xFF]));
    const __m128i c = _mm_cvtsi32_si128(int(table[(word >> 16) & 0xFF]));
    const __m128i d = _mm_cvtsi32_si128(int(table[word >> 24]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

void Row(const std::uint8_t* from, std::uint32_t* to, int width, const std::uint32_t* table) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, from + x, 4);
        std::memcpy(&hi, from + x + 4, 4);
        const __m128i a = Four(lo, table), b = Four(hi, table);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), b);
    }
    for (; x < width; ++x) to[x] = table[from[x]];
}

void ConvertSse2(Indexes from, Frame to, int width, int height, const std::uint32_t* table) {
    for (int y = 0; y < height; ++y) Row(from.pixels + from.pitch * y, to.pixels + to.pitch * y, width, table);
}

}  // namespace

const Kernels* Sse2Kernels() {
    static constexpr Kernels kernels{ConvertSse2};
    return &kernels;
}

}  // namespace conversion

#else
const conversion::Kernels* conversion::Sse2Kernels() { return nullptr; }
#endif
