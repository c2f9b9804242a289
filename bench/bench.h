// What the benchmark files share: the content folder, a headless program
// standing on the board, and 8-bit SDL surfaces made from our surfaces so
// the SDL references work on exactly the pixels we work on.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/in_folder.h"
#include "common/session.h"

namespace benchmark {
class State;
}

namespace bench {

// The folder the program reads its files from. Set by main from
// --content=DIR; without it (or when DIR holds no layout) a stand-in set of
// pictures of the demo's sizes is written to a scratch folder.
void SetContentDir(const std::string& dir);
const std::filesystem::path& ContentDir();
// "demo" or "stand-in", for the report.
const char* ContentKind();

using InFolder = ::InFolder;

// The program on the headless backend, started in the content folder,
// with the board opened by a start click and the pointer moved once, so
// that the board pointer is drawn and FFreshPage is false.
class BoardProgram {
public:
    BoardProgram();
    ~BoardProgram();
    THairForm& Form() { return session_->Form(); }
    HeadlessSession& Session() { return *session_; }

private:
    InFolder in_;
    std::unique_ptr<HeadlessSession> session_;
};

// Board pointer positions for a run of moves, taken in turn: a loop over
// the board in steps of a few pixels that stays out of the corner picture,
// so no move is confined. Worked out before timing starts.
constexpr int kMovePathLength = 64;
std::vector<TPoint> MovePath(const THairForm& form);

// Surfaces that free themselves.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
struct PaletteDeleter {
    void operator()(SDL_Palette* p) const { SDL_FreePalette(p); }
};
using Palette = std::unique_ptr<SDL_Palette, PaletteDeleter>;

// An SDL palette holding the display palette in force.
Palette DisplayPalette(const THairForm& form);
// An INDEX8 surface with a copy of our surface's pixels, seen through
// `palette` (shared by all surfaces of one composite, so SDL copies indexes
// as they are instead of mapping them).
Surface Copy8(const IDirectDrawSurface& from, SDL_Palette* palette);
Surface Blank8(int width, int height, SDL_Palette* palette);
// SDL's fastest keyed path: colour key plus run-length acceleration,
// encoded before timing starts.
void KeyWithRle(SDL_Surface* surface, int keyIndex);
// Stops the run with a message when an SDL call failed.
void Check(bool ok, const char* what);

// A benchmark of code that runs on the blit loops. Listed by a benchmark
// file's static (`const bool listed = AtEveryBlitLevel("BM_X", BM_X);`)
// instead of BENCHMARK; returns true.
using BenchmarkFunction = void(benchmark::State&);
// How a benchmark is timed: by the CPU time of the thread that runs it, or,
// for code that shares its work with a helper thread, by the time that
// passes (its CPU time then counts every thread of the process).
enum class Clock { Cpu, Wall };
bool AtEveryBlitLevel(const char* name, BenchmarkFunction* function, Clock clock = Clock::Cpu);
// Registers every listed benchmark under its own name at the level in use
// now (the widest this processor has unless --blit-level chose), and as
// NAME/LEVEL at each other level this processor has. Called by main once
// the level is settled, before the benchmarks run.
void RegisterBlitBenchmarks();
// The levels this build and processor have, narrowest first, joined by
// ", " (as the JSON's context and the report name them).
std::string BlitLevelsHere();

// The processor's model name, or "an unnamed processor".
std::string ProcessorName();

}  // namespace bench
