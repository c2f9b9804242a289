// The benchmarks of code that runs on the blit loops, registered once per
// instruction-set level this processor has, so that one run holds every
// level against the same references measured alongside it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench.h"
#include "ddraw/blit.h"

namespace bench {

namespace {

struct Listed {
    const char* name;
    BenchmarkFunction* function;
    Clock clock;
};

// Filled while the benchmark files' statics are made, before main.
std::vector<Listed>& List() {
    static std::vector<Listed> list;
    return list;
}

// The set-up inside the function runs at the level too: activation's page
// clearing is part of what it times.
void RunAt(blit::Level level, BenchmarkFunction* function, benchmark::State& state) {
    const blit::Level before = blit::CurrentLevel();
    blit::UseLevel(level);
    function(state);
    blit::UseLevel(before);
}

void Register(const std::string& name, blit::Level level, const Listed& listed) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(name.c_str(), [level, function = listed.function](benchmark::State& state) {
            RunAt(level, function, state);
        })->Unit(benchmark::kMicrosecond);
    if (listed.clock == Clock::Wall) b->UseRealTime()->MeasureProcessCPUTime();
}

}  // namespace

bool AtEveryBlitLevel(const char* name, BenchmarkFunction* function, Clock clock) {
    List().push_back({name, function, clock});
    return true;
}

void RegisterBlitBenchmarks() {
    const blit::Level table = blit::CurrentLevel();
    for (const Listed& listed : List()) {
        Register(listed.name, table, listed);
        for (blit::Level level : blit::kLevels)
            if (level != table && blit::Supported(level))
                Register(std::string(listed.name) + "/" + blit::Name(level), level, listed);
    }
}

std::string BlitLevelsHere() {
    std::string names;
    for (blit::Level level : blit::kLevels)
        if (blit::Supported(level)) names += (names.empty() ? "" : ", ") + std::string(blit::Name(level));
    return names;
}

}  // namespace bench
