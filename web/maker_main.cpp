// The board maker's code in the page (maker_code.js, maker_code.wasm):
// zentil-pack's quantizer, layout copy and starter, zentil-check's checks
// and the archive writer, for maker.html. Files cross through this module's
// file system; answers are JSON, kept until the next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/zip_writer.h"
#include "base/board_names.h"
#include "check.h"
#include "common/bmp_writer.h"
#include "common/png_reader.h"
#include "common/whole_file.h"
#include "layout_copy.h"
#include "layout_walk.h"
#include "platform/bmp_decode.h"
#include "platform/textfile.h"
#include "screen.h"
#include "starter.h"

namespace fs = std::filesystem;

namespace {

std::string answer;

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') out += {'\\', char(c)};
        else if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else out += char(c);
    }
    return out + '"';
}

std::string Error(const std::string& text) { return "{\"error\":" + Quoted(text) + "}"; }

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

// A picture for the page: width and height (32 bits each, little-endian),
// then red, green, blue and alpha a pixel, top row first.
void WriteRgba(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    out.reserve(8 + rgba.size());
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));
    out.insert(out.end(), rgba.begin(), rgba.end());
    std::string error;
    if (!WriteWholeFile(path.string(), out, error)) throw std::runtime_error(path.string() + ": " + error);
}

bool ReadRgba(const fs::path& path, RgbaPicture& picture) {
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    if (bytes.size() < 8) return false;
    auto get = [&](int at) {
        return int(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24);
    };
    picture.width = get(0);
    picture.height = get(4);
    if (std::size_t(picture.width) * std::size_t(picture.height) * 4 != bytes.size() - 8) return false;
    picture.rgba.assign(bytes.begin() + 8, bytes.end());
    return true;
}

// A BMP as RGBA; in a picture drawn with white see-through, pure white is
// transparent, as an author's PNG says it.
RgbaPicture BmpAsRgba(const std::vector<std::uint8_t>& file, bool keyed) {
    const BmpPicture bmp = DecodeBmp(file);
    RgbaPicture picture{bmp.width, bmp.height, {}};
    picture.rgba.reserve(std::size_t(bmp.width) * bmp.height * 4);
    for (std::size_t i = 0; i < std::size_t(bmp.width) * bmp.height; ++i) {
        std::uint8_t r = 0, g = 0, b = 0;
        if (bmp.indexed) {
            const std::uint8_t v = bmp.indexes[i];
            if (v < bmp.table.size()) r = bmp.table[v].peRed, g = bmp.table[v].peGreen, b = bmp.table[v].peBlue;
        } else {
            const COLORREF c = bmp.colors[i];
            r = std::uint8_t(c), g = std::uint8_t(c >> 8), b = std::uint8_t(c >> 16);
        }
        const bool seeThrough = keyed && r == 255 && g == 255 && b == 255;
        picture.rgba.insert(picture.rgba.end(), {r, g, b, std::uint8_t(seeThrough ? 0 : 255)});
    }
    return picture;
}

void PageRgba(const check::Page& page, const fs::path& path) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(page.pixels.size() * 4);
    for (const std::uint8_t v : page.pixels) {
        const PALETTEENTRY& e = page.palette[v];
        rgba.insert(rgba.end(), {e.peRed, e.peGreen, e.peBlue, 255});
    }
    if (page.pixels.size() != std::size_t(check::kPageWidth) * check::kPageHeight)
        rgba.assign(std::size_t(check::kPageWidth) * check::kPageHeight * 4, 0);
    WriteRgba(path, check::kPageWidth, check::kPageHeight, rgba);
}

std::string Rect(const TRect& r) {
    return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + "]";
}

std::string Point(const TPoint& p) { return "[" + std::to_string(p.X) + "," + std::to_string(p.Y) + "]"; }

}  // namespace

extern "C" {

// Writes the starter zentil-pack --new writes into `dir`, a new folder.
EMSCRIPTEN_KEEPALIVE const char* maker_new(const char* dir) {
    try {
        fs::create_directories(dir);
        pack::WriteStarter(dir);
        return Answer("{}");
    } catch (const std::exception& e) {
        return Answer(Error(e.what()));
    }
}

// Where each number of the layout at `path` stands, read by the program's
// own reader: for each of the 17 data lines, its numbers as [value, offset,
// length] (length 0: the file ended before it), the editor line of its first
// number and whether the line holds a token that is no number.
EMSCRIPTEN_KEEPALIVE const char* maker_layout(const char* path) {
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    TextFile file;
    file.OpenMemory(bytes);
    file.SkipLine();
    std::string out = "{\"lines\":[";
    for (int d = 0; d < check::kHairLines + check::kSignLines; ++d) {
        const int count = d < check::kHairLines ? check::kHairNumbers : check::kSignNumbers;
        std::string numbers;
        int line = 0;
        for (int n = 0; n < count; ++n) {
            const std::int32_t value = file.ReadInteger();
            const std::size_t length = file.Token().size();
            if (n == 0) line = length ? file.TokenLine() : 0;
            numbers += (n ? ",[" : "[") + std::to_string(value) + "," + std::to_string(file.MemoryOffset() - length) +
                       "," + std::to_string(length) + "]";
        }
        file.SkipLine();
        bool bad = false;
        try {
            file.Check();
        } catch (const std::exception&) {
            bad = true;
        }
        out += (d ? ",{" : "{") + std::string("\"numbers\":[") + numbers + "],\"line\":" + std::to_string(line) +
               ",\"bad\":" + (bad ? "true" : "false") + "}";
    }
    return Answer(out + "]}");
}

// zentil.dat from `from` to `to` as zentil-pack copies it, with its notes.
EMSCRIPTEN_KEEPALIVE const char* maker_copy_layout(const char* from, const char* to) {
    try {
        const pack::LineEnds changed = pack::CopyLayout(from, to);
        std::string notes;
        auto note = [&](long long count, const char* what) {
            if (!count) return;
            notes += std::string(notes.empty() ? "" : ",") + Quoted("zentil.dat: note: " + std::to_string(count) +
                                                                     (count == 1 ? " line end" : " line ends") + what);
        };
        note(changed.loneLf, " of LF alone written as CR LF, which the program needs");
        note(changed.loneCr, " of CR alone written as CR LF");
        return Answer("{\"notes\":[" + notes + "]}");
    } catch (const std::exception& e) {
        return Answer(Error(e.what()));
    }
}

// Why a PNG of this size is refused, as zentil-pack says it; "" when it is not.
EMSCRIPTEN_KEEPALIVE const char* maker_png_refusal(int width, int height) {
    return Answer(PngSizeRefusal(std::uint32_t(width), std::uint32_t(height), BmpMaxSide, BmpMaxPixels));
}

// Packs one screen (0 the title, 1 the board) of the pictures in `folder`:
// each is NAME.png.rgba (a PNG the page decoded, see WriteRgba) or, where
// that is missing, NAME.bmp; the screen's BMP files go to `out`. Answers
// the notes, or the error that stopped it.
EMSCRIPTEN_KEEPALIVE const char* maker_pack(const char* folder, int board, const char* out) {
    const std::span<const pack::Role> pictures = board ? std::span<const pack::Role>(pack::kBoardRoles)
                                                       : std::span<const pack::Role>(pack::kTitleRoles);
    try {
        std::vector<RgbaPicture> read(pictures.size());
        std::vector<pack::ScreenPicture> sources;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const fs::path png = fs::path(folder) / (std::string(pictures[i].png) + ".rgba");
            if (fs::exists(png)) {
                if (!ReadRgba(png, read[i]))
                    return Answer(Error(std::string(pictures[i].png) + ": is damaged or cut short"));
                sources.push_back({pictures[i].png, &read[i], pictures[i].keyed, pictures[i].ditherable});
            } else {
                const fs::path bmp = fs::path(folder) / pictures[i].bmp;
                if (!fs::exists(bmp)) return Answer(Error(std::string(pictures[i].bmp) + ": missing"));
                try {
                    read[i] = BmpAsRgba(ReadAll(bmp), pictures[i].keyed);
                } catch (const std::exception& e) {
                    return Answer(Error(std::string(pictures[i].bmp) + ": " + e.what()));
                }
                sources.push_back({pictures[i].bmp, &read[i], pictures[i].keyed, pictures[i].ditherable});
            }
        }
        const pack::PackedScreen packed = pack::PackScreen(sources, false);
        fs::create_directories(out);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            WriteBmp8((fs::path(out) / pictures[i].bmp).string(), read[i].width, read[i].height, packed.indexes[i],
                      packed.palette);
        std::string notes;
        for (const std::string& note : packed.notes) notes += Quoted(note) + ",";
        notes += Quoted(pack::PaletteLine(board ? "board" : "title", packed));
        return Answer("{\"notes\":[" + notes + "]}");
    } catch (const std::exception& e) {
        return Answer(Error(e.what()));
    }
}

// A picture of the board (a BMP) as RGBA into `out` for the page to show;
// answers its size, or why it cannot be read.
EMSCRIPTEN_KEEPALIVE const char* maker_view(const char* path, const char* out) {
    try {
        const RgbaPicture picture = BmpAsRgba(ReadAll(path), false);
        WriteRgba(out, picture.width, picture.height, picture.rgba);
        return Answer("{\"width\":" + std::to_string(picture.width) + ",\"height\":" + std::to_string(picture.height) +
                      "}");
    } catch (const std::exception& e) {
        return Answer(Error(e.what()));
    }
}

// Checks the board in `folder` as zentil-check does: its findings, the
// geometry as the program read it, and both screens as drawn, written as
// RGBA to `titleOut` and `boardOut`.
EMSCRIPTEN_KEEPALIVE const char* maker_check(const char* folder, const char* titleOut, const char* boardOut) {
    try {
        const check::Result result = check::CheckFolder(folder);
        PageRgba(result.title, titleOut);
        PageRgba(result.board, boardOut);
        std::string out = "{\"findings\":[";
        for (std::size_t i = 0; i < result.findings.size(); ++i) {
            const check::Finding& f = result.findings[i];
            const char* kinds[] = {"none", "sign", "hair", "corner"};
            out += (i ? ",{" : "{") + std::string("\"file\":") + Quoted(f.file) +
                   ",\"line\":" + std::to_string(f.line) +
                   ",\"error\":" + (f.severity == check::Severity::Error ? "true" : "false") +
                   ",\"text\":" + Quoted(check::FormatFinding(f)) + ",\"kind\":\"" + kinds[f.subject.kind] +
                   "\",\"number\":" + std::to_string(f.subject.number) + "}";
        }
        out += "],\"summary\":" + Quoted(check::Summary("board", result));
        out += ",\"corner\":[" + std::to_string(result.cornerWidth) + "," + std::to_string(result.cornerHeight) + "]";
        out += ",\"start\":" + (result.clicks.start ? Point(*result.clicks.start) : std::string("null"));
        out += ",\"hairs\":[";
        for (int i = 1; i <= 14; ++i) {
            const THairItem& h = result.hairs[i];
            out += std::string(i > 1 ? "," : "") + "{\"shapeA\":" + Rect(h.ShapeA) + ",\"shapeB\":" + Rect(h.ShapeB) +
                   ",\"posA\":" + Point(h.PosA) + ",\"posB\":" + Point(h.PosB) + ",\"posToggled\":" +
                   Point(h.PosToggled) + ",\"click\":" +
                   (result.clicks.hairs[i - 1] ? Point(*result.clicks.hairs[i - 1]) : std::string("null")) + "}";
        }
        return Answer(out + "]}");
    } catch (const std::exception& e) {
        return Answer(Error(std::string("cannot check the board: ") + e.what()));
    }
}

// The seven files of `folder` as one board archive at `out`, entries in the
// order zentil-pack --zip writes them.
EMSCRIPTEN_KEEPALIVE const char* maker_zip(const char* folder, const char* out) {
    try {
        std::vector<std::vector<std::uint8_t>> files;
        files.reserve(board::kFileNames.size());  // the entries point into them
        std::vector<archive::ZipEntry> entries;
        for (std::string_view name : board::kFileNames) {
            files.push_back(ReadAll(fs::path(folder) / name));
            entries.push_back({std::string(name), files.back()});
        }
        std::string error;
        if (!WriteWholeFile(out, archive::ZipFiles(entries), error)) return Answer(Error(error));
        return Answer("{}");
    } catch (const std::exception& e) {
        return Answer(Error(e.what()));
    }
}

}  // extern "C"

int main() {
    // Nothing runs until the page calls.
    return 0;
}
