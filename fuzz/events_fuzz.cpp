// libFuzzer target for the whole program on the headless runner: the input
// picks a picture set, bends the layout's numbers anywhere in the 32-bit
// range and then plays moves, clicks, keys, timer waits and focus changes.
// After every event: the pointer sprites hold at most two saved pieces; the
// painted title keeps both pages alike, with one piece of each page in its
// pointer's queue; a board move leaves the pointer off the corner picture; a
// toggle leaves both pages alike; Esc on the board ends the program; a
// complete picture set raises no message; and once the session is gone, no
// display object is left.
//
// The input's first byte also picks where the program finds its files:
// the current folder, as it always reads them, or a board held in memory,
// as it reads a board archive (board_source). Both sources are made once.
// In the folder the pictures are written at the start and the layout is a
// link to a file in memory that each input rewrites (rewriting a disk file
// makes its close wait for the disk); in memory, each input hands the
// program its own copy of its set's pictures with its layout.
//
// What one input may leave for the next: only those files, which the
// program only reads, and each input's layout replaces the last. Every
// input gets a new session (backend, application, form, display), and the
// check that no display object outlives it keeps any of those from
// reaching the next input.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/fixtures.h"
#include "../tests/toy.h"
#include "common/in_folder.h"
#include "common/session.h"
#include "ddraw/ddraw.h"
#include "platform/board_source.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "events_fuzz: %s\n", what);
    std::abort();
}

// ---- the picture sets, made once -------------------------------------

// Sizes of the six pictures of a set, and which files it lacks on purpose.
struct PictureSet {
    const char* name;
    int napisW, napisH, titleW, titleH, brkoW, brkoH, brkiW, brkiH, textureW, textureH, boardW, boardH;
    std::vector<const char*> missing;
};

const PictureSet Sets[] = {
    // The toy set of the unit tests.
    {"toy", 100, 70, 16, 10, 100, 80, 160, 100, 100, 100, 12, 8, {}},
    // One-pixel pointers and corner, a texture that tiles in many small steps.
    {"tiny", 8, 8, 1, 1, 1, 1, 160, 40, 7, 5, 1, 1, {}},
    // A corner picture as large as the page, a texture larger than it and a
    // board pointer larger than the page.
    {"big", 100, 70, 64, 48, 800, 600, 160, 100, 1024, 768, 900, 700, {}},
    // Board pictures that fail at the start click, and a title pointer that
    // fails at activation.
    {"no-texture", 100, 70, 16, 10, 100, 80, 160, 100, 100, 100, 12, 8, {"tekstura.bmp"}},
    {"no-board-pointer", 100, 70, 16, 10, 100, 80, 160, 100, 100, 100, 12, 8, {"kurzor2.bmp"}},
    {"no-sheet", 100, 70, 16, 10, 100, 80, 160, 100, 100, 100, 12, 8, {"brki.bmp"}},
    {"no-title-pointer", 100, 70, 16, 10, 100, 80, 160, 100, 100, 100, 12, 8, {"kurzor1.bmp"}},
};
constexpr std::size_t SetCount = std::size(Sets);

board_source::Files MakeSet(const PictureSet& s) {
    const auto title = fixtures::TestPalette();
    const auto board = toy::BoardPalette();
    board_source::Files files;
    files["napis.bmp"] = fixtures::Bmp8(s.napisW, s.napisH, title, [](int x, int y) {
        return std::uint8_t((y < 20 ? toy::Frame1 : y < 40 ? toy::Frame2 : toy::ButtonInk) + x % 3);
    });
    files["kurzor1.bmp"] = fixtures::Bmp8(s.titleW, s.titleH, title,
                                          [](int x, int y) { return (x + y) % 3 == 0 ? toy::White : toy::TitleInk; });
    files["brko.bmp"] = fixtures::Bmp8(s.brkoW, s.brkoH, board,
                                       [](int x, int y) { return std::uint8_t(toy::Brko + (x / 7 + y / 5) % 4); });
    files["brki.bmp"] = fixtures::Bmp8(s.brkiW, s.brkiH, board, toy::SheetPixel);
    files["tekstura.bmp"] = fixtures::Bmp8(s.textureW, s.textureH, board, [](int x, int y) {
        return (x == 0 || y == 0) ? toy::TextureA : toy::TextureB;
    });
    files["kurzor2.bmp"] = fixtures::Bmp8(s.boardW, s.boardH, board,
                                          [](int x, int y) { return (x * y) % 5 == 1 ? toy::White : toy::BoardInk; });
    for (const char* name : s.missing) files.erase(name);
    return files;
}

// Every set in memory and in a folder of its own, made at the start and
// removed with everything in it when the fuzzer exits normally.
class Boards {
public:
    Boards() {
        layout_ = ::memfd_create("zentil.dat", MFD_CLOEXEC);
        if (layout_ < 0) Broken("no file in memory for the layout");
        for (const PictureSet& set : Sets) {
            files_.push_back(MakeSet(set));
            const std::string folder = root_ / set.name;
            std::filesystem::create_directory(folder);
            for (const auto& [name, bytes] : files_.back()) fixtures::WriteFile(folder + "/" + name, bytes);
            std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(layout_), folder + "/zentil.dat");
        }
    }
    ~Boards() { ::close(layout_); }
    Boards(const Boards&) = delete;
    Boards& operator=(const Boards&) = delete;

    // Readies set `set` with `layout` to be read from the folder, which it
    // gives back for the program to run in. An input that crashes dies
    // inside it, so artifacts need an absolute -artifact_prefix (fuzz/run.sh
    // passes one).
    std::filesystem::path FolderFor(std::size_t set, const std::string& layout) {
        const bool written = ::ftruncate(layout_, 0) == 0 &&
                             ::pwrite(layout_, layout.data(), layout.size(), 0) == ssize_t(layout.size());
        if (!written) Broken("the layout could not be written");
        board_source::UseFolder();
        return root_.Path() / Sets[set].name;
    }

    // Hands the program a copy of set `set` with `layout` in memory.
    void HoldInMemory(std::size_t set, const std::string& layout) {
        board_source::Files files = files_[set];
        files["zentil.dat"].assign(layout.begin(), layout.end());
        board_source::HoldInMemory(std::move(files));
    }

private:
    fixtures::TempDir root_;
    std::vector<board_source::Files> files_;
    int layout_ = -1;
};

std::unique_ptr<Boards> TheBoards;

// ---- reading the input ------------------------------------------------------

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    // Little-endian; each byte read in its own statement, so the order is fixed.
    std::uint16_t U16() {
        const std::uint16_t low = U8();
        return std::uint16_t(low | (U8() << 8));
    }
    std::int16_t I16() { return std::int16_t(U16()); }
    std::int32_t I32() {
        const std::uint32_t low = U16();
        return std::int32_t(low | (std::uint32_t(U16()) << 16));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// ---- the layout ---------------------------------------------------------------

constexpr int HairNumbers = 14, SignNumbers = 6;
constexpr int LayoutNumbers = 14 * HairNumbers + 3 * SignNumbers;

// The toy layout's numbers in file order (rectangles as left, top, width,
// height; the second copy's place before the two ordinary places), read
// once: every input starts from a copy.
const std::array<std::int32_t, LayoutNumbers>& ToyNumbers() {
    static const auto numbers = [] {
        std::array<std::int32_t, LayoutNumbers> n{};
        std::istringstream in(toy::Layout());
        std::string heading;
        std::getline(in, heading);
        for (std::int32_t& v : n) in >> v;
        return n;
    }();
    return numbers;
}

// A value for one bent number: the edges of the range and of the page are
// where the arithmetic breaks, so they come often.
std::int32_t BentValue(Bytes& in, std::int32_t old) {
    static constexpr std::int32_t Edges[] = {std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max(),
                                             -1,
                                             0,
                                             1,
                                             599,
                                             600,
                                             601,
                                             799,
                                             800,
                                             801,
                                             -32768,
                                             32767,
                                             65536,
                                             100000};
    switch (in.U8() % 4) {
    case 0: return in.I32();
    case 1: return in.I16();
    case 2: return Edges[in.U8() % std::size(Edges)];
    default: return std::int32_t(std::uint32_t(old) + std::uint32_t(std::int8_t(in.U8())));
    }
}

std::string LayoutText(const std::array<std::int32_t, LayoutNumbers>& n) {
    std::ostringstream out;
    out << "fuzzed layout\r\n";
    for (int line = 0, at = 0; line < 17; ++line) {
        const int count = line < 14 ? HairNumbers : SignNumbers;
        for (int i = 0; i < count; ++i) out << n[std::size_t(at++)] << (i + 1 < count ? ' ' : '\r');
        out << '\n';
    }
    return out.str();
}

// ---- what must always hold ---------------------------------------------------

bool PagesEqual(THairForm& f) {
    const auto a = f.FScreen->FPrimary->Pixels(), b = f.FScreen->FBack->Pixels();
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

enum class Kind { Other, BoardMove, Click, Esc };

std::array<bool, 14> Toggles(THairForm& f) {
    std::array<bool, 14> t{};
    for (int i = 1; i <= 14; ++i) t[std::size_t(i - 1)] = f.FHairs[i].Toggled;
    return t;
}

void Check(HeadlessSession& s, Kind kind, bool wasBoard, const std::array<bool, 14>& togglesBefore, bool completeSet) {
    if (kind == Kind::Esc && wasBoard && !s.Ended()) Broken("Esc on the board did not end the program");
    if (s.Ended()) return;
    // Every number of the layout is written as a valid one, so only a
    // missing picture may raise a message.
    if (completeSet && !s.Backend().Messages().empty()) Broken("a message box over a complete picture set");
    THairForm& f = s.Form();
    for (const TRkSprite* sprite : {f.FTitleCursor.get(), f.FBoardCursor.get()})
        if (sprite && sprite->FSaveCount > 2) Broken("a sprite holds more than two saved pieces");
    if (!f.FScreen) return;  // deactivated: nothing is drawn
    if (f.FInTitle && !f.FFreshPage) {
        if (!PagesEqual(f)) Broken("the painted title pages differ");
        if (f.FTitleCursor && f.FTitleCursor->FImage && f.FTitleCursor->FSaveCount != 2)
            Broken("the painted title's pointer does not hold one piece of each page");
    }
    if (kind == Kind::BoardMove && wasBoard && f.FMouseX < f.FBrkoWidth && f.FMouseY < f.FBrkoHeight)
        Broken("a board move left the pointer on the corner picture");
    if (kind == Kind::Click && wasBoard && !f.FInTitle && Toggles(f) != togglesBefore && !PagesEqual(f))
        Broken("a toggle left the pages different");
}

// Starts the program on the input's board and plays the rest of the input
// on it, checking after every event; the session ends with the call.
void PlayEvents(Bytes& in, bool completeSet) {
    HeadlessSession s;
    s.Start();
    bool active = true;
    int focusChanges = 0;
    while (!in.Empty() && !s.Ended()) {
        THairForm& f = s.Form();
        const bool wasBoard = !f.FInTitle;
        const auto togglesBefore = Toggles(f);
        Kind kind = Kind::Other;
        const std::uint8_t op = in.U8();
        switch (op % 16) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const int x = in.I16(), y = in.I16();
            s.Move(x, y);
            kind = Kind::BoardMove;
            break;
        }
        case 4: {  // beyond 16 bits: the loop narrows them as the platform does
            const int x = in.I32(), y = in.I32();
            s.Move(x, y);
            kind = Kind::BoardMove;
            break;
        }
        case 5: {  // on the page
            const int x = in.U16() % 800, y = in.U16() % 600;
            s.Move(x, y);
            kind = Kind::BoardMove;
            break;
        }
        case 6:
        case 7: {
            const auto button = TMouseButton(in.U8() % 3);
            const int x = in.I16(), y = in.I16();
            s.Down(button, x, y);
            kind = Kind::Click;
            break;
        }
        case 8: {  // the title pointer's centre on the middle of the start button
            const TRect r = f.FSignRect[3];
            const TPoint p = f.FSignPos[3];
            const std::int64_t w = f.FTitleCursor ? f.FTitleCursor->FWidth : 0;
            const std::int64_t h = f.FTitleCursor ? f.FTitleCursor->FHeight : 0;
            const std::int64_t x = p.X + (std::int64_t(r.Right) - r.Left) / 2 - w / 2;
            const std::int64_t y = p.Y + (std::int64_t(r.Bottom) - r.Top) / 2 - h / 2;
            s.Down(TMouseButton(in.U8() % 3), int(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)),
                   int(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)));
            kind = Kind::Click;
            break;
        }
        case 9:
        case 10: {  // somewhere on a hair's first shape, where black pixels are
            const THairItem& hair = f.FHairs[in.U8() % 14 + 1];
            const std::int64_t w = std::max<std::int64_t>(1, std::int64_t(hair.ShapeA.Right) - hair.ShapeA.Left);
            const std::int64_t h = std::max<std::int64_t>(1, std::int64_t(hair.ShapeA.Bottom) - hair.ShapeA.Top);
            const std::int64_t x = hair.PosA.X + std::int64_t(in.U8()) % w;
            const std::int64_t y = hair.PosA.Y + std::int64_t(in.U8()) % h;
            s.Down(in.U8() % 2 ? TMouseButton::mbMiddle : TMouseButton::mbLeft,
                   int(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)),
                   int(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)));
            kind = Kind::Click;
            break;
        }
        case 11: {
            const std::uint16_t key = in.U8();
            s.Key(key, TShiftState(in.U8() & 7));
            if (key == VK_ESCAPE) kind = Kind::Esc;
            break;
        }
        case 12:
        case 13: s.Wait(in.U16() % 5000); break;
        case 14: {
            const int x = in.I16(), y = in.I16();
            s.Down(TMouseButton::mbRight, x, y);
            kind = Kind::Click;
            break;
        }
        case 15:  // another form of the application takes the focus, or gives it back
            // A few changes reach every state; more would spend the run on
            // making pages.
            if (++focusChanges > 4) break;
            if (active) {
                f.Deactivate();
            } else {
                s.App().ShowMainForm();  // activation errors go to the default handling
                s.RunUntilIdle();
            }
            active = !active;
            break;
        }
        Check(s, kind, wasBoard, togglesBefore, completeSet);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every input allocates its pages and pictures afresh. Left to its
    // defaults, the allocator maps the large ones and hands them back to the
    // system when freed, and the next input pays for fresh zeroed pages;
    // kept in the heap, they are reused. The sanitizer builds' allocator
    // ignores this.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    TheBoards = std::make_unique<Boards>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const std::uint8_t first = in.U8();
    const std::size_t set = first % SetCount;
    const bool fromFolder = first / SetCount % 2;

    // The layout: the toy one with a few numbers bent.
    auto numbers = ToyNumbers();
    for (int bends = in.U8() % 16; bends > 0; --bends) {
        std::int32_t& n = numbers[in.U8() % LayoutNumbers];
        n = BentValue(in, n);
    }
    const std::string layout = LayoutText(numbers);
    std::optional<InFolder> inFolder;
    if (fromFolder) inFolder.emplace(TheBoards->FolderFor(set, layout));
    else TheBoards->HoldInMemory(set, layout);
    PlayEvents(in, Sets[set].missing.empty());
    const DirectDrawCounts left = LiveDirectDrawObjects();
    if (left.objects || left.surfaces || left.palettes) Broken("a display object outlived its session");
    return 0;
}
