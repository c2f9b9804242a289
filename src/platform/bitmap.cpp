// PLACEHOLDER until the BMP reader lands: reads nothing.
#include "platform/bitmap.h"

#include "platform/exceptions.h"

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;
void TBitmap::LoadFromFile(const std::string& fileName) { throw EFOpenError(fileName); }
void TBitmap::LoadFromMemory(std::span<const std::uint8_t>) { throw EInvalidGraphic(); }
std::span<const std::uint8_t> TBitmap::IndexRow(int y) const {
    return {indexes_.data() + std::size_t(y) * width_, std::size_t(width_)};
}
COLORREF TBitmap::PixelColor(int, int) const { return 0; }
HDC TBitmap::Handle() {
    if (!dc_) dc_ = std::make_unique<DeviceContext>();
    dc_->bitmap = this;
    return dc_.get();
}
