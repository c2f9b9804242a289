// Keyed row copies 16 pixels at a time, for every instruction set whose
// vectors hold 16 bytes (SSE2, WebAssembly's SIMD): the same blocks, with
// each set's own loads, stores and byte compare. Internal linkage, as for
// blit_rows.h: each level's file builds its own copy.
#pragma once

#include "ddraw/blit_rows.h"

namespace blit {
namespace {

// `Ops` names one set's 16-byte vector (Vec) and its moves: Load and Store
// of 16 bytes, LoadHalf and StoreHalf of the first 8, Splat of one byte to
// every lane, and Pick(src, dst, key), which is dst where src is the key
// and src elsewhere.
//
// Where the source holds the key the destination's own pixel is kept. A
// row whose width is no multiple of 16 ends with a block that overlaps the
// one before it. Every block of a row is computed from the destination as
// it was, and only then stored: the overlapping pixels get the same value
// twice, and no load waits for a store it half overlaps.
template <class Ops>
struct Keyed16 {
    typename Ops::Vec key;
    typename Ops::Vec operator()(const std::uint8_t* d, const std::uint8_t* s) const {
        return Ops::Pick(Ops::Load(s), Ops::Load(d), key);
    }
};

// Keyed row movers by size class, as for the plain copies.
template <class Ops>
struct Keyed8To16 {
    typename Ops::Vec key;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto half = [k = key](const std::uint8_t* dp, const std::uint8_t* sp) {
            return Ops::Pick(Ops::LoadHalf(sp), Ops::LoadHalf(dp), k);
        };
        const auto a = half(d, s), b = half(d + n - 8, s + n - 8);
        Ops::StoreHalf(d, a);
        Ops::StoreHalf(d + n - 8, b);
    }
};
template <class Ops>
struct Keyed16To32 {
    Keyed16<Ops> block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto a = block(d, s), b = block(d + n - 16, s + n - 16);
        Ops::Store(d, a);
        Ops::Store(d + n - 16, b);
    }
};
template <class Ops>
struct Keyed33To48 {
    Keyed16<Ops> block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto a = block(d, s), b = block(d + 16, s + 16), c = block(d + n - 16, s + n - 16);
        Ops::Store(d, a);
        Ops::Store(d + 16, b);
        Ops::Store(d + n - 16, c);
    }
};
template <class Ops>
struct KeyedLong {
    Keyed16<Ops> block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto last = block(d + n - 16, s + n - 16);
        for (std::size_t x = 0; x + 16 <= n; x += 16) Ops::Store(d + x, block(d + x, s + x));
        Ops::Store(d + n - 16, last);
    }
};

// The keyed copy of rectangles that do not overlap their source.
template <class Ops>
void CopyKeyedIn16(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width < 8) return CopyKeyedPortable(dest, source, width, height, key);
    const typename Ops::Vec k = Ops::Splat(key);
    if (width < 16) return MoveRows(dest, source, width, height, false, Keyed8To16<Ops>{k});
    if (width <= 32) return MoveRows(dest, source, width, height, false, Keyed16To32<Ops>{{k}});
    if (width <= 48) return MoveRows(dest, source, width, height, false, Keyed33To48<Ops>{{k}});
    MoveRows(dest, source, width, height, false, KeyedLong<Ops>{{k}});
}

}  // namespace
}  // namespace blit
