// Reads back an 8-bit indexed PNG (as the page shots are written).
#pragma once

#include <string>

#include "common/gif_writer.h"

// Returns false with a reason in `error` when the file is no 8-bit indexed PNG.
bool ReadIndexedPng(const std::string& path, IndexedFrame& frame, std::string& error);
