// The replay driver end to end: the real zentil-replay binary over the demo
// content, its output lines, its screenshots and its script errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "common/png_reader.h"
#include "fixtures.h"

namespace {

// The driver under test: the native one, or, built into the browser build's
// tests, the same driver compiled for Node, which must behave alike.
#ifdef ZENTIL_NODE_REPLAY
const std::string Replay = "node '" ZENTIL_NODE_REPLAY "'";
#else
const std::string Replay = ZENTIL_BINARY_DIR "/zentil-replay";
#endif
const std::string Demo = ZENTIL_BINARY_DIR "/demo-content";

struct Result {
    int status = -1;
    std::string out, err;
};

Result RunReplay(const fixtures::TempDir& dir, const std::string& script, const std::string& folder = Demo) {
    fixtures::WriteText(dir / "script", script);
    const std::string command =
        Replay + " -C '" + folder + "' '" + (dir / "script") + "' 2>'" + (dir / "stderr") + "'";
    const fixtures::Ran ran = fixtures::RunCommand(command);
    Result r;
    r.status = ran.status;
    r.out = ran.out;
    std::ifstream err(dir / "stderr");
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
}

// The number after "key": in the n-th state line.
long Field(const std::string& out, int n, const std::string& key) {
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = out.find("{\"FInTitle\"", at + (i ? 1 : 0));
        if (at == std::string::npos) return -999999;
    }
    const std::size_t k = out.find("\"" + key + "\":", at);
    if (k == std::string::npos) return -999999;
    const std::string rest = out.substr(k + key.size() + 3, 12);
    if (rest.rfind("true", 0) == 0) return 1;
    if (rest.rfind("false", 0) == 0) return 0;
    return std::stol(rest);
}

std::uint8_t Pixel(const IndexedFrame& f, int x, int y) { return f.pixels[std::size_t(y) * f.width + x]; }

TEST(Replay, PlaysTheDemoFromTitleToBoardAndEndsOnEsc) {
    fixtures::TempDir dir;
    // Geometry of the demo content: sign frames at (100, 120), start button
    // 200 x 72 at (300, 400), a 32 x 32 title pointer.
    const std::string script =
        "# title\n"
        "state\n"
        "move 600 500\n"
        "shot " + (dir / "title1.png") + "\n"
        "wait 1000\n"
        "shot " + (dir / "title2.png") + "\n"
        "shot-hidden " + (dir / "title2-hidden.png") + "\n"
        "state\n"
        "down right 384 420\n"
        "shot " + (dir / "board.png") + "\n"
        "move 700 560\n"
        "move 720 570\n"
        "state\n"
        "key esc shift\n"
        "state\n";
    const Result r = RunReplay(dir, script);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("message:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nended\n"), std::string::npos);
    EXPECT_EQ(Field(r.out, 0, "FFreshPage"), 1);
    EXPECT_EQ(Field(r.out, 0, "OnIdle"), 0) << "the idle hook is gone once the queue ran empty";
    EXPECT_EQ(Field(r.out, 1, "FSignFrame"), 2);
    EXPECT_EQ(Field(r.out, 1, "Enabled"), 1);
    EXPECT_EQ(Field(r.out, 2, "FInTitle"), 0);
    EXPECT_EQ(Field(r.out, 2, "FFreshPage"), 0) << "the board pointer was drawn";
    EXPECT_NE(r.out.find("\"FBoardCursor\":{\"FImage\":true,\"FX\":720,\"FY\":570,\"FWidth\":48,\"FHeight\":48,"
                         "\"FSaveCount\":2}"),
              std::string::npos);
    EXPECT_EQ(Field(r.out, 3, "FInTitle"), -999999) << "nothing is read after the end";

    IndexedFrame t1, t2, t2h, board;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(dir / "title1.png", t1, error)) << error;
    ASSERT_TRUE(ReadIndexedPng(dir / "title2.png", t2, error)) << error;
    ASSERT_TRUE(ReadIndexedPng(dir / "title2-hidden.png", t2h, error)) << error;
    ASSERT_TRUE(ReadIndexedPng(dir / "board.png", board, error)) << error;
    EXPECT_EQ(t1.width, 800);
    EXPECT_EQ(t1.palette.size(), 256u);
    EXPECT_NE(t1.pixels, t2.pixels) << "the sign changed frame";
    EXPECT_EQ(t2.pixels, t2h.pixels) << "both title pages alike";
    EXPECT_NE(t1.palette, board.palette) << "the board palette";
    EXPECT_NE(Pixel(board, 10, 10), 0) << "the corner picture is drawn";
}

TEST(Replay, MalformedLinesAreReportedWithTheirNumberAndStatusTwo) {
    const char* bad[] = {"jump 1 2", "move 1", "move x 2", "down sideways 1 2", "key 70000",
                         "key esc meta", "wait -1", "shot", "state now"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        fixtures::TempDir dir;
        const Result r = RunReplay(dir, std::string("state\n\n# comment\n") + line + "\nstate\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line";
        EXPECT_EQ(Field(r.out, 1, "FInTitle"), -999999) << "nothing after the bad line runs";
    }
}

// Esc on the board ends the toy and the replay with it: lines after it are
// never run, and one line on standard error says so.
TEST(Replay, LinesAfterTheEndAreNamedAndNotRun) {
    fixtures::TempDir dir;
    const std::string after = (dir / "after.png");
    const Result r = RunReplay(dir, "move 384 420\ndown left 384 420\nkey esc\n# a note\n\nstate\nshot " + after + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ended\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("{\"FInTitle\""), std::string::npos) << "the state after the end is not printed";
    EXPECT_EQ(r.err, "zentil-replay: line 6: the toy ended at line 3, so this line and those after it are not run; "
                     "put them before the line that ends it\n");
    EXPECT_FALSE(std::filesystem::exists(after));

    // Comments and blank lines after the end are no lines to run.
    EXPECT_EQ(RunReplay(dir, "move 384 420\ndown left 384 420\nkey esc\n# a note\n\n").err, "");
}

// Shot paths are relative to the board folder the replay enters; one that
// lands inside it is written and named in one line, for the next pack into
// that folder would refuse the stray picture. Beside the board, nothing is said.
TEST(Replay, AShotInsideTheBoardFolderIsNamed) {
    fixtures::TempDir dir;
    const std::filesystem::path board = dir.Path() / "board";
    std::filesystem::copy(Demo, board);
    const Result r = RunReplay(dir, "move 600 500\nshot ../beside.png\nshot inside.png\nshot " + (dir / "abs.png") +
                                        "\nshot " + (board / "abs.png").string() + "\n",
                               board.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "zentil-replay: line 3: the shot inside.png lands inside the board folder " + board.string() +
                  ", and zentil-pack refuses to write into a folder holding other files than a board; write it beside "
                  "the board, as ../inside.png\n"
                  "zentil-replay: line 5: the shot " + (board / "abs.png").string() + " lands inside the board folder " +
                  board.string() +
                  ", and zentil-pack refuses to write into a folder holding other files than a board; write it beside "
                  "the board, as ../abs.png\n");
    for (const auto& shot : {dir.Path() / "beside.png", board / "inside.png", dir.Path() / "abs.png", board / "abs.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << shot;
}

TEST(Replay, MessageBoxesPrintAsTheBoxShowsThem) {
    fixtures::TempDir dir, empty;
    const Result r = RunReplay(dir, "move 10 10\nstate\n", empty.Path().string());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("message: Cannot open file napis.bmp.\n", 0), 0u) << r.out;
    EXPECT_EQ(Field(r.out, 0, "FScreen"), 1);
    EXPECT_EQ(Field(r.out, 0, "FSignSurface"), 0);
}

}  // namespace
