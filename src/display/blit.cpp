// Rectangle copies and fills on 8-bit rows: whole blocks by memmove, rows
// by fixed-size moves chosen once per rectangle, keyed copies 16 pixels at
// a time where SSE2 is there, fills by memset.
#include "display/blit.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blit {

namespace {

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

// Row movers for rows of n bytes, one per size class. Pointers and hair
// shapes have rows of a few dozen bytes, where a library call per row costs
// more than the move; choosing the class once per rectangle keeps the row
// loop free of size tests. Up to 64 bytes every piece of a row is loaded
// before any is stored, so a row overlapping its source moves as memmove
// would move it.
struct UpTo3 {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const std::uint8_t first = s[0], middle = s[n / 2], last = s[n - 1];
        d[0] = first;
        d[n / 2] = middle;
        d[n - 1] = last;
    }
};
template <std::size_t N>  // rows of N to 2N bytes, N of 4, 8 or 16
struct TwoPieces {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const Chunk<N> a = Load<N>(s), b = Load<N>(s + n - N);
        Store(d, a);
        Store(d + n - N, b);
    }
};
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
// Longer rows (the tiles of a texture): the library's copy. With its wide
// moves the board draws about a fifth faster than with an inline loop of
// 16-byte pieces over its 160-byte tile rows, a call per row included.
struct Long {
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const { std::memmove(d, s, n); }
};

template <class Mover>
void MoveRows(View dest, ConstView source, int width, int height, bool bottomUp, Mover move) {
    const std::size_t n = std::size_t(width);
    if (bottomUp) {
        for (int y = height - 1; y >= 0; --y) move(dest.pixels + dest.pitch * y, source.pixels + source.pitch * y, n);
        return;
    }
    std::uint8_t* d = dest.pixels;
    const std::uint8_t* s = source.pixels;
    for (int y = 0; y < height; ++y, d += dest.pitch, s += source.pitch) move(d, s, n);
}

#if defined(__SSE2__)
// The lowest and one past the highest byte address a rectangle touches.
struct Span {
    std::uintptr_t begin, end;
};
Span Extent(const std::uint8_t* first, std::ptrdiff_t pitch, int width, int height) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(first + pitch * (height - 1));
    return a <= b ? Span{a, b + std::uintptr_t(width)} : Span{b, a + std::uintptr_t(width)};
}

bool Disjoint(View dest, ConstView source, int width, int height) {
    const Span to = Extent(dest.pixels, dest.pitch, width, height);
    const Span from = Extent(source.pixels, source.pitch, width, height);
    return to.end <= from.begin || from.end <= to.begin;
}

// Keyed rows 16 pixels at a time: where the source holds the key the
// destination's own pixel is kept. A row whose width is no multiple of 16
// ends with a block that overlaps the one before it. Every block of a row
// is computed from the destination as it was, and only then stored: the
// overlapping pixels get the same value twice, and no load waits for a
// store it half overlaps.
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
#endif

}  // namespace

void Copy(View dest, ConstView source, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Rows that follow each other without a gap on both sides are one block,
    // and memmove already copies a block as if through a buffer.
    if (dest.pitch == width && source.pitch == width) {
        std::memmove(dest.pixels, source.pixels, std::size_t(width) * std::size_t(height));
        return;
    }
    // Overlapping copies within one surface: walk the rows away from the
    // overlap; each row moves as memmove would move it.
    const auto to = reinterpret_cast<std::uintptr_t>(dest.pixels);
    const auto from = reinterpret_cast<std::uintptr_t>(source.pixels);
    const bool bottomUp = to > from && to < from + std::uintptr_t(source.pitch) * std::uintptr_t(height);
    if (width <= 3) return MoveRows(dest, source, width, height, bottomUp, UpTo3{});
    if (width <= 8) return MoveRows(dest, source, width, height, bottomUp, TwoPieces<4>{});
    if (width <= 16) return MoveRows(dest, source, width, height, bottomUp, TwoPieces<8>{});
    if (width <= 32) return MoveRows(dest, source, width, height, bottomUp, TwoPieces<16>{});
    if (width <= 48) return MoveRows(dest, source, width, height, bottomUp, UpTo48{});
    if (width <= 64) return MoveRows(dest, source, width, height, bottomUp, UpTo64{});
    MoveRows(dest, source, width, height, bottomUp, Long{});
}

void CopyKeyedPortable(View dest, ConstView source, int width, int height, std::uint8_t key) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = dest.pixels + dest.pitch * y;
        const std::uint8_t* s = source.pixels + source.pitch * y;
        for (int x = 0; x < width; ++x)
            if (s[x] != key) d[x] = s[x];
    }
}

void CopyKeyed(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width <= 0 || height <= 0) return;
#if defined(__SSE2__)
    // Blocks read before they write; that is only the same as one pixel at
    // a time when the source is not being written.
    if (width >= 8 && Disjoint(dest, source, width, height)) {
        const __m128i k = _mm_set1_epi8(char(key));
        if (width < 16) return MoveRows(dest, source, width, height, false, Keyed8To16{k});
        if (width <= 32) return MoveRows(dest, source, width, height, false, Keyed16To32{{k}});
        if (width <= 48) return MoveRows(dest, source, width, height, false, Keyed33To48{{k}});
        return MoveRows(dest, source, width, height, false, KeyedLong{{k}});
    }
#endif
    CopyKeyedPortable(dest, source, width, height, key);
}

void Fill(View dest, int width, int height, std::uint8_t index) {
    if (width <= 0 || height <= 0) return;
    if (dest.pitch == width) {
        std::memset(dest.pixels, index, std::size_t(width) * std::size_t(height));
        return;
    }
    for (int y = 0; y < height; ++y) std::memset(dest.pixels + dest.pitch * y, index, std::size_t(width));
}

}  // namespace blit
