// Where a page differs from a copy of it: the one comparison behind every
// screen that keeps a copy of what it showed.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "backend/backend.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace backend {

#if defined(__wasm_simd128__)
// Whether 16 bytes at `a` and `b` are equal, in one compare and one test
// with WebAssembly's SIMD. Measured under Node: equal rows of a whole page's
// width compare in 0.7 of the time of 8-byte words; pointer-wide rows take
// the same either way, and 32-byte steps make those with a difference
// slower.
inline bool Same16(const std::uint8_t* a, const std::uint8_t* b) {
    return !wasm_v128_any_true(wasm_v128_xor(wasm_v128_load(a), wasm_v128_load(b)));
}
#endif

// Columns first..end-1 of a row; empty when first == end.
struct ColumnSpan {
    int first = 0;
    int end = 0;
    bool Empty() const { return end <= first; }
};

// The first and one past the last column where `a` and `b` differ, or an
// empty span when the rows are equal. Looked for eight bytes at a time from
// each end (16 in WebAssembly with SIMD): the C library's memcmp is a byte
// loop in WebAssembly, several times slower over the rows a pointer move
// touches.
inline ColumnSpan DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int count) {
    int first = 0;
#if defined(__wasm_simd128__)
    while (first + 16 <= count && Same16(a + first, b + first)) first += 16;
#endif
    while (first + 8 <= count) {
        std::uint64_t x, y;
        std::memcpy(&x, a + first, 8);
        std::memcpy(&y, b + first, 8);
        if (x != y) break;
        first += 8;
    }
    while (first < count && a[first] == b[first]) ++first;
    if (first == count) return {};
    int end = count;
#if defined(__wasm_simd128__)
    while (end - 16 >= first && Same16(a + end - 16, b + end - 16)) end -= 16;
#endif
    while (end - 8 >= first) {
        std::uint64_t x, y;
        std::memcpy(&x, a + end - 8, 8);
        std::memcpy(&y, b + end - 8, 8);
        if (x != y) break;
        end -= 8;
    }
    while (a[end - 1] == b[end - 1]) --end;
    return {first, end};
}

// Makes `copy` equal to `from` over `count` bytes and returns the span where
// they differed. Natively: the span found from each end, then copied. In
// WebAssembly: one pass that stores every block it reads (16 bytes with
// SIMD, else 8) and notes where in it the first and last difference fall;
// a row the last block does not fill takes one that overlaps the block
// before, whose bytes are already copied and differ no longer. Measured in
// the browser on a pointer move (about 60 rows of 64 bytes, cold in
// memory), the one pass takes 9 us where the other way took 13 us; natively,
// with the rows warm, it made a present a third slower.
inline ColumnSpan CopyDifferingSpan(const std::uint8_t* from, std::uint8_t* copy, int count) {
#if !defined(__wasm__)
    const ColumnSpan span = DifferingSpan(from, copy, count);
    if (!span.Empty()) std::memcpy(copy + span.first, from + span.first, std::size_t(span.end - span.first));
    return span;
#else
    static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
    int first = count, end = 0;
    const auto note = [&](int at, auto differ, int bitsPerByte) {
        if (!differ) return;
        first = std::min(first, at + std::countr_zero(differ) / bitsPerByte);
        end = at + (int(sizeof differ) * 8 - 1 - std::countl_zero(differ)) / bitsPerByte + 1;
    };
#if defined(__wasm_simd128__)
    constexpr int kBlock = 16;
#else
    constexpr int kBlock = 8;
#endif
    if (count < kBlock) {
        for (int i = 0; i < count; ++i) {
            if (from[i] == copy[i]) continue;
            first = std::min(first, i);
            end = i + 1;
            copy[i] = from[i];
        }
    } else {
        for (int at = 0;; at += kBlock) {
            if (at + kBlock > count) at = count - kBlock;
#if defined(__wasm_simd128__)
            const v128_t a = wasm_v128_load(from + at), b = wasm_v128_load(copy + at);
            wasm_v128_store(copy + at, a);
            note(at, std::uint16_t(wasm_i8x16_bitmask(wasm_i8x16_ne(a, b))), 1);  // a bit a byte
#else
            std::uint64_t a, b;
            std::memcpy(&a, from + at, 8);
            std::memcpy(&b, copy + at, 8);
            std::memcpy(copy + at, &a, 8);
            note(at, a ^ b, 8);
#endif
            if (at + kBlock == count) break;
        }
    }
    if (end <= first) return {};
    return {first, end};
#endif
}

// Brings `copy` (the page's size, rows page.width bytes apart) up to date
// with `page` inside `area`, which holds every difference: each row is
// copied, and onSpan(y, first, end) is told where it differed, in row
// order.
template <class OnSpan>
void CopyDifferingSpans(const VisiblePage& page, std::uint8_t* copy, TRect area, OnSpan&& onSpan) {
    const int left = std::max(area.Left, 0), right = std::min(area.Right, page.width);
    const int top = std::max(area.Top, 0), bottom = std::min(area.Bottom, page.height);
    if (right <= left) return;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = page.pixels + std::size_t(y) * page.pitch + left;
        std::uint8_t* copied = copy + std::size_t(y) * page.width + left;
        const ColumnSpan span = CopyDifferingSpan(row, copied, right - left);
        if (!span.Empty()) onSpan(y, left + span.first, left + span.end);
    }
}

}  // namespace backend
