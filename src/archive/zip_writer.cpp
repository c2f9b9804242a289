// The archive is made in a libzip buffer source kept past zip_close, then
// copied out of it.
#include "archive/zip_writer.h"

#if ZENTIL_HAVE_LIBZIP

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace archive {
namespace {

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

[[noreturn]] void Refused(const std::string& reason) { throw std::runtime_error("cannot make the archive: " + reason); }

[[noreturn]] void Refused(zip_error_t& error) {
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    Refused(reason);
}

// Adds every entry; false when libzip refuses one (its reason is the archive's).
bool AddEntries(zip_t* zip, std::span<const ZipEntry> entries) {
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        if (!source) return false;
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        if (zip_set_file_compression(zip, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0)
            return false;
    }
    return true;
}

std::vector<std::uint8_t> TakeBytes(zip_source_t* buffer) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0)
        Refused(zip_error_strerror(zip_source_error(buffer)));
    std::vector<std::uint8_t> bytes(std::size_t(stat.size));
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (got != zip_int64_t(bytes.size())) Refused("its bytes cannot be read back");
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> ZipFiles(std::span<const ZipEntry> entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* raw = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!raw) Refused(error);
    zip_t* zip = zip_open_from_source(raw, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(raw);  // not the archive's until it opens
        Refused(error);
    }
    // The archive lets go of the source at zip_close; this reference keeps
    // its bytes for reading out.
    zip_source_keep(raw);
    const Source buffer(raw);
    if (!AddEntries(zip, entries) || zip_close(zip) != 0) {
        const std::string reason = zip_strerror(zip);
        zip_discard(zip);
        Refused(reason);
    }
    return TakeBytes(buffer.get());
}

}  // namespace archive

#endif
