// PNG output for every tool: an 8-bit page as an indexed PNG carrying its
// palette (so both the indexes and the colours read back), and plain 8-bit
// RGB or RGBA pictures (previews, icons, reports).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/wintypes.h"

// Writes width * height palette indexes, top row first. Returns false (with
// errno-style text in `error`) when there is nothing to write or the file
// cannot be written; a failed write leaves no file behind.
bool WriteIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                     std::span<const PALETTEENTRY, 256> palette, std::string& error);

enum class PngChannels { Rgb = 3, Rgba = 4 };

// Writes width * height pixels of 3 (red, green, blue) or 4 (and alpha,
// not premultiplied) bytes each, top row first. Fails as WriteIndexedPng does.
bool WriteColourPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                    PngChannels channels, std::string& error);
