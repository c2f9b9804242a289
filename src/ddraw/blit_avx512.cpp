// Rows 64 bytes at a time with AVX-512 byte masks. This file alone is built
// for AVX-512 processors, and its loops run only where the processor
// reports AVX-512F and BW.
//
// A byte mask lets a keyed copy store just the pixels that are not the key,
// so it never reads the destination. Plain copies use no masks: masked
// moves cost more than the unmasked ones that overlap at a row's end.
#include "ddraw/blit_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
#include <immintrin.h>

namespace blit {
namespace {

// The first n bytes of a 64-byte piece, for n of 1 to 64.
inline __mmask64 FirstBytes(std::size_t n) { return n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1; }

// Keyed rows: each piece stores the source where it is not the key, so a
// piece stored twice stores the same pixels twice. Rows of 64 pixels and
// more end in a piece that overlaps the one before; shorter rows are one
// piece masked to the row.
struct KeyedPieces {
    __m512i key;
    void Piece(std::uint8_t* d, const std::uint8_t* s) const {
        const __m512i src = _mm512_loadu_si512(s);
        _mm512_mask_storeu_epi8(d, _mm512_cmpneq_epi8_mask(src, key), src);
    }
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        for (std::size_t x = 0; x + 64 <= n; x += 64) Piece(d + x, s + x);
        Piece(d + n - 64, s + n - 64);
    }
};
struct KeyedShortRow {
    __m512i key;
    __mmask64 row;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t) const {
        const __m512i src = _mm512_maskz_loadu_epi8(row, s);
        _mm512_mask_storeu_epi8(d, _mm512_mask_cmpneq_epi8_mask(row, src, key), src);
    }
};

void CopyKeyedAvx512(View dest, ConstView source, int width, int height, std::uint8_t key) {
    const __m512i k = _mm512_set1_epi8(char(key));
    if (width < 64) return MoveRows(dest, source, width, height, false, KeyedShortRow{k, FirstBytes(width)});
    MoveRows(dest, source, width, height, false, KeyedPieces{k});
}

}  // namespace

const Kernels* Avx512Kernels() {
    static constexpr Kernels kernels{CopyRowsInPieces<64>, CopyKeyedAvx512};
    return &kernels;
}

}  // namespace blit

#else
const blit::Kernels* blit::Avx512Kernels() { return nullptr; }
#endif
