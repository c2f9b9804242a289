// The replay script language: every command written is read back as the
// same command, the words of keys and buttons both ways, and each kind of
// mistake in a line says what it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/replay_script.h"

namespace {

using script::Step;

// Each case pairs a step with the one line it must be written as; the loop checks writing gives
// that line and reading the line gives back an equal step with no error. The cases reach the edges
// of each range: the least and greatest int for move, key 0 to 65535, and wait 0 to kLongestWait.
TEST(ReplayScript, EveryCommandWrittenReadsBackAsItself) {
    // The least int is built as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int, so negating it would not give an int.
    const std::vector<std::pair<Step, std::string>> cases = {
        {script::Move({-2147483647 - 1, 2147483647}), "move -2147483648 2147483647"},
        {script::Down(TMouseButton::mbLeft, {384, 420}), "down left 384 420"},
        {script::Down(TMouseButton::mbMiddle, {0, 0}), "down middle 0 0"},
        {script::Down(TMouseButton::mbRight, {799, 599}), "down right 799 599"},
        {script::Key(VK_ESCAPE), "key esc"},
        {script::Key(VK_RETURN, ssShift | ssCtrl | ssAlt), "key enter shift ctrl alt"},
        {script::Key('F', ssCtrl), "key F ctrl"},
        {script::Key('7'), "key 7"},
        {script::Key(VK_F1), "key 112"},
        {script::Key(5), "key 05"},
        {script::Key(65535), "key 65535"},
        {script::Wait(0), "wait 0"},
        {script::Wait(script::kLongestWait), "wait 86400000"},
        {script::Shot("../board.png"), "shot ../board.png"},
        {script::Shot("shots/the board #1.png", true), "shot-hidden shots/the board #1.png"},
        {script::State(), "state"},
        {script::Clock(), "clock"},
    };
    for (const auto& [step, line] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(script::WriteLine(step), line);
        const script::Line read = script::ReadLine(line);
        EXPECT_EQ(read.error, "");
        // A failed ASSERT returns from the whole test, which stops the dereference below from
        // running on an empty step but also skips the cases after it.
        ASSERT_TRUE(read.step.has_value());
        EXPECT_TRUE(*read.step == step);
    }
}

TEST(ReplayScript, BlanksTabsAndCommentsAreNoCommands) {
    // Empty lines, lines of only blanks, tabs or a lone CR, and lines whose first non-blank is '#'
    // must give neither a step nor an error, so a script may hold them anywhere.
    for (const char* line : {"", "   ", "\t", "# a note", "  #move 1 2", "\r"}) {
        const script::Line read = script::ReadLine(line);
        EXPECT_FALSE(read.step.has_value()) << line;
        EXPECT_EQ(read.error, "") << line;
    }
    // Any blanks between words, and a CR left by a CR LF file.
    const script::Line read = script::ReadLine("\tdown  right\t10   20 \r");
    ASSERT_TRUE(read.step.has_value()) << read.error;
    EXPECT_TRUE(*read.step == script::Down(TMouseButton::mbRight, {10, 20}));
    // The file of a shot is the rest of the line with blanks and CR trimmed at both ends, so a
    // blank inside the name, as in "a b.png", survives.
    EXPECT_EQ(script::ReadLine("  shot   a b.png  \r").step->file, "a b.png");
}

TEST(ReplayScript, AMistakeSaysWhatIsWrong) {
    // Command words are matched by case ("Move" is unknown), numbers refuse a leading '+' and
    // anything outside their range, a wrong count of words gives the usage line, and "shot-hidden"
    // followed only by blanks counts as having no file.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Move 1 2", "unknown command 'Move'"},
        {"move 1", "usage: move X Y"},
        {"move 1 2 3", "usage: move X Y"},
        {"move x 2", "'x' is not a number from -2147483648 to 2147483647"},
        {"move 2147483648 0", "'2147483648' is not a number from -2147483648 to 2147483647"},
        {"move +1 0", "'+1' is not a number from -2147483648 to 2147483647"},
        {"down sideways 1 2", "usage: down left|middle|right X Y"},
        {"down left 1", "usage: down left|middle|right X Y"},
        {"key", "usage: key KEY [shift] [ctrl] [alt]"},
        {"key esc meta", "usage: key KEY [shift] [ctrl] [alt]"},
        {"key a", "'a' is not a number from 0 to 65535"},
        {"key 70000", "'70000' is not a number from 0 to 65535"},
        {"key -1", "'-1' is not a number from 0 to 65535"},
        {"wait -1", "'-1' is not a number from 0 to 86400000"},
        {"wait 86400001", "'86400001' is not a number from 0 to 86400000"},
        {"shot", "usage: shot FILE"},
        {"shot-hidden  ", "usage: shot-hidden FILE"},
        {"state now", "usage: state"},
        {"clock 1", "usage: clock"},
    };
    for (const auto& [line, error] : cases) {
        const script::Line read = script::ReadLine(line);
        EXPECT_FALSE(read.step.has_value()) << line;
        EXPECT_EQ(read.error, error) << line;
    }
}

TEST(ReplayScript, KeysAndButtonsByTheirWords) {
    // Every word in kVirtualKeyNames must map both ways; keys without a word are read as a capital
    // letter or a decimal number, and matching is by case, so "z" and "Esc" are refused.
    for (const auto& [word, key] : kVirtualKeyNames) {
        EXPECT_EQ(script::KeyName(key), word);
        EXPECT_EQ(script::KeyNamed(word), key);
    }
    EXPECT_EQ(script::KeyNamed("Z"), TVirtualKey('Z'));
    EXPECT_EQ(script::KeyNamed("27"), VK_ESCAPE);
    EXPECT_EQ(script::KeyNamed("z"), std::nullopt) << "letters are capitals";
    EXPECT_EQ(script::KeyNamed("Esc"), std::nullopt);
    // Button words round-trip for all three buttons, and they too match by case, as "Left" shows.
    for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbMiddle, TMouseButton::mbRight})
        EXPECT_EQ(script::ButtonNamed(script::ButtonName(button)), button);
    EXPECT_EQ(script::ButtonNamed("Left"), std::nullopt);
}

}  // namespace
