// Tests that run once at each instruction-set level: the level is chosen
// through the blits' switch, which moves the page conversion with it, as
// the tests and benchmarks of the whole program do.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "base/simd_level.h"
#include "ddraw/blit.h"

namespace simd {
// Names the level in failure messages.
inline void PrintTo(Level level, std::ostream* out) { *out << Name(level); }
}  // namespace simd

// Runs a test with the loops of one level, and puts back the level chosen
// for this processor afterwards. Levels the processor lacks are skipped.
class AtLevel : public testing::TestWithParam<simd::Level> {
protected:
    void SetUp() override {
        if (!blit::Supported(GetParam())) GTEST_SKIP() << simd::Name(GetParam()) << " is not available here";
        ASSERT_TRUE(blit::UseLevel(GetParam()));
    }
    void TearDown() override { blit::UseLevel(chosen_); }

private:
    simd::Level chosen_ = blit::CurrentLevel();
};

// The suites' name generator: "AVX-512" becomes "AVX512".
struct LevelName {
    std::string operator()(const testing::TestParamInfo<simd::Level>& info) const {
        std::string name;
        for (const char* p = simd::Name(info.param); *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    }
};
