// The global areas and the data blocks.
#include "controller/machine/memory.h"

namespace controller {

// Keeps the table of views through which the program reaches its memory. Input, Output and Memory
// are equal parts of one zeroed buffer that is never resized, while the Db and Di views follow the
// open numbers and whatever is loaded under them.
Memory::Memory() : globals_(3 * kGlobalAreaSize)
{
    Bytes rest = globals_;
    for (PointerArea global : {PointerArea::Input, PointerArea::Output, PointerArea::Memory}) {
        areas_[indexOf(global)] = rest.first(kGlobalAreaSize);
        rest = rest.subspan(kGlobalAreaSize);
    }
}

void Memory::loadDataBlock(uint16_t number, std::vector<uint8_t> bytes)
{
    bytes.reserve(1); // an empty block must not look like a missing one
    dataBlocks_[number] = std::move(bytes);
    // The replaced bytes are gone, so both views are taken again, whichever number was loaded.
    areas_[indexOf(PointerArea::Db)] = dataBlock(db_);
    areas_[indexOf(PointerArea::Di)] = dataBlock(di_);
}

Bytes Memory::dataBlock(uint16_t number)
{
    const auto found = dataBlocks_.find(number);
    return found == dataBlocks_.end() ? Bytes() : Bytes(found->second);
}

void Memory::open(Area area, uint16_t number)
{
    uint16_t& current = area == Area::Db ? db_ : di_;
    // The view is already right, because loadDataBlock renews it.
    if (current == number)
        return;
    current = number;
    areas_[static_cast<size_t>(area)] = dataBlock(number);
}

void Memory::swapDataBlocks()
{
    std::swap(db_, di_);
    std::swap(areas_[indexOf(PointerArea::Db)], areas_[indexOf(PointerArea::Di)]);
}

} // namespace controller
