// Opening, flushing and closing containers. The provisional changes themselves are a draft in the block's object set.
#include "suite/compif/blocks/container.h"

#include "suite/objapi/objapi.h"
#include "suite/objapi/store/xref.h"

#include <algorithm>

using objapi::Object;

namespace compif {
namespace {

std::unordered_map<HObject, Container>& containers()
{
    static auto& table = *new std::unordered_map<HObject, Container>;
    return table;
}

} // namespace

bool Container::isOpenForWriting() const
{
    return std::ranges::any_of(opens, &Open::forWriting);
}

Container* openContainerOf(HObject block)
{
    const auto found = containers().find(block);
    return found == containers().end() || found->second.opens.empty() ? nullptr : &found->second;
}

host::Handle attachedSymtab(HObject block)
{
    const auto found = containers().find(block);
    return found == containers().end() ? 0 : found->second.symtab;
}

std::optional<std::string> valueAtOpen(HObject handle, objapi::Attribute attribute)
{
    return objapi::call(std::optional<std::string>(), [&] {
        const Object block = Object::blockFrom(handle);
        const std::string* value = block.view().overlay.valueBeneathDraft(block.id(), attribute);
        return value ? std::optional(*value) : std::nullopt;
    });
}

OpenContainer::OpenContainer(HObject block, uint8_t access) : block_(block), status_(block_open(block, 0, access)) {}

OpenContainer::~OpenContainer()
{
    if (status_ == kOk)
        block_close(block_);
}

bool takeBackFlush(HObject handle)
{
    return withContainer(handle, kOpenForWriting, [](Container&, const Object& block) {
               return block.edit().takeBackCommit(block.id()) ? kOk : kBadHandle;
           }) == kOk;
}

} // namespace compif

using namespace compif;

int32_t block_init()
{
    return kOk;
}

int32_t block_exit()
{
    return kOk;
}

int32_t block_open(HObject handle, host::Handle symtab, uint8_t access)
{
    return objapi::call(kBadHandle, [&] {
        const Object block = Object::blockFrom(handle);
        block.record();
        const bool forWriting = access != kOpenForReading;
        const bool beganDraft = forWriting && block.edit().beginDraft(block.id());
        Container& container = containers()[handle];
        container.opens.push_back({forWriting, beganDraft});
        container.positions.clear();
        if (symtab)
            container.symtab = symtab;
        return kOk;
    });
}

int32_t block_close(HObject handle)
{
    return withContainer(handle, kOpenForReading, [&](Container& container, const Object& block) {
        if (container.opens.back().beganDraft)
            block.view().overlay.dropDraft(block.id());
        container.opens.pop_back();
        if (container.opens.empty())
            containers().erase(handle);
        return kOk;
    });
}

int32_t block_flush(HObject handle, uint8_t)
{
    return withContainer(handle, kOpenForWriting, [](Container&, const Object& block) {
        block.record();
        block.edit().commitDraft(block.id());
        return kOk;
    });
}

int32_t block_write_language(HObject handle, AreaId, uint16_t language)
{
    return withContainer(handle, kOpenForWriting, [&](Container&, const Object&) {
        return AUTSetShortAttribute(handle, objapi::attribute::kLanguage, language) == objapi::kOk ? kOk : kBadHandle;
    });
}

int32_t block_attach_symtab(HObject handle, host::Handle symtab)
{
    return objapi::call(kBadHandle, [&] {
        Object::blockFrom(handle);
        containers()[handle].symtab = symtab;
        return kOk;
    });
}

int32_t block_attach_bst_container_handle(HObject, HObject)
{
    // A block knows its folder.
    return kOk;
}

int32_t block_delete_xref(HObject handle, uint8_t, uint8_t* hadRecords)
{
    return withContainer(handle, kOpenForWriting, [&](Container&, const Object& block) {
        const bool deleted = objapi::deleteXrefRecords(block);
        if (hadRecords)
            *hadRecords = deleted;
        return kOk;
    });
}
