// zentil-xwdprobe: prints colours at chosen points of a screen dump or of a
// BMP picture, so a shell script can check what the real program showed.
// zentil-xwdprobe --help lists its commands.
//
// Points outside the picture are an error (status 2), never a guess.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/command_line.h"
#include "common/png_reader.h"
#include "find_text.h"
#include "platform/bitmap.h"
#include "xwd_image.h"

namespace {

// The help text args::Answer prints; the exit statuses it lists are the values the commands below
// return.
constexpr args::Program kProgram{"zentil-xwdprobe", R"(zentil-xwdprobe - reads colours from screen dumps and pictures

Usage: zentil-xwdprobe [OPTION]... COMMAND FILE [ARGUMENT]...

Prints what a shell script needs to check what the real program showed,
from a screen dump (xwd) or from a BMP picture read with the program's own
reader.

COMMANDS
  screen DUMP X,Y...        one "X,Y RRGGBB" line a point of the dump
  bmp FILE X,Y...           the same for the picture's pixels
  png FILE X,Y...           the same for a PNG, such as the replay driver's
                            page shots
  bmpsize FILE              "WIDTH HEIGHT" of the picture
  bmpfind FILE LEFT TOP RIGHT BOTTOM RRGGBB
                            "X Y" of the first pixel of that colour in the
                            rectangle, row by row; status 1 when there is none
  same DUMP1 DUMP2          nothing when the dumps are alike; else where they
                            first differ, and status 1
  samepng PNG1 PNG2         the same for two indexed PNGs (page shots): alike
                            when their pixels' indexes and palettes are
  shows DUMP X,Y PNG        nothing when the dump shows the PNG's picture with
                            its top-left corner at X,Y; else where they first
                            differ, and status 1
  findtext DUMP RRGGBB SCALE TEXT
                            "X Y" of the first place where TEXT shows in the
                            program's font at SCALE (1 to 8) in that colour;
                            status 1 when it is nowhere

OPTIONS
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0   the answer was printed
  1   bmpfind or findtext found nothing, or same, samepng or shows found a
      difference
  2   a mistake on the command line, a point outside the picture, or a file
      that cannot be read
)"};

// The words of one command, after its name.
using Operands = std::span<const std::string_view>;

// A word of a command that does not say what it must: told like any
// command-line mistake.
struct BadWord {
    // Handed to args::Mistake by main, so a bad word ends like any other command-line mistake.
    std::string what;
};

struct Point {
    // Held as long so a negative point parses and is then refused as lying outside the picture.
    long x = 0, y = 0;
};

long ReadNumber(std::string_view text, int base, const char* what) {
    // Copied because strtol needs a terminated string, and a string_view need not end in one.
    const std::string word(text);
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, base);
    // The whole word must be the number: "12x" stops strtol at 'x' and is refused, and so is an
    // empty word, of which strtol reads nothing.
    if (word.empty() || *end != '\0') throw BadWord{"'" + word + "' is not " + what};
    return value;
}

std::uint32_t ReadColour(std::string_view text) {
    // strtol alone would also take a sign, spaces or a "0x" prefix, so every character must be a
    // hex digit; with at most 6 of them the value fits 0xFFFFFF. An empty word passes here and is
    // refused by ReadNumber.
    const bool hex = std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex || text.size() > 6) throw BadWord{"'" + std::string(text) + "' is not a colour RRGGBB"};
    return std::uint32_t(ReadNumber(text, 16, "a colour RRGGBB"));
}

std::vector<Point> ReadPoints(Operands texts) {
    std::vector<Point> points;
    for (const std::string_view text : texts) {
        // Split at the first comma, so "3,4,5" leaves "4,5" for Y, which ReadNumber refuses.
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) throw BadWord{"'" + std::string(text) + "' is not a point X,Y"};
        points.push_back({ReadNumber(text.substr(0, comma), 10, "a point X,Y"),
                          ReadNumber(text.substr(comma + 1), 10, "a point X,Y")});
    }
    return points;
}

// Puts the three channels back together as 0xRRGGBB, the form the other commands print and
// compare.
std::uint32_t RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Prints each point's colour; `colour` answers for points inside width x height.
template <class Colour>
int PrintPoints(const std::vector<Point>& points, long width, long height, Colour colour) {
    for (const Point& p : points) {
        // Each point is tested before `colour` is asked, so `colour` never reads outside; in a
        // 10x5 picture both 10,0 and 0,5 are outside. Points before the first bad one have already
        // been printed.
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) {
            std::fprintf(stderr, "zentil-xwdprobe: %ld,%ld lies outside the %ldx%ld picture\n", p.x, p.y, width,
                         height);
            return 2;
        }
        // %06X keeps leading zeros: a pure blue pixel prints as 0000FF.
        std::printf("%ld,%ld %06X\n", p.x, p.y, unsigned(colour(p.x, p.y)));
    }
    return 0;
}

std::optional<XwdImage> LoadDump(std::string_view path) {
    std::string error;
    auto image = XwdImage::Load(std::string(path), error);
    // The error is printed here, so callers just return 2 on an empty result.
    if (!image) std::fprintf(stderr, "zentil-xwdprobe: %s\n", error.c_str());
    return image;
}

int Same(Operands args) {
    // main's count check has made sure both names are there.
    const auto a = LoadDump(args[0]), b = LoadDump(args[1]);
    if (!a || !b) return 2;
    // Sizes come first, because the pixel loop below walks only a's size.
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

std::optional<IndexedFrame> LoadShot(std::string_view path) {
    IndexedFrame frame;
    std::string error;
    if (ReadIndexedPng(std::string(path), frame, error)) return frame;
    std::fprintf(stderr, "zentil-xwdprobe: %s: %s\n", std::string(path).c_str(), error.c_str());
    return std::nullopt;
}

std::uint32_t RgbOf(const PALETTEENTRY& e) { return std::uint32_t(e.peRed) << 16 | e.peGreen << 8 | e.peBlue; }

int SamePng(Operands args) {
    const auto a = LoadShot(args[0]), b = LoadShot(args[1]);
    if (!a || !b) return 2;
    if (a->width != b->width || a->height != b->height) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    // The longer palette sets the length, and a missing entry counts as 000000: a palette of 3
    // entries and one of 4 ending in 000000 are alike.
    for (std::size_t i = 0; i < std::max(a->palette.size(), b->palette.size()); ++i) {
        const std::uint32_t ca = i < a->palette.size() ? RgbOf(a->palette[i]) : 0;
        const std::uint32_t cb = i < b->palette.size() ? RgbOf(b->palette[i]) : 0;
        if (ca != cb) {
            std::printf("palettes differ at index %zu: %06X and %06X\n", i, unsigned(ca), unsigned(cb));
            return 1;
        }
    }
    // With equal sizes the index i runs row by row: in a 4-wide shot i = 9 is reported as 1,2.
    for (std::size_t i = 0; i < a->pixels.size(); ++i)
        if (a->pixels[i] != b->pixels[i]) {
            std::printf("first difference at %zu,%zu: index %u and %u\n", i % std::size_t(a->width),
                        i / std::size_t(a->width), unsigned(a->pixels[i]), unsigned(b->pixels[i]));
            return 1;
        }
    return 0;
}

int Shows(Operands args) {
    // The corner is read before any file, so a bad point is told as a command-line mistake even
    // when a file is missing.
    const std::vector<Point> corner = ReadPoints(args.subspan(1, 1));
    const auto dump = LoadDump(args[0]);
    const auto shot = LoadShot(args[2]);
    if (!dump || !shot) return 2;
    const long left = corner[0].x, top = corner[0].y;
    // The whole picture must fit inside the dump at the corner: a 10x10 picture at 95,0 does not
    // fit a 100-wide dump, since 95 + 10 > 100.
    if (left < 0 || top < 0 || left + shot->width > long(dump->width) || top + shot->height > long(dump->height)) {
        std::fprintf(stderr, "zentil-xwdprobe: the %dx%d picture at %ld,%ld does not fit the %ux%u dump\n", shot->width,
                     shot->height, left, top, dump->width, dump->height);
        return 2;
    }
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
            const std::uint8_t index = shot->pixels[std::size_t(y) * std::size_t(shot->width) + std::size_t(x)];
            // An index with no palette entry is taken as 000000.
            const std::uint32_t want = index < shot->palette.size() ? RgbOf(shot->palette[index]) : 0;
            // The dump decodes to 0xRRGGBB like the palette, so both sides compare as plain
            // colours.
            const std::uint32_t seen = dump->Rgb(std::uint32_t(left + x), std::uint32_t(top + y));
            if (want != seen) {
                std::printf("first difference at %d,%d of the picture: %06X shown, %06X in the picture\n", x, y,
                            unsigned(seen), unsigned(want));
                return 1;
            }
        }
    return 0;
}

int Text(Operands args) {
    const std::uint32_t rgb = ReadColour(args[1]);
    const long scale = ReadNumber(args[2], 10, "a scale from 1 to 8");
    // Both words are checked before the dump is loaded; a scale outside 1 to 8 is a command-line
    // mistake, like a word that is not a number.
    if (scale < 1 || scale > 8) throw BadWord{"'" + std::string(args[2]) + "' is not a scale from 1 to 8"};
    const auto image = LoadDump(args[0]);
    if (!image) return 2;
    const auto found = FindText(*image, rgb, int(scale), args[3]);
    // Nothing found prints nothing; status 1 alone says so.
    if (!found) return 1;
    std::printf("%u %u\n", found->first, found->second);
    return 0;
}

int Screen(Operands args) {
    // As in Shows, the words are read before the file.
    const std::vector<Point> points = ReadPoints(args.subspan(1));
    const auto image = LoadDump(args[0]);
    if (!image) return 2;
    return PrintPoints(points, long(image->width), long(image->height),
                       [&](long x, long y) { return image->Rgb(std::uint32_t(x), std::uint32_t(y)); });
}

int Picture(Operands args) {
    const std::vector<Point> points = ReadPoints(args.subspan(1));
    TBitmap bitmap;
    bitmap.LoadFromFile(std::string(args[0]));
    return PrintPoints(points, bitmap.Width(), bitmap.Height(),
                       [&](long x, long y) { return RgbOf(bitmap.PixelColor(int(x), int(y))); });
}

int Png(Operands args) {
    const std::vector<Point> points = ReadPoints(args.subspan(1));
    const std::string file(args[0]);
    RgbaPicture picture;
    std::string error;
    if (!ReadRgbaPng(file, picture, error, 1 << 14, std::int64_t(1) << 26)) {
        std::fprintf(stderr, "zentil-xwdprobe: %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    return PrintPoints(points, picture.width, picture.height, [&](long x, long y) {
        // Four bytes a pixel, row after row, alpha ignored: in a 10-wide picture the point 3,2
        // starts at byte (2 x 10 + 3) x 4 = 92.
        const std::uint8_t* p = &picture.rgba[std::size_t(y * picture.width + x) * 4];
        return std::uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
    });
}

int PictureSize(Operands args) {
    TBitmap bitmap;
    bitmap.LoadFromFile(std::string(args[0]));
    std::printf("%ld %ld\n", long(bitmap.Width()), long(bitmap.Height()));
    return 0;
}

int PictureFind(Operands args) {
    const char* number = "a number";
    const long left = ReadNumber(args[1], 10, number), top = ReadNumber(args[2], 10, number);
    const long right = ReadNumber(args[3], 10, number), bottom = ReadNumber(args[4], 10, number);
    const std::uint32_t wanted = ReadColour(args[5]);
    TBitmap bitmap;
    bitmap.LoadFromFile(std::string(args[0]));
    const long w = bitmap.Width(), h = bitmap.Height();
    // Right and bottom are exclusive, and the rectangle is clipped to the picture: left -5 and
    // right 3 on a 10-wide picture try x 0 to 2. A rectangle outside the picture finds nothing and
    // gives status 1, not an error.
    for (long y = std::max(top, 0L); y < std::min(bottom, h); ++y)
        for (long x = std::max(left, 0L); x < std::min(right, w); ++x)
            if (RgbOf(bitmap.PixelColor(int(x), int(y))) == wanted) {
                std::printf("%ld %ld\n", x, y);
                return 0;
            }
    return 1;
}

struct Command {
    std::string_view name;
    // The operands, counted with the command's name, so that a missing one
    // is told as missing after the name or after the last word given.
    args::OperandCount count;
    int (*run)(Operands);  // given the words after the name
};

// Counts match the usage with the name included: bmpfind's 7 are the name, FILE, the four edges
// and RRGGBB, and findtext's 5 the name, DUMP, RRGGBB, SCALE and TEXT. The commands taking a list
// of points give a single count, 2, for the name and FILE.
const Command kCommands[] = {
    {"screen", {2}, Screen},          {"bmp", {2}, Picture},  {"png", {2}, Png},  {"bmpsize", {2, 2}, PictureSize},
    {"bmpfind", {7, 7}, PictureFind}, {"same", {3, 3}, Same}, {"findtext", {5, 5}, Text},
    {"samepng", {3, 3}, SamePng},     {"shows", {4, 4}, Shows},
};

}  // namespace

int main(int argc, char** argv) {
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), {}, {1});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    // The first operand is the command; its words follow it.
    const std::string_view name = line.operands[0];
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return c.name == name; });
    // An unknown name is a mistake, reported through args::Mistake like any other.
    if (command == std::end(kCommands)) return args::Mistake(kProgram.name, "unknown command '" + std::string(name) + "'");
    const std::string wrongCount = args::OperandCountError(line.operands, command->count);
    // A wrong count is refused before the command sees its words, so each command indexes its
    // words without checking how many there are.
    if (!wrongCount.empty()) return args::Mistake(kProgram.name, wrongCount);
    try {
        return command->run(std::span(line.operands).subspan(1));
    } catch (const BadWord& e) {
        // A BadWord is a command-line mistake; Mistake gives its status.
        return args::Mistake(kProgram.name, e.what);
    } catch (const std::exception& e) {
        // Any other exception ends with status 2, the status the usage gives for a file that
        // cannot be read.
        std::fprintf(stderr, "zentil-xwdprobe: %s\n", e.what());
        return 2;
    }
}
