// zentil-animate OUT.gif DELAY_MS FRAME.png...: turns page shots into one
// animated GIF.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/gif_writer.h"
#include "common/png_reader.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zentil-animate OUT.gif DELAY_MS FRAME.png...\n");
        return 2;
    }
    const int delay = std::atoi(argv[2]);
    std::vector<IndexedFrame> frames;
    for (int i = 3; i < argc; ++i) {
        IndexedFrame frame;
        std::string error;
        if (!ReadIndexedPng(argv[i], frame, error)) {
            std::fprintf(stderr, "zentil-animate: %s\n", error.c_str());
            return 1;
        }
        if (!frames.empty() && (frame.width != frames[0].width || frame.height != frames[0].height)) {
            std::fprintf(stderr, "zentil-animate: %s is not the size of the first frame\n", argv[i]);
            return 1;
        }
        frames.push_back(std::move(frame));
    }
    const auto gif = EncodeGif(frames, delay);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
    if (!out) {
        std::fprintf(stderr, "zentil-animate: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
