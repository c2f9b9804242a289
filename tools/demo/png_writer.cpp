// A minimal PNG writer for the previews and the icon: one IDAT of stored
// (uncompressed) deflate blocks, so no compression library is needed.
#include <array>
#include <fstream>
#include <stdexcept>

#include "image_files.h"

namespace demo {
namespace {

// The CRC-32 that PNG chunks need, using the reflected polynomial table built on the first call.
// Because the value is inverted on the way in and on the way out, passing an earlier result as crc
// continues a running checksum; the default 0 starts a new one.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts only the body, while the CRC covers the type and the body. That is why start
// is taken after the length is written.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    PutBig32(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// pixels must hold width * height * channels bytes, top row first; the size is not checked.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels, bool alpha) {
    const int channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> raw;  // each row: filter type 0, then the pixels
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = pixels.begin() + std::ptrdiff_t(y) * width * channels;
        raw.insert(raw.end(), row, row + width * channels);
    }
    // The zlib header bytes: deflate with a 32K window, and 0x7801 = 31 * 991 satisfies the header
    // check.
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    // A stored block holds at most 65535 bytes. A 100 x 100 RGB image gives 100 * (1 + 300) =
    // 30100 raw bytes, which fits in one final block. The at == 0 condition together with the
    // break still writes one empty final block when raw is empty.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + len == raw.size() ? 1 : 0);  // last-block flag, stored type
        zlib.push_back(std::uint8_t(len));
        zlib.push_back(std::uint8_t(len >> 8));
        zlib.push_back(std::uint8_t(~len));
        zlib.push_back(std::uint8_t(~len >> 8));
        zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + len));
        if (raw.empty()) break;
    }
    // The zlib trailer is the Adler-32 of the uncompressed bytes, written big-endian.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    PutBig32(zlib, (b << 16) | a);

    std::vector<std::uint8_t> header;
    PutBig32(header, std::uint32_t(width));
    PutBig32(header, std::uint32_t(height));
    // Colour type 6 is RGBA and 2 is RGB; compression, filter and interlace methods are all 0.
    header.insert(header.end(), {8, std::uint8_t(alpha ? 6 : 2), 0, 0, 0});  // 8-bit RGB or RGBA, no interlace
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", zlib);
    Chunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace demo
