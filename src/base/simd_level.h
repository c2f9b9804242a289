// The instruction-set levels the pixel loops are written for, and which of
// them this build and this processor have.
#pragma once

namespace simd {

// Narrowest first. Every level gives the same pixels; only the speed differs.
enum class Level { Portable, Sse2, Avx2, Avx512 };
inline constexpr Level kLevels[] = {Level::Portable, Level::Sse2, Level::Avx2, Level::Avx512};

// The level's name as the benchmarks and tests print it ("portable",
// "SSE2", "AVX2", "AVX-512").
const char* Name(Level level);

// True when the processor running this program can run the level's
// instructions (the portable level everywhere). Whether the build holds
// loops for it is each loop family's own question.
bool ProcessorHas(Level level);

}  // namespace simd
