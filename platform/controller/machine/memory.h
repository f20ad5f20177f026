// The memory areas, and checked access to them.
#pragma once

#include "controller/code/instruction.h"
#include "controller/machine/fault.h"
#include "host/byte_order.h"

#include <array>
#include <span>
#include <unordered_map>
#include <vector>

namespace controller {

/// Without data, it stands for a data block that is not loaded.
using Bytes = std::span<uint8_t>;

/// A place in an area. Every access is checked, and traps when it does not fit.
struct Location {
    Bytes area;
    uint32_t bitAddress = 0;

    uint8_t* bytes(size_t count) const
    {
        if (bitAddress % 8 != 0)
            trap(FaultCause::Misaligned);
        return containing(count);
    }

    bool readBit() const { return (*containing(1) >> bitAddress % 8 & 1) != 0; }

    void writeBit(bool value) const
    {
        uint8_t& byte = *containing(1);
        const unsigned bit = bitAddress % 8;
        byte = static_cast<uint8_t>((byte & ~(1U << bit)) | unsigned{value} << bit);
    }

    /// A byte, a word or a double word.
    uint32_t read(Size size) const
    {
        if (size == Size::Word)
            return host::loadBig<uint16_t>(bytes(2));
        return size == Size::Dword ? host::loadBig<uint32_t>(bytes(4)) : *bytes(1);
    }

    void write(Size size, uint32_t value) const
    {
        if (size == Size::Word)
            host::storeBig<uint16_t>(bytes(2), value);
        else if (size == Size::Dword)
            host::storeBig<uint32_t>(bytes(4), value);
        else
            *bytes(1) = static_cast<uint8_t>(value);
    }

private:
    uint8_t* containing(size_t count) const
    {
        if (bitAddress / 8 + count > area.size())
            trap(area.data() ? FaultCause::OutsideArea : FaultCause::MissingDataBlock);
        return area.data() + bitAddress / 8;
    }
};

/// A pointer into the periphery means the inputs when read and the outputs when written.
enum class Access : uint8_t { Read, Write };

class Memory {
public:
    static constexpr size_t kGlobalAreaSize = 0x10000;

    Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    /// From Area::Input to Area::Local.
    Bytes area(Area area) const { return areas_[static_cast<size_t>(area)]; }

    /// Where an area pointer leads, `offset` bits further.
    Location follow(uint32_t pointer, uint32_t offset, Access access) const
    {
        if (!isAreaPointer(pointer))
            trap(FaultCause::UnknownPointerArea);
        const auto target = static_cast<PointerArea>(pointer >> 24);
        const Area periphery = access == Access::Read ? Area::Input : Area::Output;
        const Bytes bytes = target == PointerArea::Peripheral ? area(periphery) : areas_[indexOf(target)];
        return {bytes, (pointer + offset) & kPointerAddressMask};
    }

    void loadDataBlock(uint16_t number, std::vector<uint8_t> bytes);
    Bytes dataBlock(uint16_t number);

    /// `area` is Area::Db or Area::Di.
    void open(Area area, uint16_t number);
    uint16_t db() const { return db_; }
    uint16_t di() const { return di_; }
    void swapDataBlocks();

    void setFrames(Bytes own, Bytes caller)
    {
        areas_[indexOf(PointerArea::Local)] = own;
        areas_[indexOf(PointerArea::CallerLocal)] = caller;
    }

private:
    /// Pointers number the areas in the order of Area, with the caller's frame behind them.
    static constexpr size_t indexOf(PointerArea area)
    {
        return static_cast<size_t>(area) - static_cast<size_t>(PointerArea::Peripheral) + 1;
    }

    std::vector<uint8_t> globals_;
    std::unordered_map<uint16_t, std::vector<uint8_t>> dataBlocks_;
    std::array<Bytes, 9> areas_;
    uint16_t db_ = 0;
    uint16_t di_ = 0;
};

} // namespace controller
