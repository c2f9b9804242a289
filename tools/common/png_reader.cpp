// Indexed PNG input through libpng.
#include "common/png_reader.h"

#include <png.h>

#include <cstdio>
#include <memory>

bool ReadIndexedPng(const std::string& path, IndexedFrame& frame, std::string& error) {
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
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not an 8-bit indexed PNG";
        return false;
    }
    frame.width = int(png_get_image_width(png, info));
    frame.height = int(png_get_image_height(png, info));
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colors, &count);
    frame.palette.clear();
    for (int i = 0; i < count; ++i) frame.palette.push_back({colors[i].red, colors[i].green, colors[i].blue, 0});
    frame.pixels.assign(std::size_t(frame.width) * frame.height, 0);
    for (int y = 0; y < frame.height; ++y) png_read_row(png, frame.pixels.data() + std::size_t(y) * frame.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
