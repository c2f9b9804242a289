// Board archives through the real programs, on the one table of archive
// cases: a good archive (the files at its top or in one folder) replays and
// checks exactly as its folder does; each hostile kind is refused by zentil,
// zentil-replay -C and zentil-check with the same one line and status 2, and
// nothing is written; zentil-pack --zip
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
#include "archive_cases/archive_cases.h"
#include "base/board_names.h"
#include "fixtures.h"
#include "named_cases.h"

// The table's cases print as their names.
namespace archive_cases {
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace archive_cases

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

using archive_cases::File;
using archive_cases::kSize;
using archive_cases::Patch32;
using archive_cases::Recorded32;
using archive_cases::Index;
using archive_cases::Zip;

std::vector<File> DemoFiles(const std::string& folder = "") { return archive_cases::BoardFiles(kDemo, folder); }

Bytes DemoWith(const std::string& name, Bytes bytes = {'h', 'i'}) {
    std::vector<File> files = DemoFiles();
    files.push_back({name, std::move(bytes)});
    return Zip(files);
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

using archive_cases::Case;

std::vector<Case> Good() {
    std::vector<Case> cases = archive_cases::Cases(kDemo);
    std::erase_if(cases, [](const Case& c) { return *c.reason != '\0'; });
    return cases;
}

std::vector<Case> Hostile() {
    std::vector<Case> cases = archive_cases::Cases(kDemo);
    std::erase_if(cases, [](const Case& c) { return *c.reason == '\0'; });
    return cases;
}

class ArchiveGood : public ::testing::TestWithParam<Case> {};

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

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveGood, ::testing::ValuesIn(Good()), CaseName());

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

// A board file only under another letter case: in an archive it is refused
// (the table's LetterCase); in a folder, where the system tells case apart,
// the box keeps its words and the line on standard error adds the hint.
TEST(LetterCase, AFolderKeepsTheBoxAndHintsOnStandardError) {
    fixtures::TempDir dir;
    const fs::path board = dir.Path() / "board";
    fs::copy(kDemo, board);
    fs::rename(board / "napis.bmp", board / "NAPIS.BMP");
    fixtures::WriteText(dir / "script", "state\n");
    const Outcome ran = RunIn(dir.Path(), Program("zentil-replay") + " -C board script");
    EXPECT_NE(ran.out.find("message: Cannot open file napis.bmp."), std::string::npos) << ran.out;
    EXPECT_EQ(ran.err,
              "zentil: Cannot open file napis.bmp. (the folder has 'NAPIS.BMP', which differs from napis.bmp only in "
              "letter case)\n");
}

// --- hostile archives ------------------------------------------------------

class ArchiveHostile : public ::testing::TestWithParam<Case> {};

// Each program says the same one line and ends with 2; nothing is played,
// printed or written (the check's picture and script, the replay's shot).
TEST_P(ArchiveHostile, RefusedWithOneLineAndNothingWritten) {
    const Case& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveHostile, ::testing::ValuesIn(Hostile()), CaseName());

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
