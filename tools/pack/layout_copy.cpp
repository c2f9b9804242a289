// The layout copy with its line ends made CR LF.
#include "layout_copy.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

LineEnds CopyLayout(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::runtime_error(from.string() + ": cannot be read");
    std::ofstream out(to, std::ios::binary);
    if (!out) throw std::runtime_error(to.string() + ": cannot be written");
    LineEnds changed;
    // Reads in 65536-byte windows.
    std::vector<char> window(std::size_t(1) << 16);
    std::string converted;
    // A CR at the end of one window waits for the first byte of the next.
    bool afterCr = false;
    // A short last read fails but leaves `gcount() > 0`, so the tail is still converted.
    while (in.read(window.data(), std::streamsize(window.size())) || in.gcount() > 0) {
        converted.clear();
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            const char b = window[std::size_t(i)];
            // "a\rb" becomes "a\r\nb" here, counted as a lone CR; "a\nb" gets its CR from the next
            // test, and "\r\n" passes through unchanged.
            if (afterCr && b != '\n') {
                converted += '\n';
                ++changed.loneCr;
            }
            if (b == '\n' && !afterCr) {
                converted += '\r';
                ++changed.loneLf;
            }
            converted += b;
            afterCr = b == '\r';
        }
        out.write(converted.data(), std::streamsize(converted.size()));
    }
    // A file ending in CR gets its LF here.
    if (afterCr) {
        out.put('\n');
        ++changed.loneCr;
    }
    if (in.bad()) throw std::runtime_error(from.string() + ": cannot be read");
    // Closing flushes the buffer, so a write failure that shows only at the flush is still caught.
    out.close();
    if (!out) throw std::runtime_error(to.string() + ": cannot be written");
    return changed;
}

}  // namespace pack
