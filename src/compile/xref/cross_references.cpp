// The three kinds of record, little-endian. Other tools of the suite read them, so every byte is fixed; those that are
// not named here are 0.
#include "compile/xref/cross_references.h"

#include "blockstore/blockstore.h"
#include "compile/global_data.h"
#include "compile/messages.h"
#include "compile/xref/data_accesses.h"
#include "compile/xref/record_list.h"
#include "host/byte_order.h"

namespace compile {
namespace {

using host::appendLittle;
using objapi::XrefBlockCode;
using Records = std::vector<std::string>;

constexpr RecordList kBlockList{objapi::relation::kBlockList, objapi::type::kBlockList, objapi::type::kBlockRecord,
                                objapi::attribute::kBlockRecord};
constexpr RecordList kAccessList{objapi::relation::kAccessList, objapi::type::kAccessList, objapi::type::kAccessRecord,
                                 objapi::attribute::kAccessRecord};
constexpr RecordList kCallList{objapi::relation::kCallList, objapi::type::kCallList, objapi::type::kCallRecord,
                               objapi::attribute::kCallRecord};

// Sizes in bytes of the finished records. The fields fill only a part of them, and resizing the
// string supplies the zeros behind.
constexpr size_t kBlockRecordSize = 24;
constexpr size_t kAccessRecordSize = 36;
constexpr size_t kCallRecordSize = 32;
// In access and call records the source position starts here, whatever the length of the fields
// before it.
constexpr size_t kPositionOffset = 16;
constexpr uint8_t kLanguage = objapi::kLanguageMrv;
constexpr uint8_t kCallMark = 0x40;

enum class SizeCode : uint8_t { Other = 0, Bit = 1, Byte = 2, Word = 3, DWord = 4, Block = 5 };

struct ClassCodes {
    OperandClass operandClass;
    uint8_t area; ///< in an access record
    XrefBlockCode block;
};

// One table serves two uses: the area goes into access records, the block code into call records.
// DataBlockArea and DB share their codes, so an address inside a data block and the data block
// itself appear in the same area.
constexpr ClassCodes kClassCodes[] = {
    {OperandClass::Input, 2, XrefBlockCode::None},
    {OperandClass::Output, 3, XrefBlockCode::None},
    {OperandClass::Memory, 4, XrefBlockCode::None},
    {OperandClass::PeripheralInput, 23, XrefBlockCode::None},
    {OperandClass::PeripheralOutput, 24, XrefBlockCode::None},
    {OperandClass::Timer, 8, XrefBlockCode::None},
    {OperandClass::Counter, 9, XrefBlockCode::None},
    {OperandClass::DataBlockArea, 5, XrefBlockCode::Db},
    {OperandClass::DB, 5, XrefBlockCode::Db},
    {OperandClass::SDB, 11, XrefBlockCode::Sdb},
    {OperandClass::OB, 18, XrefBlockCode::Ob},
    {OperandClass::FB, 13, XrefBlockCode::Fb},
    {OperandClass::FC, 12, XrefBlockCode::Fc},
    {OperandClass::SFB, 15, XrefBlockCode::Sfb},
    {OperandClass::SFC, 14, XrefBlockCode::Sfc},
};

// A class that is not in the table gets a value-initialized entry, which means area 0.
ClassCodes codesOf(const BCOperand& operand)
{
    const auto* found = std::ranges::find(kClassCodes, operand.isA(), &ClassCodes::operandClass);
    return found != std::end(kClassCodes) ? *found : ClassCodes{};
}

// A kind other than OB, FB or FC keeps its number but carries the code None.
XrefBlock compiledBlock(const BCode& code)
{
    switch (code.getBlockKind()) {
    case RG_BLOCK_KIND::OB: return {XrefBlockCode::Ob, code.getBlockNo()};
    case RG_BLOCK_KIND::FB: return {XrefBlockCode::Fb, code.getBlockNo()};
    case RG_BLOCK_KIND::FC: return {XrefBlockCode::Fc, code.getBlockNo()};
    default: return {XrefBlockCode::None, code.getBlockNo()};
    }
}

// The size is that of the view and not of the operand behind it, so a byte read out of a double
// word counts as Byte. A length that is unknown or matches none of the cases becomes Other.
SizeCode sizeCodeOf(const BCInstructionOp& view)
{
    const RG_DATA_TYPES dataType = view.getDataType();
    // Block types are sorted out before any length is measured. The test needs the enumerators
    // from BlockFb to BlockSdb to stay together in RG_DATA_TYPES.
    if (dataType >= RG_DATA_TYPES::BlockFb && dataType <= RG_DATA_TYPES::BlockSdb)
        return SizeCode::Block;
    const RGTypeRef type = view.isTMP() ? asTemporary(&view)->getTypeRef() : operandOf(&view)->getTypeRef();
    // The type reference is preferred, and the elementary length of the data type is used only
    // when there is none. Both count in bits.
    switch ((type.ptr() ? type.ptr()->measure() : elementaryLength(dataType)).value_or(0)) {
    case 1: return SizeCode::Bit;
    case kBitsPerByte: return SizeCode::Byte;
    case kBitsPerWord: return SizeCode::Word;
    case 2 * kBitsPerWord: return SizeCode::DWord;
    default: return SizeCode::Other;
    }
}

/// The code is followed by a byte of padding.
void appendBlock(std::string& record, XrefBlock block)
{
    appendLittle<uint16_t>(record, static_cast<uint8_t>(block.code));
    appendLittle<uint16_t>(record, block.number);
}

// Pads the fields with zeros up to the position, appends line and column, and pads again to the
// full size. A call record has 10 bytes of fields, so bytes 10 to 15 are 0, the line is at 16, the
// column at 20, and bytes 24 to 31 are 0. Fields beyond 16 bytes would be cut off by the first
// resize.
std::string withPosition(std::string record, RGTextPos position, size_t size)
{
    record.resize(kPositionOffset);
    appendLittle<uint32_t>(record, position.getLineNo());
    appendLittle<uint32_t>(record, position.getColumNo());
    record.resize(size);
    return record;
}

// This record has no source position, so it is padded straight to its size instead of going
// through withPosition.
std::string blockRecord(XrefBlock block, rg_d_bst_desc* source)
{
    host::TimeStamp stamp;
    uint16_t localDataLength = 0;
    rg_d_get_timestamp(source, &stamp);
    rg_d_get_loclen(source, &localDataLength);

    std::string record;
    appendBlock(record, block);
    appendLittle<uint8_t>(record, kLanguage);
    record.append(std::begin(stamp.bytes), std::end(stamp.bytes));
    appendLittle<uint8_t>(record, 0);
    appendLittle<uint16_t>(record, localDataLength);
    record.resize(kBlockRecordSize);
    return record;
}

// A part that does not apply to the operand stays 0.
struct AccessedAddress {
    uint16_t dataBlock = 0;
    uint16_t byteOrNumber = 0;
    uint8_t bit = 0;
};

// A timer or counter puts its number where an address has its byte, and a data block accessed as a
// whole fills only the data block number. Both are tested before the cast to BCGlobVar, which is
// unchecked: it relies on findDataAccesses returning nothing else but global variables.
AccessedAddress addressOf(const DataAccess& access)
{
    if (const auto* element = dynamic_cast<const BCFctElem*>(access.operand))
        return {.byteOrNumber = element->getFctNo()};
    if (const auto* block = dynamic_cast<const BCBlock*>(access.operand))
        return {.dataBlock = block->getBlockNo()};
    const auto* inDataBlock = dynamic_cast<const BCoDBBER*>(access.operand);
    // Both offsets count in bits. A variable at bit 80 that is viewed 3 bits further in gives 83,
    // which is byte 10, bit 3.
    const BC_OFFSET offset = static_cast<const BCGlobVar*>(access.operand)->getOffset() + access.offset;
    return {inDataBlock ? inDataBlock->getDbNo() : uint16_t{0}, static_cast<uint16_t>(offset / kBitsPerByte),
            static_cast<uint8_t>(offset % kBitsPerByte)};
}

// The area comes from the operand and the size from the view, because a cast or reference may
// access only a part of the operand. The order of the appends is the layout of the record.
Records accessRecords(XrefBlock block, const BCode& code)
{
    Records records;
    for (const DataAccess& access : findDataAccesses(code)) {
        const AccessedAddress address = addressOf(access);
        std::string record;
        appendLittle<uint8_t>(record, codesOf(*access.operand).area);
        appendLittle<SizeCode>(record, sizeCodeOf(*access.view));
        appendLittle<uint16_t>(record, address.dataBlock);
        appendLittle<uint16_t>(record, address.byteOrNumber);
        appendLittle<uint8_t>(record, address.bit);
        appendLittle<XrefBlockCode>(record, block.code);
        appendLittle<uint16_t>(record, block.number);
        appendLittle<AccessMode>(record, access.mode);
        appendLittle<uint8_t>(record, kLanguage);
        records.push_back(withPosition(std::move(record), access.position, kAccessRecordSize));
    }
    return records;
}

// The caller comes first and the called block second, each as a code and a number of two bytes.
std::string callRecord(XrefBlock caller, const BCBlock& called, RGTextPos position)
{
    std::string record;
    appendBlock(record, caller);
    appendBlock(record, {codesOf(called).block, called.getBlockNo()});
    appendLittle<uint8_t>(record, kCallMark);
    appendLittle<uint8_t>(record, kLanguage);
    return withPosition(std::move(record), position, kCallRecordSize);
}

// One call instruction can give two records. A call of an FB with an instance data block lists the
// FB from Q1 and the DB from Q2, each with the text position of its own operand.
Records callRecords(XrefBlock block, const BCode& code)
{
    Records records;
    for (const BCInstruction* instruction : code.getInstrList()) {
        if (instruction->getInstrCode() != INSTR_CODE::Call)
            continue;
        // The dynamic_cast gives null for an operand that is not a block, and such an operand is
        // passed over. Internal calls are left out too.
        const auto* called = dynamic_cast<const BCBlock*>(operandOf(instruction->getQ1Op()));
        if (called && called->isA() != OperandClass::InternalCall)
            records.push_back(callRecord(block, *called, instruction->getQ1Op()->getTextPos()));
        const auto* instance = dynamic_cast<const BCBlock*>(operandOf(instruction->getQ2Op()));
        if (instance && (instance->isA() == OperandClass::DB || instance->isA() == OperandClass::SDB))
            records.push_back(callRecord(block, *instance, instruction->getQ2Op()->getTextPos()));
    }
    return records;
}

} // namespace

// The block record is written first, and if that fails the other two lists are not touched.
// Accesses and calls do not depend on each other: a failure in the first still lets the second be
// written.
void writeCrossReferences(const RG_GLOBAL_DATA& data)
{
    // Nothing is written unless block records are asked for, even if accesses or calls are.
    // Projects below the current version are left alone.
    if (!data.xrefBlocks || data.database->projectVersion < objapi::kCurrentProjectVersion)
        return;
    const XrefBlock block = compiledBlock(*data.code);
    // An empty set of records is passed on as well, since replaceRecords then deletes what an
    // earlier compile left. A block whose last call was removed thus loses its old call records.
    const auto write = [&](const RecordList& list, const Records& records) {
        const bool isWritten = replaceRecords(rg_d_get_progoff_handle(data.database), list, block, records);
        if (!isWritten)
            logMessage(kCrossReferencesIncomplete);
        return isWritten;
    };

    if (!write(kBlockList, {blockRecord(block, data.blockSource)}))
        return;
    if (data.xrefData)
        write(kAccessList, accessRecords(block, *data.code));
    if (data.xrefCalls)
        write(kCallList, callRecords(block, *data.code));
}

} // namespace compile
