// PNG output through libpng: one row writer behind the indexed and the
// colour forms.
#include "common/png_writer.h"
#include "common/whole_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/file_names.h"

namespace {

// How WritePngFile lays out one picture: the IHDR colour type, the bytes a pixel and an optional
// palette.
struct PngForm {
    int colourType;           // PNG_COLOR_TYPE_*
    int bytesPerPixel;
    const png_color* palette;  // 256 entries for the indexed form, else null
};

bool WritePngFile(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                  const PngForm& form, std::string& error) {
    const std::size_t rowBytes = std::size_t(width) * form.bytesPerPixel;
    // A buffer shorter than height rows is refused before the file is opened, so nothing is
    // created.
    if (width <= 0 || height <= 0 || pixels.size() < rowBytes * std::size_t(height)) {
        error = "nothing to write";
        return false;
    }
    FILE* file = files::Open(path, "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // From here on a failure removes what was written: no half picture stays.
    const auto fail = [&](const char* why) {
        // The file is closed before it is removed.
        std::fclose(file);
        RemoveHalfWritten(path);
        error = why;
        return false;
    };
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return fail("out of memory");
    }
    // A libpng error during the write jumps here; the write structs are freed, then the file is
    // closed and removed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return fail("write failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, form.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The indexed form always writes a full 256-entry palette.
    if (form.palette) png_set_PLTE(png, info, form.palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels.data() + std::size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk at the close: its failure is a failed write.
    if (std::fflush(file) != 0) return fail(std::strerror(errno));
    // After a failed fclose the file is already closed, so fail, which would close it again, is
    // not used.
    if (std::fclose(file) != 0) {
        RemoveHalfWritten(path);
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                     std::span<const PALETTEENTRY, 256> palette, std::string& error) {
    png_color colours[256];
    // PALETTEENTRY's flags byte is dropped; colours stays on the stack until the write returns.
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
    return WritePngFile(path, pixels, width, height, {PNG_COLOR_TYPE_PALETTE, 1, colours}, error);
}

bool WriteColourPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                    PngChannels channels, std::string& error) {
    // PngChannels values are the bytes a pixel, 3 or 4, and are passed on as such.
    const bool alpha = channels == PngChannels::Rgba;
    return WritePngFile(path, pixels, width, height,
                        {alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, int(channels), nullptr}, error);
}
