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

// One block of W pixels (16, or 8 in the low half of a vector): worked out
// by Get, written by Put.
template <class Ops, std::size_t W = 16>
struct KeyedBlock {
    static_assert(W == 8 || W == 16);
    typename Ops::Vec key;
    static typename Ops::Vec Load(const std::uint8_t* p) {
        if constexpr (W == 8) return Ops::LoadHalf(p);
        else return Ops::Load(p);
    }
    static void Put(std::uint8_t* p, typename Ops::Vec v) {
        if constexpr (W == 8) Ops::StoreHalf(p, v);
        else Ops::Store(p, v);
    }
    typename Ops::Vec Get(const std::uint8_t* d, const std::uint8_t* s) const {
        return Ops::Pick(Load(s), Load(d), key);
    }
};

// Keyed row movers by size class, as for the plain copies. Rows of W to 2W
// pixels: the first block and the last, which may overlap.
template <class Ops, std::size_t W>
struct KeyedTwoBlocks {
    KeyedBlock<Ops, W> block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto a = block.Get(d, s), b = block.Get(d + n - W, s + n - W);
        block.Put(d, a);
        block.Put(d + n - W, b);
    }
};
template <class Ops>
struct Keyed33To48 {
    KeyedBlock<Ops> block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto a = block.Get(d, s), b = block.Get(d + 16, s + 16), c = block.Get(d + n - 16, s + n - 16);
        block.Put(d, a);
        block.Put(d + 16, b);
        block.Put(d + n - 16, c);
    }
};
template <class Ops>
struct KeyedLong {
    KeyedBlock<Ops> block;
    void operator()(std::uint8_t* d, const std::uint8_t* s, std::size_t n) const {
        const auto last = block.Get(d + n - 16, s + n - 16);
        for (std::size_t x = 0; x + 16 <= n; x += 16) block.Put(d + x, block.Get(d + x, s + x));
        block.Put(d + n - 16, last);
    }
};

// The keyed copy of rectangles that do not overlap their source.
template <class Ops>
void CopyKeyedIn16(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width < 8) return CopyKeyedPortable(dest, source, width, height, key);
    const typename Ops::Vec k = Ops::Splat(key);
    if (width < 16) return MoveRows(dest, source, width, height, false, KeyedTwoBlocks<Ops, 8>{{k}});
    if (width <= 32) return MoveRows(dest, source, width, height, false, KeyedTwoBlocks<Ops, 16>{{k}});
    if (width <= 48) return MoveRows(dest, source, width, height, false, Keyed33To48<Ops>{{k}});
    MoveRows(dest, source, width, height, false, KeyedLong<Ops>{{k}});
}

}  // namespace
}  // namespace blit
