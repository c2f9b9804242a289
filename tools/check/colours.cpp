// Palettes and colours: each screen shows its pictures in the colour table
// of its palette picture (napis.bmp for the title, brko.bmp for the board);
// the pointers and the hair sheet leave the palette's white see-through.
#include <cmath>
#include <string>
#include <unordered_map>

#include "checks.h"
#include "platform/gdi.h"

namespace check {
namespace {

struct Screen {
    const char* name;          // "title" or "board"
    const char* paletteFile;   // the picture whose colour table is the palette
    std::vector<const char*> others;
    std::vector<const char*> keyed;  // drawn with white see-through
    const Page& page;
};

COLORREF ColourOf(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

std::string Describe(const PALETTEENTRY& e) {
    return "(" + std::to_string(e.peRed) + ", " + std::to_string(e.peGreen) + ", " + std::to_string(e.peBlue) + ")";
}

bool Holds(const std::array<PALETTEENTRY, 256>& palette, COLORREF colour) {
    for (const PALETTEENTRY& e : palette)
        if (ColourOf(e) == colour) return true;
    return false;
}

int Distance(const PALETTEENTRY& e, COLORREF c) {
    const int dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    return dr * dr + dg * dg + db * db;
}

// The highest colour index an indexed picture uses, or -1.
int HighestIndex(const TBitmap& picture) {
    int highest = -1;
    for (int y = 0; y < picture.Height(); ++y)
        for (std::uint8_t v : picture.IndexRow(y)) highest = std::max(highest, int(v));
    return highest;
}

// A colour table that is the screen's palette must hold every colour its
// picture uses: the palette is black beyond it.
void CheckPaletteTable(const Screen& screen, const TBitmap& picture, std::vector<Finding>& findings) {
    if (!picture.IsIndexed()) {
        findings.push_back({screen.paletteFile, 0, Severity::Error,
                            std::string("has no colour table (a true-colour picture), so the ") + screen.name +
                                " palette is all black and the whole " + screen.name + " shows black"});
        return;
    }
    const int highest = HighestIndex(picture), entries = int(picture.ColorTable().size());
    if (highest >= entries)
        findings.push_back({screen.paletteFile, 0, Severity::Error,
                            "its pixels use colour index " + std::to_string(highest) + " but its colour table has " +
                                std::to_string(entries) + " entries; the " + screen.name +
                                " palette is black from index " + std::to_string(entries) + " on, so those pixels show black"});
}

// A picture drawn in the screen's palette: colours the palette lacks move
// to the nearest one, and in a keyed picture the ones that land on the
// see-through index vanish.
void CheckPictureColours(const Screen& screen, const char* file, const TBitmap& picture, bool keyed,
                         std::vector<Finding>& findings) {
    const auto& palette = screen.page.palette;
    // The index white goes to is the see-through one, whether the palette
    // holds pure white or only something near it.
    const int seeThrough = NearestPaletteIndex(palette, RGB(255, 255, 255));
    // Without pure white in the palette, the palette's own finding says what turns see-through.
    const int key = Holds(palette, RGB(255, 255, 255)) ? seeThrough : -1;
    if (picture.IsIndexed()) {
        const int highest = HighestIndex(picture), entries = int(picture.ColorTable().size());
        // The hit test looks for black in the sheet, so on the hair sheet
        // such pixels are clickable as well as black.
        const bool sheet = std::string(file) == "brki.bmp";
        if (highest >= entries)
            findings.push_back({file, 0, Severity::Error,
                                "its pixels use colour index " + std::to_string(highest) + " but its colour table has " +
                                    std::to_string(entries) + " entries; those pixels show black" +
                                    (sheet ? ", and black is what a click toggles: in a hair's first shape they are "
                                             "clickable"
                                           : "")});
    }
    struct Mapped {
        bool exact;
        int error;
        bool vanishes;
    };
    std::unordered_map<COLORREF, Mapped> seen;
    long long moved = 0, vanished = 0;
    int largest = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const COLORREF c = picture.PixelColor(x, y);
            auto [it, fresh] = seen.try_emplace(c, Mapped{});
            if (fresh) {
                const int index = NearestPaletteIndex(palette, c);
                const int d = Distance(palette[std::size_t(index)], c);
                // White meant see-through is see-through: no colour moved.
                const bool meantSeeThrough = keyed && c == RGB(255, 255, 255) && index == seeThrough;
                it->second = {d == 0 || meantSeeThrough, int(std::lround(std::sqrt(double(d)))),
                              keyed && index == key && c != RGB(255, 255, 255)};
            }
            if (!it->second.exact) {
                ++moved;
                largest = std::max(largest, it->second.error);
            }
            vanished += it->second.vanishes;
        }
    if (moved) {
        std::string text = std::to_string(moved) + " pixels have colours the " + screen.name + " palette (" +
                           screen.paletteFile + ") lacks and are drawn in the nearest one; the largest colour error is " +
                           std::to_string(largest) + " (of 441)";
        findings.push_back({file, 0, Severity::Warning, text});
    }
    if (vanished)
        findings.push_back({file, 0, Severity::Warning,
                            std::to_string(vanished) +
                                " pixels that are not pure white turn see-through: their nearest palette colour is the "
                                "transparent one"});
}

void CheckScreen(const Screen& screen, const Pictures& pictures, std::vector<Finding>& findings) {
    const auto palettePicture = pictures.find(screen.paletteFile);
    if (palettePicture == pictures.end()) return;  // its message says it all
    CheckPaletteTable(screen, *palettePicture->second, findings);
    if (!palettePicture->second->IsIndexed()) return;  // every colour is black; nothing more to say

    const auto& palette = screen.page.palette;
    if (!Holds(palette, RGB(255, 255, 255))) {
        const int key = NearestPaletteIndex(palette, RGB(255, 255, 255));
        findings.push_back({screen.paletteFile, 0, Severity::Warning,
                            std::string("the ") + screen.name + " palette has no pure white: index " +
                                std::to_string(key) + " " + Describe(palette[std::size_t(key)]) +
                                ", the colour nearest to it, is see-through instead in the pointer" +
                                (std::string(screen.name) == "board" ? " and the hair sheet" : "")});
    }
    if (std::string(screen.name) == "board" && !Holds(palette, RGB(0, 0, 0)))
        findings.push_back({screen.paletteFile, 0, Severity::Error,
                            "the board palette has no pure black (0, 0, 0), so no hair can ever be clicked"});
    for (const char* file : screen.others) {
        const auto picture = pictures.find(file);
        if (picture == pictures.end()) continue;
        bool keyed = false;
        for (const char* k : screen.keyed) keyed |= std::string(k) == file;
        CheckPictureColours(screen, file, *picture->second, keyed, findings);
    }
}

}  // namespace

void CheckColours(const Pictures& pictures, const Result& result, std::vector<Finding>& findings) {
    CheckScreen({"title", "napis.bmp", {"kurzor1.bmp"}, {"kurzor1.bmp"}, result.title}, pictures, findings);
    CheckScreen({"board", "brko.bmp", {"brki.bmp", "tekstura.bmp", "kurzor2.bmp"}, {"brki.bmp", "kurzor2.bmp"}, result.board},
                pictures, findings);
}

}  // namespace check
