// Files that are not what they claim to be: a picture followed by gigabytes,
// a device or a pipe under a file's name. None may exhaust memory or hang.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/uZentil.h"
#include "backend/headless/headless.h"
#include "fixtures.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"

namespace {

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(HostileFiles, APictureFollowedByGigabytesReadsOnlyWhatAPictureCanNeed) {
    fixtures::TempDir dir;
    const std::string path = dir / "huge.bmp";
    fixtures::WriteBmp8(path, 4, 3, fixtures::TestPalette(), [](int x, int) { return std::uint8_t(x + 1); });
    // Sparse: the 6 GB cost no disk, but a reader that trusts the size
    // would hold them all in memory.
    ASSERT_EQ(truncate(path.c_str(), off_t(6) << 30), 0);
    const long before = PeakKib();
    TBitmap bitmap;
    bitmap.LoadFromFile(path);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.IndexRow(0)[3], 4);
    EXPECT_LT(PeakKib() - before, 256 * 1024) << "KiB more at the peak";
}

TEST(HostileFiles, DevicesAndPipesUnderTheFilesNamesAreRefusedWithoutWaiting) {
    backend::Headless headless;
    backend::SetCurrent(&headless);
    fixtures::TempDir dir;
    ASSERT_EQ(symlink("/dev/zero", (dir / "zentil.dat").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "napis.bmp").c_str(), 0600), 0);
    {
        THairForm form;
        try {
            form.LoadLayout(dir / "zentil.dat");
            ADD_FAILURE() << "a device was read as a layout";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, 5);
        }
    }
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(dir / "napis.bmp");
        ADD_FAILURE() << "a pipe was read as a picture";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + (dir / "napis.bmp"));
    }
    backend::SetCurrent(nullptr);
}

}  // namespace
