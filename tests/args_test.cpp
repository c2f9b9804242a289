// The args layer: the GNU-style scan, a program's command line read with the
// --help and --version every program takes, and the words said in answer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "args/command_line.h"
#include "args/gnu_args.h"
#include "args/version.h"
#include "named_cases.h"

namespace {

using ::PrintTo;
using Action = args::CommandLine::Action;

// A tool with a flag, an option with a value (-C DIR) and one or two operands.
constexpr args::OptionRule kRules[] = {{"quiet", 'q', false}, {"directory", 'C', true}};
// At least one operand and at most two, as MissingOperand and ExtraOperand show.
constexpr args::OperandCount kOneOrTwo{1, 2};

// One command line, the answer expected for it, and the items read from it.
struct LineCase {
    const char* name;
    std::vector<std::string_view> words;
    Action action;
    // Each pair is an index into kRules (0 for quiet, 1 for directory) and the value given, "" for
    // the flag.
    std::vector<std::pair<int, std::string_view>> options;  // read before the stop
    std::vector<std::string_view> operands;
    // Empty when the line has no mistake.
    std::string error;
};

// In the expected options and operands, a word after --help or --version or after a mistake is
// never read.
const LineCase kLines[] = {
    {"OneOperand", {"a"}, Action::Run, {}, {"a"}, ""},
    {"OptionsAmongOperands", {"a", "-q", "--directory=d", "b"}, Action::Run, {{0, ""}, {1, "d"}}, {"a", "b"}, ""},
    {"RepeatedOptionsKeptInOrder", {"-Cx", "a", "-C", "y", "-qq"}, Action::Run,
     {{1, "x"}, {1, "y"}, {0, ""}, {0, ""}}, {"a"}, ""},
    {"DoubleDashMakesOperands", {"--", "-q", "--help"}, Action::Run, {}, {"-q", "--help"}, ""},
    // --help and --version stop the reading where they stand.
    {"Help", {"--help"}, Action::Help, {}, {}, ""},
    {"HelpShortInACluster", {"a", "-qh", "--bogus"}, Action::Help, {{0, ""}}, {"a"}, ""},
    {"HelpAbbreviated", {"--he"}, Action::Help, {}, {}, ""},
    {"HelpDespiteMissingOperands", {"-q", "--help"}, Action::Help, {{0, ""}}, {}, ""},
    {"Version", {"a", "b", "--version", "c"}, Action::Version, {}, {"a", "b"}, ""},
    {"VersionAbbreviated", {"--vers"}, Action::Version, {}, {}, ""},
    // Mistakes, each in one line; what came before is kept.
    {"MissingOperand", {"-q"}, Action::Mistake, {{0, ""}}, {}, "missing operand"},
    {"ExtraOperand", {"a", "b", "c", "--help"}, Action::Mistake, {}, {"a", "b"}, "extra operand 'c'"},
    {"UnknownBeforeHelp", {"--bogus", "--help"}, Action::Mistake, {}, {}, "unrecognized option '--bogus'"},
    {"UnknownShort", {"a", "-x"}, Action::Mistake, {}, {"a"}, "invalid option -- 'x'"},
    {"ValueMissing", {"a", "-C"}, Action::Mistake, {}, {"a"}, "option requires an argument -- 'C'"},
    {"ValueForVersion", {"--version=2"}, Action::Mistake, {}, {}, "option '--version' doesn't allow an argument"},
};

class ArgsLine : public testing::TestWithParam<LineCase> {};

// Options are flattened to (index, value) pairs so a whole line compares in one expectation.
TEST_P(ArgsLine, ReadsTheWordsInOrder) {
    const LineCase& c = GetParam();
    const args::CommandLine line = args::ReadCommandLine(c.words, kRules, kOneOrTwo);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    std::vector<std::pair<int, std::string_view>> options;
    for (const args::ArgItem& item : line.options) options.emplace_back(item.option, item.value);
    EXPECT_EQ(options, c.options);
    EXPECT_EQ(line.operands, c.operands);
}

// CaseName names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Words, ArgsLine, testing::ValuesIn(kLines), CaseName());

// No rules and no operand count take a lone dash; a count of {3} has no upper limit, so 1000
// operands run; {0, 0} allows none.
TEST(ArgsLine, OperandCountsWithoutLimits) {
    const std::string_view none[] = {"-"};  // a lone dash is an operand
    EXPECT_EQ(args::ReadCommandLine(none, {}, {}).operands, std::vector<std::string_view>{"-"});
    const std::vector<std::string_view> many(1000, "x");
    EXPECT_EQ(args::ReadCommandLine(many, {}, {3}).action, Action::Run);
    EXPECT_EQ(args::ReadCommandLine(none, {}, {0, 0}).error, "extra operand '-'");
}

// Too few names the last word given; too many names the first surplus word; with no words the
// message names none.
TEST(ArgsLine, OperandCountErrorNamesTheWordAfterWhichOneIsMissing) {
    const std::string_view two[] = {"same", "a.xwd"};
    EXPECT_EQ(args::OperandCountError(two, {3, 3}), "missing operand after 'a.xwd'");
    EXPECT_EQ(args::OperandCountError(two, {1, 1}), "extra operand 'a.xwd'");
    EXPECT_EQ(args::OperandCountError(two, {2, 2}), "");
    EXPECT_EQ(args::OperandCountError({}, {1}), "missing operand");
}

// argv[0] is dropped, an empty argument is kept as a word, and a count of 0 yields nothing.
TEST(ArgsLine, WordsSkipTheProgramsName) {
    char name[] = "tool", first[] = "--help", second[] = "";
    char* argv[] = {name, first, second, nullptr};
    EXPECT_EQ(args::Words(3, argv), (std::vector<std::string_view>{"--help", ""}));
    EXPECT_TRUE(args::Words(0, argv).empty());
}

// Help and version go to stdout with status 0; a mistake goes to stderr with a hint to --help and
// status 2.
TEST(ArgsAnswer, HelpVersionAndMistakeGoWhereTheyBelong) {
    const args::Program program{"zentil-tool", "Usage: zentil-tool FILE\n"};
    args::CommandLine line;
    struct Expected {
        Action action;
        std::string error, out, err;
        int status;
    };
    for (const Expected& e : {
             Expected{Action::Help, "", "Usage: zentil-tool FILE\n", "", 0},
             Expected{Action::Version, "", std::string("zentil-tool (zentil) ") + ZENTIL_VERSION + "\n", "", 0},
             Expected{Action::Mistake, "missing operand", "", "zentil-tool: missing operand\nTry 'zentil-tool --help'.\n", 2},
         }) {
        // The same CommandLine is reused each round; only its action and error are set.
        line.action = e.action;
        line.error = e.error;
        // Both streams are captured before Answer runs and collected after, so each round sees
        // only its own output.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = args::Answer(program, line);
        const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, e.status);
        EXPECT_EQ(out, e.out);
        EXPECT_EQ(err, e.err);
    }
}

// The package itself is named alone; any other program gets the package name in parentheses after
// its own.
TEST(ArgsAnswer, VersionLineNamesThePackageForATool) {
    EXPECT_EQ(args::VersionLine("zentil"), std::string("zentil ") + ZENTIL_VERSION);
    EXPECT_EQ(args::VersionLine("zentil-pack"), std::string("zentil-pack (zentil) ") + ZENTIL_VERSION);
}

// "--sca" is a prefix of both long names, so it is rejected with the candidates in rule order.
TEST(ArgsScan, AmbiguousAbbreviationNamesTheCandidates) {
    constexpr args::OptionRule rules[] = {{"scale", 0, true}, {"scan", 's', false}};
    const std::string_view words[] = {"--sca"};
    EXPECT_EQ(args::ScanArgs(words, rules).error, "option '--sca' is ambiguous; possibilities: '--scale' '--scan'");
}

// Rule 0 (directory) takes a value glued to the cluster or from the next word, even a word such as
// "-q" that looks like an option.
TEST(ArgsScan, ShortOptionTakesTheRestOfTheWordOrTheNext) {
    constexpr args::OptionRule rules[] = {{"directory", 'C', true}, {"quiet", 'q', false}};
    for (const auto& [words, value] : std::vector<std::pair<std::vector<std::string_view>, std::string_view>>{
             {{"-qCdir"}, "dir"}, {{"-qC", "dir"}, "dir"}, {{"--directory", "dir"}, "dir"}, {{"-C", "-q"}, "-q"}}) {
        const args::ArgScan scan = args::ScanArgs(words, rules);
        ASSERT_EQ(scan.error, "");
        ASSERT_FALSE(scan.items.empty());
        EXPECT_EQ(scan.items.back().option, 0);
        EXPECT_EQ(scan.items.back().value, value);
    }
    // C ends the cluster and no word follows, so its value is missing.
    const std::string_view missing[] = {"-qC"};
    EXPECT_EQ(args::ScanArgs(missing, rules).error, "option requires an argument -- 'C'");
}

}  // namespace
