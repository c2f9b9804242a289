// zentil-bench: the benchmarks beside SDL2 and memcpy, and the two helpers
// bench/run.sh needs.
//
//   zentil-bench [--content=DIR] [--blit-level=NAME] [Google Benchmark flags]
//   zentil-bench --table RESULTS.json [--peak-rss-kib=N]
//   zentil-bench --peak-rss PROGRAM [ARGS...]     prints the peak in KiB
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"
#include "ddraw/blit.h"
#include "report.h"

namespace {

bool StartsWith(const char* arg, const char* prefix) { return std::strncmp(arg, prefix, std::strlen(prefix)) == 0; }

int Table(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zentil-bench --table RESULTS.json [--peak-rss-kib=N]\n");
        return 2;
    }
    long rss = -1;
    for (int i = 3; i < argc; ++i)
        if (StartsWith(argv[i], "--peak-rss-kib=")) rss = std::strtol(argv[i] + 15, nullptr, 10);
    return bench::PrintTable(argv[2], rss) ? 0 : 1;
}

int PeakRss(int argc, char** argv) {
    const long kib = bench::PeakRssKib(std::vector<std::string>(argv + 2, argv + argc));
    if (kib < 0) {
        std::fprintf(stderr, "zentil-bench: the program did not run to a clean end\n");
        return 1;
    }
    std::printf("%ld\n", kib);
    return 0;
}

// Chooses the instruction-set level of the plain-named blit benchmarks (the
// main table's); the widest the processor has is the default. The others
// run as NAME/LEVEL beside them.
bool UseBlitLevel(const char* name) {
    for (blit::Level level : blit::kLevels) {
        if (std::strcmp(blit::Name(level), name) != 0) continue;
        if (blit::UseLevel(level)) return true;
        std::fprintf(stderr, "zentil-bench: this processor has no %s\n", name);
        return false;
    }
    std::fprintf(stderr, "zentil-bench: no blit level %s (portable, SSE2, AVX2, AVX-512)\n", name);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--table") == 0) return Table(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--peak-rss") == 0) return PeakRss(argc, argv);

    // Freed memory stays with the process and large blocks come from the
    // heap. Left to itself, the allocator returns memory to the system and
    // moves its threshold for mapping blocks as the program frees them, so a
    // benchmark would pay first-touch page faults or not depending on which
    // benchmarks ran before it (SDL_LoadBMP's surfaces took several times
    // longer when no large block had been freed before). Fixed settings make
    // every benchmark measure its own work in the steady state.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    // Our own flags go before Google Benchmark sees the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && StartsWith(argv[i], "--content=")) {
            bench::SetContentDir(argv[i] + 10);
        } else if (i > 0 && StartsWith(argv[i], "--blit-level=")) {
            if (!UseBlitLevel(argv[i] + 13)) return 2;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = int(rest.size());
    rest.push_back(nullptr);
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
    // The content is settled before the first benchmark so that the report
    // names it.
    const std::string dir = bench::ContentDir().string();
    benchmark::AddCustomContext("content", std::string(bench::ContentKind()) + " content in " + dir);
    benchmark::AddCustomContext("processor", bench::ProcessorName());
    benchmark::AddCustomContext("blit loops", blit::Name(blit::CurrentLevel()));
    benchmark::AddCustomContext("blit levels", bench::BlitLevelsHere());
    bench::RegisterBlitBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
