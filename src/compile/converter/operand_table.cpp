// Reads the stream of operand records.
#include "compile/converter/tables.h"
#include "frontend/emit/stream_format.h"

namespace compile {
namespace {

using frontend::ObjectClass;
using frontend::OperandRecord;
using OwnedOperand = std::unique_ptr<BCOperand>;

/// The format has three more codes for an address in a data block.
bool isDataBlockAlias(ObjectClass objectClass)
{
    // make() asks this only for a class that has no case of its own.
    return objectClass == ObjectClass{7} || objectClass == ObjectClass{43} || objectClass == ObjectClass{55};
}

// Turns one record into the operand object it describes. It keeps references to the unit and the
// record, so it must not outlive either; the table's constructor uses it as a temporary for a
// single make().
class OperandMaker {
public:
    OperandMaker(BCode& code, const OperandRecord& record) : code_(code), record_(record) {}

    // The class decides how the other fields are read: address may be a place in memory or an
    // entry number, and typeKey a type or a kind of block. A class that is not known here gives
    // null. That does not end the conversion by itself; only an instruction that refers to the
    // empty slot does, through operand().
    OwnedOperand make() const
    {
        switch (record_.objectClass) {
        case ObjectClass::Input: return address<BCoE>();
        case ObjectClass::Output: return address<BCoA>();
        case ObjectClass::Memory: return address<BCoM>();
        case ObjectClass::PeripheralInput: return address<BCoPE>();
        case ObjectClass::PeripheralOutput: return address<BCoPA>();
        case ObjectClass::DataBlockArea: return dataBlockAddress();
        case ObjectClass::LocalStatic: return local<BCoLSD>(code_.getLSDList());
        case ObjectClass::LocalDynamic: return local<BCoLDD>(code_.getLDDList());
        case ObjectClass::OwnFbInput: return parameter<BCoFBEP>();
        case ObjectClass::OwnFbOutput: return parameter<BCoFBAP>();
        case ObjectClass::OwnFbInOut: return parameter<BCoFBDP>();
        case ObjectClass::OwnFcInput: return parameter<BCoFCEP>();
        case ObjectClass::OwnFcOutput: return parameter<BCoFCAP>();
        case ObjectClass::OwnFcInOut: return parameter<BCoFCDP>();
        case ObjectClass::CalledFbInput: return parameter<BCoSFBEP>();
        case ObjectClass::CalledFbOutput: return parameter<BCoSFBAP>();
        case ObjectClass::CalledFbInOut: return parameter<BCoSFBDP>();
        case ObjectClass::CalledFcInput: return parameter<BCoSFCEP>();
        case ObjectClass::CalledFcOutput: return parameter<BCoSFCAP>();
        case ObjectClass::CalledFcInOut: return parameter<BCoSFCDP>();
        case ObjectClass::InternalCallInput: return internalParameter<BCoICEP>();
        case ObjectClass::InternalCallOutput: return internalParameter<BCoICAP>();
        case ObjectClass::InternalCall: return numbered<BCoICall>();
        case ObjectClass::Timer: return numbered<BCoT>();
        case ObjectClass::Counter: return numbered<BCoZ>();
        case ObjectClass::MachineFlag: return numbered<BCoMFL>();
        case ObjectClass::OB: return numbered<BCoOB>();
        case ObjectClass::FB: return numbered<BCoFB>();
        case ObjectClass::FC: return numbered<BCoFC>();
        case ObjectClass::SFB: return numbered<BCoSFB>();
        case ObjectClass::SFC: return numbered<BCoSFC>();
        case ObjectClass::DB: return numbered<BCoDB>();
        case ObjectClass::SDB: return numbered<BCoSDB>();
        default: return isDataBlockAlias(record_.objectClass) ? dataBlockAddress() : nullptr;
        }
    }

private:
    template <typename Operand>
    OwnedOperand address() const
    {
        return std::make_unique<Operand>(bitOffset(), type());
    }

    // Here number is the data block. The type is taken by its key even when it is elementary,
    // unlike in address(), which goes through type().
    OwnedOperand dataBlockAddress() const
    {
        return std::make_unique<BCoDBBER>(record_.number, bitOffset(), typeByKey());
    }

    // The operand refers to its entry in the given list of the unit, so the local data must be in
    // the unit before the operands are read.
    template <typename Operand>
    OwnedOperand local(BCLDList& list) const
    {
        return std::make_unique<Operand>(BCLDRef(entryNumber(), &list));
    }

    // For a parameter typeKey holds the kind of the block that declares it, not a type. Kind,
    // block number and entry number together find the parameter in the unit's list of interfaces.
    template <typename Operand>
    OwnedOperand parameter() const
    {
        const auto kind = static_cast<RG_BLOCK_KIND>(record_.typeKey);
        return std::make_unique<Operand>(kind, BCSSBRef(record_.number, kind, entryNumber(), &code_.getSSBList()));
    }

    template <typename Operand>
    OwnedOperand internalParameter() const
    {
        return std::make_unique<Operand>(entryNumber(), record_.number, type());
    }

    template <typename Operand>
    OwnedOperand numbered() const
    {
        return std::make_unique<Operand>(record_.number);
    }

    // For local data and parameters the address field carries the number of an entry instead of a
    // place in memory.
    uint16_t entryNumber() const { return static_cast<uint16_t>(record_.address); }
    // The address of a BOOL already counts bits, that of any other type counts bytes. A BOOL at 83
    // stays 83, while a word at 10 becomes bit 80.
    BC_OFFSET bitOffset() const { return record_.address * (record_.type == RG_DATA_TYPES::Bool ? 1 : kBitsPerByte); }
    RGTypeRef typeByKey() const { return {static_cast<uint16_t>(record_.typeKey), &code_.getTypeTab()}; }

    RGTypeRef type() const
    {
        // The range is tested first, so that elementaryLength is asked only about types up to
        // Timer. A type beyond that, or one with length 0, is looked up by its key.
        const bool isElementary = record_.type <= RG_DATA_TYPES::Timer && elementaryLength(record_.type);
        return isElementary ? code_.getTypeTab().getTypeRef(record_.type) : typeByKey();
    }

    BCode& code_;
    const OperandRecord& record_;
};

} // namespace

OperandTable::OperandTable(BCode& code, std::string_view stream)
{
    operands_.reserve(stream.size() / OperandRecord::kSize);
    // A rest that is shorter than one record ends the loop unread.
    for (; stream.size() >= OperandRecord::kSize; stream.remove_prefix(OperandRecord::kSize)) {
        const auto record = OperandRecord::load(reinterpret_cast<const uint8_t*>(stream.data()));
        OwnedOperand operand = OperandMaker(code, record).make();
        // Asked after each record, so that an error in making one operand empties that slot and no
        // other.
        if (BCOperand::takeError())
            operand.reset();
        // An empty operand is added too, because the position in the vector is the operand's
        // number: the third record must stay operand 3, at index 2, even if the second one names
        // nothing.
        operands_.push_back(code.getOpList().add(std::move(operand)));
    }
}

BCOpRef OperandTable::operand(uint32_t number) const
{
    // The test for 0 must come first, since 0 - 1 would wrap round to the largest uint32_t and
    // index far outside the vector.
    if (number == 0 || number > operands_.size() || !operands_[number - 1].ptr())
        throw MalformedStream();
    return operands_[number - 1];
}

} // namespace compile
