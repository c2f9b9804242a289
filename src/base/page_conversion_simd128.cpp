// The conversion in the browser's code built for WebAssembly's 128-bit SIMD.
#include "base/conversion_kernels.h"

#if defined(__wasm_simd128__)
namespace conversion {

// Measured under Node (V8, as in Chromium) on a whole 800 x 600 page: the
// portable loop, eight plain table reads from one 8-byte read of indexes,
// takes 0.30 ms; the same reads gathered into 16-byte stores take 0.33 to
// 0.36 ms, lane extracts instead of the 8-byte read 0.44 ms, and lookups by
// byte shuffles over the table split into sixteen 16-entry pieces 20 ms.
// Every way is bound by the one read per index, so the portable loops
// serve.
const Kernels* Simd128Kernels() { return PortableKernels(); }

}  // namespace conversion
#else
const conversion::Kernels* conversion::Simd128Kernels() { return nullptr; }
#endif
