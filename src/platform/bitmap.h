// TBitmap: a picture read from a BMP file, with its size, its colour table
// and a device context that holds it (the source of GDI's BitBlt).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/wintypes.h"
#include "platform/gdi.h"

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Reads the picture, from the folder or from the board held in memory
    // (see board_source.h). Throws EFOpenError ("Cannot open file NAME") when the
    // file cannot be opened, EInvalidGraphic when it is no BMP this reader
    // takes or is malformed, EReadError when the file ends before the
    // picture, EOutOfResources when the claimed picture is too large to hold.
    // On any error the bitmap keeps what it held before. Every error raised
    // carries fileName as its FileName.
    void LoadFromFile(const std::string& fileName);
    // The same from bytes already in memory (the fuzzers and tests use it).
    void LoadFromMemory(std::span<const std::uint8_t> data);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The file's colour table, 0 to 256 entries (more in the file are cut at
    // 256); empty for true-colour pictures. peFlags is 0.
    std::span<const PALETTEENTRY> ColorTable() const { return table_; }

    // The palette object GDI reads with GetPaletteEntries.
    HPALETTE Palette() const { return palette_.get(); }

    // True when the picture is held as colour-table indexes (1, 2, 4 and 8 bits
    // a pixel); then IndexRow gives row y, top row first, Width() bytes,
    // each row straight after the one above it in memory. Otherwise the
    // picture is held as colours and IndexRow is empty.
    bool IsIndexed() const { return indexed_; }
    std::span<const std::uint8_t> IndexRow(int y) const;

    // The colour of a pixel (0 <= x < Width, 0 <= y < Height), top row first.
    // An index outside the colour table gives black.
    COLORREF PixelColor(int x, int y) const;

    // The device context that holds the picture (the class library's
    // Canvas.Handle): a BitBlt source.
    HDC Handle();

private:
    int width_ = 0;
    int height_ = 0;
    bool indexed_ = false;
    std::vector<PALETTEENTRY> table_;
    std::vector<std::uint8_t> indexes_;  // indexed pictures, width_ * height_
    std::vector<COLORREF> colors_;       // true-colour pictures, width_ * height_
    std::unique_ptr<LogPalette> palette_;
    std::unique_ptr<DeviceContext> dc_;
};
