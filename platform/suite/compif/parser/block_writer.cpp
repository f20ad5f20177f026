// Everything is written into an open container and becomes valid with its flush.
#include "suite/compif/parser/block_writer.h"

#include "host/byte_order.h"
#include "host/scope_guard.h"
#include "suite/compif/blocks.h"
#include "suite/compif/parser/stored_interfaces.h"
#include "suite/objapi/objapi.h"

#include <algorithm>

namespace compif {
namespace {

using objapi::HeaderField;

// The size of its own head, the offset of the comment, and the two terminated texts.
std::string titleRecord(const BlockHeader& header)
{
    constexpr char kHeadSize = 3;
    std::string record(1, kHeadSize);
    host::appendLittle<uint16_t>(record, static_cast<uint16_t>(kHeadSize + header.title.size() + 1));
    return record + header.title + '\0' + header.comment + '\0';
}

bool writeAreas(HObject object, const TranslatedBlock& block)
{
    const bool hasImage = block.name.kind == objapi::BlockKind::Db;
    return replaceArea(object, area::kInterfaceText, block.interfaceText) == kOk &&
           replaceArea(object, area::kInterfaceBytes, block.interfaceBytes) == kOk &&
           replaceArea(object, area::kComment, titleRecord(block.header)) == kOk &&
           (!hasImage || replaceArea(object, area::kCode, block.image) == kOk);
}

bool writeHeaderPart(HObject object, objapi::BlockPart part, const BlockHeader& header)
{
    const auto field = [part](HeaderField name) { return objapi::headerAttribute(part, name); };
    return objapi::setTextAttribute(object, field(HeaderField::Family), header.family) == objapi::kOk &&
           objapi::setTextAttribute(object, field(HeaderField::Name), header.name) == objapi::kOk &&
           objapi::setTextAttribute(object, field(HeaderField::Author), header.author) == objapi::kOk &&
           AUTSetByteAttribute(object, field(HeaderField::Version), header.version) == objapi::kOk &&
           AUTSetLongAttribute(object, field(HeaderField::AttributeFlags), static_cast<int32_t>(header.flags)) ==
               objapi::kOk;
}

bool writeUserAttribute(HObject object, const Attribute& attribute)
{
    host::SystemString name(attribute.name);
    host::SystemString value(attribute.value);
    return AUTSetUserAttribute(object, name.in(), value.in()) == objapi::kOk;
}

bool writeHeader(HObject object, const BlockHeader& header)
{
    return std::ranges::all_of(objapi::kBlockParts, [&](auto part) { return writeHeaderPart(object, part, header); }) &&
           std::ranges::all_of(header.attributes, [&](const auto& each) { return writeUserAttribute(object, each); });
}

// A data block shares the interface stamp of its type, by which the compiler tells whether it is up to date.
bool writeStamps(HObject folder, HObject object, BlockType owner)
{
    const host::TimeStamp now = host::makeTimeStamp();
    const bool hasOwner = owner.type != VarsType::None;
    const auto ownersStamp = hasOwner ? objapi::stampAttribute(objapi::findBlock(folder, blockNameOf(owner)),
                                                               objapi::attribute::kInterfaceStamp)
                                      : std::nullopt;
    if (objapi::setBlockStamps(object, HeaderField::CodeStamp, now) != objapi::kOk ||
        objapi::setBlockStamps(object, HeaderField::InterfaceStamp, ownersStamp.value_or(now)) != objapi::kOk)
        return false;
    return hasOwner || !hasUnchangedInterface(object) || restoreInterfaceStamps(object);
}

bool fill(HObject folder, HObject object, const TranslatedBlock& block)
{
    const OpenContainer container(object, kOpenForWriting);
    return container.status() == kOk && writeAreas(object, block) && writeHeader(object, block.header) &&
           writeStamps(folder, object, block.owner) && block_flush(object, 0) == kOk;
}

} // namespace

HObject writeBlock(HObject folder, const TranslatedBlock& block)
{
    if (const HObject existing = objapi::findBlock(folder, block.name))
        return fill(folder, existing, block) ? existing : 0;

    const HObject created = objapi::createBlock(folder, block.name);
    if (!created)
        return 0;
    host::ScopeGuard undo([&] { AUTDeleteObject(created); });
    if (!fill(folder, created, block))
        return 0;
    undo.dismiss();
    return created;
}

} // namespace compif
