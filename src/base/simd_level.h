// The instruction-set levels the pixel loops are written for, and which of
// them this build and this processor have.
#pragma once

namespace simd {

// Narrowest first: x86's, then WebAssembly's 128-bit SIMD. Every level
// gives the same pixels; only the speed differs.
enum class Level { Portable, Sse2, Avx2, Avx512, Simd128 };
inline constexpr Level kLevels[] = {Level::Portable, Level::Sse2, Level::Avx2, Level::Avx512, Level::Simd128};

// The level's name as the benchmarks and tests print it ("portable",
// "SSE2", "AVX2", "AVX-512", "WebAssembly SIMD128").
const char* Name(Level level);

// True when the processor running this program can run the level's
// instructions (the portable level everywhere). Whether the build holds
// loops for it is each loop family's own question. WebAssembly cannot ask:
// there every level is taken as there, and a build holds only the loops of
// the level it was compiled for, which its machine then has.
bool ProcessorHas(Level level);

}  // namespace simd
