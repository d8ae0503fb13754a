/*
 * Stresses the arena's Allocate and Free with blocks of mixed sizes that are filled, checked, and
 * freed in random order. Each block's address, size and fill byte are kept in a list, so an
 * overlap between live blocks shows up as a wrong byte. Free is given the size as well as the
 * address, which is why the size is remembered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "commctrl/BulkArena.h"

namespace {

struct Block {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
};

void Check(const Block& block) {
    const unsigned char* end = block.data + block.size;
    // Looks for the first byte that differs, so a failure names its offset.
    const unsigned char* wrong = std::find_if(static_cast<const unsigned char*>(block.data), end,
                                              [&](unsigned char b) { return b != block.fill; });
    EXPECT_EQ(wrong, end) << "byte " << (wrong - block.data) << " of a block of " << block.size;
}

// Blocks of list sizes and larger, over several regions, freed in any order, keep their bytes.
TEST(BulkArena, BlocksStayApartAndKeepTheirBytes) {
    // The fixed seed repeats the same sequence on each run.
    std::mt19937 random(3);
    const std::size_t sizes[] = {1, 63, 64, 2048, 40960, 65536, 262144, 262145, 1 << 20};
    std::vector<Block> live;
    auto add = [&] {
        const std::size_t size = sizes[random() % std::size(sizes)];
        auto* data = static_cast<unsigned char*>(ce::BulkArena::Allocate(size));
        // A failed assertion leaves only this lambda, before the block is listed, so the test goes
        // on without it.
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % 64, 0u);
        const auto fill = static_cast<unsigned char>(random());
        std::memset(data, fill, size);
        live.push_back({data, size, fill});
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 120; ++i) {
            add();
        }
        for (const Block& block : live) {
            Check(block);
        }
        // Half of the blocks go, at random, and the rest must be untouched by the next ones.
        std::shuffle(live.begin(), live.end(), random);
        // The survivors carry over: 120 blocks become 60, then 180 become 90, 210 become 105 and
        // 225 become 112.
        for (std::size_t i = live.size() / 2; i < live.size(); ++i) {
            ce::BulkArena::Free(live[i].data, live[i].size);
        }
        live.resize(live.size() / 2);
    }
    for (const Block& block : live) {
        Check(block);
        ce::BulkArena::Free(block.data, block.size);
    }
    ce::BulkArena::Free(nullptr, 64);
}

} // namespace
