// zentil-xwdprobe: prints colours at chosen points of a screen dump or of a
// BMP picture, so a shell script can check what the real program showed.
//
//   zentil-xwdprobe screen DUMP.xwd X,Y...   one "X,Y RRGGBB" line a point
//   zentil-xwdprobe bmp FILE.bmp X,Y...      the same for a picture's pixels
//   zentil-xwdprobe png FILE.png X,Y...      the same for a PNG, such as the
//                                            replay driver's page shots
//   zentil-xwdprobe bmpsize FILE.bmp         "WIDTH HEIGHT"
//   zentil-xwdprobe bmpfind FILE.bmp LEFT TOP RIGHT BOTTOM RRGGBB
//                                            "X Y" of the first pixel of that
//                                            colour in the rectangle, row by
//                                            row; status 1 when there is none
//
// Points outside the picture are an error (status 2), never a guess.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "common/png_reader.h"
#include "find_text.h"
#include "platform/bitmap.h"
#include "xwd_image.h"

namespace {

struct Point {
    long x = 0, y = 0;
};

bool ParsePoint(const char* text, Point& p) {
    char* end = nullptr;
    p.x = std::strtol(text, &end, 10);
    if (end == text || *end != ',') return false;
    const char* second = end + 1;
    p.y = std::strtol(second, &end, 10);
    return end != second && *end == '\0';
}

int Usage() {
    std::fputs("usage: zentil-xwdprobe screen DUMP X,Y... | bmp FILE X,Y... | png FILE X,Y... | bmpsize FILE |\n"
               "       bmpfind FILE LEFT TOP RIGHT BOTTOM RRGGBB | same DUMP1 DUMP2 |\n"
               "       findtext DUMP RRGGBB SCALE TEXT\n",
               stderr);
    return 2;
}

std::uint32_t RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Prints each point's colour; `colour` answers for points inside width x height.
template <class Colour>
int PrintPoints(int count, char** texts, long width, long height, Colour colour) {
    for (int i = 0; i < count; ++i) {
        Point p;
        if (!ParsePoint(texts[i], p)) {
            std::fprintf(stderr, "zentil-xwdprobe: '%s' is not a point X,Y\n", texts[i]);
            return 2;
        }
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) {
            std::fprintf(stderr, "zentil-xwdprobe: %ld,%ld lies outside the %ldx%ld picture\n", p.x, p.y, width,
                         height);
            return 2;
        }
        std::printf("%ld,%ld %06X\n", p.x, p.y, unsigned(colour(p.x, p.y)));
    }
    return 0;
}

std::optional<XwdImage> LoadDump(const char* path) {
    std::string error;
    auto image = XwdImage::Load(path, error);
    if (!image) std::fprintf(stderr, "zentil-xwdprobe: %s\n", error.c_str());
    return image;
}

int Same(int count, char** args) {
    if (count != 2) return Usage();
    const auto a = LoadDump(args[0]), b = LoadDump(args[1]);
    if (!a || !b) return 2;
    if (a->width != b->width || a->height != b->height) {
        std::printf("sizes differ: %ux%u and %ux%u\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    for (std::uint32_t y = 0; y < a->height; ++y)
        for (std::uint32_t x = 0; x < a->width; ++x)
            if (a->Rgb(x, y) != b->Rgb(x, y)) {
                std::printf("first difference at %u,%u: %06X and %06X\n", x, y, unsigned(a->Rgb(x, y)),
                            unsigned(b->Rgb(x, y)));
                return 1;
            }
    return 0;
}

int Text(int count, char** args) {
    if (count != 4) return Usage();
    const auto image = LoadDump(args[0]);
    if (!image) return 2;
    const auto rgb = std::uint32_t(std::strtoul(args[1], nullptr, 16));
    const int scale = std::atoi(args[2]);
    if (scale < 1 || scale > 8) return Usage();
    const auto found = FindText(*image, rgb, scale, args[3]);
    if (!found) return 1;
    std::printf("%u %u\n", found->first, found->second);
    return 0;
}

int Screen(int count, char** args) {
    if (count < 1) return Usage();
    const auto image = LoadDump(args[0]);
    if (!image) return 2;
    return PrintPoints(count - 1, args + 1, long(image->width), long(image->height),
                       [&](long x, long y) { return image->Rgb(std::uint32_t(x), std::uint32_t(y)); });
}

int Picture(const std::string& command, int count, char** args) {
    if (count < 1) return Usage();
    TBitmap bitmap;
    bitmap.LoadFromFile(args[0]);
    const long w = bitmap.Width(), h = bitmap.Height();
    if (command == "bmpsize") {
        std::printf("%ld %ld\n", w, h);
        return 0;
    }
    if (command == "bmp")
        return PrintPoints(count - 1, args + 1, w, h, [&](long x, long y) { return RgbOf(bitmap.PixelColor(int(x), int(y))); });
    if (count != 6) return Usage();
    const long left = std::atol(args[1]), top = std::atol(args[2]);
    const long right = std::atol(args[3]), bottom = std::atol(args[4]);
    const unsigned long wanted = std::strtoul(args[5], nullptr, 16);
    for (long y = std::max(top, 0L); y < std::min(bottom, h); ++y)
        for (long x = std::max(left, 0L); x < std::min(right, w); ++x)
            if (RgbOf(bitmap.PixelColor(int(x), int(y))) == wanted) {
                std::printf("%ld %ld\n", x, y);
                return 0;
            }
    return 1;
}

int Png(int count, char** args) {
    if (count < 1) return Usage();
    RgbaPicture picture;
    std::string error;
    if (!ReadRgbaPng(args[0], picture, error, 1 << 14, std::int64_t(1) << 26)) {
        std::fprintf(stderr, "zentil-xwdprobe: %s: %s\n", args[0], error.c_str());
        return 2;
    }
    return PrintPoints(count - 1, args + 1, picture.width, picture.height, [&](long x, long y) {
        const std::uint8_t* p = &picture.rgba[std::size_t(y * picture.width + x) * 4];
        return std::uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    try {
        if (command == "screen") return Screen(argc - 2, argv + 2);
        if (command == "same") return Same(argc - 2, argv + 2);
        if (command == "findtext") return Text(argc - 2, argv + 2);
        if (command == "png") return Png(argc - 2, argv + 2);
        if (command == "bmp" || command == "bmpsize" || command == "bmpfind") return Picture(command, argc - 2, argv + 2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentil-xwdprobe: %s\n", e.what());
        return 2;
    }
    return Usage();
}
