// zentil-animate OUT.gif TIMES FRAME.png...: turns page shots into one
// animated GIF. TIMES is a file giving the time (in milliseconds, one number
// a line) at which each shot was taken and then the time the session ended,
// so every frame stays up as long as its page did in the session.
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "args/command_line.h"
#include "common/gif_writer.h"
#include "common/png_reader.h"
#include "common/whole_file.h"

namespace {

constexpr args::Program kProgram{"zentil-animate", R"(zentil-animate - turns page shots into one animated GIF

Usage: zentil-animate [OPTION]... OUT.gif TIMES FRAME.png...

Writes OUT.gif from the indexed PNG pictures FRAME.png, all of one size, in
the order given. TIMES is a file giving the time (in milliseconds, one
number a line) at which each shot was taken and then the time the session
ended, so every frame stays up as long as its page did in the session.

OPTIONS
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0   OUT.gif was written
  1   a picture or TIMES cannot be used, or OUT.gif cannot be written
  2   a mistake on the command line
)"};

// The delays between consecutive times, or an empty list (and a message)
// when the file cannot serve `frames` frames.
std::vector<int> DelaysFromTimes(const char* path, std::size_t frames) {
    std::ifstream in(path);
    std::vector<long long> times;
    for (long long t; in >> t;) times.push_back(t);
    if (!in.eof()) {
        std::fprintf(stderr, "zentil-animate: %s is not a list of times in milliseconds\n", path);
        return {};
    }
    if (times.size() != frames + 1) {
        std::fprintf(stderr, "zentil-animate: %s holds %zu times; %zu frames need %zu (each shot and the end)\n", path,
                     times.size(), frames, frames + 1);
        return {};
    }
    std::vector<int> delays;
    for (std::size_t i = 0; i < frames; ++i) {
        const long long delay = times[i + 1] - times[i];
        if (delay < 0 || delay > 600'000) {
            std::fprintf(stderr, "zentil-animate: %s: time %lld follows %lld\n", path, times[i + 1], times[i]);
            return {};
        }
        delays.push_back(int(delay));
    }
    return delays;
}

}  // namespace

int main(int argc, char** argv) {
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), {}, {3});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    const std::string out(line.operands[0]), times(line.operands[1]);
    std::vector<IndexedFrame> frames;
    for (const std::string_view operand : std::span(line.operands).subspan(2)) {
        const std::string path(operand);
        IndexedFrame frame;
        std::string error;
        if (!ReadIndexedPng(path, frame, error)) {
            std::fprintf(stderr, "zentil-animate: %s\n", error.c_str());
            return 1;
        }
        if (!frames.empty() && (frame.width != frames[0].width || frame.height != frames[0].height)) {
            std::fprintf(stderr, "zentil-animate: %s is not the size of the first frame\n", path.c_str());
            return 1;
        }
        frames.push_back(std::move(frame));
    }
    const std::vector<int> delays = DelaysFromTimes(times.c_str(), frames.size());
    if (delays.empty()) return 1;
    const auto gif = EncodeGif(frames, delays);
    std::string error;
    if (!WriteWholeFile(out, gif, error)) {
        std::fprintf(stderr, "zentil-animate: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
