/*
 * Copies one reference list of a block into a vector of names and interface stamps, using four
 * functions that the constructor looks up in a library. Each look-up opens a list, reads its items
 * and closes it again, so the results do not depend on the library's handle.
 */
#include "workbench/app/reference_lists.h"

#include <algorithm>
#include <array>

namespace workbench {

ReferenceLists::ReferenceLists() : module_("reflist_lib.DLL")
{
    read_ = module_.find<decltype(KXrlRead)>("KXrlRead");
    count_ = module_.find<decltype(KXrlGetCount)>("KXrlGetCount");
    item_ = module_.find<decltype(KXrlGetItem)>("KXrlGetItem");
    close_ = module_.find<decltype(KXrlClose)>("KXrlClose");
}

std::vector<BlockReference> ReferenceLists::of(HObject block, int32_t list) const
{
    std::vector<BlockReference> references;
    host::Handle handle = 0;
    int32_t mode = 0, items = 0;
    // All four functions are required before the list is opened, as one opened without close_
    // could not be given back.
    if (!read_ || !count_ || !item_ || !close_ || read_(block, &handle, list, &mode) != 0)
        return references;
    count_(handle, &items);
    for (int32_t index = 0; index < items; ++index) {
        std::array<uint8_t, reflist::kItemSize> bytes{};
        // An item that cannot be read is skipped, so the result may hold fewer entries than the
        // list counts.
        if (item_(handle, bytes.data(), index) != 0)
            continue;
        // Ends the name inside its field, so that the conversion to a string cannot run on into
        // the stamp.
        bytes[reflist::kNameSize - 1] = 0;
        BlockReference& reference = references.emplace_back();
        reference.name = reinterpret_cast<const char*>(bytes.data());
        std::copy_n(&bytes[reflist::kFirstStampOffset], reference.interface.bytes.size(),
                    reference.interface.bytes.begin());
    }
    close_(&handle);
    return references;
}

} // namespace workbench
