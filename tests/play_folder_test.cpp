// The folder the player plays with no FOLDER given: the current one, or the
// demo board installed beside the program when the current folder holds
// nothing of a board. Real folders in a scratch tree, laid out as installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/play_folder.h"
#include "fixtures.h"
#include "named_cases.h"

namespace {

using ::PrintTo;
namespace fs = std::filesystem;

const std::vector<std::string> AllSeven = {"zentil.dat", "napis.bmp",    "kurzor1.bmp", "brko.bmp",
                                           "brki.bmp",   "tekstura.bmp", "kurzor2.bmp"};

// Entries are plain names for files, "NAME/" for a folder and "NAME@" for a
// link to nothing. Paths are relative to a scratch tree standing for "/".
struct FolderCase {
    const char* name;
    std::vector<std::string> here;  // the current folder
    const char* program;            // where the program lies; "": not known
    const char* demoAt;             // where a demo folder lies; "": none
    std::vector<std::string> demo;  // what it holds
    bool playsDemo;
};

const FolderCase kCases[] = {
    {"EmptyFolderPlaysTheDemo", {}, "usr/local/bin/zentil", "usr/local/share/zentil/demo", AllSeven, true},
    {"UnrelatedFilesPlayTheDemo",
     {"notes.txt", "napis.png", "NAPIS.BMP", "zentil.dat.bak", "pictures/"},
     "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, true},
    {"StagedPrefixFindsItsOwnDemo", {}, "stage/opt/zentil-test/bin/zentil", "stage/opt/zentil-test/share/zentil/demo",
     AllSeven, true},
    {"PartialDemoIsStillTheDemo", {}, "usr/bin/zentil", "usr/share/zentil/demo", {"zentil.dat"}, true},
    {"ZentilDatHereStays", {"zentil.dat"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"NapisHereStays", {"napis.bmp"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"Kurzor1HereStays", {"kurzor1.bmp"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"BrkoHereStays", {"brko.bmp"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"BrkiHereStays", {"brki.bmp"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"TeksturaHereStays", {"tekstura.bmp"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"Kurzor2HereStays", {"kurzor2.bmp"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"AFolderNamedLikeAFileStays", {"brki.bmp/"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"ABrokenLinkNamedLikeAFileStays", {"kurzor2.bmp@"}, "usr/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"NoDemoInstalledStays", {}, "usr/bin/zentil", "", {}, false},
    {"EmptyDemoFolderStays", {}, "usr/bin/zentil", "usr/share/zentil/demo", {}, false},
    {"DemoOfAnotherPrefixStays", {}, "opt/zentil/bin/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"ProgramInABuildFolderStays", {}, "src/zentil/build/zentil", "usr/share/zentil/demo", AllSeven, false},
    {"UnknownProgramPathStays", {}, "", "usr/share/zentil/demo", AllSeven, false},
    {"DemoBesideTheProgramPlays", {}, "zentil-1.0.0/zentil.exe", "zentil-1.0.0/demo", AllSeven, true},
    {"EmptyDemoBesideTheProgramStays", {}, "zentil-1.0.0/zentil.exe", "zentil-1.0.0/demo", {}, false},
};

void Make(const fs::path& folder, const std::string& entry) {
    if (entry.back() == '/') {
        fs::create_directories(folder / entry.substr(0, entry.size() - 1));
    } else if (entry.back() == '@') {
        fs::create_symlink(folder / "nothing-here", folder / entry.substr(0, entry.size() - 1));
    } else {
        std::ofstream(folder / entry) << "x";
    }
}

class PlayFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(PlayFolder, DemoOnlyWhenTheCurrentFolderHoldsNoBoardFile) {
    const FolderCase& c = GetParam();
    const fixtures::TempDir root;
    const fs::path here = root.Path() / "home";
    fs::create_directories(here);
    for (const std::string& entry : c.here) Make(here, entry);

    const std::string program = c.program, demoAt = c.demoAt;
    const fs::path demo = root.Path() / demoAt;
    if (!demoAt.empty()) fs::create_directories(demo);
    for (const std::string& entry : c.demo) Make(demo, entry);
    if (!program.empty()) {
        fs::create_directories((root.Path() / program).parent_path());
        Make(root.Path(), program);
    }

    const auto chosen = cli::DemoInstead(here, program.empty() ? fs::path() : root.Path() / program);
    if (c.playsDemo) {
        ASSERT_TRUE(chosen.has_value());
        EXPECT_TRUE(fs::equivalent(*chosen, demo)) << *chosen;
    } else {
        EXPECT_FALSE(chosen.has_value()) << *chosen;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayFolder, testing::ValuesIn(kCases), CaseName());

TEST(PlayFolderPaths, TheDemoLiesUnderThePrefixOfTheProgram) {
    EXPECT_EQ(cli::InstalledDemoFolder("/usr/bin/zentil"), fs::path("/usr/share/zentil/demo"));
    EXPECT_EQ(cli::InstalledDemoFolder("/tmp/stage/usr/local/bin/zentil"),
              fs::path("/tmp/stage/usr/local/share/zentil/demo"));
    // The note names the folder played, in one line.
    const std::string note = cli::DemoNote("/usr/share/zentil/demo");
    EXPECT_NE(note.find("/usr/share/zentil/demo"), std::string::npos) << note;
    EXPECT_EQ(note.find('\n'), std::string::npos) << note;
}

// The running program is this test binary, found by the system's own word.
TEST(PlayFolderPaths, ProgramPathIsThisProgram) {
    const fs::path self = cli::ProgramPath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), "zentil-tests");
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

}  // namespace
