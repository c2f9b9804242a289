// The player's command line: argument lists and what they mean, or the one
// line that says what is wrong with them; and the usage text's promises.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/usage.h"
#include "named_cases.h"

namespace {

using ::PrintTo;

// The version the build gives the project.
constexpr const char* kProjectVersion = ZENTIL_VERSION;
using Action = cli::Options::Action;
using backend::PageScale;
using backend::WindowMode;

// One row of the argument table. The error is empty except in Fail rows, folder is here (nullopt)
// when no operand was taken, and display starts at 0.
struct CliCase {
    const char* name;
    std::vector<std::string_view> args;
    Action action;
    std::optional<std::string> folder;
    WindowMode mode;
    PageScale scale;
    int display;
    std::string error;  // Fail only
};

// Short names keep each table row on one line. When nothing changes them, every row expects Full
// and Fit.
constexpr WindowMode Full = WindowMode::FullScreen;
constexpr WindowMode Win = WindowMode::Window;
constexpr PageScale Fit = PageScale::Fit;
constexpr PageScale Int = PageScale::Integer;
// In the folder column, here means no folder was given. An empty string is a folder that was
// given, as the EmptyFolderIsGiven row shows.
const std::nullopt_t here = std::nullopt;

// The rows pin down the parser's reading order, and help and version end it at once. So "-hx"
// gives Help, because h is read before x in the cluster. "-xh" fails on x before h is reached. In
// the same way, "--help --scale=big" never checks the bad value. "a b --version" fails on the
// extra operand before version is seen. Long options may be shortened, so "--win", "--sc" and
// "--disp" are accepted.
const CliCase kCases[] = {
    // What plays, and where.
    {"Nothing", {}, Action::Play, here, Full, Fit, 0, ""},
    {"Folder", {"demo"}, Action::Play, "demo", Full, Fit, 0, ""},
    {"Window", {"--window"}, Action::Play, here, Win, Fit, 0, ""},
    {"WindowAndFolderEitherOrder", {"pics", "--window"}, Action::Play, "pics", Win, Fit, 0, ""},
    {"LastModeWins", {"--window", "--fullscreen"}, Action::Play, here, Full, Fit, 0, ""},
    {"ScaleInteger", {"--scale=integer"}, Action::Play, here, Full, Int, 0, ""},
    {"ScaleValueAsNextWord", {"--scale", "integer", "d"}, Action::Play, "d", Full, Int, 0, ""},
    {"ScaleFitAfterInteger", {"--scale=integer", "--scale=fit"}, Action::Play, here, Full, Fit, 0, ""},
    {"Display", {"--display=2"}, Action::Play, here, Full, Fit, 2, ""},
    {"Abbreviated", {"--win", "--sc=integer", "--disp", "1"}, Action::Play, here, Win, Int, 1, ""},
    {"DoubleDashEndsOptions", {"--", "--window"}, Action::Play, "--window", Full, Fit, 0, ""},
    {"LoneDashIsAFolder", {"-"}, Action::Play, "-", Full, Fit, 0, ""},
    {"EmptyFolderIsGiven", {""}, Action::Play, "", Full, Fit, 0, ""},
    // Help and version stop the reading where they stand.
    {"HelpShort", {"-h"}, Action::Help, here, Full, Fit, 0, ""},
    {"HelpLong", {"--help"}, Action::Help, here, Full, Fit, 0, ""},
    {"HelpBeforeAMistake", {"--help", "--bogus"}, Action::Help, here, Full, Fit, 0, ""},
    {"Version", {"--version"}, Action::Version, here, Full, Fit, 0, ""},
    {"VersionAfterFolder", {"dir", "--version", "more", "folders"}, Action::Version, "dir", Full, Fit, 0, ""},
    // Mistakes, each named in one line.
    {"UnknownLong", {"--windowed"}, Action::Fail, here, Full, Fit, 0, "unrecognized option '--windowed'"},
    {"UnknownShort", {"-x"}, Action::Fail, here, Full, Fit, 0, "invalid option -- 'x'"},
    {"UnknownInCluster", {"-hx"}, Action::Help, here, Full, Fit, 0, ""},
    {"UnknownBeforeHelp", {"-xh"}, Action::Fail, here, Full, Fit, 0, "invalid option -- 'x'"},
    {"MistakeBeforeHelp", {"--bogus", "--help"}, Action::Fail, here, Full, Fit, 0, "unrecognized option '--bogus'"},
    {"SecondFolder", {"a", "b"}, Action::Fail, "a", Full, Fit, 0, "extra operand 'b'"},
    {"SecondFolderAfterDoubleDash", {"a", "--", "-b"}, Action::Fail, "a", Full, Fit, 0, "extra operand '-b'"},
    {"ScaleBadValue", {"--scale=big"}, Action::Fail, here, Full, Fit, 0,
     "invalid argument 'big' for '--scale' (fit or integer)"},
    {"ScaleMissingValue", {"--scale"}, Action::Fail, here, Full, Fit, 0, "option '--scale' requires an argument"},
    {"ScaleEmptyValue", {"--scale="}, Action::Fail, here, Full, Fit, 0,
     "invalid argument '' for '--scale' (fit or integer)"},
    {"DisplayNegative", {"--display=-1"}, Action::Fail, here, Full, Fit, 0,
     "invalid argument '-1' for '--display' (a monitor number from 0)"},
    {"DisplayNotANumber", {"--display=1x"}, Action::Fail, here, Full, Fit, 0,
     "invalid argument '1x' for '--display' (a monitor number from 0)"},
    {"DisplayTooLarge", {"--display=99999999999"}, Action::Fail, here, Full, Fit, 0,
     "invalid argument '99999999999' for '--display' (a monitor number from 0)"},
    {"ValueForAFlag", {"--window=yes"}, Action::Fail, here, Full, Fit, 0,
     "option '--window' doesn't allow an argument"},
    {"ValueForHelp", {"--help=me"}, Action::Fail, here, Full, Fit, 0, "option '--help' doesn't allow an argument"},
    {"BadValueBeforeHelp", {"--scale=big", "--help"}, Action::Fail, here, Full, Fit, 0,
     "invalid argument 'big' for '--scale' (fit or integer)"},
    {"BadValueAfterHelp", {"--help", "--scale=big"}, Action::Help, here, Full, Fit, 0, ""},
    {"SecondFolderBeforeVersion", {"a", "b", "--version"}, Action::Fail, "a", Full, Fit, 0, "extra operand 'b'"},
};

// TestWithParam hands each kCases row to the test below through GetParam().
class CliParse : public testing::TestWithParam<CliCase> {};

TEST_P(CliParse, ReadsTheArguments) {
    const CliCase& c = GetParam();
    // The error is compared on every row, so a success must leave it empty.
    const cli::Options options = cli::ParseOptions(c.args);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.error, c.error);
    // Fail rows still show a folder such as "a", but it is never compared. Only the action and the
    // one-line message matter there.
    if (c.action == Action::Fail) return;  // what was read before the mistake does not matter
    EXPECT_EQ(options.folder, c.folder);
    EXPECT_EQ(options.screen.mode, c.mode);
    EXPECT_EQ(options.screen.scale, c.scale);
    EXPECT_EQ(options.screen.display, c.display);
}

// CaseName() is passed as the suite's name generator.
INSTANTIATE_TEST_SUITE_P(Arguments, CliParse, testing::ValuesIn(kCases), CaseName());

// The usage text must name every option, key, data file and section heading, and it is checked as
// plain substrings.
TEST(CliUsage, NamesEveryOptionKeyFileAndStatus) {
    const std::string usage = cli::UsageText();
    for (const char* needed :
         {"Usage: zentil [OPTION]... [FOLDER]", "--window", "--fullscreen", "--scale=fit", "--scale=integer",
          "--display=N", "-h, --help", "--version", "Alt+Enter", "Esc", "zentil.dat", "napis.bmp", "kurzor1.bmp",
          "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp", "OPTIONS", "KEYS", "FILES", "EXIT STATUS"})
        EXPECT_NE(usage.find(needed), std::string::npos) << needed;
    // Plain text for the manual page: no tabs, and lines that fit a terminal.
    std::size_t start = 0;
    // The loop walks the text one line at a time. Each step measures from start up to the next
    // '\n', then jumps past that newline.
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        // ASSERT stops the test if the last line has no newline. Without that stop, end - start
        // would be computed from npos.
        ASSERT_NE(end, std::string::npos) << "the text ends in a newline";
        // The newline itself is not counted. For example, a line starting at 0 with its '\n' at 79
        // is 79 characters long and passes; at 80 it would fail.
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
        start = end + 1;
    }
    // Tabs are banned outright, since their width would upset the 79-column count.
    EXPECT_EQ(usage.find('\t'), std::string::npos);
}

// The version text must be exactly the program name, one space, the build's version and a closing
// newline.
TEST(CliUsage, VersionIsTheProjectVersion) {
    EXPECT_EQ(cli::VersionText(), std::string("zentil ") + kProjectVersion + "\n");
}

}  // namespace
