// Reads interface texts from the project, and keeps interface stamps.
#include "suite/compif/parser/stored_interfaces.h"

#include "suite/compif/blocks.h"
#include "suite/compif/parser/declaration_parser.h"
#include "suite/objapi/objapi.h"

#include <algorithm>

namespace compif {
namespace {

using objapi::BlockKind;

constexpr std::pair<VarsType, BlockKind> kKinds[] = {{VarsType::FbInstance, BlockKind::Fb},
                                                     {VarsType::SfbInstance, BlockKind::Sfb},
                                                     {VarsType::UserDataType, BlockKind::Udt}};

std::optional<Declarations> readInterface(HObject folder, BlockType type)
{
    const HObject block = objapi::findBlock(folder, blockNameOf(type));
    const auto text = block ? readArea(block, area::kInterfaceText) : std::nullopt;
    return text ? parseInterface(*text) : std::nullopt;
}

} // namespace

objapi::BlockName blockNameOf(BlockType block)
{
    for (const auto& [type, kind] : kKinds) {
        if (type == block.type)
            return {kind, block.number};
    }
    return {};
}

BlockType blockTypeOf(objapi::BlockName block)
{
    for (const auto& [type, kind] : kKinds) {
        if (kind == block.kind)
            return {type, block.number};
    }
    return {};
}

Layout layoutInFolder(HObject folder, objapi::BlockName own)
{
    return Layout([folder](BlockType type) { return readInterface(folder, type); }, blockTypeOf(own));
}

bool hasUnchangedInterface(HObject block)
{
    const auto before = valueAtOpen(block, area::kInterfaceBytes);
    return before && before == readArea(block, area::kInterfaceBytes);
}

bool restoreInterfaceStamps(HObject block)
{
    for (const objapi::BlockPart part : objapi::kBlockParts) {
        const objapi::Attribute attribute = objapi::headerAttribute(part, objapi::HeaderField::InterfaceStamp);
        const auto bytes = valueAtOpen(block, attribute);
        host::TimeStamp stamp;
        if (!bytes || bytes->size() != stamp.bytes.size())
            continue;
        std::ranges::copy(*bytes, stamp.bytes.begin());
        if (AUTSetTimestampAttribute(block, attribute, &stamp) != objapi::kOk)
            return false;
    }
    return true;
}

} // namespace compif
