#include "base/small_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Block {
    std::size_t size;
    unsigned char* bytes;
};

// Fills each block with a pattern of its own, so that two blocks that overlap spoil each other's.
void fill(const Block& block, std::size_t number)
{
    std::memset(block.bytes, static_cast<int>(number % 251 + 1), block.size);
}

bool isIntact(const Block& block, std::size_t number)
{
    return std::all_of(block.bytes, block.bytes + block.size,
                       [&](unsigned char byte) { return byte == number % 251 + 1; });
}

TEST(SmallObjects, BlocksOfEverySizeStayApartAndAligned)
{
    // More than a slab holds of each size, at the edges of the size classes and beyond the largest.
    const std::size_t sizes[] = {1, 15, 16, 17, 100, 255, rg::kLargestSmallObject, rg::kLargestSmallObject + 1, 4000};
    std::vector<Block> blocks;
    for (int round = 0; round < 2; ++round) {
        for (int copy = 0; copy < 5000; ++copy)
            for (const std::size_t size : sizes)
                blocks.push_back({size, static_cast<unsigned char*>(rg::allocateSmall(size))});
        for (std::size_t number = 0; number < blocks.size(); ++number) {
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks[number].bytes) % 16, 0u) << blocks[number].size;
            fill(blocks[number], number);
        }
        for (std::size_t number = 0; number < blocks.size(); ++number)
            ASSERT_TRUE(isIntact(blocks[number], number)) << blocks[number].size;
        // Every other block goes back, and the next round takes those again together with new ones.
        std::vector<Block> kept;
        for (std::size_t number = 0; number < blocks.size(); ++number)
            if (number % 2 == 0)
                rg::releaseSmall(blocks[number].bytes, blocks[number].size);
            else
                kept.push_back(blocks[number]);
        blocks = std::move(kept);
    }
    for (const Block& block : blocks)
        rg::releaseSmall(block.bytes, block.size);
}

TEST(SmallObjects, AnObjectMayBeFreedOnAnotherThread)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks.push_back(rg::allocateSmall(48));
    std::thread([&] {
        for (void* block : blocks)
            rg::releaseSmall(block, 48);
        for (void*& block : blocks)
            block = rg::allocateSmall(48);
    }).join();
    for (void* block : blocks)
        rg::releaseSmall(block, 48);
}

} // namespace
