// Names for code blocks and for places in them.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace controller {

// Identifies a code block by kind and number, and a place in it by block and byte offset. The
// defaulted comparisons order both member by member, which lets a BlockId serve as a map key.
enum class BlockKind : uint8_t { Ob, Fc, Fb, Sfc, Sfb };

struct BlockId {
    BlockKind kind = BlockKind::Ob;
    uint16_t number = 0;

    auto operator<=>(const BlockId&) const = default;
};

constexpr BlockId kStartupBlock{BlockKind::Ob, 100};
constexpr BlockId kCycleBlock{BlockKind::Ob, 1};

struct Position {
    BlockId block;
    uint32_t offset = 0; ///< in bytes

    auto operator<=>(const Position&) const = default;
};

/// "FB12"
inline std::string blockName(BlockId block)
{
    // Indexed by BlockKind, so the names must stay in the order of that enum.
    constexpr const char* kKinds[] = {"OB", "FC", "FB", "SFC", "SFB"};
    return kKinds[static_cast<size_t>(block.kind)] + std::to_string(block.number);
}

} // namespace controller
