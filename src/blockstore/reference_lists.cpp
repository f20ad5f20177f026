/*
 * Records in a block which other blocks and which source object it was built from, by calling
 * functions that are looked up by name in a separately loaded module. Each list goes through the
 * same steps: it is read to get a handle, cleared if it may hold old entries, filled with
 * fixed-size binary items, and written back. The function pointers may be null, so the entry
 * points check for the ones they need before the first call. The stamp of the symbol table is set
 * directly as an attribute of the block and needs no module.
 */
#include "blockstore/reference_lists.h"

#include "host/byte_order.h"
#include "suite/objapi/objapi.h"
#include "suite/reflist/reflist.h"

#include <algorithm>

namespace blockstore {
namespace {

using Item = std::array<uint8_t, reflist::kItemSize>;

// The modes of KXrlRead.
constexpr int32_t kReadExisting = 0;
constexpr int32_t kReadReferences = 2;
constexpr int32_t kReadNew = 3;

// The module's functions, found at construction. A pointer may be null, so one of the two checks
// below has to pass before a function is called.
struct Functions {
    explicit Functions(HMODULE module)
    {
        bind(read, module, "KXrlRead");
        bind(write, module, "KXrlWrite");
        bind(clear, module, "KXrlClear");
        bind(putItem, module, "KXrlPutItem");
        bind(version, module, "KXrlVersion");
        bind(hasList, module, "KXrlHasList");
    }

    // The function type is deduced from the member, so each signature is taken from the
    // declaration named in its decltype.
    template <typename Function>
    static void bind(Function*& function, HMODULE module, const char* name)
    {
        function = host::findFunction<Function>(module, name);
    }

    bool canWriteLists() const { return read && write && clear && putItem; }

    bool knowsSourceEntries() const
    {
        int32_t major = 0, minor = 0, patch = 0, build = 0, variant = 0;
        return hasList && version && version(&major, &minor, &patch, &build, &variant) == 0 && major >= 5 &&
               minor >= 3 && patch >= 1;
    }

    decltype(&KXrlRead) read;
    decltype(&KXrlWrite) write;
    decltype(&KXrlClear) clear;
    decltype(&KXrlPutItem) putItem;
    decltype(&KXrlVersion) version;
    decltype(&KXrlHasList) hasList;
};

// The item starts zeroed and the name is cut to one character less than its field, so a
// terminating zero is left even after a long name. The object type is stored low byte first.
Item makeItem(std::string_view name, const host::TimeStamp& first, const host::TimeStamp& second,
              objapi::ObjectType type)
{
    Item item{};
    std::ranges::copy(name.substr(0, reflist::kNameSize - 1), item.begin());
    std::ranges::copy(first.bytes, &item[reflist::kFirstStampOffset]);
    std::ranges::copy(second.bytes, &item[reflist::kSecondStampOffset]);
    host::storeLittle<int32_t>(&item[reflist::kObjectTypeOffset], type);
    return item;
}

// Replaces one list with the contents of a map. The mode goes to the module by address, so
// whatever the read leaves in it is what the next list starts with.
void writeReferences(const Functions& module, HObject block, int32_t listNumber, const ReferenceMap& references,
                     int32_t& mode)
{
    host::Handle list = 0;
    if (module.read(block, &list, listNumber, &mode) != 0)
        return;
    if (module.clear(list) == 0) {
        for (const auto& [name, stamps] : references) {
            // A kind without a prefix is left out. Block entries carry object type 0, whereas the
            // source entry has a type of its own.
            if (!objapi::prefixOf(name.kind).empty())
                module.putItem(list, makeItem(toText(name), stamps.interfaceStamp, stamps.codeStamp, 0).data());
        }
    }
    // Follows any successful read, even if the clearing failed and no item was put.
    module.write(list);
}

// Prefers the stamp of the content; the stamp of the last change stands in when the object has
// none, and a default stamp when both are missing.
host::TimeStamp stampOfSource(HObject sourceObject)
{
    if (const auto stamp = objapi::stampAttribute(sourceObject, objapi::attribute::kContentStamp))
        return *stamp;
    return objapi::stampAttribute(sourceObject, objapi::attribute::kChangedStamp).value_or(host::TimeStamp());
}

} // namespace

bool writeSourceReference(HMODULE referenceListModule, HObject block, HObject sourceObject)
{
    const Functions module(referenceListModule);
    if (!sourceObject || !module.canWriteLists() || !module.knowsSourceEntries())
        return false;
    // An existing list is opened and must be cleared, or the old entry would stay beside the new
    // one. A missing list is opened in the mode for new ones and has nothing to clear.
    const bool exists = module.hasList(block, reflist::kSourceReference) > 0;
    int32_t mode = exists ? kReadExisting : kReadNew;
    host::Handle list = 0;
    if (module.read(block, &list, reflist::kSourceReference, &mode) != 0 || (exists && module.clear(list) != 0))
        return false;
    const Item item = makeItem(objapi::nameOf(sourceObject), stampOfSource(sourceObject), {}, objapi::type::kSource);
    module.putItem(list, item.data());
    module.write(list);
    return true;
}

// Without a readable stamp on the symbol list, the block's attribute is left as it was.
void copySymbolTableStamp(const rg_d_base_desc& database, HObject block)
{
    if (const auto stamp = objapi::stampAttribute(database.symbolList, objapi::attribute::kChangedStamp))
        AUTSetTimestampAttribute(block, objapi::attribute::kSymbolTableStamp, &*stamp);
}

void writeReferenceLists(const rg_d_bst_desc& source, HObject sourceObject)
{
    const Functions module(source.database->referenceListModule);
    // This check also protects the dereferencing below, since the two maps are null when there is
    // no module.
    if (!module.canWriteLists())
        return;
    int32_t mode = kReadReferences;
    writeReferences(module, source.blockObject, reflist::kStatementReferences, *source.statementReferences, mode);
    writeReferences(module, source.blockObject, reflist::kDeclarationReferences, *source.declarationReferences, mode);
    writeSourceReference(source.database->referenceListModule, source.blockObject, sourceObject);
}

} // namespace blockstore
