// The off-screen pixel stores: sharing with copy on write, and the spare
// stores that a surface made anew picks up instead of allocating.
#include <gtest/gtest.h>

#include <vector>

#include "ddraw/pixel_store.h"

namespace {

// Copies size bytes from data so that stores can be compared as vectors.
std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) { return {data, data + size}; }

// A kept store comes back from Take only at its own size, with users set to 1. It holds its old
// bytes unless clear is true. A store made for another size starts zeroed.
TEST(PixelStore, SparesAreReusedOnlyAtTheirExactSizeAndClearedOnlyWhenAsked) {
    SpareStores spares;
    PixelStore* kept = spares.Take(6, true);
    kept->bytes.assign(6, 7);
    kept->users = 0;
    spares.Keep(kept);
    PixelStore* other = spares.Take(5, false);
    EXPECT_NE(other, kept) << "a store of another size is not reused";
    EXPECT_EQ(other->bytes, std::vector<std::uint8_t>(5, 0)) << "a new store starts zeroed";
    spares.Keep(other);

    PixelStore* again = spares.Take(6, false);
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->users, 1);
    EXPECT_EQ(again->bytes, std::vector<std::uint8_t>(6, 7)) << "kept as it was when not asked to clear";
    spares.Keep(again);
    PixelStore* cleared = spares.Take(6, true);
    EXPECT_EQ(cleared, kept);
    EXPECT_EQ(cleared->bytes, std::vector<std::uint8_t>(6, 0));
    spares.Keep(cleared);
}

TEST(PixelStore, ASharedStoreIsCopiedForItsFirstWriterAndTheOtherKeepsItsPixels) {
    SpareStores spares;
    SharedPixels a(spares), b(spares);
    EXPECT_EQ(a.Data(), nullptr) << "nothing is made before first use";
    a.Make(4);
    const std::vector<std::uint8_t> picture = {1, 2, 3, 4};
    // a's store now holds 1 to 4, and b shares it below, so b's first write has to copy it.
    std::copy(picture.begin(), picture.end(), a.Writable(false));

    b.ShareFrom(a);
    EXPECT_EQ(b.Data(), a.Data()) << "a whole copy shares the store";
    std::uint8_t* written = b.Writable(false);
    EXPECT_NE(written, a.Data());
    EXPECT_EQ(Bytes(written, 4), picture) << "a part write starts from a copy";
    written[0] = 9;
    EXPECT_EQ(Bytes(a.Data(), 4), picture);
    EXPECT_EQ(b.Writable(false), written) << "a store of one's own is written in place";

    // Sharing again and then asking to write the whole store still leaves a's bytes as they were.
    b.ShareFrom(a);
    std::uint8_t* whole = b.Writable(true);
    EXPECT_NE(whole, a.Data()) << "a whole write also gets a store of its own";
    std::fill(whole, whole + 4, 5);
    EXPECT_EQ(Bytes(a.Data(), 4), picture);

    // The last user of a store hands it to the spares: the next store of its
    // size is that one.
    const std::uint8_t* freed = a.Data();
    // b now has a store of its own, so a is the last user of freed, and Drop hands freed to the
    // spares.
    a.Drop();
    EXPECT_EQ(a.Data(), nullptr);
    SharedPixels c(spares);
    // Make of the same size takes freed back from the spares and zeroes it, although it held 1 to
    // 4.
    EXPECT_EQ(c.Make(4), freed);
    EXPECT_EQ(Bytes(c.Data(), 4), std::vector<std::uint8_t>(4, 0)) << "made stores start zeroed";
}

}  // namespace
