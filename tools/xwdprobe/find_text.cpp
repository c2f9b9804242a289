// The text search: the text's pixels worked out once as lit and unlit
// offsets, then tried at every place, the first lit pixel first.
#include "find_text.h"

#include <algorithm>
#include <vector>

#include "backend/bitmap_font.h"

namespace font = backend::bitmap_font;

std::optional<std::pair<std::uint32_t, std::uint32_t>> FindText(const XwdImage& image, std::uint32_t rgb, int scale,
                                                                std::string_view text) {
    const font::TextSize size = font::MeasureText(text, scale);
    if (size.width == 0 || text.find('\n') != std::string_view::npos) return std::nullopt;
    std::vector<std::uint8_t> lit(std::size_t(size.width) * size.height, 0);
    font::DrawText<std::uint8_t>(lit, size.width, size.height, size.width, 0, 0, text, 1, scale);
    std::vector<std::pair<int, int>> on, off;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) (lit[std::size_t(y) * size.width + x] ? on : off).push_back({x, y});
    if (on.empty() || image.width < std::uint32_t(size.width) || image.height < std::uint32_t(size.height))
        return std::nullopt;
    // Lit and unlit pixels taken in turn, so that a place fails at once
    // whether it is all of the text's colour or all of another.
    struct Check {
        int x, y;
        bool lit;
    };
    std::vector<Check> checks;
    for (std::size_t i = 0; i < std::max(on.size(), off.size()); ++i) {
        if (i < on.size()) checks.push_back({on[i].first, on[i].second, true});
        if (i < off.size()) checks.push_back({off[i].first, off[i].second, false});
    }
    for (std::uint32_t top = 0; top + size.height <= image.height; ++top)
        for (std::uint32_t left = 0; left + size.width <= image.width; ++left) {
            bool match = true;
            for (const Check& c : checks)
                if ((image.Rgb(left + c.x, top + c.y) == rgb) != c.lit) {
                    match = false;
                    break;
                }
            if (match) return std::pair{left, top};
        }
    return std::nullopt;
}
