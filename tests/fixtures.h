// Small fixtures the tests make for themselves: a scratch folder, 8-bit BMP
// files, layout files, and a headless program run in a folder.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/wintypes.h"
#include "common/in_folder.h"

namespace fixtures {

// A scratch folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentil-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

using InDir = ::InFolder;

using Palette = std::array<PALETTEENTRY, 256>;

// A palette with index 0 black, 255 white, and distinct colours between.
inline Palette TestPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t((i * 7) & 0xFF), 0};
    p[0] = {0, 0, 0, 0};
    p[255] = {255, 255, 255, 0};
    return p;
}

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// An uncompressed bottom-up 8-bit BMP with a 256-entry colour table.
// pixel(x, y) gives the index of each pixel, y = 0 the top row.
inline std::vector<std::uint8_t> Bmp8(int width, int height, const Palette& palette,
                                      const std::function<std::uint8_t(int, int)>& pixel) {
    const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u;
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + stride * std::uint32_t(height));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, std::uint32_t(width));
    Put32(b, std::uint32_t(height));
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, stride * std::uint32_t(height));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (const PALETTEENTRY& e : palette) {
        b.push_back(e.peBlue);
        b.push_back(e.peGreen);
        b.push_back(e.peRed);
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) b.push_back(pixel(x, y));
        for (std::uint32_t x = std::uint32_t(width); x < stride; ++x) b.push_back(0);
    }
    return b;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void WriteBmp8(const std::string& path, int width, int height, const Palette& palette,
                      const std::function<std::uint8_t(int, int)>& pixel) {
    WriteFile(path, Bmp8(width, height, palette, pixel));
}

inline std::uint8_t Solid(int, int) { return 0; }

// What a command run through the shell printed and its exit status (-1 when
// it did not end by itself or could not be started).
struct Ran {
    int status = -1;
    std::string out;
};

inline Ran RunCommand(const std::string& command) {
    Ran run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace fixtures
