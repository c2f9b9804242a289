// The processor's instruction sets, asked once through the compiler.
#include "base/simd_level.h"

namespace simd {

const char* Name(Level level) {
    switch (level) {
    case Level::Portable: return "portable";
    case Level::Sse2: return "SSE2";
    case Level::Avx2: return "AVX2";
    case Level::Avx512: return "AVX-512";
    case Level::Simd128: return "WebAssembly SIMD128";
    }
    // Reached only for a value outside the enumeration, such as one cast from an integer.
    return "?";
}

#if defined(__x86_64__) || defined(__i386__)
bool ProcessorHas(Level level) {
    // Needed before __builtin_cpu_supports when this runs during static setup, as the conversion's
    // choice of level does.
    __builtin_cpu_init();
    switch (level) {
    case Level::Portable: return true;
    case Level::Sse2: return __builtin_cpu_supports("sse2");
    case Level::Avx2: return __builtin_cpu_supports("avx2");
    // Both sets are asked, as the AVX-512 loops' file is built only when both are enabled.
    case Level::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case Level::Simd128: return false;
    }
    return false;
}
#elif defined(__wasm__)
bool ProcessorHas(Level) { return true; }
#else
// Elsewhere only the portable level is taken as there.
bool ProcessorHas(Level level) { return level == Level::Portable; }
#endif

}  // namespace simd
