// The pixels of off-screen surfaces: stores shared between surfaces until one
// of them writes (copy on write), and the spare stores kept for reuse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelStore {
    std::vector<std::uint8_t> bytes;
    int users = 1;
};

// Pixel stores no surface uses any more, kept for the next surface that
// needs one of their size: a pointer's saved pieces trade stores on every
// move. Two are enough for that; more would only hold memory.
class SpareStores {
public:
    SpareStores() = default;
    SpareStores(const SpareStores&) = delete;
    SpareStores& operator=(const SpareStores&) = delete;
    ~SpareStores();
    // A store of `bytes` bytes with one user: a kept one of that size
    // (zeroed first when `cleared`), else a new zeroed one.
    PixelStore* Take(std::size_t bytes, bool cleared);
    // Keeps a store nobody uses, or frees it when both places are taken.
    void Keep(PixelStore* store);

private:
    std::array<PixelStore*, 2> spares_{};
};

// One surface's hold on a pixel store. A whole-surface copy to a surface of
// the same size shares the store instead of copying it, and the first write
// to a shared store gives the writer a store of its own: a pointer's two
// saved pieces pass one to the other on every move, which then costs no
// copy.
class SharedPixels {
public:
    explicit SharedPixels(SpareStores& spares) : spares_(&spares) {}
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    ~SharedPixels() { Drop(); }

    // The pixels to read; null until made.
    const std::uint8_t* Data() const { return store_ ? store_->bytes.data() : nullptr; }
    // Makes a zeroed store of `bytes` bytes; there must be none yet.
    const std::uint8_t* Make(std::size_t bytes);
    // The pixels to write, of a made store: one shared with another surface
    // is left to it and replaced by a copy, or by a store of any contents
    // when `whole` promises that the write covers every pixel.
    std::uint8_t* Writable(bool whole) {
        if (store_->users > 1) Unshare(whole);
        return store_->bytes.data();
    }
    // Lets go of this store and shares the made store of `other`.
    void ShareFrom(const SharedPixels& other);
    // Lets go of the store; its last user hands it to the spares. Must run
    // while the spares still exist.
    void Drop();

private:
    void Unshare(bool whole);

    SpareStores* spares_;
    PixelStore* store_ = nullptr;
};
