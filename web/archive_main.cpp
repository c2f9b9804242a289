// The board archive reader in the page (archive.js, archive.wasm): the
// native programs' rules, asked through these calls by web/board_zip.js,
// which answers each request from the archive's Blob, inflating with the
// browser's own DecompressionStream. One archive at a time.
#include <emscripten/emscripten.h>

#include <memory>
#include <vector>

#include "archive/archive_reading.h"

namespace {

std::unique_ptr<archive::ArchiveReading> reading;
// Once read: the board files, in the order the page takes them.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;

}  // namespace

extern "C" {

// Starts reading an archive of `size` bytes (sizes pass as doubles: exact
// far beyond any archive a page holds).
EMSCRIPTEN_KEEPALIVE void zentil_archive_begin(double size) {
    files.clear();
    reading = std::make_unique<archive::ArchiveReading>(std::uint64_t(size));
}

// What the reading asks now: 0 nothing (it has its outcome), 1 a Read, 2 an
// Inflate, with its fields below.
EMSCRIPTEN_KEEPALIVE int zentil_archive_next() { return int(reading->Next().kind); }
EMSCRIPTEN_KEEPALIVE double zentil_archive_at() { return double(reading->Next().at); }
EMSCRIPTEN_KEEPALIVE double zentil_archive_length() { return double(reading->Next().length); }
EMSCRIPTEN_KEEPALIVE double zentil_archive_size() { return double(reading->Next().size); }

// Where the page writes the answer, in this module's memory.
EMSCRIPTEN_KEEPALIVE std::uint8_t* zentil_archive_destination() { return reading->Destination().data(); }

EMSCRIPTEN_KEEPALIVE void zentil_archive_filled(int whole, double got) {
    reading->Filled(whole != 0, std::uint64_t(got));
}

// Once it asks nothing: why it is refused ("" when it is not).
EMSCRIPTEN_KEEPALIVE const char* zentil_archive_refusal() { return reading->Refusal().c_str(); }

// Takes the board files out of the reading; gives their count, each then by
// its index.
EMSCRIPTEN_KEEPALIVE int zentil_archive_take_files() {
    for (auto& [name, bytes] : reading->TakeFiles()) files.emplace_back(name, std::move(bytes));
    return int(files.size());
}
EMSCRIPTEN_KEEPALIVE const char* zentil_archive_file_name(int i) { return files[std::size_t(i)].first.c_str(); }
EMSCRIPTEN_KEEPALIVE std::uint8_t* zentil_archive_file_bytes(int i) { return files[std::size_t(i)].second.data(); }
EMSCRIPTEN_KEEPALIVE double zentil_archive_file_size(int i) { return double(files[std::size_t(i)].second.size()); }

}  // extern "C"
