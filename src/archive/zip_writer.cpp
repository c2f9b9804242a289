// The archive laid out by hand: each entry's local header and data, then
// the directory and its end record; zlib deflates where the build has it,
// and a build without (the page's) stores every entry.
#include "archive/zip_writer.h"

#if ZENTIL_HAVE_ZLIB
#include <zlib.h>
#endif

#include <set>
#include <stdexcept>
#include <string_view>

#include "archive/archive_reading.h"

namespace archive {
namespace {

[[noreturn]] void Refused(const std::string& reason) { throw std::runtime_error("cannot make the archive: " + reason); }

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

#if ZENTIL_HAVE_ZLIB
constexpr bool kCanDeflate = true;

std::vector<std::uint8_t> Deflated(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        Refused("zlib cannot deflate");
    std::vector<std::uint8_t> out(deflateBound(&stream, uLong(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) Refused("zlib cannot deflate");
    return out;
}
#else
constexpr bool kCanDeflate = false;

std::vector<std::uint8_t> Deflated(std::span<const std::uint8_t>) { Refused("this build cannot deflate"); }
#endif

// The fields a local header and a directory record share, from the version
// needed on.
void PutShared(std::vector<std::uint8_t>& out, const ZipEntry& entry, bool stored, std::uint32_t crc,
               std::uint64_t packed) {
    Put(out, 20, 2);                        // version needed: deflate
    Put(out, 0x0800, 2);                    // the name is UTF-8
    Put(out, stored ? 0 : 8, 2);            // method
    Put(out, 0, 2);                         // time: midnight
    Put(out, 0x21, 2);                      // date: 1 January 1980
    Put(out, crc, 4);
    Put(out, packed, 4);
    Put(out, entry.bytes.size(), 4);
    Put(out, entry.name.size(), 2);
}

}  // namespace

std::vector<std::uint8_t> ZipFiles(std::span<const ZipEntry> entries) {
    std::set<std::string_view> names;
    std::vector<std::uint8_t> out, directory;
    for (const ZipEntry& entry : entries) {
        if (!names.insert(entry.name).second) Refused("the name '" + entry.name + "' is given twice");
        if (entry.name.size() > 0xFFFF || entry.bytes.size() >= 0xFFFFFFFF) Refused("'" + entry.name + "' is too large");
        const std::uint32_t crc = Crc32(entry.bytes);
        const bool stored = entry.stored || !kCanDeflate;
        const std::vector<std::uint8_t> packed = stored ? std::vector<std::uint8_t>() : Deflated(entry.bytes);
        const std::span<const std::uint8_t> data = stored ? entry.bytes : std::span(packed);
        if (out.size() >= 0xFFFFFFFF) Refused("it would pass 4 GiB");

        Put(directory, 0x02014b50, 4);
        Put(directory, 3 << 8 | 20, 2);  // made on a Unix system
        PutShared(directory, entry, stored, crc, data.size());
        Put(directory, 0, 2 + 2 + 2 + 2);                 // extra, comment, disk, inner attributes
        Put(directory, std::uint32_t(0100644) << 16, 4);  // a plain file, rw-r--r--
        Put(directory, out.size(), 4);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());

        Put(out, 0x04034b50, 4);
        PutShared(out, entry, stored, crc, data.size());
        Put(out, 0, 2);  // extra
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    if (entries.size() > 0xFFFF || out.size() + directory.size() >= 0xFFFFFFFF) Refused("it would be too large");
    const std::uint64_t directoryAt = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    Put(out, 0x06054b50, 4);
    Put(out, 0, 2 + 2);  // this disk, the directory's
    Put(out, entries.size(), 2);
    Put(out, entries.size(), 2);
    Put(out, directory.size(), 4);
    Put(out, directoryAt, 4);
    Put(out, 0, 2);  // no comment
    return out;
}

}  // namespace archive
