// The text search: the text's pixels worked out once as lit and unlit
// offsets, then tried at every place, the first lit pixel first.
#include "find_text.h"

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
    for (std::uint32_t top = 0; top + size.height <= image.height; ++top)
        for (std::uint32_t left = 0; left + size.width <= image.width; ++left) {
            auto at = [&](const std::pair<int, int>& p) { return image.Rgb(left + p.first, top + p.second); };
            bool match = true;
            for (const auto& p : on)
                if (at(p) != rgb) {
                    match = false;
                    break;
                }
            for (std::size_t i = 0; match && i < off.size(); ++i) match = at(off[i]) != rgb;
            if (match) return std::pair{left, top};
        }
    return std::nullopt;
}
