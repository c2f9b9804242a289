// PNG input through libpng.
#include "common/png_reader.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <new>

bool ReadIndexedPng(const std::string& path, IndexedFrame& frame, std::string& error) {
    // The file is closed on every return, including those after a libpng error jump.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "out of memory";
        return false;
    }
    // libpng reports errors by jumping back here; the read structs are then destroyed and a reason
    // is given.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Only palette images of one byte a pixel are taken, so each row read below is exactly width
    // indexes.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not an 8-bit indexed PNG";
        return false;
    }
    frame.width = int(png_get_image_width(png, info));
    frame.height = int(png_get_image_height(png, info));
    png_colorp colors = nullptr;
    int count = 0;
    // The palette holds as many entries as the file's PLTE chunk, which can be fewer than 256.
    png_get_PLTE(png, info, &colors, &count);
    frame.palette.clear();
    for (int i = 0; i < count; ++i) frame.palette.push_back({colors[i].red, colors[i].green, colors[i].blue, 0});
    frame.pixels.assign(std::size_t(frame.width) * frame.height, 0);
    for (int y = 0; y < frame.height; ++y) png_read_row(png, frame.pixels.data() + std::size_t(y) * frame.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

namespace {

// libpng's read objects, destroyed on every way out. Each step that may fail
// sets its own jump point and changes no object of its own after it, so a
// jump back loses nothing.
struct PngRead {
    // Members are initialised in declaration order, so info is made only once png exists.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Reads the header and asks for 8-bit RGBA whatever the file holds.
bool ReadRgbaHeader(PngRead& r, FILE* file, std::int64_t& width, std::int64_t& height) {
    // An error inside the header read jumps back into this still-live frame, which returns false.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, file);
    // The caller has already read and checked the 8 signature bytes, so libpng is told not to
    // expect them again.
    png_set_sig_bytes(r.png, 8);
    png_read_info(r.png, r.info);
    width = png_get_image_width(r.png, r.info);
    height = png_get_image_height(r.png, r.info);
    // Palettes, low-depth grey and tRNS transparency expand to full samples, 16-bit samples are
    // cut to 8, grey becomes RGB and an opaque alpha byte is added when the file has none, so
    // every row ends up width * 4 bytes.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image return whole rows for interlaced files too.
    png_set_interlace_handling(r.png);
    // Applies the requested transformations so that libpng's row layout matches the buffer the
    // caller sizes.
    png_read_update_info(r.png, r.info);
    return true;
}

bool ReadRgbaRows(PngRead& r, png_bytep* rows) {
    // A jump point of its own, because the one set in ReadRgbaHeader belongs to a frame that has
    // returned.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

}  // namespace

bool ReadRgbaPng(const std::string& path, RgbaPicture& picture, std::string& error, int maxSide, std::int64_t maxPixels) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot be opened";
        return false;
    }
    png_byte signature[8] = {};
    // A file shorter than 8 bytes, or with another signature, is refused before libpng is
    // involved.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = "is not a PNG file";
        return false;
    }
    PngRead r;
    if (!r.png || !r.info) {
        error = "out of memory";
        return false;
    }
    // Quiet: the one-line reason is ours to give.
    png_set_error_fn(r.png, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
                     [](png_structp, png_const_charp) {});
    std::int64_t width = 0, height = 0;
    // The error handler set above never returns: it jumps to the jump point of whichever step is
    // running, and that step returns false.
    if (!ReadRgbaHeader(r, file.get(), width, height)) {
        error = "is damaged or cut short";
        return false;
    }
    // The size limits are checked against the header alone, before any memory for pixels is taken.
    error = PngSizeRefusal(width, height, maxSide, maxPixels);
    if (!error.empty()) return false;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    try {
        // A picture within the limits that still cannot be allocated becomes a refusal rather than
        // an exception.
        rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        rows.resize(std::size_t(height));
    } catch (const std::bad_alloc&) {
        error = "is too large to hold in memory";
        return false;
    }
    // Each row pointer points into the single rgba buffer, width * 4 bytes after the one before.
    for (std::int64_t y = 0; y < height; ++y) rows[std::size_t(y)] = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
    if (!ReadRgbaRows(r, rows.data())) {
        error = "is damaged or cut short";
        return false;
    }
    // picture changes only on success; a failed read leaves it as it was.
    picture.width = int(width);
    picture.height = int(height);
    picture.rgba.swap(rgba);
    return true;
}
