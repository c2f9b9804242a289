// Rows 32 bytes at a time with AVX2. This file alone is built for AVX2
// processors, and its loops run only where the processor reports AVX2.
//
// The board is mostly texture tiles with rows of a hundred and more bytes,
// and hair shapes and pointers with rows of a few dozen: inline 32-byte
// moves beat a library call per row there, and halve the blocks of a keyed
// row.
#include "ddraw/blit_rows.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace blit {
namespace {

inline __m256i Get32(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Put32(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Keyed rows of 64 pixels and more, as the SSE2 loops do them 16 at a time:
// the last block, overlapping the one before, is computed from the
// destination as it was before any store. Rows of 33 to 63 pixels (the
// board's 48-pixel pointer) are two overlapping 32-byte blocks, a third
// fewer than the SSE2 loops' three: about 5% of a pointer move, measured
// against the SSE2 level in the same run. Rows of 32 and fewer go 16 at a
// time: there the wider reads of a destination just written cost more than
// the fewer blocks save.
struct KeyedBlocks {
    __m256i key;
    __m256i Block(const std::uint8_t* d, const std::uint8_t* s) const {
        const __m256i src = Get32(s);
        return _mm256_blendv_epi8(src, Get32(d), _mm256_cmpeq_epi8(src, key));
    }
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const __m256i last = Block(d + n - 32, s + n - 32);
        for (std::size_t x = 0; x + 32 <= n; x += 32) Put32(d + x, Block(d + x, s + x));
        Put32(d + n - 32, last);
    }
};

// Rows of 33 to 63 pixels: the first 32 and the last 32, both computed
// before either is stored.
struct KeyedTwoBlocks {
    KeyedBlocks blocks;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const __m256i first = blocks.Block(d, s), last = blocks.Block(d + n - 32, s + n - 32);
        Put32(d, first);
        Put32(d + n - 32, last);
    }
};

void CopyKeyedAvx2(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width > 32 && width < 64)
        return MoveRows(dest, source, width, height, false, KeyedTwoBlocks{{_mm256_set1_epi8(char(key))}});
    if (width < 64) return Sse2Kernels()->copyKeyed(dest, source, width, height, key);
    MoveRows(dest, source, width, height, false, KeyedBlocks{_mm256_set1_epi8(char(key))});
}

}  // namespace

const Kernels* Avx2Kernels() {
    static constexpr Kernels kernels{CopyRowsInPieces<32>, CopyKeyedAvx2};
    return &kernels;
}

}  // namespace blit

#else
const blit::Kernels* blit::Avx2Kernels() { return nullptr; }
#endif
