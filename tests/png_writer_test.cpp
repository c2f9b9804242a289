// The tools' PNG writer: each form (indexed with its palette, RGB, RGBA)
// reads back exactly through libpng with the colour type it promises, and a
// refused or failed write leaves no file behind.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "common/png_reader.h"
#include "common/png_writer.h"
#include "fixtures.h"

namespace {

enum class Form { Indexed, Rgb, Rgba };

int BytesPerPixel(Form form) { return form == Form::Indexed ? 1 : form == Form::Rgb ? 3 : 4; }

bool Write(Form form, const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
           std::string& error) {
    static const fixtures::Palette palette = fixtures::TestPalette();
    switch (form) {
        case Form::Indexed: return WriteIndexedPng(path, pixels, width, height, palette, error);
        case Form::Rgb: return WriteColourPng(path, pixels, width, height, PngChannels::Rgb, error);
        case Form::Rgba: return WriteColourPng(path, pixels, width, height, PngChannels::Rgba, error);
    }
    return false;
}

std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = std::uint8_t(random());
    return bytes;
}

// What libpng finds in a colour file: its format flags and its pixels as
// 8-bit RGBA, straight (not premultiplied) alpha.
struct ColourFile {
    png_uint_32 format = 0;
    std::vector<std::uint8_t> rgba;
};

ColourFile ReadColour(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ColourFile file;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return file;
    }
    file.format = image.format;
    image.format = PNG_FORMAT_RGBA;
    file.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, file.rgba.data(), 0, nullptr)) ADD_FAILURE() << image.message;
    return file;
}

const Form kForms[] = {Form::Indexed, Form::Rgb, Form::Rgba};

TEST(PngWriter, EveryFormReadsBackExactlyWithItsColourType) {
    fixtures::TempDir dir;
    const int width = 7, height = 5;  // odd sizes: no row padding hides a fault
    for (Form form : kForms) {
        SCOPED_TRACE(BytesPerPixel(form));
        const auto pixels = Noise(std::size_t(width) * height * BytesPerPixel(form), unsigned(BytesPerPixel(form)));
        const std::string path = dir / "picture.png";
        std::string error;
        ASSERT_TRUE(Write(form, path, pixels, width, height, error)) << error;
        if (form == Form::Indexed) {
            IndexedFrame frame;
            ASSERT_TRUE(ReadIndexedPng(path, frame, error)) << error;
            EXPECT_EQ(frame.width, width);
            EXPECT_EQ(frame.height, height);
            EXPECT_EQ(frame.pixels, pixels);
            const fixtures::Palette palette = fixtures::TestPalette();
            EXPECT_EQ(frame.palette, std::vector<PALETTEENTRY>(palette.begin(), palette.end()));
            continue;
        }
        const ColourFile file = ReadColour(path);
        EXPECT_TRUE(file.format & PNG_FORMAT_FLAG_COLOR);
        EXPECT_FALSE(file.format & PNG_FORMAT_FLAG_COLORMAP);
        EXPECT_EQ(bool(file.format & PNG_FORMAT_FLAG_ALPHA), form == Form::Rgba);
        std::vector<std::uint8_t> expected;
        for (std::size_t i = 0; i < pixels.size(); i += BytesPerPixel(form)) {
            expected.insert(expected.end(), {pixels[i], pixels[i + 1], pixels[i + 2]});
            expected.push_back(form == Form::Rgba ? pixels[i + 3] : 255);
        }
        EXPECT_EQ(file.rgba, expected);
    }
}

TEST(PngWriter, RefusedWritesNameTheReasonAndLeaveNoFile) {
    fixtures::TempDir dir;
    for (Form form : kForms) {
        SCOPED_TRACE(BytesPerPixel(form));
        const std::size_t full = std::size_t(4) * 3 * BytesPerPixel(form);
        const std::vector<std::uint8_t> pixels(full, 1);
        struct Case {
            const char* what;
            int width, height;
            std::size_t bytes;
            std::string path;
            const char* error;  // null: any reason
        } cases[] = {
            {"no width", 0, 3, full, dir / "a.png", "nothing to write"},
            {"negative height", 4, -1, full, dir / "b.png", "nothing to write"},
            {"one byte short", 4, 3, full - 1, dir / "c.png", "nothing to write"},
            {"no such folder", 4, 3, full, dir / "missing/d.png", nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::string error;
            EXPECT_FALSE(Write(form, c.path, std::span(pixels).first(c.bytes), c.width, c.height, error));
            if (c.error) {
                EXPECT_EQ(error, c.error);
            }
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(std::filesystem::exists(c.path));
        }
    }
}

// A file that cannot grow past a few hundred bytes (the process's file-size
// limit) fails part way: the writer says so and removes the half picture,
// also where an older picture stood at that path.
TEST(PngWriter, AWriteCutShortRemovesTheHalfPicture) {
    fixtures::TempDir dir;
    const std::string path = dir / "big.png";
    const int side = 64;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of the signal
    for (Form form : kForms) {
        SCOPED_TRACE(BytesPerPixel(form));
        fixtures::WriteFile(path, std::vector<std::uint8_t>(100, 7));
        const auto pixels = Noise(std::size_t(side) * side * BytesPerPixel(form), 3);  // noise does not compress
        rlimit small = old;
        small.rlim_cur = 500;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string error;
        const bool written = Write(form, path, pixels, side, side, error);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    std::signal(SIGXFSZ, previous);
}

}  // namespace
