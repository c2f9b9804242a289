// The demo session's animation (make demo): read back, its frames are the
// shots and each lasts as long as its page did in the session's virtual
// time, so the title's sign blinks once a second in the GIF as in the toy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/session.h"
#include "fixtures.h"
#include "gif_reader.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The sign's first frame on the title page: where it is drawn.
struct SignArea {
    int left = 0, top = 0, width = 0, height = 0;
};

SignArea DemoSign() {
    fixtures::InDir in(ZENTIL_BINARY_DIR "/demo-content");
    HeadlessSession session;
    session.Start();
    const THairForm& form = session.Form();
    return {form.FSignPos[1].X, form.FSignPos[1].Y, form.FSignRect[1].Right - form.FSignRect[1].Left,
            form.FSignRect[1].Bottom - form.FSignRect[1].Top};
}

std::vector<std::uint8_t> Cut(const gifread::Gif& gif, const gifread::Frame& frame, const SignArea& a) {
    std::vector<std::uint8_t> out;
    for (int y = a.top; y < a.top + a.height; ++y) {
        const auto row = frame.pixels.begin() + std::ptrdiff_t(y) * gif.width;
        out.insert(out.end(), row + a.left, row + a.left + a.width);
    }
    return out;
}

class DemoSession : public testing::Test {
protected:
    void SetUp() override {
        const std::string command = std::string("bash \"") + ZENTIL_SOURCE_DIR + "/tools/demo-session/run.sh\" \"" +
                                    ZENTIL_BINARY_DIR + "\" \"" + out_.Path().string() + "\" >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        gif_ = gifread::Read(ReadAll(out_ / "session.gif"));
        std::ifstream times(out_ / "session.times");
        for (long long t; times >> t;) times_.push_back(t);
    }

    fixtures::TempDir out_;
    gifread::Gif gif_;
    std::vector<long long> times_;  // each shot's virtual time, then the end's
};

TEST_F(DemoSession, EveryShotIsAFrameShownAsLongAsItLastedInTheSession) {
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(out_.Path()))
        if (entry.path().filename().string().rfind("frame-", 0) == 0) ++shots;
    ASSERT_GT(shots, 10);
    ASSERT_EQ(gif_.frames.size(), std::size_t(shots));
    ASSERT_EQ(times_.size(), std::size_t(shots) + 1);
    long long shownCs = 0;
    for (std::size_t i = 0; i < gif_.frames.size(); ++i) {
        EXPECT_GE(gif_.frames[i].delayCs, 2) << "frame " << i << " is too short for a viewer to honour";
        shownCs += gif_.frames[i].delayCs;
        const long long sessionMs = times_[i + 1] - times_[0];
        EXPECT_NEAR(double(shownCs * 10), double(sessionMs), 5.0) << "after frame " << i;
    }
}

TEST_F(DemoSession, TheSignBlinksOnceASecondInTheAnimation) {
    ASSERT_FALSE(gif_.frames.empty());
    const SignArea sign = DemoSign();
    ASSERT_GT(sign.width, 0);
    // The title's frames share the title palette; the board brings its own.
    const auto& titlePalette = gif_.frames[0].palette;
    const std::vector<std::uint8_t> first = Cut(gif_, gif_.frames[0], sign);
    std::vector<int> runsCs;  // how long the sign showed each look in turn
    std::vector<std::uint8_t> showing = first;
    int runCs = 0, looks = 1;
    for (const auto& frame : gif_.frames) {
        if (frame.palette != titlePalette) break;
        std::vector<std::uint8_t> now = Cut(gif_, frame, sign);
        if (now != showing) {
            runsCs.push_back(runCs);
            runCs = 0;
            showing = std::move(now);
            ++looks;
        }
        runCs += frame.delayCs;
    }
    // The first look may start part-way into a second; every look after it
    // that ended on the title lasted one second, the timer's interval.
    ASSERT_GE(runsCs.size(), 4u) << "the sign changed only " << runsCs.size() << " times on the title";
    for (std::size_t i = 1; i < runsCs.size(); ++i) EXPECT_EQ(runsCs[i], 100) << "look " << i + 1 << " of " << looks;
}

}  // namespace
