// Shared pixel stores with copy on write, and the spare-store cache.
#include "ddraw/pixel_store.h"

#include <algorithm>
#include <utility>

SpareStores::~SpareStores() {
    for (PixelStore* store : spares_) delete store;
}

PixelStore* SpareStores::Take(std::size_t bytes, bool cleared) {
    for (PixelStore*& spare : spares_) {
        if (!spare || spare->bytes.size() != bytes) continue;
        PixelStore* store = std::exchange(spare, nullptr);
        // Taking a store without `cleared` leaves whatever it last held; Unshare relies on that
        // when the caller will overwrite every pixel or copy the old pixels in.
        if (cleared) std::fill(store->bytes.begin(), store->bytes.end(), std::uint8_t(0));
        // A kept store was parked with no users, so the taker becomes its single user.
        store->users = 1;
        return store;
    }
    return new PixelStore{std::vector<std::uint8_t>(bytes, 0)};
}

void SpareStores::Keep(PixelStore* store) {
    for (PixelStore*& spare : spares_)
        if (!spare) {
            spare = store;
            return;
        }
    delete store;
}

const std::uint8_t* SharedPixels::Make(std::size_t bytes) {
    store_ = spares_->Take(bytes, true);
    return store_->bytes.data();
}

void SharedPixels::ShareFrom(const SharedPixels& other) {
    // Sharing the store already held would otherwise run Drop first; at one user that parks the
    // store among the spares and then counts a user on it.
    if (store_ == other.store_) return;
    Drop();
    store_ = other.store_;
    ++store_->users;
}

void SharedPixels::Drop() {
    if (store_ && --store_->users == 0) spares_->Keep(store_);
    store_ = nullptr;
}

void SharedPixels::Unshare(bool whole) {
    // The old contents are copied in below or covered by the caller's whole write, so the spare
    // store is not zeroed first.
    PixelStore* own = spares_->Take(store_->bytes.size(), false);
    if (!whole) own->bytes = store_->bytes;
    // Other surfaces keep the old store; since it had more than one user, the count stays above
    // zero here.
    --store_->users;
    store_ = own;
}
