// The header attributes, comments and time stamps of the block being compiled.
#include "base/no_heap.h"
#include "blockstore/session.h"
#include "suite/compif/blocks.h"
#include "suite/objapi/objapi.h"

#include <cstring>

namespace blockstore {
namespace {

using objapi::BlockPart;
using objapi::HeaderField;

// The bits of a part's block flags.
constexpr uint8_t kHoldsCode = 1;
constexpr uint8_t kHeaderMarked = 2;
constexpr uint8_t kKeptFlags = 4;

int32_t writeHeaderOfPart(const rg_d_bst_desc& source, BlockPart part)
{
    const HObject block = source.blockObject;
    const auto at = [&](HeaderField field) { return objapi::headerAttribute(part, field); };
    const auto setText = [&](HeaderField field, std::string_view text) {
        return objapi::setTextAttribute(block, at(field), text.substr(0, rg_d_bst_desc::kNameLength));
    };

    uint8_t flags = 0;
    int32_t status = AUTGetByteAttribute(block, at(HeaderField::BlockFlags), &flags);
    flags = (flags & kKeptFlags) | (part == BlockPart::Code ? kHoldsCode : 0) | (source.headerFlag ? kHeaderMarked : 0);
    status |= AUTSetByteAttribute(block, at(HeaderField::BlockFlags), flags);
    status |= AUTSetLongAttribute(block, at(HeaderField::AttributeFlags), static_cast<int32_t>(source.attributeFlags));
    status |= AUTSetByteAttribute(block, at(HeaderField::Version), source.version);
    status |= setText(HeaderField::Family, source.family);
    status |= setText(HeaderField::Name, source.nameAttribute);
    status |= setText(HeaderField::Author, source.author);
    return status;
}

int32_t deleteNetworkComments(HObject block)
{
    compif::BlockInfo info;
    int32_t status = block_info(block, &info);
    for (uint16_t network = info.networkCount; network > 0; --network)
        status |= block_delete_net(block, compif::area::kNetworkComments, network);
    return status;
}

std::string_view textOf(const Comment& comment)
{
    return comment.text ? std::string_view(comment.text, comment.length) : std::string_view();
}

template <size_t Size>
host::SystemString systemStringOf(const char (&field)[Size])
{
    return host::SystemString(std::string_view(field, strnlen(field, Size)));
}

} // namespace
} // namespace blockstore

using namespace blockstore;

void rg_d_make_timestamp(host::TimeStamp* stamp, SYSTEMTIME time)
{
    *stamp = host::makeTimeStamp(time);
}

int32_t rg_d_get_timestamp(rg_d_bst_desc*, host::TimeStamp* stamp)
{
    *stamp = session().startStamp;
    return 0;
}

void rg_d_set_timestamp(HObject block, const host::TimeStamp* stamp, uint8_t flags)
{
    if (block && (flags & kCodeStamps))
        objapi::setBlockStamps(block, HeaderField::CodeStamp, *stamp);
    if (block && (flags & kInterfaceStamps))
        objapi::setBlockStamps(block, HeaderField::InterfaceStamp, *stamp);
}

int32_t rg_d_set_header(rg_d_bst_desc* source)
{
    if (!source)
        return kFailed;
    int32_t status = 0;
    for (BlockPart part : objapi::kBlockParts)
        status |= writeHeaderOfPart(*source, part);
    status |= block_write_language(source->blockObject, compif::area::kCode, source->language);
    if (source->database->projectVersion < objapi::kCurrentProjectVersion)
        status |= AUTSetShortAttribute(source->blockObject, objapi::attribute::kLegacyLanguage, source->language);
    return status;
}

int32_t rg_d_write_comment(rg_d_bst_desc* source)
{
    if (!source)
        return kFailed;
    const HObject block = source->blockObject;
    int32_t status = deleteNetworkComments(block);
    if (const Comment& comment = source->blockComment; comment.text)
        status |=
            block_write_net(block, compif::area::kNetworkComments, 0, comment.length, comment.text, 0, compif::kInsert);
    status |= compif::replaceArea(block, compif::area::kComment, textOf(source->secondComment));
    return status == 0 ? 0 : kFailed;
}

int32_t rg_d_write_block_attribute(rg_d_bst_desc* source, const _cit_user_attribute* attribute)
{
    if (!source || !attribute)
        return kFailed;
    const auto write = [&] {
        return AUTSetUserAttribute(source->blockObject, systemStringOf(attribute->name).in(),
                                   systemStringOf(attribute->value).in());
    };
    return onNoMemory(write, [] { return kFailed; });
}

int32_t rg_d_get_loclen(rg_d_bst_desc* source, uint16_t* length)
{
    if (!source)
        return kFailed;
    *length = source->localDataLength;
    return 0;
}

int32_t rg_d_set_loclen(rg_d_bst_desc* source, uint16_t length)
{
    if (!source)
        return kFailed;
    source->localDataLength = length;
    return AUTSetShortAttribute(source->blockObject, objapi::attribute::kLocalDataLength, length);
}
