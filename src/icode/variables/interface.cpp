// Block interfaces, their list, and the stream form of both.
#include "icode/variables/interface.h"

#include "base/no_heap.h"
#include "icode/types/type_table.h"

namespace {

using EntrySequence = RGSequence<BCSSBEntry*>;

/// No memory for the characters of the name sets Full; a name that cannot be made of them is an entry not read.
bool readName(std::istream& in, RGString& name)
{
    std::string bytes;
    if (!onNoMemory([&] { return icode::readTextBytes(in, bytes); },
                    [] { EntrySequence::setError(SequenceError::Full); }))
        return false;
    return onNoMemory(
        [&] {
            name = RGString(bytes.c_str());
            return !RGString::takeError();
        },
        [] {});
}

/// An entry that cannot be read or made sets BadElement.
std::unique_ptr<BCSSBEntry> makeEntry(std::istream& in, RG_BLOCK_KIND blockKind, const RGString& name,
                                      const RGTypeRef& type, PARAM_KIND kind)
{
    // Only a name that was not copied comes out shorter. The interface reports it, as an entry not made.
    const auto made = [&](std::unique_ptr<BCSSBEntry> entry) {
        if (entry->getName().length() == name.length())
            return entry;
        BCSSBEntry::resetError();
        return std::unique_ptr<BCSSBEntry>();
    };
    const auto make = [&]() -> std::unique_ptr<BCSSBEntry> {
        using enum RG_BLOCK_KIND;
        if (blockKind == FC || blockKind == SFC)
            return made(std::make_unique<BCFCEntry>(name, type, kind));
        BC_OFFSET offset = 0;
        if ((blockKind != FB && blockKind != SFB) || !icode::readFields(in, offset))
            return nullptr;
        auto entry = std::make_unique<BCFBEntry>(name, type, kind);
        entry->setOffset(offset);
        return made(std::move(entry));
    };
    std::unique_ptr<BCSSBEntry> entry = onNoMemory(make, [] {});
    if (!entry)
        EntrySequence::setError(SequenceError::BadElement);
    return entry;
}

std::unique_ptr<BCSSBEntry> readEntry(std::istream& in, RG_BLOCK_KIND blockKind, RGTypeTab* typeTab)
{
    uint16_t typeKey = 0;
    RGString name;
    PARAM_KIND kind{};
    if (!icode::readFields(in, typeKey) || !readName(in, name) || !icode::readFields(in, kind)) {
        if (!EntrySequence::hasError())
            EntrySequence::setError(SequenceError::BadElement);
        return nullptr;
    }
    return makeEntry(in, blockKind, name, RGTypeRef(typeKey, typeTab), kind);
}

/// Adding an entry for which there is no memory sets Full.
bool addEntry(BCSSB& interface, std::unique_ptr<BCSSBEntry> entry)
{
    const bool isAdded = onNoMemory([&] { return interface.add(std::move(entry)).getParNo() != 0; }, [] {});
    if (!isAdded)
        EntrySequence::setError(SequenceError::Full);
    return isAdded;
}

std::unique_ptr<BCSSB> readInterface(std::istream& in, const RGTypeEnv& context)
{
    uint16_t blockNo = 0;
    RG_BLOCK_KIND blockKind{};
    uint16_t entryCount = 0;
    if (!icode::readFields(in, blockNo, blockKind, entryCount)) {
        EntrySequence::setError(SequenceError::BadElement);
        return nullptr;
    }

    auto interface = onNoMemory([&] { return std::make_unique<BCSSB>(blockNo, blockKind, context.getSSBList()); },
                                [] { EntrySequence::setError(SequenceError::BadElement); });
    while (interface && interface->size() < entryCount) {
        std::unique_ptr<BCSSBEntry> entry = readEntry(in, blockKind, context.getTypeTab());
        if (!entry || !addEntry(*interface, std::move(entry)))
            return nullptr;
    }
    return interface;
}

} // namespace

BCSSBEntry* BCSSBRef::ptr() const
{
    const BCSSB* interface = list_ ? list_->lookup(blockNo_, blockKind_) : nullptr;
    return interface ? interface->lookup(parNo_) : nullptr;
}

bool BCSSBRef::operator==(const BCSSBRef& other) const
{
    return blockNo_ == other.blockNo_ && blockKind_ == other.blockKind_ && parNo_ == other.parNo_;
}

BCSSBEntry* BCSSB::getNthEntryOfParamKind(PARAM_KIND kind, uint16_t n) const
{
    unsigned seen = 0;
    for (BCSSBEntry* entry : *this) {
        if (entry->getParamKind() == kind && ++seen >= n)
            return entry;
    }
    return nullptr;
}

BC_OFFSET BCSSB::alignmentAfter(const BCSSBEntry& previous, const BCSSBEntry& entry) const
{
    return entry.getParamKind() == previous.getParamKind() ? entry.alignment() : kBitsPerWord;
}

void BCSSB::save(std::ostream& out) const
{
    if (!icode::writeFields(out, blockNo_, blockKind_))
        return setError(SequenceError::WriteFailed);
    BCVarList::save(out);
}

// A short read or an entry not made sets BadElement; no memory for the characters of a name or for adding an entry
// sets Full.
std::unique_ptr<BCSSB> BCSSB::iload(std::istream& in, RGTypeEnv* context)
{
    return readInterface(in, *context);
}

BCSSB* BCSSBList::newSSB(uint16_t blockNo, RG_BLOCK_KIND blockKind)
{
    if (interfaces_.takeError()) {
        setError(InterfaceListError::NotMade);
        return nullptr;
    }
    const auto make = [&] {
        interfaces_.putLeft(std::make_unique<BCSSB>(blockNo, blockKind, this));
        return interfaces_.peekLeft();
    };
    return onNoMemory(make, [] { setError(InterfaceListError::NotMade); });
}

BCSSB* BCSSBList::lookup(uint16_t blockNo, RG_BLOCK_KIND blockKind) const
{
    for (BCSSB* interface : interfaces_) {
        if (interface->getBlockNo() == blockNo && interface->getBlockKind() == blockKind)
            return interface;
    }
    return nullptr;
}

void BCSSBList::save(std::ostream& out) const
{
    interfaces_.save(out);
    if (interfaces_.takeError())
        setError(InterfaceListError::StreamFailed);
}

void BCSSBList::load(std::istream& in, RGTypeTab* typeTab)
{
    RGTypeEnv context(typeTab, this);
    interfaces_.load(in, &context);
    if (interfaces_.takeError())
        setError(InterfaceListError::StreamFailed);
}

std::unique_ptr<BCSSBList> BCSSBList::iload(std::istream& in, RGTypeTab* typeTab)
{
    return icode::loadNew<BCSSBList>(in, typeTab, [] { setError(InterfaceListError::NotMade); });
}
