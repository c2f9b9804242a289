// Keyed rows 16 pixels at a time with SSE2, which every x86-64 processor
// has. Plain rows need nothing beyond the portable movers, which compilers
// already turn into SSE2 moves.
#include "ddraw/blit_keyed16.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace blit {
namespace {

struct Sse2 {
    using Vec = __m128i;
    static Vec Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint8_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vec LoadHalf(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    static void StoreHalf(std::uint8_t* p, Vec v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
    static Vec Splat(std::uint8_t byte) { return _mm_set1_epi8(char(byte)); }
    static Vec Pick(Vec src, Vec dst, Vec key) {
        const __m128i skip = _mm_cmpeq_epi8(src, key);
        return _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, src));
    }
};

}  // namespace

const Kernels* Sse2Kernels() {
    static constexpr Kernels kernels{CopyRowsPortable, CopyKeyedIn16<Sse2>};
    return &kernels;
}

}  // namespace blit

#else
const blit::Kernels* blit::Sse2Kernels() { return nullptr; }
#endif
