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
    // src ^ ((src ^ dst) & skip) is dst where skip is set and src elsewhere.
    // With SSE2's two-operand instructions the usual and/andnot/or form
    // made the compiler read each source block from memory twice over: a
    // keyed row then took 9 reads instead of 6, about a tenth of a pointer
    // draw.
    static Vec Pick(Vec src, Vec dst, Vec key) {
        const __m128i skip = _mm_cmpeq_epi8(src, key);
        return _mm_xor_si128(src, _mm_and_si128(_mm_xor_si128(src, dst), skip));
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
