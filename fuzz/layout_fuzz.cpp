// Fuzz target for the layout reader: arbitrary bytes go through the text-file
// reader, once from memory and once from a real file (the two must agree), and
// through LoadLayout on that file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/uZentil.h"
#include "backend/headless/headless.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"

namespace {

// One form and one scratch file for the whole run: making them per input
// would only slow the search. The file lives in memory, opened by its name
// under /proc: rewriting a disk file per input costs a flush each time.
struct World {
    World() {
        backend::SetCurrent(&headless);
        form = std::make_unique<THairForm>();
        fd = ::memfd_create("zentil.dat", MFD_CLOEXEC);
        if (fd < 0) std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~World() {
        form.reset();
        backend::SetCurrent(nullptr);
        ::close(fd);
    }
    backend::Headless headless;
    std::unique_ptr<THairForm> form;
    int fd = -1;
    std::string path;
};

World& TheWorld() {
    static World world;
    return world;
}

void WriteFile(int fd, const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd, 0) != 0) std::abort();
    off_t at = 0;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n <= 0) std::abort();
        data += n;
        at += n;
        size -= std::size_t(n);
    }
}

// A script of reads, skips and checks taken from the input's bytes, last
// byte first, so that plain layout files make useful scripts too. Its trace
// holds every value read and every code raised.
std::vector<std::int64_t> RunScript(TextFile& file, const std::uint8_t* data, std::size_t size) {
    std::vector<std::int64_t> trace;
    const std::size_t steps = size + 8;  // a few more than the bytes: the end is reached too
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint8_t op = i < size ? data[size - 1 - i] : 0;
        switch (op % 4) {
        case 0:
        case 1: trace.push_back(file.ReadInteger()); break;
        case 2: file.SkipLine(); break;
        case 3:
            try {
                file.Check();
            } catch (const EInOutError& e) {
                trace.push_back(-1000000000000 - e.ErrorCode);
            }
            break;
        }
    }
    try {
        file.Close();
        file.Check();
    } catch (const EInOutError& e) {
        trace.push_back(-1000000000000 - e.ErrorCode);
    }
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    WriteFile(world.fd, data, size);

    TextFile fromMemory;
    fromMemory.OpenMemory(std::span<const std::uint8_t>(data, size));
    const auto memoryTrace = RunScript(fromMemory, data, size);
    TextFile fromFile;
    fromFile.Open(world.path);
    fromFile.Check();
    const auto fileTrace = RunScript(fromFile, data, size);
    if (memoryTrace != fileTrace) std::abort();

    bool failed = false;
    try {
        world.form->LoadLayout(world.path);
    } catch (const EInOutError& e) {
        if (e.ErrorCode != 106) std::abort();  // the only failure bytes can cause
        failed = true;
    }
    if (!failed)
        for (const THairItem& hair : world.form->FHairs)
            if (hair.Toggled) std::abort();
    for (THairItem& hair : world.form->FHairs) hair.Toggled = true;  // the next load must clear it
    return 0;
}
