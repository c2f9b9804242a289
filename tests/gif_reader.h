// A plain GIF reader for the tests, the reader's side of what the GIF
// writer makes: the LZW decoder, and a file read back as whole frames with
// their palettes and delays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gifread {

inline std::vector<std::uint8_t> DecodeLzw(const std::vector<std::uint8_t>& code, int minCodeSize) {
    // The clear code sits just above the literal codes and the end code right after it; for
    // example a minimum code size of 8 gives clear 256 and end 257.
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    // Refills the table with one single-byte entry per literal plus two empty slots for the clear
    // and end codes, so the first new entry after a reset gets code clear + 2.
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < clear; ++i) table.push_back({std::uint8_t(i)});
        table.push_back({});
        table.push_back({});
    };
    reset();
    int width = minCodeSize + 1;
    std::size_t bitPos = 0;
    // Codes are packed least significant bit first across the bytes; `width` can grow between
    // reads.
    auto read = [&]() -> int {
        int v = 0;
        for (int i = 0; i < width; ++i, ++bitPos) {
            // Running out of bytes part-way through a code returns -1, which ends decoding the
            // same way as the end code.
            if (bitPos / 8 >= code.size()) return -1;
            v |= ((code[bitPos / 8] >> (bitPos % 8)) & 1) << i;
        }
        return v;
    };
    std::vector<std::uint8_t> out;
    int previous = -1;
    for (;;) {
        const int c = read();
        if (c < 0 || c == end) break;
        if (c == clear) {
            reset();
            width = minCodeSize + 1;
            previous = -1;
            continue;
        }
        std::vector<std::uint8_t> entry;
        if (c < int(table.size()))
            entry = table[std::size_t(c)];
        else if (c == int(table.size()) && previous >= 0) {
            entry = table[std::size_t(previous)];
            entry.push_back(entry[0]);
        } else {
            ADD_FAILURE() << "bad code " << c;
            break;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        // The first code after a clear adds nothing, since there is no previous string; later
        // codes add previous + first byte of the current entry, up to 4096 entries (12-bit codes).
        if (previous >= 0 && table.size() < 4096) {
            auto grown = table[std::size_t(previous)];
            grown.push_back(entry[0]);
            table.push_back(grown);
            // Width grows once the next free code no longer fits: with minimum code size 8, codes
            // are 9 bits until the table holds 512 entries, then 10.
            if (int(table.size()) == (1 << width) && width < 12) ++width;
        }
        previous = c;
    }
    return out;
}

// One frame as shown: the whole picture after this frame's rectangle was
// drawn over the previous one, its own colour table, and how long it stays.
struct Frame {
    int delayCs = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle this frame stored
    std::vector<std::uint8_t> pixels;              // the whole picture, indexes
    std::vector<std::uint8_t> palette;             // RGB triples
};

struct Gif {
    int width = 0, height = 0;
    std::vector<Frame> frames;
};

// Reads what the writer writes (local tables, "keep the previous frame"
// disposal); an error is recorded as a test failure and ends the reading.
inline Gif Read(const std::vector<std::uint8_t>& b) {
    Gif gif;
    std::size_t at = 0;
    // Records a failure whenever fewer than n bytes remain from `at`, and returns whether they
    // remain.
    auto need = [&](std::size_t n) {
        if (at + n > b.size()) ADD_FAILURE() << "the GIF ends early at byte " << at;
        return at + n <= b.size();
    };
    auto u16 = [&](std::size_t k) { return b[k] | (b[k + 1] << 8); };
    // Reads length-prefixed sub-blocks up to the zero-length terminator, keeping their data when
    // `into` is given; true only when the terminator is found, with `at` left past it.
    auto subBlocks = [&](std::vector<std::uint8_t>* into) {
        while (need(1) && b[at] != 0) {
            const std::size_t n = b[at];
            if (!need(n + 1)) return false;
            if (into) into->insert(into->end(), b.begin() + std::ptrdiff_t(at + 1), b.begin() + std::ptrdiff_t(at + 1 + n));
            at += n + 1;
        }
        return at++ < b.size();
    };
    if (!need(13) || std::string(b.begin(), b.begin() + 6) != "GIF89a") {
        ADD_FAILURE() << "no GIF89a header";
        return gif;
    }
    gif.width = u16(6);
    gif.height = u16(8);
    // Skips the 13-byte screen descriptor and a global colour table if one is flagged, 3 * 2^(n+1)
    // bytes, so n = 7 skips 768.
    at = 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0u);
    // Shared across frames: each frame paints only its rectangle over what earlier frames left,
    // starting from index 0 everywhere.
    std::vector<std::uint8_t> page(std::size_t(gif.width) * std::size_t(gif.height), 0);
    int delay = 0;
    while (need(1)) {
        const std::uint8_t kind = b[at++];
        if (kind == 0x3B) return gif;
        if (kind == 0x21) {
            if (!need(1)) return gif;
            const std::uint8_t label = b[at++];
            // In a graphic control extension `at` is on the block-size byte, so the delay in
            // hundredths is at at + 2; it applies to the next image only and is reset after it.
            if (label == 0xF9 && need(5)) delay = u16(at + 2);
            if (!subBlocks(nullptr)) return gif;
            continue;
        }
        if (kind != 0x2C || !need(9)) {
            ADD_FAILURE() << "unexpected block " << int(kind) << " at byte " << at - 1;
            return gif;
        }
        Frame frame{delay, u16(at), u16(at + 2), u16(at + 4), u16(at + 6), {}, {}};
        const std::uint8_t flags = b[at + 8];
        at += 9;
        if (flags & 0x80) {
            const std::size_t size = 3u << ((flags & 7) + 1);
            if (!need(size)) return gif;
            frame.palette.assign(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + size));
            at += size;
        }
        if (!need(1)) return gif;
        const int minCodeSize = b[at++];
        std::vector<std::uint8_t> code;
        if (!subBlocks(&code)) return gif;
        const auto indexes = DecodeLzw(code, minCodeSize);
        // A frame must decode to exactly width × height indexes and lie inside the screen, or the
        // copy below would go out of bounds.
        if (indexes.size() != std::size_t(frame.width) * std::size_t(frame.height) ||
            frame.left + frame.width > gif.width || frame.top + frame.height > gif.height) {
            ADD_FAILURE() << "frame " << gif.frames.size() << " does not fit its rectangle";
            return gif;
        }
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                page[std::size_t(frame.top + y) * std::size_t(gif.width) + std::size_t(frame.left + x)] =
                    indexes[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)];
        frame.pixels = page;
        gif.frames.push_back(std::move(frame));
        delay = 0;
    }
    return gif;
}

}  // namespace gifread
