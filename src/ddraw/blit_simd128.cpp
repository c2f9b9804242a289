// Rows 16 bytes at a time with WebAssembly's 128-bit SIMD, which the browser
// build is compiled for (a page without it loads the build compiled
// without, where this level is absent). WebAssembly cannot ask the processor
// at run time: the level is there exactly when the code was built for it.
//
// The library's memmove is a word loop in WebAssembly, so long plain rows
// are moved in vector pieces too.
#include "ddraw/blit_keyed16.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace blit {
namespace {

struct Simd128 {
    using Vec = v128_t;
    static Vec Load(const std::uint8_t* p) { return wasm_v128_load(p); }
    static void Store(std::uint8_t* p, Vec v) { wasm_v128_store(p, v); }
    static Vec LoadHalf(const std::uint8_t* p) { return wasm_v128_load64_zero(p); }
    static void StoreHalf(std::uint8_t* p, Vec v) { wasm_v128_store64_lane(p, v, 0); }
    static Vec Splat(std::uint8_t byte) { return wasm_i8x16_splat(std::int8_t(byte)); }
    static Vec Pick(Vec src, Vec dst, Vec key) { return wasm_v128_bitselect(dst, src, wasm_i8x16_eq(src, key)); }
};

}  // namespace

const Kernels* Simd128Kernels() {
    static constexpr Kernels kernels{CopyRowsInPieces<16>, CopyKeyedIn16<Simd128>};
    return &kernels;
}

}  // namespace blit

#else
const blit::Kernels* blit::Simd128Kernels() { return nullptr; }
#endif
