// Every input file broken in every way we know (missing, empty, a folder,
// foreign bytes, cut short, claiming a huge size), run through the real replay
// driver over the phase that reads it: exactly one message, also on standard
// error with the file's name, the objects that loaded before the file
// survive, the later events touch nothing missing, and the process ends
// normally.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/png_reader.h"
#include "fixtures.h"

namespace {

const std::string Replay = ZENTIL_BINARY_DIR "/zentil-replay";
const std::string Demo = ZENTIL_BINARY_DIR "/demo-content";

// The seven files in the order the program reads them: the first three at
// activation, the other four at the start click. A file that fails stops
// the loading there, so everything before it is loaded and nothing after.
const char* const Files[] = {"napis.bmp", "kurzor1.bmp",  "zentil.dat", "brko.bmp",
                             "brki.bmp",  "tekstura.bmp", "kurzor2.bmp"};
constexpr int NoneFails = 7;
constexpr int FirstBoardFile = 3;

int FileIndex(const std::string& name) {
    for (int i = 0; i < NoneFails; ++i)
        if (name == Files[i]) return i;
    return -1;
}

// ---- reading the driver's output -----------------------------------------

// The value of the first "key" in a line of the driver's JSON: a scalar as
// written, or a whole object or array with its brackets. Empty if missing.
std::string Json(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = json.find(tag);
    if (at == std::string::npos) return "";
    const std::size_t start = at + tag.size();
    std::size_t i = start;
    for (int depth = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) break;  // the end of the object that holds a scalar
            if (--depth == 0) {
                ++i;
                break;
            }
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return json.substr(start, i - start);
}

// The top-level elements of a JSON array.
std::vector<std::string> Elements(const std::string& array) {
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (std::size_t i = 1; i + 1 < array.size(); ++i) {
        const char c = array[i];
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// One `state` line of the run and the message boxes shown before it (since
// the previous state line).
struct Snapshot {
    std::vector<std::string> messages;
    std::string json;
};

struct Outcome {
    int status = -1;
    std::string err;
    std::vector<Snapshot> states;
    std::vector<std::string> trailingMessages;  // after the last state line
    bool ended = false;
    std::vector<std::string> other;  // lines that are none of the above
};

Outcome RunReplay(const std::filesystem::path& folder, const std::string& script, const fixtures::TempDir& scratch) {
    fixtures::WriteText(scratch / "script", script);
    const std::string command =
        Replay + " -C '" + folder.string() + "' '" + (scratch / "script") + "' 2>'" + (scratch / "stderr") + "'";
    Outcome run;
    const fixtures::Ran ran = fixtures::RunCommand(command);
    const std::string& out = ran.out;
    run.status = ran.status;
    std::ifstream err(scratch / "stderr");
    run.err.assign(std::istreambuf_iterator<char>(err), {});

    std::istringstream lines(out);
    std::vector<std::string> pending;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("message: ", 0) == 0) {
            pending.push_back(line.substr(9));
        } else if (line.rfind("{\"FInTitle\"", 0) == 0) {
            run.states.push_back({pending, line});
            pending.clear();
        } else if (line == "ended") {
            run.ended = true;
        } else {
            run.other.push_back(line);
        }
    }
    run.trailingMessages = pending;
    return run;
}

// ---- the healthy layout, read independently of the program ---------------

const std::string ZeroHair =
    R"({"ShapeA":[0,0,0,0],"ShapeB":[0,0,0,0],"PosA":[0,0],"PosB":[0,0],"PosToggled":[0,0],"Toggled":false})";

// The demo layout's hairs and sign cut-outs as the state line prints them
// (rectangles as left, top, right, bottom), read with a plain parser.
struct HealthyLayout {
    std::vector<std::string> hairs;       // 14
    std::vector<std::string> signs;       // 3, as "rect|pos"
    std::vector<std::size_t> lineStarts;  // byte offset of each file line, 0-based
};

HealthyLayout ReadHealthyLayout(const std::string& text) {
    HealthyLayout h;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        h.lineStarts.push_back(at);
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    const auto rect = [](long l, long t, long w, long hh) {
        return "[" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(l + w) + "," +
               std::to_string(t + hh) + "]";
    };
    const auto point = [](long x, long y) { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; };
    for (int i = 1; i <= 14; ++i) {
        std::istringstream in(lines.at(std::size_t(i)));
        long n[14];
        for (long& v : n) in >> v;
        h.hairs.push_back("{\"ShapeA\":" + rect(n[0], n[1], n[2], n[3]) +
                          ",\"ShapeB\":" + rect(n[4], n[5], n[6], n[7]) + ",\"PosA\":" + point(n[10], n[11]) +
                          ",\"PosB\":" + point(n[12], n[13]) + ",\"PosToggled\":" + point(n[8], n[9]) +
                          ",\"Toggled\":false}");
    }
    for (int k = 0; k < 3; ++k) {
        std::istringstream in(lines.at(std::size_t(15 + k)));
        long n[6];
        for (long& v : n) in >> v;
        h.signs.push_back(rect(n[0], n[1], n[2], n[3]) + "|" + point(n[4], n[5]));
    }
    return h;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- the faults ------------------------------------------------------------

// How one file is broken: `make` turns its healthy bytes into the broken
// ones; Missing removes the file and Folder puts a folder in its place.
struct Fault {
    enum Kind { Healthy, Missing, Folder, Bytes } kind;
    const char* what;
    std::function<std::string(const std::string&)> make;
};

const Fault Missing{Fault::Missing, "missing", nullptr};
const Fault Folder{Fault::Folder, "a folder", nullptr};

Fault Changed(const char* what, std::function<std::string(const std::string&)> make) {
    return {Fault::Bytes, what, std::move(make)};
}

Fault Fixed(const char* what, const std::string& bytes) {
    return Changed(what, [bytes](const std::string&) { return bytes; });
}

Fault Cut(const char* what, std::function<std::size_t(const std::string&)> at) {
    return Changed(what, [at](const std::string& b) { return b.substr(0, at(b)); });
}

std::uint32_t Le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

void SetLe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char(v >> (8 * i));
}

// A way to break a picture and the message it must give (%s: the file's
// name). The pictures are 8-bit with a 40-byte header and a full colour
// table: file header 0..13, info header 14..53, table 54..1077, then rows.
struct BitmapFault {
    Fault fault;
    const char* message;
};

const BitmapFault BitmapFaults[] = {
    {Missing, "Cannot open file %s."},
    {Fixed("empty", ""), "Stream read error."},
    {Folder, "Cannot open file %s."},
    {Fixed("not a BMP", "this is no picture at all\n"), "Bitmap image is not valid."},
    {Cut("cut in the file header", [](const std::string&) { return 10; }), "Stream read error."},
    {Cut("cut in the info header", [](const std::string&) { return 30; }), "Stream read error."},
    {Cut("cut in the colour table", [](const std::string&) { return 54 + 4 * 100; }), "Stream read error."},
    {Cut("cut right before the pixels", [](const std::string& b) { return Le32(b, 10); }), "Stream read error."},
    {Cut("cut in the middle of the pixels", [](const std::string& b) { return (Le32(b, 10) + b.size()) / 2; }),
     "Stream read error."},
    {Cut("cut in the last row", [](const std::string& b) { return b.size() - Le32(b, 18) / 2 - 1; }),
     "Stream read error."},
    {Changed("claiming 100000 x 100000",
             [](std::string b) {
                 SetLe32(b, 18, 100000);
                 SetLe32(b, 22, 100000);
                 return b;
             }),
     "Out of system resources."},
};

// What the layout file leaves in the hair and sign geometry.
enum class Geometry {
    Zero,          // nothing read: every field as the zeroed form has it
    Healthy,       // the whole demo layout
    HairsBefore5,  // hairs 1 to 4 as in the demo, 6 to 14 and the signs zero
    AllButSign3,   // hairs and sign cut-outs 1 and 2 as in the demo
    Hair1Failed,   // hair 1 failed its line: hairs 2 to 14 and the signs zero
    Unchecked,     // numbers chosen to be hostile; only their effects are checked
};

// Hair i (from 0) and sign cut-out k (from 0) as a row's layout leaves them,
// or "" where the row makes no claim.
std::string ExpectedHair(Geometry g, int i, const HealthyLayout& healthy) {
    const std::string& demo = healthy.hairs[std::size_t(i)];
    switch (g) {
    case Geometry::Zero: return ZeroHair;
    case Geometry::Healthy:
    case Geometry::AllButSign3: return demo;
    case Geometry::HairsBefore5: return i < 4 ? demo : i > 4 ? ZeroHair : "";
    case Geometry::Hair1Failed: return i > 0 ? ZeroHair : "";
    case Geometry::Unchecked: return "";
    }
    return "";
}

std::string ExpectedSign(Geometry g, int k, const HealthyLayout& healthy) {
    const std::string& demo = healthy.signs[std::size_t(k)];
    switch (g) {
    case Geometry::Zero:
    case Geometry::HairsBefore5:
    case Geometry::Hair1Failed: return "[0,0,0,0]|[0,0]";
    case Geometry::Healthy: return demo;
    case Geometry::AllButSign3: return k < 2 ? demo : "";
    case Geometry::Unchecked: return "";
    }
    return "";
}

struct Row {
    std::string file;  // empty: the healthy set
    Fault fault;
    std::string message;  // "" when the file reads without an error
    Geometry geometry;
    bool boardOpens;  // whether the start click can open the board
};

// Hair lines whose every rectangle and position lies far off the sheet and
// the page: one far out, one at both ends of the 32-bit range.
const std::string HundredThousands =
    "100000 100000 100000 100000 100000 100000 100000 100000 100000 100000 100000 100000 100000 100000\r\n";
const std::string HostileHairLine =
    "2147483647 -2147483648 2147483647 2147483647 -100000 100000 100000 100000 "
    "-2147483648 2147483647 2147483647 -2147483648 -100000 -100000\r\n";

std::string ReplaceHairs(const std::string& healthy, const std::string& hairLine, bool signsToo) {
    const HealthyLayout h = ReadHealthyLayout(healthy);
    std::string out = healthy.substr(0, h.lineStarts[1]);
    for (int i = 1; i <= 14; ++i) out += hairLine;
    if (signsToo)
        for (int k = 0; k < 3; ++k) out += "100000 100000 100000 100000 100000 100000\r\n";
    else
        out += healthy.substr(h.lineStarts[15]);
    return out;
}

std::vector<Row> Table() {
    std::vector<Row> rows;
    rows.push_back({"", {Fault::Healthy, "healthy", nullptr}, "", Geometry::Healthy, true});

    for (const char* file : {"napis.bmp", "kurzor1.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"}) {
        const bool board = FileIndex(file) >= FirstBoardFile;
        for (const BitmapFault& f : BitmapFaults) {
            std::string message = f.message;
            if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, file);
            rows.push_back({file, f.fault, message, board ? Geometry::Healthy : Geometry::Zero, board});
        }
    }

    // Lines counted from 0: the heading, hairs 1 to 14, sign cut-outs at 15 to 17.
    const auto cutInLine = [](const char* what, std::size_t line, std::size_t column) {
        return Cut(what, [=](const std::string& b) { return ReadHealthyLayout(b).lineStarts.at(line) + column; });
    };
    const auto hairsReplaced = [](const char* what, const std::string& hairLine, bool signsToo) {
        return Changed(what, [=](const std::string& b) { return ReplaceHairs(b, hairLine, signsToo); });
    };
    const Row layoutRows[] = {
        {"zentil.dat", Missing, "File not found.", Geometry::Zero, false},
        {"zentil.dat", Folder, "File access denied.", Geometry::Zero, false},
        {"zentil.dat", Fixed("empty", ""), "", Geometry::Zero, false},
        {"zentil.dat", Fixed("not numbers", "a layout\r\nnot numbers but words\r\n"), "Invalid numeric input.",
         Geometry::Hair1Failed, false},
        {"zentil.dat", cutInLine("cut in the heading", 0, 20), "", Geometry::Zero, false},
        {"zentil.dat", cutInLine("cut in hair line 5", 5, 5), "", Geometry::HairsBefore5, false},
        {"zentil.dat", cutInLine("cut in sign line 3", 17, 10), "", Geometry::AllButSign3, false},
        {"zentil.dat", hairsReplaced("every number 100000", HundredThousands, true), "", Geometry::Unchecked, false},
        {"zentil.dat", hairsReplaced("hairs at the ends of the number range", HostileHairLine, false), "",
         Geometry::Unchecked, true},
    };
    rows.insert(rows.end(), std::begin(layoutRows), std::end(layoutRows));
    return rows;
}

// ---- the run ---------------------------------------------------------------

// Demo geometry: a 32 x 32 title pointer, the start button 200 x 72 at
// (300, 400), the corner picture 200 x 150, hair 1's first shape black at
// sheet (15, 92) drawn from (223, 118).
const std::string StartClick = "down left 384 420\n";
const std::string Hair1Click = "down left 238 210\n";
// Moves anywhere (the driver passes 32-bit numbers; the loop narrows them to
// 16 bits as the platform's messages do), clicks of every button away from
// every hair, ticks and a key that does nothing.
const std::string LaterEvents =
    "move 700 560\n"
    "move 10 10\n"
    "move -5000 -5000\n"
    "move 2147483647 -2147483648\n"
    "move 799 599\n" +
    Hair1Click +
    "down middle 790 590\n"
    "down left -1 -1\n"
    "down right 400 300\n"
    "wait 2500\n"
    "move 100 700\n"
    "down right -32768 32767\n"
    "key A\n"
    "move 720 570\n";

bool AllZero(const IndexedFrame& f) {
    return std::all_of(f.pixels.begin(), f.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

std::string Sprite(bool exists, bool picture) { return exists ? (picture ? "picture" : "no picture") : "null"; }
std::string Sprite(const std::string& json) {
    if (json == "null") return "null";
    return Json(json, "FImage") == "true" ? "picture" : "no picture";
}

TEST(FaultMatrix, EveryBadFileGivesItsMessageKeepsWhatLoadedBeforeAndTheProgramRunsOnAndEnds) {
    const HealthyLayout healthy = ReadHealthyLayout(ReadBytes(Demo + "/zentil.dat"));
    ASSERT_EQ(healthy.hairs.size(), 14u);

    for (const Row& row : Table()) {
        SCOPED_TRACE((row.file.empty() ? std::string("all files healthy") : row.file) + ": " + row.fault.what);
        fixtures::TempDir content, scratch;
        for (const auto& entry : std::filesystem::directory_iterator(Demo))
            std::filesystem::copy_file(entry.path(), content.Path() / entry.path().filename());
        if (!row.file.empty()) {
            const std::string path = content / row.file;
            const std::string bytes = ReadBytes(path);
            std::filesystem::remove(path);
            if (row.fault.kind == Fault::Folder) std::filesystem::create_directory(path);
            if (row.fault.kind == Fault::Bytes) fixtures::WriteText(path, row.fault.make(bytes));
        }

        const int failing = row.message.empty() ? NoneFails : FileIndex(row.file);
        const bool boardFileFails = failing >= FirstBoardFile && failing < NoneFails;
        const std::string shot = scratch / "after-start.png";
        const std::string toEsc = "state\n"
                                  "move 600 500\n"
                                  "wait 1000\n" +
                                  StartClick + "shot " + shot + "\nstate\n" + LaterEvents + "state\nkey esc\n";
        const Outcome run = RunReplay(content.Path(), toEsc + "state\n", scratch);

        EXPECT_EQ(run.status, 0) << run.err;
        // The one message goes to standard error as well, naming the broken
        // file unless the message names it already.
        std::string line;
        if (!row.message.empty())
            line = "zentil: " + (row.message.find(row.file) == std::string::npos ? row.file + ": " : "") +
                   row.message + "\n";
        // Where Esc ends the program, the replay says that the last line is not run.
        const auto escLine = std::count(toEsc.begin(), toEsc.end(), '\n');
        if (row.boardOpens)
            line += "zentil-replay: line " + std::to_string(escLine + 1) + ": the toy ended at line " +
                    std::to_string(escLine) + ", so this line and those after it are not run; put them before the line "
                    "that ends it\n";
        EXPECT_EQ(run.err, line);
        EXPECT_TRUE(run.other.empty()) << run.other.front();
        ASSERT_EQ(run.states.size(), row.boardOpens ? 3u : 4u) << "Esc ends the program on the board only";
        EXPECT_EQ(run.ended, row.boardOpens);
        EXPECT_TRUE(run.trailingMessages.empty());

        // After activation.
        const std::string& activated = run.states[0].json;
        const std::vector<std::string> expected =
            row.message.empty() || boardFileFails ? std::vector<std::string>{} : std::vector<std::string>{row.message};
        EXPECT_EQ(run.states[0].messages, expected) << "one message, at activation";
        EXPECT_EQ(Json(activated, "FScreen"), "true") << "the display was taken over before any file";
        EXPECT_EQ(Json(activated, "FInTitle"), "true");
        EXPECT_EQ(Json(activated, "FFreshPage"), "true");
        EXPECT_EQ(Json(activated, "OnIdle"), "false") << "never installed, or gone at the first idle moment";
        EXPECT_EQ(Json(activated, "FSignSurface"), failing > 0 ? "true" : "false");
        EXPECT_EQ(Sprite(Json(activated, "FTitleCursor")), Sprite(failing > 0, failing > 1))
            << "the title pointer is made before its picture loads";
        for (const char* board : {"FBrkoSurface", "FBrkiSurface", "FTextureSurface"})
            EXPECT_EQ(Json(activated, board), "false") << board;
        EXPECT_EQ(Json(activated, "FBoardCursor"), "null");

        const std::vector<std::string> hairs = Elements(Json(activated, "FHairs"));
        const std::vector<std::string> rects = Elements(Json(activated, "FSignRect"));
        const std::vector<std::string> positions = Elements(Json(activated, "FSignPos"));
        ASSERT_EQ(hairs.size(), 14u);
        ASSERT_EQ(rects.size(), 3u);
        ASSERT_EQ(positions.size(), 3u);
        for (int i = 0; i < 14; ++i) {
            const std::string want = ExpectedHair(row.geometry, i, healthy);
            if (!want.empty()) {
                EXPECT_EQ(hairs[std::size_t(i)], want) << "hair " << i + 1;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const std::string want = ExpectedSign(row.geometry, k, healthy);
            if (!want.empty()) {
                EXPECT_EQ(rects[std::size_t(k)] + "|" + positions[std::size_t(k)], want) << "sign " << k + 1;
            }
        }

        // After the start click.
        const std::string& started = run.states[1].json;
        EXPECT_EQ(run.states[1].messages,
                  boardFileFails ? std::vector<std::string>{row.message} : std::vector<std::string>{})
            << "one message, at the start click";
        IndexedFrame page;
        std::string error;
        ASSERT_TRUE(ReadIndexedPng(shot, page, error)) << error;
        if (row.boardOpens) {
            EXPECT_EQ(Json(started, "FInTitle"), "false");
            EXPECT_EQ(Json(started, "FFreshPage"), "true");
            EXPECT_EQ(Json(Json(started, "SignTimer"), "Enabled"), "false");
            EXPECT_EQ(Json(started, "FBrkoSurface"), failing > 3 ? "true" : "false");
            EXPECT_EQ(Json(started, "FBrkoWidth"), failing > 3 ? "200" : "0");
            EXPECT_EQ(Json(started, "FBrkiSurface"), failing > 4 ? "true" : "false");
            EXPECT_EQ(Json(started, "FTextureSurface"), failing > 5 ? "true" : "false");
            EXPECT_EQ(Json(started, "FTextureWidth"), failing > 5 ? "160" : "0");
            EXPECT_EQ(Sprite(Json(started, "FBoardCursor")), Sprite(failing > 5, failing > 6))
                << "the board pointer is made before its picture loads";
            EXPECT_EQ(AllZero(page), boardFileFails) << "a failed load leaves the cleared page; a good one the board";
        } else {
            EXPECT_EQ(Json(started, "FInTitle"), "true") << "no start button to click";
            EXPECT_EQ(Json(started, "FFreshPage"), "false") << "the first move painted the title";
            EXPECT_EQ(Json(started, "FSignFrame"), "2") << "one tick";
            EXPECT_EQ(Json(started, "FBoardCursor"), "null");
        }

        // After the later events: nothing new, nothing gone, pointers sane.
        const std::string& later = run.states[2].json;
        EXPECT_TRUE(run.states[2].messages.empty()) << run.states[2].messages.front();
        for (const char* key : {"FScreen", "FSignSurface", "FBrkoSurface", "FBrkiSurface", "FTextureSurface",
                                "FInTitle", "FBrkoWidth", "FTextureWidth"})
            EXPECT_EQ(Json(later, key), Json(started, key)) << key;
        EXPECT_EQ(Sprite(Json(later, "FTitleCursor")), Sprite(Json(started, "FTitleCursor")));
        EXPECT_EQ(Sprite(Json(later, "FBoardCursor")), Sprite(Json(started, "FBoardCursor")));
        for (const char* sprite : {"FTitleCursor", "FBoardCursor"}) {
            const std::string count = Json(Json(later, sprite), "FSaveCount");
            if (!count.empty()) {
                EXPECT_LE(std::stoi(count), 2) << sprite;
            }
        }
        EXPECT_EQ(Json(later, "FFreshPage"), "false") << "the first drawing move of the phase came";
        EXPECT_EQ(Json(later, "Cursor"), "-1") << "the system pointer stays hidden";
        const bool hitTestable = row.boardOpens && failing > 4 && row.geometry == Geometry::Healthy;
        const std::vector<std::string> laterHairs = Elements(Json(later, "FHairs"));
        ASSERT_EQ(laterHairs.size(), 14u);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(Json(laterHairs[std::size_t(i)], "Toggled"), hitTestable && i == 0 ? "true" : "false")
                << "hair " << i + 1 << ": only a black pixel of a loaded sheet toggles";

        // Esc: ends the board; in the title phase it does nothing.
        if (!row.boardOpens) {
            EXPECT_TRUE(run.states[3].messages.empty());
            EXPECT_EQ(Json(run.states[3].json, "FInTitle"), "true");
        }
    }
}

}  // namespace
