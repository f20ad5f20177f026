// The room that interface entries take, and how they are written.
#include "icode/variables/interface_entry.h"

#include "base/no_heap.h"

// Gives interface entries their room and writes them to a stream. BCVarList::place asks an entry
// for its alignment, and for its length once the next ordinary entry is to follow it. An error
// that either call leaves behind makes the placing fail, so the 1 returned with it does not pass
// for a real size.
BCSSBEntry::BCSSBEntry(const RGString& name, const RGTypeRef& type, PARAM_KIND kind)
    : name_(onNoMemory([&] { return RGString(name); }, [] { setError(InterfaceEntryError::BadData); })), kind_(kind),
      type_(type)
{
}

std::unique_ptr<BCSSBEntry> BCSSBEntry::iload(std::istream& in, RGTypeEnv*)
{
    in.ignore();
    return nullptr;
}

void BCSSBEntry::save(std::ostream& out) const
{
    // A reader must take type key, name and kind in this order, then the offset, which is left out
    // for a function's entry because it is 0 there.
    const bool isWritten = icode::writeFields(out, type_.key(), name_, kind_) &&
                           (isA() == CLASS_TYPE::FC || icode::writeFields(out, getOffset()));
    if (!isWritten)
        setError(InterfaceEntryError::BadData);
}

bool BCFBEntry::isPassedByPointer() const
{
    using enum RG_DATA_TYPES;
    const RG_DATA_TYPES type = getDataType();
    return getParamKind() == PARAM_KIND::InOut &&
           (type == DateAndTime || type == Array || type == Struct || type == String);
}

BC_OFFSET BCFBEntry::storageLength() const
{
    // An in-out String takes the room of a pointer here, while an input String goes on to its
    // measured length.
    if (isPassedByPointer())
        return *elementaryLength(RG_DATA_TYPES::Pointer);
    const RGTypedesc* type = getTypeRef().ptr();
    if (const std::optional<BC_OFFSET> length = type ? type->measure() : std::nullopt)
        return *length;
    setError(InterfaceEntryError::BadData);
    return 1;
}

// A pointer is aligned like the compound types that it stands for.
BC_OFFSET BCFBEntry::alignment() const
{
    if (const RGTypedesc* type = getTypeRef().ptr())
        return type->alignment();
    setError(InterfaceEntryError::BadData);
    return 1;
}
