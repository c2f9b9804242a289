// The text-file reader: which tokens are numbers, what counts as a blank, a
// line end and the end of the file, how errors are recorded and checked, and
// the codes that failures of the system give.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/textfile.h"

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The code Check raises, or 0 when it raises nothing.
int TakeError(TextFile& file) {
    try {
        file.Check();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), InOutErrorMessage(e.ErrorCode));
        return e.ErrorCode;
    }
    return 0;
}

// Runs a script over an open file: 'r' reads a number (its value is kept),
// 's' skips a line; other characters are ignored, for readability.
std::vector<std::int32_t> RunScript(TextFile& file, const std::string& script) {
    std::vector<std::int32_t> values;
    for (char op : script) {
        if (op == 'r') values.push_back(file.ReadInteger());
        if (op == 's') file.SkipLine();
    }
    return values;
}

class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/zentil-textfile-XXXXXX";
        const char* made = ::mkdtemp(name);
        if (made) path_ = made;
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::string& Path() const { return path_; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = path_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::string path_;
};

struct TokenCase {
    std::string token;
    std::int32_t value;  // a refused token reads as 0
    int error;           // 0 or 106
};

// Each token is followed by a blank and 99: the whole token must be taken,
// its ending byte left, and the next number read as usual.
TEST(TextFileTokens, AcceptedAndRefusedForms) {
    const std::vector<TokenCase> cases = {
        {"0", 0, 0},
        {"42", 42, 0},
        {"+7", 7, 0},
        {"-0", 0, 0},
        {"007", 7, 0},
        {"-007", -7, 0},
        {"$1F", 31, 0},
        {"$ff", 255, 0},
        {"$0", 0, 0},
        {"2147483647", INT_MAX, 0},
        {"+2147483647", INT_MAX, 0},
        {"-2147483648", INT_MIN, 0},
        {"$7FFFFFFF", INT_MAX, 0},
        {"$80000000", INT_MIN, 0},
        {"$FFFFFFFF", -1, 0},
        {"$ffffffff", -1, 0},
        {"$0FFFFFFFF", -1, 0},
        // Leading zeros count towards the 32-byte token only.
        {std::string(31, '0') + "1", 1, 0},
        {"-" + std::string(30, '0') + "9", -9, 0},
        {"$" + std::string(30, '0') + "A", 10, 0},
        {std::string(22, '0') + "2147483647", INT_MAX, 0},

        {"2147483648", 0, 106},
        {"+2147483648", 0, 106},
        {"-2147483649", 0, 106},
        {"99999999999999999999999999", 0, 106},  // past 64 bits too
        {"$100000000", 0, 106},
        {"$FFFFFFFFFFFFFFFFFFFF", 0, 106},
        {"1e3", 0, 106},
        {"0x1F", 0, 106},
        {"3.5", 0, 106},
        {"-$1", 0, 106},
        {"+$1", 0, 106},
        {"$-1", 0, 106},
        {"-", 0, 106},
        {"+", 0, 106},
        {"$", 0, 106},
        {"--1", 0, 106},
        {"+-1", 0, 106},
        {"1-", 0, 106},
        {"12,13", 0, 106},
        {"$G", 0, 106},
        {"$1g", 0, 106},
        {"abc", 0, 106},
        {"\xC8", 0, 106},
        {"1\xB0", 0, 106},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE("token \"" + c.token + "\"");
        const std::string text = c.token + " 99";
        TextFile file;
        file.OpenMemory(Bytes(text));
        EXPECT_EQ(file.ReadInteger(), c.value);
        EXPECT_EQ(file.ReadInteger(), 99);
        EXPECT_EQ(TakeError(file), c.error);
    }
}

// Every byte between two digits: a blank separates them, byte 26 ends the
// file, and any other byte (128 to 255 included) joins them into one token.
TEST(TextFileTokens, WhichBytesAreBlanks) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE("byte " + std::to_string(b));
        const std::string text = std::string("1") + char(b) + "2";
        TextFile file;
        file.OpenMemory(Bytes(text));
        const std::int32_t first = file.ReadInteger();
        const std::int32_t second = file.ReadInteger();
        const int error = TakeError(file);
        if (b == 26) {
            EXPECT_EQ(first, 1);
            EXPECT_EQ(second, 0);
            EXPECT_EQ(error, 0);
        } else if (b <= 32) {
            EXPECT_EQ(first, 1);
            EXPECT_EQ(second, 2);
            EXPECT_EQ(error, 0);
        } else if (b >= '0' && b <= '9') {
            EXPECT_EQ(first, 102 + (b - '0') * 10);
            EXPECT_EQ(second, 0);
            EXPECT_EQ(error, 0);
        } else {
            EXPECT_EQ(first, 0);
            EXPECT_EQ(second, 0);
            EXPECT_EQ(error, 106);
        }
    }
}

struct ScriptCase {
    const char* what;
    std::string text;
    std::string script;
    std::vector<std::int32_t> values;
    int error;  // the code recorded by the end of the script
};

TEST(TextFileLines, LineEndsAndEndOfFile) {
    const std::vector<ScriptCase> cases = {
        {"CR ends a line", "head 1\r5 6", "s r r", {5, 6}, 0},
        {"CR LF ends a line", "head 1\r\n5", "s r", {5}, 0},
        {"a lone LF ends no line", "head\n5\r6", "s r", {6}, 0},
        {"the byte after a CR stays unless it is LF", "head\r7", "s r", {7}, 0},
        {"a skip stops at the first CR", "a\r\r5 6\r7", "s s r", {5}, 0},
        {"a skip drops the rest of the line", "1 2 3\r4", "r s r", {1, 4}, 0},
        {"line ends are blanks to numbers", "1\r\n\r\n  \t\r2", "r r", {1, 2}, 0},
        {"an empty file", "", "r s r", {0, 0}, 0},
        {"at the end numbers are 0 and skips do nothing", "1", "r s s r r", {1, 0, 0}, 0},
        {"a last line without an end is read whole", "h\r1 2 3", "s r r r r", {1, 2, 3, 0}, 0},
        {"byte 26 inside a line ends the file", "1 2\x1a 3\r4", "r r r s r", {1, 2, 0, 0}, 0},
        {"byte 26 ends a token", "12\x1a", "r r", {12, 0}, 0},
        {"byte 26 stops a skip", "abc\x1a\r5", "s r", {0}, 0},
        {"byte 26 right after a CR", "a\r\x1a\n5", "s r", {0}, 0},
        {"byte 26 after blanks", " \t\x1a 5", "r r", {0, 0}, 0},
        {"a 40-digit token is cut after 32 bytes",
         std::string(30, '0') + "1200000034", "r r r", {12, 34, 0}, 0},
        {"the cut rest is a token of its own", std::string(32, '7') + "x 5", "r r r", {0, 0, 5}, 106},
        {"an error is recorded after every number of the line was read",
         "1 x 3 $ 5\r6", "r r r r r s", {1, 0, 3, 0, 5}, 106},
        {"a comma joins two numbers", "12,13 14\r", "r r s", {0, 14}, 106},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextFile file;
        file.OpenMemory(Bytes(c.text));
        EXPECT_EQ(RunScript(file, c.script), c.values);
        EXPECT_EQ(TakeError(file), c.error);
    }
}

TEST(TextFileErrors, CheckRaisesOnceAndTheReadingGoesOn) {
    const std::string text = "1 x 3\r4 5";
    TextFile file;
    file.OpenMemory(Bytes(text));
    EXPECT_EQ(RunScript(file, "r r r"), (std::vector<std::int32_t>{1, 0, 3}));
    try {
        file.Check();
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 106);
        EXPECT_EQ(e.Message(), "Invalid numeric input");
    }
    EXPECT_NO_THROW(file.Check());
    EXPECT_EQ(RunScript(file, "s r r"), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(TakeError(file), 0);
}

// A file that is not open records 103 for every operation; a later failure
// replaces an earlier one unchecked.
TEST(TextFileErrors, OperationsOnAClosedFile) {
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    TextFile file;
    file.Open(dir.Path() + "/absent.dat");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(TakeError(file), 103);

    const std::string path = dir.Write("two.dat", "8 9");
    file.Open(path);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.ReadInteger(), 8);
    file.Open(path);  // opening again starts over
    EXPECT_EQ(RunScript(file, "r r"), (std::vector<std::int32_t>{8, 9}));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(TakeError(file), 0);
    file.SkipLine();
    EXPECT_EQ(TakeError(file), 103);
    file.Close();
    EXPECT_EQ(TakeError(file), 103);
}

struct OpenCase {
    const char* what;
    std::string name;  // relative to the temporary folder, "" for the folder itself
    int code;
    const char* message;
};

TEST(TextFileErrors, OpenFailuresGiveTheirCodes) {
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    dir.Write("plain.dat", "1");
    const std::vector<OpenCase> cases = {
        {"a missing file", "/absent.dat", 2, "File not found"},
        {"a missing folder", "/absent/x.dat", 3, "Invalid filename"},
        {"a file used as a folder", "/plain.dat/x.dat", 3, "Invalid filename"},
        {"a folder given as the file", "", 5, "File access denied"},
        {"a folder with a trailing slash", "/", 5, "File access denied"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextFile file;
        file.Open(dir.Path() + c.name);
        EXPECT_FALSE(file.IsOpen());
        try {
            file.Check();
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.FileName(), dir.Path() + c.name) << "the error names the file as it was given";
        }
    }

    // No name at all, or one the system would cut at a NUL byte.
    for (const std::string& name : {std::string(), dir.Path() + "/plain.dat" + std::string(1, '\0') + "x"}) {
        TextFile file;
        file.Open(name);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(TakeError(file), 3);
    }
}

TEST(TextFileErrors, UnreadableFileIsAccessDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.Write("secret.dat", "1");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    TextFile file;
    file.Open(path);
    EXPECT_EQ(TakeError(file), 5);
}

// The error names the file last opened, also when it is raised after the
// close; bytes opened from memory have no name, and a later file's name
// does not stick to them.
TEST(TextFileErrors, TheErrorNamesTheFileLastOpened) {
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.Write("zentil.dat", "x\r\n");
    const auto nameOfError = [](TextFile& file) {
        try {
            file.Check();
        } catch (const EInOutError& e) {
            return e.FileName();
        }
        return std::string("(no error)");
    };
    TextFile file;
    file.Open(path);
    file.SkipLine();
    EXPECT_EQ(file.ReadInteger(), 0);
    file.Close();
    file.Close();  // closing a closed file is an error (103), raised below
    EXPECT_EQ(nameOfError(file), path);

    const std::uint8_t bytes[] = {'x', ' '};
    file.OpenMemory(bytes);
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(nameOfError(file), "");
}

// Reading our own memory file at address 0 fails with EIO: a real read
// failure of an open file.
TEST(TextFileErrors, AFailedReadActsAsTheEndAndIsAskedAgain) {
    TextFile file;
    file.Open("/proc/self/mem");
    if (TakeError(file) != 0) GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(TakeError(file), 30);
    file.SkipLine();
    EXPECT_EQ(TakeError(file), 30);  // not taken for the end of the file: asked again
    EXPECT_EQ(file.ReadInteger(), 0);
    try {
        file.Check();
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "I/O error 30");
    }
}

// A file of several buffers reads exactly as the same bytes in memory: a
// line end split CR | LF across two reads, a token split across two reads,
// and the 32-byte cut across a third.
TEST(TextFileLines, FileReadsAcrossBufferBoundsAsMemoryDoes) {
    constexpr std::size_t kWindow = 64 * 1024;
    std::string text = "heading";
    text.resize(kWindow - 1, ' ');
    text += "\r\n5";
    text.resize(2 * kWindow - 3, ' ');
    text += "123456 ";
    text.resize(3 * kWindow - 20, '\t');
    text += std::string(30, '0') + "12" + "34";
    text += "\r\n-8\x1a 77";

    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.Write("big.dat", text);
    const std::string script = "s r r r r s r r";
    const std::vector<std::int32_t> expected = {5, 123456, 12, 34, -8, 0};

    TextFile fromFile;
    fromFile.Open(path);
    EXPECT_EQ(RunScript(fromFile, script), expected);
    EXPECT_EQ(TakeError(fromFile), 0);
    TextFile fromMemory;
    fromMemory.OpenMemory(Bytes(text));
    EXPECT_EQ(RunScript(fromMemory, script), expected);
    EXPECT_EQ(TakeError(fromMemory), 0);
}

// Where each number was found, as an author's editor numbers the lines. The
// reader's own line rule (only CR ends a line) is not changed by it.
TEST(TextFileLines, TokensAndTheEditorLinesTheyStandOn) {
    struct Case {
        const char* what;
        std::string text;
        std::string script;
        std::vector<std::pair<std::string, int>> found;  // after each 'r'
    };
    const std::vector<Case> cases = {
        {"CR LF lines", "head\r\n1 2\r\n$1F\r\n", "s r r s r", {{"1", 2}, {"2", 2}, {"$1F", 3}}},
        {"lone CR lines", "head\r7\r\r8", "s r s r", {{"7", 2}, {"8", 4}}},
        {"a lone LF counts for the editor, not for the reader", "head\n5\r6", "s r", {{"6", 3}}},
        {"a number taken from a later line", "h\r\n1\r\n\r\n 2", "s r r", {{"1", 2}, {"2", 4}}},
        {"a bad token is kept as written", "h\r\n1 3.5 x", "s r r r", {{"1", 2}, {"3.5", 2}, {"x", 2}}},
        {"the end of the file gives no token", "h\r\n1\r\n", "s r r", {{"1", 2}, {"", 3}}},
        {"a cut token and its rest", "h\r" + std::string(33, '9'), "s r r",
         {{std::string(32, '9'), 2}, {"9", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFile file;
        file.OpenMemory(Bytes(c.text));
        std::vector<std::pair<std::string, int>> found;
        for (char step : c.script) {
            if (step == 's') file.SkipLine();
            if (step != 'r') continue;
            file.ReadInteger();
            found.emplace_back(file.Token(), file.TokenLine());
        }
        EXPECT_EQ(found, c.found);
    }
}

}  // namespace
