// Writing a tool's output file whole or not at all: a failed write leaves
// no half file behind for a later step to take as good.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes bytes to path. On failure, says why in error, removes what was
// written and returns false. A device or pipe named as the output
// (/dev/full, a fifo) is never removed.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error);

// Removes a half-written output, when it is a plain file.
void RemoveHalfWritten(const std::string& path);
