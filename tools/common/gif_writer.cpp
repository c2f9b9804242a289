// GIF89a encoding with LZW compression.
#include "common/gif_writer.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Packs codes of varying width least significant bit first, as GIF's LZW stream requires; a code
// of at most 12 bits on top of fewer than 8 pending bits always fits the 64-bit buffer.
class BitWriter {
public:
    void Put(std::uint32_t code, int bits) {
        buffer_ |= std::uint64_t(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            out_.push_back(std::uint8_t(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    // Flushes a last partial byte with its unused high bits zero; the writer's output is moved
    // out, so it is empty afterwards.
    std::vector<std::uint8_t> Finish() {
        if (count_ > 0) out_.push_back(std::uint8_t(buffer_));
        return std::move(out_);
    }

private:
    std::vector<std::uint8_t> out_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

void Put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The smallest rectangle holding every pixel that differs between frames.
Box Changed(const IndexedFrame& a, const IndexedFrame& b) {
    // Starts inverted, with left and top at the far edge and right and bottom at zero, so the
    // first differing row sets every side; both frames are read with a's width.
    Box box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y) {
        const std::uint8_t* pa = a.pixels.data() + std::size_t(y) * a.width;
        const std::uint8_t* pb = b.pixels.data() + std::size_t(y) * a.width;
        if (std::equal(pa, pa + a.width, pb)) continue;
        // The row is known to differ somewhere, so both scans stop inside it.
        int first = 0, last = a.width - 1;
        while (pa[first] == pb[first]) ++first;
        while (pa[last] == pb[last]) --last;
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last + 1);
        box.top = std::min(box.top, y);
        box.bottom = y + 1;
    }
    if (box.right <= box.left) return {0, 0, 1, 1};  // unchanged: one pixel keeps the frame's delay
    return box;
}

}  // namespace

std::vector<std::uint8_t> GifLzw(std::span<const std::uint8_t> indexes, int minCodeSize) {
    // With minCodeSize 8, codes 0 to 255 are the indexes themselves, 256 clears the table and 257
    // ends the stream; new strings start at 258, and codes are first written 9 bits wide.
    const std::uint32_t clear = 1u << minCodeSize, end = clear + 1;
    BitWriter bits;
    std::unordered_map<std::uint32_t, std::uint32_t> table;  // (prefix << 8 | byte) -> code
    std::uint32_t next = end + 1;
    int width = minCodeSize + 1;
    bits.Put(clear, width);
    if (indexes.empty()) {
        bits.Put(end, width);
        return bits.Finish();
    }
    // prefix is the code of the longest string read so far that the table holds; each byte either
    // extends it or, when the extension is new, prefix is written and the byte starts the next
    // string.
    std::uint32_t prefix = indexes[0];
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        const std::uint32_t key = (prefix << 8) | indexes[i];
        if (auto it = table.find(key); it != table.end()) {
            prefix = it->second;
            continue;
        }
        bits.Put(prefix, width);
        if (next < 4096) {
            table.emplace(key, next);
            // The decoder widens its codes once the code just made needs it.
            if (next == (1u << width) && width < 12) ++width;
            ++next;
        } else {
            bits.Put(clear, width);
            table.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        prefix = indexes[i];
    }
    // The string still pending at the end is written, then the end code.
    bits.Put(prefix, width);
    bits.Put(end, width);
    return bits.Finish();
}

std::vector<std::uint8_t> EncodeGif(std::span<const IndexedFrame> frames, std::span<const int> delaysMs) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    // No frames give only the six signature bytes.
    if (frames.empty()) return out;
    const int width = frames[0].width, height = frames[0].height;
    Put16(out, width);
    Put16(out, height);
    // After the screen size: packed flags with no global colour table and 8-bit colour resolution,
    // then background index 0 and aspect ratio 0.
    out.insert(out.end(), {0x70, 0, 0});  // no global table, 8-bit colour resolution
    // Loop forever.
    out.insert(out.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    // Rounding the running total, not each delay, keeps a run of 33 ms
    // frames at 3, 3, 4 hundredths instead of drifting to 3 each.
    std::int64_t shownMs = 0, shownCs = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const IndexedFrame& frame = frames[f];
        // Frames past the end of delaysMs and negative delays add nothing to the running total, so
        // they get the one-hundredth minimum.
        shownMs += f < delaysMs.size() ? std::max(0, delaysMs[f]) : 0;
        // The one-hundredth floor can put shownCs ahead of the true total, and later frames then
        // come out shorter: delays of 0 and then 20 ms give 1, then (25 / 10) - 1 = 1, a total of
        // 2 matching the 20 ms.
        const std::int64_t delayCs = std::max<std::int64_t>(1, (shownMs + 5) / 10 - shownCs);
        shownCs += delayCs;
        // Indexes can only be compared when both frames use the same palette; otherwise the whole
        // frame is stored.
        const bool samePalette = f > 0 && frame.palette == frames[f - 1].palette;
        const Box box = samePalette ? Changed(frames[f - 1], frame) : Box{0, 0, width, height};
        // The flag byte 0x04 sets disposal method 1 and no transparent colour.
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04});  // graphic control: keep the previous frame under this one
        Put16(out, int(std::min<std::int64_t>(delayCs, 65535)));
        // Transparent index 0, unused since the flags set none, then the block terminator.
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        Put16(out, box.left);
        Put16(out, box.top);
        Put16(out, box.right - box.left);
        Put16(out, box.bottom - box.top);
        // Local table flag with size field 7, that is 2^(7+1) = 256 entries, so a shorter palette
        // is padded below with zeroed entries.
        out.push_back(0x87);  // local table of 256 entries
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY e = i < int(frame.palette.size()) ? frame.palette[i] : PALETTEENTRY{};
            out.insert(out.end(), {e.peRed, e.peGreen, e.peBlue});
        }
        std::vector<std::uint8_t> region;
        region.reserve(std::size_t(box.right - box.left) * (box.bottom - box.top));
        for (int y = box.top; y < box.bottom; ++y) {
            const std::uint8_t* row = frame.pixels.data() + std::size_t(y) * width;
            region.insert(region.end(), row + box.left, row + box.right);
        }
        // LZW minimum code size 8, matching the 256-entry table.
        out.push_back(8);
        const auto code = GifLzw(region, 8);
        // The code stream goes in sub-blocks of at most 255 bytes, each after its length byte; the
        // zero byte after the loop ends them.
        for (std::size_t i = 0; i < code.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, code.size() - i);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), code.begin() + std::ptrdiff_t(i), code.begin() + std::ptrdiff_t(i + n));
        }
        out.push_back(0);
    }
    // The GIF trailer byte.
    out.push_back(0x3B);
    return out;
}
