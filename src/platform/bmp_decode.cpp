// Decodes BMP files: the file header, the OS/2 core and 2.x headers and the
// BITMAPINFOHEADER family, the colour table, bit masks and uncompressed rows
// of every depth; RLE streams go to ExpandRle.
#include "platform/bmp_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "platform/bmp_rle.h"
#include "platform/exceptions.h"

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
// The OS/2 2.x header, and its short form that stops after the bit count;
// the fields it leaves out are zero.
constexpr std::uint32_t Os2HeaderSize = 64;
constexpr std::uint32_t Os2ShortHeaderSize = 16;

enum Compression : std::uint32_t {
    CompressNone = 0,
    CompressRle8 = 1,
    CompressRle4 = 2,
    CompressBitfields = 3,
    CompressAlphaBitfields = 6,  // masks for red, green, blue and alpha
};

using Bytes = std::span<const std::uint8_t>;

std::uint16_t Le16(Bytes b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }
std::uint32_t Le32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// The file must hold everything up to end; 64-bit so that no claimed size
// can wrap around.
void NeedBytes(Bytes file, std::uint64_t end) {
    if (end > file.size()) throw EReadError();
}

// The three header families differ in field widths, table entries and the
// meaning of the compression codes.
enum class HeaderKind { Core, Os2, Info };

HeaderKind KindOf(std::uint32_t size) {
    switch (size) {
    case CoreHeaderSize:
        return HeaderKind::Core;
    case Os2ShortHeaderSize:
    case Os2HeaderSize:
        return HeaderKind::Os2;
    case InfoHeaderSize:
    case 52:   // + red, green and blue masks
    case 56:   // + alpha mask
    case 108:  // + colour space
    case 124:  // + profile
        return HeaderKind::Info;
    default:
        throw EInvalidGraphic();
    }
}

// What the headers say, checked.
struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = CompressNone;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue: 16 and 32 bits a pixel
    std::size_t tableOffset = 0;
    std::size_t tableEntrySize = 4;
    std::uint64_t tableEntries = 0;  // as claimed
    std::uint32_t pixelOffset = 0;
};

bool ValidDepth(HeaderKind kind, std::uint32_t compression, int bits) {
    if (kind != HeaderKind::Info) {
        // OS/2 knows no bit fields: its codes 3 and 4 are Huffman 1D and
        // 24-bit RLE, which are not read.
        switch (compression) {
        case CompressNone:
            return bits == 1 || bits == 4 || bits == 8 || bits == 24;
        case CompressRle8:
            return bits == 8;
        case CompressRle4:
            return bits == 4;
        default:
            return false;
        }
    }
    switch (compression) {
    case CompressNone:
        // 2 bits a pixel, with a table of four, is written by some systems.
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case CompressRle8:
        return bits == 8;
    case CompressRle4:
        return bits == 4;
    case CompressBitfields:
    case CompressAlphaBitfields:
        return bits == 16 || bits == 32;
    default:  // JPEG and PNG inside a BMP, and anything unknown
        return false;
    }
}

// Each mask one run of set bits inside the pixel, none sharing a bit.
bool ValidMasks(const std::array<std::uint32_t, 3>& masks, int bitsPerPixel) {
    const std::uint64_t pixelBits = (std::uint64_t(1) << bitsPerPixel) - 1;
    for (const std::uint32_t mask : masks) {
        if (mask == 0 || mask > pixelBits) return false;
        const std::uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0) return false;
    }
    return (masks[0] & masks[1]) == 0 && (masks[0] & masks[2]) == 0 && (masks[1] & masks[2]) == 0;
}

Header ReadHeader(Bytes file) {
    // The file header is read whole before it is judged, so a file shorter
    // than it is a read error whatever its first bytes.
    NeedBytes(file, FileHeaderSize);
    if (file[0] != 'B' || file[1] != 'M') throw EInvalidGraphic();
    Header h;
    h.pixelOffset = Le32(file, 10);  // the size field at 2 is often false and is ignored
    NeedBytes(file, FileHeaderSize + 4);
    const std::uint32_t headerSize = Le32(file, FileHeaderSize);
    const HeaderKind kind = KindOf(headerSize);
    NeedBytes(file, FileHeaderSize + std::uint64_t(headerSize));

    const std::size_t at = FileHeaderSize;
    std::uint16_t planes = 0;
    std::uint32_t colorsUsed = 0;
    if (kind == HeaderKind::Core) {
        // 16-bit unsigned sizes, always bottom-up, 3-byte table entries.
        h.width = Le16(file, at + 4);
        h.height = Le16(file, at + 6);
        planes = Le16(file, at + 8);
        h.bitsPerPixel = Le16(file, at + 10);
        h.tableEntrySize = 3;
    } else {
        // The OS/2 2.x header lays its first 40 bytes out as the info
        // header does; its short form ends after the bit count.
        h.width = std::int32_t(Le32(file, at + 4));
        h.height = std::int32_t(Le32(file, at + 8));
        planes = Le16(file, at + 12);
        h.bitsPerPixel = Le16(file, at + 14);
        if (headerSize >= InfoHeaderSize) {
            h.compression = Le32(file, at + 16);
            colorsUsed = Le32(file, at + 32);
        }
    }
    if (planes != 1 || !ValidDepth(kind, h.compression, h.bitsPerPixel)) throw EInvalidGraphic();
    if (h.width <= 0 || h.height == 0) throw EInvalidGraphic();
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;  // 64-bit: even INT32_MIN turns positive
    }
    const bool rle = h.compression == CompressRle8 || h.compression == CompressRle4;
    if (h.topDown && rle) throw EInvalidGraphic();
    if (h.width > BmpMaxSide || h.height > BmpMaxSide || h.width * h.height > BmpMaxPixels)
        throw EOutOfResources();

    h.tableOffset = FileHeaderSize + headerSize;
    const bool bitfields = h.compression == CompressBitfields || h.compression == CompressAlphaBitfields;
    if (bitfields) {
        // The plain 40-byte header keeps its masks after itself, before the
        // colour table; the longer headers hold them.
        if (headerSize == InfoHeaderSize) {
            const std::size_t maskBytes = h.compression == CompressAlphaBitfields ? 16 : 12;
            NeedBytes(file, h.tableOffset + maskBytes);
            for (int i = 0; i < 3; ++i) h.masks[i] = Le32(file, h.tableOffset + 4 * i);
            h.tableOffset += maskBytes;
        } else {
            for (int i = 0; i < 3; ++i) h.masks[i] = Le32(file, at + 40 + 4 * i);
        }
        if (!ValidMasks(h.masks, h.bitsPerPixel)) throw EInvalidGraphic();
    } else if (h.bitsPerPixel == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F};  // 5-5-5, whatever a long header holds
    } else if (h.bitsPerPixel == 32) {
        h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    if (h.pixelOffset < h.tableOffset) throw EInvalidGraphic();

    // A count of 0 means a full table; the core header and the short OS/2
    // header have no count, so their tables are always full. True-colour pictures may carry a table too (a
    // hint for palette displays): the pixel offset skips it, unread.
    if (h.bitsPerPixel <= 8) h.tableEntries = colorsUsed == 0 ? std::uint64_t(1) << h.bitsPerPixel : colorsUsed;
    return h;
}

// At most 256 entries, and none that lies past the pixel offset: writers
// that store fewer colours than the depth allows say so by that offset.
std::vector<PALETTEENTRY> ReadColorTable(Bytes file, const Header& h) {
    const std::uint64_t room = (h.pixelOffset - h.tableOffset) / h.tableEntrySize;
    const std::size_t count = std::size_t(std::min<std::uint64_t>({h.tableEntries, 256, room}));
    NeedBytes(file, h.tableOffset + std::uint64_t(count) * h.tableEntrySize);
    std::vector<PALETTEENTRY> table(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = file.data() + h.tableOffset + i * h.tableEntrySize;
        table[i] = PALETTEENTRY{e[2], e[1], e[0], 0};  // stored blue, green, red
    }
    return table;
}

// One colour channel under a bit mask (non-zero, checked by ValidMasks),
// brought to 8 bits as the nearest value: v * 255 / top rounded half up,
// where top is the channel's largest value. Channels of 8 bits or fewer are
// looked up in a table made with the same rule.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(std::countr_zero(mask)), top_(mask >> shift_) {
        if (top_ <= 255)
            for (std::uint32_t v = 0; v <= top_; ++v) scale_[v] = Nearest(v);
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask_) >> shift_;
        return top_ <= 255 ? scale_[v] : Nearest(v);
    }

private:
    // top is odd, so v * 255 / top never lies exactly halfway and adding
    // top / 2 before dividing rounds half up.
    std::uint8_t Nearest(std::uint32_t v) const {
        return std::uint8_t((std::uint64_t(v) * 255 + top_ / 2) / top_);
    }

    std::uint32_t mask_;
    int shift_;
    std::uint32_t top_;
    std::array<std::uint8_t, 256> scale_{};
};

// Uncompressed rows: each padded to 4 bytes, bottom row first unless the
// picture is top-down. Every row must be there; only the padding of the last
// row stored may be missing.
void DecodeRows(Bytes file, const Header& h, BmpPicture& out) {
    const std::uint64_t rowBits = std::uint64_t(h.width) * std::uint64_t(h.bitsPerPixel);
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    NeedBytes(file, std::uint64_t(h.pixelOffset) + stride * std::uint64_t(h.height - 1) + (rowBits + 7) / 8);

    const std::size_t width = std::size_t(h.width);
    const std::size_t pixels = width * std::size_t(h.height);
    const std::uint8_t* base = file.data() + h.pixelOffset;
    auto fileRow = [&](std::size_t y) {  // y counts from the top
        const std::size_t stored = h.topDown ? y : std::size_t(h.height) - 1 - y;
        return base + stored * stride;
    };

    if (out.indexed && h.bitsPerPixel == 8) {
        // Appended row by row, with no zeroing first: the rows are copies
        // of the file's, and a title sheet is decoded on every activation.
        out.indexes.reserve(pixels);
        for (std::size_t y = 0; y < std::size_t(h.height); ++y)
            out.indexes.insert(out.indexes.end(), fileRow(y), fileRow(y) + width);
        return;
    }
    if (out.indexed) {
        out.indexes.resize(pixels);
        for (std::size_t y = 0; y < std::size_t(h.height); ++y) {
            const std::uint8_t* src = fileRow(y);
            std::uint8_t* dst = out.indexes.data() + y * width;
            switch (h.bitsPerPixel) {
            case 4:
                for (std::size_t x = 0; x < width; ++x) dst[x] = x & 1 ? src[x / 2] & 0x0F : src[x / 2] >> 4;
                break;
            case 2:  // the leftmost pixel in the top two bits
                for (std::size_t x = 0; x < width; ++x) dst[x] = (src[x / 4] >> (6 - 2 * (x % 4))) & 3;
                break;
            default:  // 1: the leftmost pixel in the top bit
                for (std::size_t x = 0; x < width; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            }
        }
        return;
    }

    out.colors.resize(pixels);
    const bool plain32 = h.bitsPerPixel == 32 && h.masks == std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    if (h.bitsPerPixel == 24 || plain32) {
        // Stored blue, green, red (and an unused byte): no masks needed.
        const std::size_t step = std::size_t(h.bitsPerPixel / 8);
        for (std::size_t y = 0; y < std::size_t(h.height); ++y) {
            const std::uint8_t* src = fileRow(y);
            COLORREF* dst = out.colors.data() + y * width;
            for (std::size_t x = 0; x < width; ++x, src += step) dst[x] = RGB(src[2], src[1], src[0]);
        }
        return;
    }
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    const std::size_t step = std::size_t(h.bitsPerPixel / 8);
    for (std::size_t y = 0; y < std::size_t(h.height); ++y) {
        const std::uint8_t* src = fileRow(y);
        COLORREF* dst = out.colors.data() + y * width;
        for (std::size_t x = 0; x < width; ++x, src += step) {
            std::uint32_t p = std::uint32_t(src[0]) | (std::uint32_t(src[1]) << 8);
            if (step == 4) p |= (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[3]) << 24);
            dst[x] = RGB(red(p), green(p), blue(p));
        }
    }
}

}  // namespace

BmpPicture DecodeBmp(Bytes file) {
    const Header h = ReadHeader(file);
    BmpPicture out;
    out.width = int(h.width);
    out.height = int(h.height);
    out.indexed = h.bitsPerPixel <= 8;
    try {
        if (out.indexed) out.table = ReadColorTable(file, h);
        if (h.compression == CompressRle8 || h.compression == CompressRle4) {
            NeedBytes(file, h.pixelOffset);
            out.indexes.resize(std::size_t(h.width) * std::size_t(h.height));
            ExpandRle(file.subspan(h.pixelOffset), h.bitsPerPixel, out.width, out.height, out.indexes.data());
        } else {
            DecodeRows(file, h, out);
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfResources();
    }
    return out;
}
