// The tools' whole-or-nothing output: a write cut short leaves no half file,
// and a device named as the output is never removed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "common/whole_file.h"
#include "fixtures.h"

namespace {

// The process's file-size limit cuts the write short part way; the older
// file that stood at the path is gone too, not left looking whole.
TEST(WholeFile, AWriteCutShortLeavesNoFile) {
    fixtures::TempDir dir;
    const std::string path = dir / "script.txt";
    fixtures::WriteFile(path, std::vector<std::uint8_t>(100, 7));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of the signal
    rlimit small = old;
    small.rlim_cur = 500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteWholeFile(path, std::string(5000, 'x'), error);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WholeFile, AFullDeviceFailsAndStays) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::string error;
    EXPECT_FALSE(WriteWholeFile("/dev/full", std::string(10, 'x'), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST(WholeFile, AWholeWriteReadsBack) {
    fixtures::TempDir dir;
    const std::string path = dir / "out.txt";
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, std::string("move 1 2\r\n"), error)) << error;
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
}

}  // namespace
