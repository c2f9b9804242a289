// What the row loops of every instruction-set level share: the row walk,
// the overlap test and the plain movers for short rows. Everything here has
// internal linkage, because each level's file is built for its own
// processor: no copy built for a wider instruction set may stand in for
// another file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ddraw/blit.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif


namespace blit {

// The loops of one instruction-set level. Both get rectangles that are not
// empty and lie inside their buffers.
struct Kernels {
    // Copies rows; bottomUp walks them from the last, so that a rectangle
    // overlapping its source below moves as if read first. Rows of one
    // rectangle that overlap each other move as memmove moves them.
    void (*copy)(View dest, ConstView source, int width, int height, bool bottomUp);
    // The keyed copy for rectangles that do not overlap their source.
    void (*copyKeyed)(View dest, ConstView source, int width, int height, std::uint8_t key);
};

// Each level's loops, or null where this build has no such level.
const Kernels* PortableKernels();
const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();
const Kernels* Avx512Kernels();
const Kernels* Simd128Kernels();

namespace {

template <class Mover>
inline void MoveRows(View dest, ConstView source, int width, int height, bool bottomUp, Mover move) {
    const std::size_t n = std::size_t(width);
    if (bottomUp) {
        for (int y = height - 1; y >= 0; --y) move(dest.pixels + dest.pitch * y, source.pixels + source.pitch * y, n);
        return;
    }
    std::uint8_t* d = dest.pixels;
    const std::uint8_t* s = source.pixels;
    for (int y = 0; y < height; ++y, d += dest.pitch, s += source.pitch) move(d, s, n);
}

// The lowest and one past the highest byte address a rectangle touches.
struct Span {
    std::uintptr_t begin, end;
};
inline Span Extent(const std::uint8_t* first, std::ptrdiff_t pitch, int width, int height) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(first + pitch * (height - 1));
    return a <= b ? Span{a, b + std::uintptr_t(width)} : Span{b, a + std::uintptr_t(width)};
}

// True when no byte of one rectangle is a byte of the other: then rows may
// be moved in any order and in pieces of any size.
inline bool Disjoint(View dest, ConstView source, int width, int height) {
    const Span to = Extent(dest.pixels, dest.pitch, width, height);
    const Span from = Extent(source.pixels, source.pitch, width, height);
    return to.end <= from.begin || from.end <= to.begin;
}

// Fixed-size loads and stores through memcpy: compilers turn each into one
// unaligned move, on any processor.
template <std::size_t N>
struct Chunk {
    unsigned char bytes[N];
};
template <std::size_t N>
inline Chunk<N> Load(const std::uint8_t* p) {
    Chunk<N> c;
    std::memcpy(c.bytes, p, N);
    return c;
}
template <std::size_t N>
inline void Store(std::uint8_t* p, const Chunk<N>& c) {
    std::memcpy(p, c.bytes, N);
}
// In the files built for wider instruction sets, 32- and 64-byte pieces are
// single vector moves. Left to memcpy, the compiler's generic tuning splits
// them into halves and passes them through the stack.
#if defined(__AVX2__)
template <>
struct Chunk<32> {
    __m256i v;
};
template <>
inline Chunk<32> Load<32>(const std::uint8_t* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
}
template <>
inline void Store<32>(std::uint8_t* p, const Chunk<32>& c) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), c.v);
}
#endif
#if defined(__AVX512F__)
template <>
struct Chunk<64> {
    __m512i v;
};
template <>
inline Chunk<64> Load<64>(const std::uint8_t* p) {
    return {_mm512_loadu_si512(p)};
}
template <>
inline void Store<64>(std::uint8_t* p, const Chunk<64>& c) {
    _mm512_storeu_si512(p, c.v);
}
#endif

// Row movers for rows of n bytes, one per size class. Pointers and hair
// shapes have rows of a few dozen bytes, where a library call per row costs
// more than the move; choosing the class once per rectangle keeps the row
// loop free of size tests. Every piece of a row is loaded before any is
// stored, so a row overlapping its source moves as memmove would move it.
struct UpTo3 {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const std::uint8_t first = s[0], middle = s[n / 2], last = s[n - 1];
        d[0] = first;
        d[n / 2] = middle;
        d[n - 1] = last;
    }
};
// Rows of max(Head, Tail) to Head + Tail bytes: the first Head bytes and the
// last Tail, which may overlap.
template <std::size_t Head, std::size_t Tail>
struct HeadAndTail {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const Chunk<Head> a = Load<Head>(s);
        const Chunk<Tail> b = Load<Tail>(s + n - Tail);
        Store(d, a);
        Store(d + n - Tail, b);
    }
};
template <std::size_t N>  // rows of N to 2N bytes
using TwoPieces = HeadAndTail<N, N>;
struct UpTo48 {  // rows of 33 to 48 bytes
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const Chunk<16> a = Load<16>(s), b = Load<16>(s + 16), c = Load<16>(s + n - 16);
        Store(d, a);
        Store(d + 16, b);
        Store(d + n - 16, c);
    }
};
struct UpTo64 {  // rows of 49 to 64 bytes
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const Chunk<16> a = Load<16>(s), b = Load<16>(s + 16), c = Load<16>(s + n - 32), e = Load<16>(s + n - 16);
        Store(d, a);
        Store(d + 16, b);
        Store(d + n - 32, c);
        Store(d + n - 16, e);
    }
};
// Longer rows: the library's copy, which is right for rows that overlap.
struct Library {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const { std::memmove(d, s, n); }
};

// Plain copies of rows up to 32 bytes, which no level does better.
inline void CopyShortRows(View dest, ConstView source, int width, int height, bool bottomUp) {
    if (width <= 3) return MoveRows(dest, source, width, height, bottomUp, UpTo3{});
    if (width <= 8) return MoveRows(dest, source, width, height, bottomUp, TwoPieces<4>{});
    if (width <= 16) return MoveRows(dest, source, width, height, bottomUp, TwoPieces<8>{});
    MoveRows(dest, source, width, height, bottomUp, TwoPieces<16>{});
}

// Plain copies of rows of any width with the portable movers.
inline void CopyRowsPortable(View dest, ConstView source, int width, int height, bool bottomUp) {
    if (width <= 32) return CopyShortRows(dest, source, width, height, bottomUp);
    if (width <= 48) return MoveRows(dest, source, width, height, bottomUp, UpTo48{});
    if (width <= 64) return MoveRows(dest, source, width, height, bottomUp, UpTo64{});
    MoveRows(dest, source, width, height, bottomUp, Library{});
}

// For the files built for AVX2 and wider, where a 32-byte piece is one move.
// Rows of 33 to 64 bytes: a 32-byte piece and a 16- or 32-byte one. Plain
// unmasked moves: a 64-byte masked move of a pointer row is slower, above
// all when it reads what was just written.
inline void CopyRowsUpTo64Wide(View dest, ConstView source, int width, int height, bool bottomUp) {
    if (width <= 32) return CopyShortRows(dest, source, width, height, bottomUp);
    if (width <= 48) return MoveRows(dest, source, width, height, bottomUp, HeadAndTail<32, 16>{});
    MoveRows(dest, source, width, height, bottomUp, TwoPieces<32>{});
}

// Longer rows of rectangles that do not overlap their source: N-byte
// pieces, the last one overlapping the one before it. (A masked last piece
// would write no byte twice, but masked moves are the slow ones: a tiled
// page takes half as long again with them.)
template <std::size_t N>
struct OverlappingPieces {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const Chunk<N> last = Load<N>(s + n - N);
        for (std::size_t x = 0; x + N <= n; x += N) Store(d + x, Load<N>(s + x));
        Store(d + n - N, last);
    }
};

// Plain copies for the wide levels, N being the widest move.
template <std::size_t N>
void CopyRowsInPieces(View dest, ConstView source, int width, int height, bool bottomUp) {
    if (width <= 64) return CopyRowsUpTo64Wide(dest, source, width, height, bottomUp);
    if (!Disjoint(dest, source, width, height)) return MoveRows(dest, source, width, height, bottomUp, Library{});
    MoveRows(dest, source, width, height, false, OverlappingPieces<N>{});
}

}  // namespace
}  // namespace blit
