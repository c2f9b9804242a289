// Rows 64 bytes at a time with AVX-512 byte masks. This file alone is built
// for AVX-512 processors, and its loops run only where the processor
// reports AVX-512F and BW.
//
// A byte mask lets a keyed copy store just the pixels that are not the key,
// so it never reads the destination, and lets a row of any width end in one
// masked piece, so no row needs pieces that overlap.
#include "display/blit_rows.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
#include <immintrin.h>

namespace blit {
namespace {

// The first n bytes of a 64-byte piece, for n of 1 to 64.
inline __mmask64 FirstBytes(std::size_t n) { return n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1; }

// Longer rows of rectangles that do not overlap their source: whole
// 64-byte pieces, then a masked one.
struct MaskedPieces {
    std::size_t whole;  // bytes in whole pieces; the rest, 1 to 64, is masked
    __mmask64 rest;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t) const {
        for (std::size_t x = 0; x < whole; x += 64) _mm512_storeu_si512(d + x, _mm512_loadu_si512(s + x));
        _mm512_mask_storeu_epi8(d + whole, rest, _mm512_maskz_loadu_epi8(rest, s + whole));
    }
};

// Splits a row into whole 64-byte pieces and a last piece of 1 to 64 bytes.
inline std::size_t WholePieces(int width) { return std::size_t(width - 1) / 64 * 64; }

void CopyRowsAvx512(View dest, ConstView source, int width, int height, bool bottomUp) {
    if (width <= 64) return CopyRowsUpTo64Avx2(dest, source, width, height, bottomUp);
    if (!Disjoint(dest, source, width, height)) return MoveRows(dest, source, width, height, bottomUp, Library{});
    const std::size_t whole = WholePieces(width);
    MoveRows(dest, source, width, height, false, MaskedPieces{whole, FirstBytes(width - whole)});
}

// Keyed rows: each piece stores the source where it is not the key.
struct KeyedPieces {
    __m512i key;
    std::size_t whole;
    __mmask64 rest;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t) const {
        for (std::size_t x = 0; x < whole; x += 64) {
            const __m512i src = _mm512_loadu_si512(s + x);
            _mm512_mask_storeu_epi8(d + x, _mm512_cmpneq_epi8_mask(src, key), src);
        }
        const __m512i src = _mm512_maskz_loadu_epi8(rest, s + whole);
        _mm512_mask_storeu_epi8(d + whole, _mm512_mask_cmpneq_epi8_mask(rest, src, key), src);
    }
};

void CopyKeyedAvx512(View dest, ConstView source, int width, int height, std::uint8_t key) {
    const std::size_t whole = WholePieces(width);
    MoveRows(dest, source, width, height, false, KeyedPieces{_mm512_set1_epi8(char(key)), whole, FirstBytes(width - whole)});
}

}  // namespace

const Kernels* Avx512Kernels() {
    static constexpr Kernels kernels{CopyRowsAvx512, CopyKeyedAvx512};
    return &kernels;
}

}  // namespace blit

#else
const blit::Kernels* blit::Avx512Kernels() { return nullptr; }
#endif
