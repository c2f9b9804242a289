// LoadLayout: where each number of the layout file lands, and which fields
// survive an error in a given line.
#include <gtest/gtest.h>

#include <dirent.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/uZentil.h"
#include "backend/headless/headless.h"
#include "platform/exceptions.h"

namespace {

using HairNumbers = std::array<std::int32_t, 14>;
using SignNumbers = std::array<std::int32_t, 6>;

// Distinct numbers for every place of the file, so that a number landing in
// the wrong field shows.
HairNumbers HairLine(int i) {
    HairNumbers n{};
    for (int j = 0; j < 14; ++j) n[j] = i * 100 + j + 1;
    return n;
}
SignNumbers SignLine(int k) {
    SignNumbers n{};
    for (int j = 0; j < 6; ++j) n[j] = 5000 + k * 10 + j + 1;
    return n;
}

template <class Numbers>
std::string Join(const Numbers& n, const std::string& gap = " ") {
    std::string s;
    for (std::size_t j = 0; j < n.size(); ++j) s += (j ? gap : "") + std::to_string(n[j]);
    return s;
}

// The whole file; lines[0] is the heading, then 14 hair and 3 sign lines.
std::vector<std::string> StandardLines() {
    std::vector<std::string> lines = {"Zentil layout: L T W H of A, of B, toggled, A, B"};
    for (int i = 1; i <= 14; ++i) lines.push_back(Join(HairLine(i)));
    for (int k = 1; k <= 3; ++k) lines.push_back(Join(SignLine(k)));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& line : lines) s += line + end;
    return s;
}

// A hair as a complete line gives it, and as the numbers stand before the
// line's check (width and height in Right and Bottom).
THairItem Loaded(const HairNumbers& n) {
    THairItem h;
    h.ShapeA = {n[0], n[1], n[0] + n[2], n[1] + n[3]};
    h.ShapeB = {n[4], n[5], n[4] + n[6], n[5] + n[7]};
    h.PosToggled = {n[8], n[9]};
    h.PosA = {n[10], n[11]};
    h.PosB = {n[12], n[13]};
    h.Toggled = false;
    return h;
}
THairItem AsRead(const HairNumbers& n, bool toggled) {
    THairItem h = Loaded(n);
    h.ShapeA.Right = n[2];
    h.ShapeA.Bottom = n[3];
    h.ShapeB.Right = n[6];
    h.ShapeB.Bottom = n[7];
    h.Toggled = toggled;
    return h;
}

void ExpectHair(const THairItem& got, const THairItem& want, int i) {
    SCOPED_TRACE("hair " + std::to_string(i));
    EXPECT_EQ(got.ShapeA, want.ShapeA);
    EXPECT_EQ(got.ShapeB, want.ShapeB);
    EXPECT_EQ(got.PosA, want.PosA);
    EXPECT_EQ(got.PosB, want.PosB);
    EXPECT_EQ(got.PosToggled, want.PosToggled);
    EXPECT_EQ(got.Toggled, want.Toggled);
}

// What every field holds before a load in these tests: not zero, so that a
// field the load must leave alone shows when it is touched.
const THairItem kOldHair = {{-11, -12, -13, -14}, {-21, -22, -23, -24}, {-31, -32}, {-41, -42}, {-51, -52}, true};
const TRect kOldRect = {-61, -62, -63, -64};
const TPoint kOldPos = {-71, -72};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend::SetCurrent(&headless_);
        form_ = std::make_unique<THairForm>();
        Prefill();
        char name[] = "/tmp/zentil-layout-XXXXXX";
        const char* made = ::mkdtemp(name);
        ASSERT_NE(made, nullptr);
        dir_ = made;
    }
    void TearDown() override {
        form_.reset();
        backend::SetCurrent(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    void Prefill() {
        for (auto& h : form_->FHairs) h = kOldHair;
        for (auto& r : form_->FSignRect) r = kOldRect;
        for (auto& p : form_->FSignPos) p = kOldPos;
    }
    std::string Write(const std::string& bytes) {
        const std::string path = dir_ + "/zentil.dat";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // Loads the bytes; the code of the error raised, or 0.
    int Load(const std::string& bytes) { return LoadPath(Write(bytes)); }
    int LoadPath(const std::string& path) {
        try {
            form_->LoadLayout(path);
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), InOutErrorMessage(e.ErrorCode));
            return e.ErrorCode;
        }
        return 0;
    }

    void ExpectHairs(int from, int to, const std::function<THairItem(int)>& want) {
        for (int i = from; i <= to; ++i) ExpectHair(form_->FHairs[i], want(i), i);
    }
    void ExpectSign(int k, const TRect& rect, const TPoint& pos) {
        SCOPED_TRACE("sign " + std::to_string(k));
        EXPECT_EQ(form_->FSignRect[k], rect);
        EXPECT_EQ(form_->FSignPos[k], pos);
    }
    void ExpectNothingChanged() {
        ExpectHairs(1, 14, [](int) { return kOldHair; });
        for (int k = 1; k <= 3; ++k) ExpectSign(k, kOldRect, kOldPos);
    }
    void ExpectStandardLayout() {
        ExpectHairs(1, 14, [](int i) { return Loaded(HairLine(i)); });
        for (int k = 1; k <= 3; ++k) {
            const SignNumbers n = SignLine(k);
            ExpectSign(k, {n[0], n[1], n[0] + n[2], n[1] + n[3]}, {n[4], n[5]});
        }
    }

    backend::Headless headless_;
    std::unique_ptr<THairForm> form_;
    std::string dir_;
};

TEST_F(LayoutTest, WorkedExample) {
    std::vector<std::string> lines = {"heading"};
    for (int i = 1; i <= 14; ++i) lines.push_back("12 40 30 90 60 40 28 85 400 300 350 210 420 215 right hair");
    for (int k = 1; k <= 3; ++k) lines.push_back("0 0 320 60 240 120");
    ASSERT_EQ(Load(JoinLines(lines)), 0);
    const THairItem want = {{12, 40, 42, 130}, {60, 40, 88, 125}, {350, 210}, {420, 215}, {400, 300}, false};
    ExpectHairs(1, 14, [&](int) { return want; });
    for (int k = 1; k <= 3; ++k) ExpectSign(k, {0, 0, 320, 60}, {240, 120});
}

// Line ends, blanks and blank-only lines that must not change the result.
TEST_F(LayoutTest, LayoutsThatReadTheSame) {
    struct Case {
        const char* what;
        std::string text;
    };
    const auto lines = StandardLines();
    std::string spaced;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l >= 2) spaced += "\r\n \t \r\n\r";  // blank-only lines between data lines
        std::string line = l == 0 ? lines[l] : "  ";
        if (l > 0)
            for (char c : lines[l]) line += c == ' ' ? std::string(" \t  ") : std::string(1, c);
        spaced += line + "   # comment 1 2 3\r\n";
    }
    std::string unended = JoinLines(lines);
    unended.resize(unended.size() - 2);
    const std::vector<Case> cases = {
        {"CR LF", JoinLines(lines)},
        {"CR alone", JoinLines(lines, "\r")},
        {"blanks, blank lines and comments after the numbers", spaced},
        {"a last line without an end", unended},
        {"lines after the data and a byte 26", JoinLines(lines) + "junk\r\n\x1a junk"},
        {"hexadecimal and leading zeros", [&] {
             auto l = lines;
             l[1] = "$65 0102 $067 104 105 106 107 108 109 110 111 112 113 +114";
             return JoinLines(l);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& h : form_->FHairs) h.Toggled = true;
        ASSERT_EQ(Load(c.text), 0);
        ExpectStandardLayout();
    }
}

// A file of 18 lines whose first hair line lacks its 14th number.
TEST_F(LayoutTest, AMissingNumberIsTakenFromTheNextLine) {
    auto lines = StandardLines();
    HairNumbers first = HairLine(1);
    lines[1] = Join(std::array<std::int32_t, 13>{first[0], first[1], first[2], first[3], first[4], first[5], first[6],
                                                 first[7], first[8], first[9], first[10], first[11], first[12]});
    ASSERT_EQ(Load(JoinLines(lines)), 0);

    first[13] = HairLine(2)[0];
    ExpectHair(form_->FHairs[1], Loaded(first), 1);
    ExpectHairs(2, 13, [](int i) { return Loaded(HairLine(i + 1)); });
    HairNumbers last{};
    const SignNumbers s1 = SignLine(1), s2 = SignLine(2), s3 = SignLine(3);
    for (int j = 0; j < 6; ++j) last[j] = s1[j];
    for (int j = 0; j < 6; ++j) last[6 + j] = s2[j];
    last[12] = s3[0];
    last[13] = s3[1];
    ExpectHair(form_->FHairs[14], Loaded(last), 14);
    for (int k = 1; k <= 3; ++k) ExpectSign(k, {}, {});
}

// A bad token anywhere in a hair line: the lines before are complete, the
// failing line holds its numbers as read (the bad one as 0) with Toggled
// untouched, and the lines after keep their old values.
TEST_F(LayoutTest, ABadTokenInAHairLine) {
    struct Case {
        const char* what;
        int hair;                  // the failing hair line
        std::function<void(std::vector<std::string>&)> edit;
        HairNumbers asRead;
    };
    HairNumbers fifthBad = HairLine(5);
    fifthBad[6] = 0;
    HairNumbers headingRead{};  // "heading words" then hair line 1's first 12 numbers
    for (int j = 0; j < 12; ++j) headingRead[2 + j] = HairLine(1)[j];
    HairNumbers fourteenthComma = HairLine(14);
    fourteenthComma[0] = 0;  // "1401,1402" is one token
    for (int j = 1; j < 13; ++j) fourteenthComma[j] = HairLine(14)[j + 1];
    fourteenthComma[13] = 0;  // the file's last line is the only place left
    HairNumbers commentRead{0, 0, 3};  // "next: hair 3", then hair line 3's first 11 numbers
    for (int j = 0; j < 11; ++j) commentRead[3 + j] = HairLine(3)[j];
    const std::vector<Case> cases = {
        {"a decimal point in the fifth hair line", 5,
         [](auto& l) {
             auto n = HairLine(5);
             l[5] = Join(std::array<std::int32_t, 6>{n[0], n[1], n[2], n[3], n[4], n[5]}) + " 3.5 " +
                    Join(std::array<std::int32_t, 7>{n[7], n[8], n[9], n[10], n[11], n[12], n[13]});
         },
         fifthBad},
        {"an empty first line makes the heading data", 1,
         [](auto& l) {
             l.insert(l.begin(), "");
             l[1] = "heading words";
         },
         headingRead},
        {"a comma between the first two numbers of the last hair line", 14,
         [](auto& l) {
             auto n = HairLine(14);
             l[14] = std::to_string(n[0]) + "," + Join(std::vector<std::int32_t>(n.begin() + 1, n.end()));
             l.resize(15);
         },
         fourteenthComma},
        {"a comment line between two data lines", 3, [](auto& l) { l.insert(l.begin() + 3, "next: hair 3"); },
         commentRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefill();
        auto lines = StandardLines();
        c.edit(lines);
        EXPECT_EQ(Load(JoinLines(lines)), 106);
        ExpectHairs(1, c.hair - 1, [](int i) { return Loaded(HairLine(i)); });
        ExpectHair(form_->FHairs[c.hair], AsRead(c.asRead, true), c.hair);
        ExpectHairs(c.hair + 1, 14, [](int) { return kOldHair; });
        for (int k = 1; k <= 3; ++k) ExpectSign(k, kOldRect, kOldPos);
    }
}

// An error in sign line k: every hair is complete, every sign rectangle read
// keeps width and height, sign k holds its numbers as read and later signs
// their old values.
TEST_F(LayoutTest, AnErrorInASignLine) {
    for (int bad = 1; bad <= 3; ++bad) {
        SCOPED_TRACE("bad sign line " + std::to_string(bad));
        Prefill();
        auto lines = StandardLines();
        const SignNumbers n = SignLine(bad);
        lines[14 + bad] = Join(std::array<std::int32_t, 5>{n[0], n[1], n[2], n[3], n[4]}) + " - 9";
        EXPECT_EQ(Load(JoinLines(lines)), 106);
        ExpectHairs(1, 14, [](int i) { return Loaded(HairLine(i)); });
        for (int k = 1; k <= 3; ++k) {
            const SignNumbers s = SignLine(k);
            if (k < bad) ExpectSign(k, {s[0], s[1], s[2], s[3]}, {s[4], s[5]});
            if (k == bad) ExpectSign(k, {s[0], s[1], s[2], s[3]}, {s[4], 0});
            if (k > bad) ExpectSign(k, kOldRect, kOldPos);
        }
    }
}

TEST_F(LayoutTest, AFailedOpenChangesNothing) {
    EXPECT_EQ(LoadPath(dir_ + "/absent.dat"), 2);
    ExpectNothingChanged();
    EXPECT_EQ(LoadPath(dir_), 5);
    ExpectNothingChanged();
}

// With LF alone the heading's skip finds no CR and runs to the end: every
// number reads as 0, without an error.
TEST_F(LayoutTest, AnLfOnlyFileReadsAsZeros) {
    ASSERT_EQ(Load(JoinLines(StandardLines(), "\n")), 0);
    ExpectHairs(1, 14, [](int) { return THairItem{}; });
    for (int k = 1; k <= 3; ++k) ExpectSign(k, {}, {});
}

// Line 10 of the file is the ninth hair line.
TEST_F(LayoutTest, AByte26InLineTenEndsTheFile) {
    auto lines = StandardLines();
    const HairNumbers n = HairLine(9);
    lines[9] = Join(std::array<std::int32_t, 5>{n[0], n[1], n[2], n[3], n[4]}) + "\x1a" + " 7 7 7";
    ASSERT_EQ(Load(JoinLines(lines)), 0);
    ExpectHairs(1, 8, [](int i) { return Loaded(HairLine(i)); });
    ExpectHair(form_->FHairs[9], Loaded({n[0], n[1], n[2], n[3], n[4]}), 9);
    ExpectHairs(10, 14, [](int) { return THairItem{}; });
    for (int k = 1; k <= 3; ++k) ExpectSign(k, {}, {});
}

// Right := Left + width wraps around in 32 bits instead of overflowing.
TEST_F(LayoutTest, HugeSizesWrapAround) {
    auto lines = StandardLines();
    lines[1] = "2147483647 -2147483648 1 -1 $7FFFFFFF 0 $80000000 2147483647 0 0 0 0 0 0";
    lines[15] = "-2147483648 2147483647 -1 1 0 0";
    ASSERT_EQ(Load(JoinLines(lines)), 0);
    EXPECT_EQ(form_->FHairs[1].ShapeA, (TRect{INT_MAX, INT_MIN, INT_MIN, INT_MAX}));
    EXPECT_EQ(form_->FHairs[1].ShapeB, (TRect{INT_MAX, 0, -1, INT_MAX}));
    EXPECT_EQ(form_->FSignRect[1], (TRect{INT_MIN, INT_MAX, INT_MAX, INT_MIN}));
}

int OpenDescriptors() {
    int count = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++count;
        ::closedir(d);
    }
    return count;
}

// The file is let go on every road out of LoadLayout, errors included.
TEST_F(LayoutTest, TheFileIsClosedOnEveryPath) {
    const auto good = StandardLines();
    auto badHair = good;
    badHair[3] = "x";
    auto badSign = good;
    badSign[17] = "1 2 3 4 5 x";
    const int before = OpenDescriptors();
    const std::vector<std::pair<std::string, int>> cases = {
        {JoinLines(good), 0}, {JoinLines(badHair), 106}, {JoinLines(badSign), 106}, {"\x1a", 0}};
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(Load(text), code);
        EXPECT_EQ(OpenDescriptors(), before);
    }
    EXPECT_EQ(LoadPath(dir_ + "/absent.dat"), 2);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
