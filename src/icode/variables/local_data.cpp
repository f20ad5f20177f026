// Local variables and their stream form.
#include "icode/variables/local_data.h"

#include "base/no_heap.h"
#include "icode/types/type_table.h"

// Sizes local variables and moves them to and from a stream. The list that owns the entries places
// them by their length and alignment and takes over an error left by either, so the 1 returned on
// failure does not count as a size. Reading goes in two steps, first the fields and then the entry
// built from them, and gives null when either fails.
BCLDEntry::BCLDEntry(const RGString& name, const RGTypeRef& type)
    : name_(onNoMemory([&] { return RGString(name); }, [] { setError(LocalEntryError::NoMemory); })), type_(type)
{
}

BC_OFFSET BCLDEntry::storageLength() const
{
    if (const std::optional<BC_OFFSET> length = type_.ptr() ? type_.ptr()->measure() : std::nullopt)
        return *length;
    setError(LocalEntryError::BadData);
    return 1;
}

BC_OFFSET BCLDEntry::alignment() const
{
    if (const RGTypedesc* type = type_.ptr())
        return type->alignment();
    setError(LocalEntryError::BadData);
    return 1;
}

void BCLDEntry::save(std::ostream& out) const
{
    if (!icode::writeFields(out, type_.key(), offset_, name_))
        setError(LocalEntryError::BadData);
}

std::unique_ptr<BCLDEntry> BCLDEntry::iload(std::istream& in, RGTypeTab* typeTab)
{
    uint16_t typeKey = 0;
    BC_OFFSET offset = 0;
    RGString name;
    const auto read = [&] {
        // The fields come in the order in which save writes them: type key, offset, name.
        const bool isRead = icode::readFields(in, typeKey, offset, name);
        if (!isRead)
            setError(LocalEntryError::BadData);
        return isRead;
    };
    if (!onNoMemory(read, [] { setError(LocalEntryError::NoMemory); }))
        return nullptr;
    const auto build = [&]() -> std::unique_ptr<BCLDEntry> {
        auto entry = std::make_unique<BCLDEntry>(name, RGTypeRef(typeKey, typeTab));
        // Only a name that was not copied comes out shorter.
        if (entry->getName().length() != name.length()) {
            setError(LocalEntryError::BadData);
            return nullptr;
        }
        // The stream does not say whether the entry was a view, so its offset is taken as stored:
        // a view over a variable at bit 16 gets 16 again, where placing it anew would move it
        // behind the variable before it.
        entry->setOffset(offset);
        return entry;
    };
    return onNoMemory(build, [] { setError(LocalEntryError::BadData); });
}

BCLDEntry* BCLDRef::ptr() const
{
    return list_ ? list_->lookup(*this) : nullptr;
}

std::unique_ptr<BCLDList> BCLDList::iload(std::istream& in, RGTypeTab* typeTab)
{
    return icode::loadNew<BCLDList>(in, typeTab, [] { setError(SequenceError::Full); });
}
