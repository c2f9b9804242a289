// PNG output without libpng, for the builds that have none: the same two
// forms as the libpng writer, the picture data compressed by zlib where the
// build has it (Windows) and in stored (uncompressed) deflate blocks where it
// has no compression library at all (WebAssembly).
#include "common/png_writer.h"
#include "common/whole_file.h"

#include <array>
#include <new>
#include <vector>

#ifdef ZENTIL_HAVE_ZLIB
#include <zlib.h>
#endif

#include "base/file_names.h"

namespace {

// CRC-32 as PNG chunks use it: reflected polynomial 0xEDB88320, starting from all ones and
// inverted at the end; the table is built once, on the first call.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers big-endian.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts only the body, while the CRC covers the four type bytes and the body but not
// the length.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    PutBig32(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

#ifdef ZENTIL_HAVE_ZLIB
// The zlib stream at zlib's default level.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& raw) {
    // compressBound is the most compress2 can produce, so the buffer never runs short; a failure
    // of compress2 is raised as std::bad_alloc.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    z.resize(size);
    return z;
}
#else
// A zlib stream of stored blocks: every byte as it is.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& raw) {
    // zlib header: deflate with a 32K window and no preset dictionary, with check bits that make
    // the pair a multiple of 31.
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t at = 0;
    // The loop runs at least once, so even empty input yields one final, empty block.
    do {
        // A stored block carries at most 65535 bytes: 140000 raw bytes give blocks of 65535, 65535
        // and 8930, with only the last flagged as final.
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
        // Bit 0 is the final-block flag; the zero bits above it mark a stored block.
        z.push_back(at + len == raw.size() ? 1 : 0);  // the last block's flag
        // LEN, then its ones' complement NLEN, both little-endian as deflate requires.
        z.insert(z.end(), {std::uint8_t(len), std::uint8_t(len >> 8), std::uint8_t(~len), std::uint8_t(~len >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + len));
        at += len;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, both sums taken modulo 65521, appended big-endian with b
    // in the high half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    PutBig32(z, (b << 16) | a);
    return z;
}
#endif

constexpr std::uint8_t kPalette = 3, kRgb = 2, kRgba = 6;  // PNG colour types

bool WritePngFile(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                  std::uint8_t colourType, int bytesPerPixel, const std::vector<std::uint8_t>& palette,
                  std::string& error) {
    const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
    if (width <= 0 || height <= 0 || pixels.size() < rowBytes * std::size_t(height)) {
        error = "nothing to write";
        return false;
    }
    std::vector<std::uint8_t> header;
    PutBig32(header, std::uint32_t(width));
    PutBig32(header, std::uint32_t(height));
    // Bit depth 8, the colour type, then compression method 0, filter method 0 and no interlace.
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits a sample, no interlace
    std::vector<std::uint8_t> raw;  // each row: filter type 0, then the pixels
    raw.reserve((rowBytes + 1) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Filter type 0 (none), so each row's bytes are the pixels unchanged.
        raw.push_back(0);
        const auto row = pixels.begin() + std::ptrdiff_t(y * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", header);
    // Only the indexed form passes a palette; the colour forms have none.
    if (!palette.empty()) Chunk(png, "PLTE", palette);
    Chunk(png, "IDAT", Deflated(raw));
    Chunk(png, "IEND", {});
    // The whole PNG is built in memory and written in one call.
    return WriteWholeFile(path, png, error);
}

}  // namespace

bool WriteIndexedPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                     std::span<const PALETTEENTRY, 256> palette, std::string& error) {
    std::vector<std::uint8_t> colours;
    // 256 entries of three bytes, 768 in all, red, green and blue, with the flags byte dropped.
    for (const PALETTEENTRY& e : palette) colours.insert(colours.end(), {e.peRed, e.peGreen, e.peBlue});
    return WritePngFile(path, pixels, width, height, kPalette, 1, colours, error);
}

bool WriteColourPng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
                    PngChannels channels, std::string& error) {
    return WritePngFile(path, pixels, width, height, channels == PngChannels::Rgba ? kRgba : kRgb, int(channels), {},
                        error);
}
