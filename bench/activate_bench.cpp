// Activation beside SDL's own loading of the same two title pictures.
#include <benchmark/benchmark.h>

#include "bench.h"

namespace {

// Screen, title palette, title pictures and layout, with the files in the
// page cache. Deactivation, which frees it all again, is not timed.
void BM_Activate(benchmark::State& state) {
    bench::InFolder in(bench::ContentDir());
    HeadlessSession session;
    session.Start();
    THairForm& form = session.Form();
    bench::Check(form.FTitleCursor && form.FTitleCursor->FImage && session.Backend().Messages().empty(),
                 "activation did not load the title");
    for (auto _ : state) {
        state.PauseTiming();
        form.FormDeactivate(nullptr);
        state.ResumeTiming();
        form.FormActivate(nullptr);
        benchmark::ClobberMemory();
    }
}
[[maybe_unused]] const bool kActivateListed = bench::AtEveryBlitLevel("BM_Activate", BM_Activate);

// The same two pictures read by SDL and converted to 8-bit pixels under the
// title sheet's palette: what our activation makes of them. (Converting to
// a 32-bit display format instead would make SDL look up every pixel's
// colour, work our 8-bit display never does.)
void BM_Activate_SDL(benchmark::State& state) {
    bench::InFolder in(bench::ContentDir());
    for (auto _ : state) {
        bench::Surface sheet(SDL_LoadBMP("napis.bmp"));
        bench::Surface pointer(SDL_LoadBMP("kurzor1.bmp"));
        bench::Check(sheet && pointer && sheet->format->palette, "SDL_LoadBMP");
        bench::Surface shownSheet(SDL_ConvertSurface(sheet.get(), sheet->format, 0));
        bench::Surface shownPointer(SDL_ConvertSurface(pointer.get(), sheet->format, 0));
        bench::Check(shownSheet && shownPointer, "SDL_ConvertSurface");
        benchmark::DoNotOptimize(shownPointer->pixels);
    }
}
BENCHMARK(BM_Activate_SDL)->Unit(benchmark::kMicrosecond);

}  // namespace
