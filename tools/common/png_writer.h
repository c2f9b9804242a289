// Writes an 8-bit page as an indexed PNG carrying its palette, so both the
// indexes and the colours read back.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/wintypes.h"

// Returns false (with errno-style text in `error`) when the file cannot be written.
bool WriteIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                     std::span<const PALETTEENTRY, 256> palette, std::string& error);
