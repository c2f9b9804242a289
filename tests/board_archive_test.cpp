// Board archives through the real programs: a good archive (the files at its
// top or in one folder) replays and checks exactly as its folder does; each
// hostile kind is refused by zentil, zentil-replay -C and zentil-check with
// the same one line and status 2, and nothing is written; zentil-pack --zip
// writes an archive that checks clean, whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "archive/board_archive.h"
#include "archive/zip_writer.h"
#include "base/board_names.h"
#include "fixtures.h"
#include "named_cases.h"

namespace {

using ::PrintTo;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
const fs::path kBuild = ZENTIL_BINARY_DIR;
const fs::path kDemo = kBuild / "demo-content";

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

Bytes Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const fs::path& path) {
    const Bytes bytes = Slurp(path);
    return std::string(bytes.begin(), bytes.end());
}

// --- archives to open -----------------------------------------------------

struct File {
    std::string name;
    Bytes bytes;
    bool stored = false;
};

// The demo board's files under `folder` ("" for the archive's top, else
// "NAME/"), the layout first.
std::vector<File> DemoFiles(const std::string& folder = "") {
    std::vector<File> files;
    for (std::string_view name : board::kFileNames) files.push_back({folder + std::string(name), Slurp(kDemo / name)});
    return files;
}

Bytes Zip(const std::vector<File>& files) {
    std::vector<archive::ZipEntry> entries;
    for (const File& f : files) entries.push_back({f.name, f.bytes, f.stored});
    return archive::ZipFiles(entries);
}

// Where libzip put what, in an archive without a comment: the end record,
// and entry n's central record and local header. Patches go to both
// records, so no reader can take the one and miss the other.
std::uint16_t Get16(const Bytes& z, std::size_t at) { return std::uint16_t(z[at] | z[at + 1] << 8); }
std::uint32_t Get32(const Bytes& z, std::size_t at) {
    return std::uint32_t(Get16(z, at)) | std::uint32_t(Get16(z, at + 2)) << 16;
}
void Set32(Bytes& z, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) z[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Set16(Bytes& z, std::size_t at, std::uint16_t v) {
    z[at] = std::uint8_t(v);
    z[at + 1] = std::uint8_t(v >> 8);
}

std::size_t EndRecord(const Bytes& z) {
    const std::size_t at = z.size() - 22;
    EXPECT_EQ(Get32(z, at), 0x06054b50u) << "an archive with a comment";
    return at;
}

std::size_t Central(const Bytes& z, int n) {
    std::size_t at = Get32(z, EndRecord(z) + 16);
    for (int i = 0; i < n; ++i) at += 46 + Get16(z, at + 28) + Get16(z, at + 30) + Get16(z, at + 32);
    EXPECT_EQ(Get32(z, at), 0x02014b50u);
    return at;
}

std::size_t Local(const Bytes& z, int n) { return Get32(z, Central(z, n) + 42); }

// Field offsets in the central record and the local header.
struct Field {
    std::size_t central, local;
};
constexpr Field kFlags{8, 6}, kMethod{10, 8}, kCrc{16, 14}, kSize{24, 22}, kName{46, 30};

std::uint32_t Recorded32(const Bytes& z, int n, Field f) { return Get32(z, Central(z, n) + f.central); }
void Patch32(Bytes& z, int n, Field f, std::uint32_t v) {
    Set32(z, Central(z, n) + f.central, v);
    Set32(z, Local(z, n) + f.local, v);
}
void Patch16(Bytes& z, int n, Field f, std::uint16_t v) {
    Set16(z, Central(z, n) + f.central, v);
    Set16(z, Local(z, n) + f.local, v);
}
// Gives entry n a name of the same length (libzip writes neither a NUL nor
// a name twice itself).
void Rename(Bytes& z, int n, std::string_view name) {
    EXPECT_EQ(Get16(z, Central(z, n) + 28), name.size());
    std::copy(name.begin(), name.end(), z.begin() + std::ptrdiff_t(Central(z, n) + kName.central));
    std::copy(name.begin(), name.end(), z.begin() + std::ptrdiff_t(Local(z, n) + kName.local));
}

// The demo board with one more entry, `name`, after it (entry 7).
Bytes DemoWith(const std::string& name, Bytes bytes = {'h', 'i'}) {
    std::vector<File> files = DemoFiles();
    files.push_back({name, std::move(bytes)});
    return Zip(files);
}

int Index(std::string_view name) {
    return int(std::find(board::kFileNames.begin(), board::kFileNames.end(), name) - board::kFileNames.begin());
}

// --- the programs -------------------------------------------------------

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs a command in `dir` with no display to be found, keeping what it
// printed on each stream.
Outcome RunIn(const fs::path& dir, const std::string& command) {
    const fixtures::Ran ran = fixtures::RunCommand("cd " + Quoted(dir) +
                                                   " && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:31999 " +
                                                   command + " 2>" + Quoted(dir / ".err"));
    Outcome run{ran.status, ran.out, Text(dir / ".err")};
    fs::remove(dir / ".err");
    return run;
}

std::string Program(const char* name) { return Quoted(kBuild / name); }

// --- a good archive opens as its folder does -------------------------------

// The script zentil-check writes for the demo (start, every hair, Esc), with
// the state and a shot before the Esc.
std::string PlayScript(const fs::path& dir) {
    const Outcome check = RunIn(dir, Program("zentil-check") + " --script made " + Quoted(kDemo));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    std::string script = Text(dir / "made");
    const std::size_t esc = script.rfind("key esc");
    EXPECT_NE(esc, std::string::npos) << script;
    return script.insert(esc, "state\nshot " + (dir / "board.png").string() + "\n");
}

// What a replay of `script` from `board` gave: its output and its shot.
struct Replayed {
    Outcome run;
    Bytes shot;
};

Replayed Replay(const fs::path& dir, const fs::path& board, const std::string& script) {
    fixtures::WriteText((dir / "script").string(), script);
    Replayed r{RunIn(dir, Program("zentil-replay") + " -C " + Quoted(board) + " script"), {}};
    // Beside the board, whether a folder was entered or an archive read.
    const fs::path shot = dir / "board.png";
    r.shot = Slurp(shot);
    fs::remove(shot);
    return r;
}

struct GoodCase {
    const char* name;
    std::function<Bytes()> make;
};

class ArchiveGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ArchiveGood, ReplaysAndChecksAsItsFolder) {
    fixtures::TempDir dir;
    const fs::path board = dir.Path() / "board";
    fs::copy(kDemo, board);
    const fs::path zip = dir.Path() / "board.zip";
    fixtures::WriteFile(zip.string(), GetParam().make());
    const std::string script = PlayScript(dir.Path());

    const Replayed folder = Replay(dir.Path(), board, script);
    const Replayed archived = Replay(dir.Path(), zip, script);
    ASSERT_EQ(folder.run.status, 0) << folder.run.err;
    EXPECT_EQ(archived.run.status, 0) << archived.run.err;
    EXPECT_EQ(archived.run.out, folder.run.out);
    EXPECT_EQ(archived.run.err, folder.run.err);
    EXPECT_NE(folder.run.out.find("\"FInTitle\":false"), std::string::npos) << folder.run.out;
    ASSERT_FALSE(folder.shot.empty());
    EXPECT_TRUE(archived.shot == folder.shot) << "the board shots differ";

    const Outcome checkFolder = RunIn(dir.Path(), Program("zentil-check") + " board");
    const Outcome checkArchive = RunIn(dir.Path(), Program("zentil-check") + " board.zip");
    EXPECT_EQ(checkArchive.status, checkFolder.status);
    EXPECT_EQ(checkArchive.out, "board.zip: clean, nothing found\n") << checkArchive.err;
    EXPECT_EQ(checkFolder.out, "board: clean, nothing found\n");

    // The player takes it too, and only then looks for a display.
    const Outcome play = RunIn(dir.Path(), Program("zentil") + " board.zip");
    EXPECT_EQ(play.status, 1) << play.err;
    EXPECT_NE(play.err.find("zentil: no display"), std::string::npos) << play.err;

    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.path().filename() == "board" || entry.path().filename() == "board.zip" ||
                    entry.path().filename() == "script" || entry.path().filename() == "made")
            << "written: " << entry.path();
}

std::vector<GoodCase> GoodCases() {
    return {
        {"AtTheTop", [] { return Zip(DemoFiles()); }},
        {"InOneFolder", [] { return Zip(DemoFiles("myboard/")); }},
        {"Stored", [] {
             std::vector<File> files = DemoFiles();
             for (File& f : files) f.stored = true;
             return Zip(files);
         }},
        // Entries that are no board file are never read: not even one whose
        // compression no reader here takes, or that claims to be huge. (libzip
        // reads a NUL in a name as a space: that name stays one name.)
        {"WithOtherEntriesNeverRead", [] {
             std::vector<File> files = DemoFiles("myboard/");
             files.insert(files.begin(), {"myboard/", {}});
             files.push_back({"__MACOSX/myboard/._zentil.dat", {'x'}});
             files.push_back({"notes/readme.txt", Bytes(1000, 'r')});
             files.push_back({"big.bin", Bytes(1000, 'b')});
             files.push_back({"myboard/zentil.daX", {'x'}});
             Bytes zip = Zip(files);
             Patch16(zip, 9, kMethod, 12);
             Patch32(zip, 10, kSize, 0xFFFFFFF0u);
             Rename(zip, 11, std::string_view("myboard/zentil.da\0", 18));
             return zip;
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveGood, ::testing::ValuesIn(GoodCases()), CaseName());

// A board file the archive lacks is missing as from a folder, whatever the
// current folder holds: the same message at the same step.
TEST(ArchiveMissingFile, BehavesAsInAFolderThatLacksIt) {
    fixtures::TempDir dir;
    const fs::path board = dir.Path() / "board";
    fs::copy(kDemo, board);
    const std::string script = PlayScript(dir.Path());
    fs::remove(board / "kurzor2.bmp");
    std::vector<File> files = DemoFiles();
    files.erase(files.begin() + Index("kurzor2.bmp"));
    fixtures::WriteFile((dir.Path() / "board.zip").string(), Zip(files));
    fs::copy_file(kDemo / "kurzor2.bmp", dir.Path() / "kurzor2.bmp");  // beside the archive: not its

    const Replayed folder = Replay(dir.Path(), board, script);
    const Replayed archived = Replay(dir.Path(), dir.Path() / "board.zip", script);
    EXPECT_NE(folder.run.out.find("message: Cannot open file kurzor2.bmp."), std::string::npos) << folder.run.out;
    EXPECT_EQ(archived.run.out, folder.run.out);
    EXPECT_EQ(archived.run.err, folder.run.err);
    EXPECT_EQ(archived.run.status, folder.run.status);

    const Outcome checkFolder = RunIn(dir.Path(), Program("zentil-check") + " board");
    Outcome checkArchive = RunIn(dir.Path(), Program("zentil-check") + " board.zip");
    EXPECT_EQ(checkArchive.status, 2);
    EXPECT_NE(checkArchive.out.find("kurzor2.bmp: error: the program shows \"Cannot open file kurzor2.bmp.\""),
              std::string::npos)
        << checkArchive.out;
    // The same findings; the summary names what was checked.
    checkArchive.out.replace(checkArchive.out.find("board.zip: "), 11, "board: ");
    EXPECT_EQ(checkArchive.out, checkFolder.out);
    EXPECT_EQ(checkArchive.status, checkFolder.status);
}

// --- hostile archives ------------------------------------------------------

struct HostileCase {
    const char* name;
    std::function<Bytes()> make;
    const char* reason;  // exactly as told after the archive's name
};

std::vector<HostileCase> HostileCases() {
    const auto outside = [](const char* name) { return [name] { return DemoWith(name); }; };
    const auto board = [](std::function<void(Bytes&)> spoil) {
        return [spoil] {
            Bytes zip = Zip(DemoFiles());
            spoil(zip);
            return zip;
        };
    };
    return {
        // Not a zip, or cut short anywhere.
        {"Text", [] { return Bytes{'n', 'o', ' ', 'z', 'i', 'p'}; }, "it is no zip archive, or it is cut short"},
        {"Empty", [] { return Bytes{}; }, "it is no zip archive, or it is cut short"},
        {"CutInHalf", board([](Bytes& z) { z.resize(z.size() / 2); }), "it is no zip archive, or it is cut short"},
        {"CentralDirectoryCut",
         board([](Bytes& z) {
             const std::size_t end = EndRecord(z);
             z.erase(z.begin() + std::ptrdiff_t(end) - 20, z.begin() + std::ptrdiff_t(end));
         }),
         "it is no zip archive, or it is cut short"},
        {"CentralDirectoryPastTheEnd", board([](Bytes& z) { Set32(z, EndRecord(z) + 16, std::uint32_t(z.size())); }),
         "it is no zip archive, or it is cut short"},
        // Too many entries, even empty ones.
        {"TooManyEntries",
         [] {
             std::vector<File> files = DemoFiles();
             for (int i = 0; files.size() <= archive::kMaxEntries; ++i) files.push_back({"e/" + std::to_string(i), {}});
             return Zip(files);
         },
         "it holds more than 10000 entries"},
        // Names that point outside, on any entry.
        {"DotDot", outside("../x"), "entry '../x' points outside the archive"},
        {"DotDotInside", outside("a/../../zentil.dat"), "entry 'a/../../zentil.dat' points outside the archive"},
        {"Absolute", outside("/etc/x"), "entry '/etc/x' points outside the archive"},
        {"BackslashFirst", outside("\\x"), "entry '\\x' points outside the archive"},
        {"Backslash", outside("a\\..\\x"), "entry 'a\\..\\x' points outside the archive"},
        {"DriveLetter", outside("C:x"), "entry 'C:x' points outside the archive"},
        // Names twice: a board file, then any entry.
        {"BoardFileTwice",
         [] {
             Bytes z = DemoWith("napis.bmq", Slurp(kDemo / "napis.bmp"));
             Rename(z, 7, "napis.bmp");
             return z;
         },
         "entry 'napis.bmp' appears twice"},
        {"OtherEntryTwice",
         [] {
             std::vector<File> files = DemoFiles();
             files.push_back({"notes.txt", {'a'}});
             files.push_back({"notes.txu", {'b'}});
             Bytes z = Zip(files);
             Rename(z, 8, "notes.txt");
             return z;
         },
         "entry 'notes.txt' appears twice"},
        // Encryption, on any entry.
        {"EncryptedOther",
         [] {
             Bytes z = DemoWith("notes.txt");
             Patch16(z, 7, kFlags, 1);
             return z;
         },
         "entry 'notes.txt' is encrypted"},
        {"EncryptedBoardFile", board([](Bytes& z) { Patch16(z, Index("brko.bmp"), kFlags, 1); }),
         "entry 'brko.bmp' is encrypted"},
        // A board file compressed otherwise.
        {"Bzip2", board([](Bytes& z) { Patch16(z, Index("brki.bmp"), kMethod, 12); }),
         "entry 'brki.bmp' uses a compression this program cannot read"},
        {"Lzma", board([](Bytes& z) { Patch16(z, Index("zentil.dat"), kMethod, 14); }),
         "entry 'zentil.dat' uses a compression this program cannot read"},
        // Sizes recorded beyond what the program reads.
        {"FileOver65MiB", board([](Bytes& z) { Patch32(z, Index("tekstura.bmp"), kSize, (65u << 20) + 1); }),
         "entry 'tekstura.bmp' holds more than 65 MiB"},
        {"FilesOver128MiB",
         board([](Bytes& z) {
             Patch32(z, Index("tekstura.bmp"), kSize, 65u << 20);
             Patch32(z, Index("brko.bmp"), kSize, 64u << 20);
         }),
         "its board files hold more than 128 MiB together"},
        // Board files in more than one folder, or deeper than one.
        {"TwoFolders",
         [] {
             std::vector<File> files = DemoFiles("a/");
             files[Index("brki.bmp")].name = "b/brki.bmp";
             return Zip(files);
         },
         "its board files lie in more than one folder"},
        {"TopAndFolder",
         [] {
             std::vector<File> files = DemoFiles();
             files[Index("napis.bmp")].name = "a/napis.bmp";
             return Zip(files);
         },
         "its board files lie in more than one folder"},
        {"TwoDeep", [] { return Zip(DemoFiles("a/b/")); }, "its board files lie in more than one folder"},
        // Board files that do not inflate to what their records say.
        {"ZipBomb",
         [] {
             std::vector<File> files = DemoFiles();
             files[Index("tekstura.bmp")].bytes.resize(std::size_t(60) << 20, 0);
             Bytes z = Zip(files);
             Patch32(z, Index("tekstura.bmp"), kSize, 1000);
             return z;
         },
         "entry 'tekstura.bmp' is damaged"},
        {"InflatesShort",
         board([](Bytes& z) { Patch32(z, Index("brki.bmp"), kSize, Recorded32(z, Index("brki.bmp"), kSize) + 1); }),
         "entry 'brki.bmp' is damaged"},
        {"BadCrc",
         board([](Bytes& z) { Patch32(z, Index("kurzor1.bmp"), kCrc, Recorded32(z, Index("kurzor1.bmp"), kCrc) ^ 1); }),
         "entry 'kurzor1.bmp' is damaged"},
        {"StoredBadCrc",
         [] {
             std::vector<File> files = DemoFiles();
             files[Index("zentil.dat")].stored = true;
             Bytes z = Zip(files);
             z[Local(z, 0) + 30 + board::kFileNames[0].size()] ^= 0x20;  // its first byte
             return z;
         },
         "entry 'zentil.dat' is damaged"},
        {"DeflateStreamSpoilt",
         board([](Bytes& z) {
             const std::size_t data = Local(z, Index("brko.bmp")) + 30 + std::strlen("brko.bmp");
             for (std::size_t i = 0; i < 16; ++i) z[data + i] = 0xFF;
         }),
         "entry 'brko.bmp' is damaged"},
    };
}

class ArchiveHostile : public ::testing::TestWithParam<HostileCase> {};

// Each program says the same one line and ends with 2; nothing is played,
// printed or written (the check's picture and script, the replay's shot).
TEST_P(ArchiveHostile, RefusedWithOneLineAndNothingWritten) {
    const HostileCase& c = GetParam();
    fixtures::TempDir dir;
    fixtures::WriteFile((dir / "board.zip"), c.make());
    fixtures::WriteText(dir / "script", "move 1 1\nstate\nshot shot.png\n");
    const std::string line = std::string("cannot open board archive 'board.zip': ") + c.reason + "\n";
    const struct {
        const char* program;
        std::string words;
    } runs[] = {
        {"zentil", " --window board.zip"},
        {"zentil-replay", " -C board.zip script"},
        {"zentil-check", " --picture=p.png --script=s board.zip"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.program);
        const Outcome ran = RunIn(dir.Path(), Program(run.program) + run.words);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.err, run.program + (": " + line));
        EXPECT_EQ(ran.out, "");
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"board.zip", "script"}));
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveHostile, ::testing::ValuesIn(HostileCases()), CaseName());

// The reader's own bounds on the edges: exactly 10000 entries and board
// files of exactly 65 MiB and 128 MiB together are not refused for their
// counts (the sizes lie, so the reading finds them damaged).
TEST(ArchiveBounds, TheLimitsThemselvesPass) {
    fixtures::TempDir dir;
    std::vector<File> files = DemoFiles();
    for (int i = 0; files.size() < archive::kMaxEntries; ++i) files.push_back({"e/" + std::to_string(i), {}});
    fixtures::WriteFile(dir / "many.zip", Zip(files));
    const archive::BoardArchive many = archive::ReadBoardArchive(dir / "many.zip");
    EXPECT_EQ(many.refusal, "");
    EXPECT_EQ(many.entries, archive::kMaxEntries);
    EXPECT_EQ(many.files.size(), 7u);
    EXPECT_TRUE(many.files.at("brki.bmp") == Slurp(kDemo / "brki.bmp"));

    Bytes z = Zip(DemoFiles());
    std::uint32_t others = 0;
    for (std::string_view name : board::kFileNames)
        if (name != "tekstura.bmp" && name != "brko.bmp") others += Recorded32(z, Index(name), kSize);
    Patch32(z, Index("tekstura.bmp"), kSize, 65u << 20);
    Patch32(z, Index("brko.bmp"), kSize, (63u << 20) - others);
    fixtures::WriteFile(dir / "sizes.zip", z);
    EXPECT_EQ(archive::ReadBoardArchive(dir / "sizes.zip").refusal, "entry 'brko.bmp' is damaged");
}

// --- zentil-pack --zip -----------------------------------------------------

TEST(PackZip, WritesAnArchiveThatChecksCleanAndPlaysAsTheFolder) {
    fixtures::TempDir dir;
    ASSERT_EQ(RunIn(dir.Path(), Program("zentil-pack") + " --new src").status, 0);
    const Outcome packed = RunIn(dir.Path(), Program("zentil-pack") + " --zip src board.zip");
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    EXPECT_NE(packed.out.find("board.zip: clean, nothing found"), std::string::npos) << packed.out;
    const Outcome check = RunIn(dir.Path(), Program("zentil-check") + " board.zip");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "board.zip: clean, nothing found\n");

    // The seven files at the top, the same bytes as a packed folder's.
    ASSERT_EQ(RunIn(dir.Path(), Program("zentil-pack") + " src folder").status, 0);
    const archive::BoardArchive read = archive::ReadBoardArchive(dir / "board.zip");
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.entries, 7u);
    for (std::string_view name : board::kFileNames) {
        ASSERT_EQ(read.files.count(name), 1u) << name;
        EXPECT_TRUE(read.files.find(name)->second == Slurp(dir.Path() / "folder" / name)) << name;
    }

    // Packing again replaces the earlier archive; nothing is left beside it.
    EXPECT_EQ(RunIn(dir.Path(), Program("zentil-pack") + " --zip --dither src board.zip").status, 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"board.zip", "folder", "src"}));
}

struct PackRefusal {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // the source folder, then OUT
    Bytes out;                                    // what OUT holds before, left as it is
    const char* says;
};

class PackZipRefused : public ::testing::TestWithParam<PackRefusal> {};

TEST_P(PackZipRefused, OutIsLeftAsItWas) {
    const PackRefusal& c = GetParam();
    fixtures::TempDir dir;
    ASSERT_EQ(RunIn(dir.Path(), Program("zentil-pack") + " --new src").status, 0);
    c.spoil(dir.Path() / "src");
    fixtures::WriteFile(dir / "out.zip", c.out);
    const Outcome packed = RunIn(dir.Path(), Program("zentil-pack") + " --zip src out.zip");
    EXPECT_EQ(packed.status, 2);
    EXPECT_NE(packed.err.find(c.says), std::string::npos) << packed.err;
    EXPECT_EQ(std::count(packed.err.begin(), packed.err.end(), '\n'), 1) << packed.err;
    EXPECT_TRUE(Slurp(dir.Path() / "out.zip") == c.out);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"out.zip", "src"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pack, PackZipRefused,
    ::testing::Values(
        PackRefusal{"NotABoardArchive", [](const fs::path&) {}, {'m', 'i', 'n', 'e'},
                    "out.zip: exists and is not a board archive; give a new name"},
        PackRefusal{"AnArchiveWithMore", [](const fs::path&) {}, DemoWith("notes.txt"),
                    "out.zip: exists and is not a board archive; give a new name"},
        PackRefusal{"SourceSpoilt", [](const fs::path& s) { fs::remove(s / "brki.png"); }, Zip(DemoFiles()),
                    "brki.png: missing"}),
    CaseName());

}  // namespace
