// Keyed rows 16 pixels at a time with SSE2, which every x86-64 processor
// has. Plain rows need nothing beyond the portable movers, which compilers
// already turn into SSE2 moves.
#include "ddraw/blit_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace blit {
namespace {

// Where the source holds the key the destination's own pixel is kept. A
// row whose width is no multiple of 16 ends with a block that overlaps the
// one before it. Every block of a row is computed from the destination as
// it was, and only then stored: the overlapping pixels get the same value
// twice, and no load waits for a store it half overlaps.
struct Keyed16 {
    __m128i key;
    __m128i operator()(const std::uint8_t* d, const std::uint8_t* s) const {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i skip = _mm_cmpeq_epi8(src, key);
        return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, src));
    }
};
inline void Put16(std::uint8_t* d, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v); }

// Keyed row movers by size class, as for the plain copies.
struct Keyed8To16 {
    __m128i key;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const __m128i k = key;
        const auto half = [k](const std::uint8_t* dp, const std::uint8_t* sp) {
            const __m128i src = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sp));
            const __m128i dst = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp));
            const __m128i skip = _mm_cmpeq_epi8(src, k);
            return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, src));
        };
        const __m128i a = half(d, s), b = half(d + n - 8, s + n - 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), a);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 8), b);
    }
};
struct Keyed16To32 {
    Keyed16 block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const __m128i a = block(d, s), b = block(d + n - 16, s + n - 16);
        Put16(d, a);
        Put16(d + n - 16, b);
    }
};
struct Keyed33To48 {
    Keyed16 block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const __m128i a = block(d, s), b = block(d + 16, s + 16), c = block(d + n - 16, s + n - 16);
        Put16(d, a);
        Put16(d + 16, b);
        Put16(d + n - 16, c);
    }
};
struct KeyedLong {
    Keyed16 block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const __m128i last = block(d + n - 16, s + n - 16);
        for (std::size_t x = 0; x + 16 <= n; x += 16) Put16(d + x, block(d + x, s + x));
        Put16(d + n - 16, last);
    }
};

void CopyKeyedSse2(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width < 8) return CopyKeyedPortable(dest, source, width, height, key);
    const __m128i k = _mm_set1_epi8(char(key));
    if (width < 16) return MoveRows(dest, source, width, height, false, Keyed8To16{k});
    if (width <= 32) return MoveRows(dest, source, width, height, false, Keyed16To32{{k}});
    if (width <= 48) return MoveRows(dest, source, width, height, false, Keyed33To48{{k}});
    MoveRows(dest, source, width, height, false, KeyedLong{{k}});
}

}  // namespace

const Kernels* Sse2Kernels() {
    static constexpr Kernels kernels{CopyRowsPortable, CopyKeyedSse2};
    return &kernels;
}

}  // namespace blit

#else
const blit::Kernels* blit::Sse2Kernels() { return nullptr; }
#endif
