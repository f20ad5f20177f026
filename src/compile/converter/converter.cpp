// Reads the stream of instructions. The stream names only the data type of a temporary. Its full type, and whether it
// stands for memory or holds a value, follow from the instruction that defines it and are remembered for its uses.
#include "compile/converter/converter.h"

#include "blockstore/blockstore.h"
#include "compile/converter/tables.h"
#include "frontend/emit/stream_format.h"

#include <unordered_map>

namespace compile {
namespace {

using frontend::InstructionRecord;
using frontend::OperandForm;
using Field = CG_BC_B_OPND;
using OwnedOp = std::unique_ptr<BCInstructionOp>;

// Also stands in for a length of 0 in the stream; see stringType.
constexpr uint8_t kLongestString = 254;

// An untyped immediate 0 marks an operand that the instruction does not have. It is converted to a
// null operation.
bool isEmpty(const Field& field)
{
    return field.type == RG_DATA_TYPES::Void && field.form == OperandForm::Immediate && field.value == 0;
}

bool isTemporary(const Field& field)
{
    return field.form == OperandForm::Temporary;
}

// In these places an immediate is a plain number, such as that of a label, and becomes a BCNUM
// instead of a typed constant.
bool takesNumberInQ1(INSTR_CODE code)
{
    using enum INSTR_CODE;
    return code == Label || code == Jump || code == JumpIfTrue || code == JumpIfFalse || code == TestStatement ||
           code == LineMarker || code == TestOperands;
}

bool takesNumberInQ2(INSTR_CODE code)
{
    return code == INSTR_CODE::IndexPrologue || code == INSTR_CODE::Select || code == INSTR_CODE::TestOperands;
}

/// What the instruction says about its result, whatever that was before.
std::optional<REFR_VAL> forcedReferenceFlag(INSTR_CODE code, RG_DATA_TYPES resultType)
{
    // A Cast always yields a reference, and so does Reference, except for a result of type
    // AnyValue. Abs always yields a value. For other codes nothing is forced, and the flag stays
    // as it was.
    if (code == INSTR_CODE::Cast || (code == INSTR_CODE::Reference && resultType != RG_DATA_TYPES::AnyValue))
        return REFR_VAL::Refr;
    return code == INSTR_CODE::Abs ? std::optional(REFR_VAL::NoRefr) : std::nullopt;
}

RGTypeRef elementType(const RGTypeRef& array)
{
    return asArray(array) ? asArray(array)->getElemTypeRef() : throw MalformedStream();
}

RGTypeRef componentType(const RGTypeRef& structure, uint32_t number)
{
    const RGStructuredDesc* descriptor = asStructured(structure);
    // There is no component when the type is not a structure or the structure lacks that number;
    // both make the stream malformed.
    const auto* component = descriptor ? descriptor->getStructuredComp(static_cast<uint16_t>(number)) : nullptr;
    return component ? component->getTypeRef() : throw MalformedStream();
}

// Converts one record at a time and remembers for each temporary what its definition said. The
// records must therefore come in stream order, with each definition before its uses.
class InstructionConverter {
public:
    InstructionConverter(BCode& code, const FrontEndStreams& streams, uint32_t temporaryCount)
        : code_(code), constants_(code, streams.constants), operands_(code, streams.operands),
          temporaries_(size_t{temporaryCount} + 1)
    {
    }

    std::unique_ptr<BCInstruction> convert(InstructionRecord record)
    {
        // Kept in a member because define() needs the code to decide on type and reference flag.
        instruction_ = record.code;
        Converted q1 = takesNumberInQ1(record.code) ? number(record.q1) : operand(record.q1, {});
        // When both operands are the same temporary and both are marked as its last use,
        // converting q1 has already ended its life. It is revived here, or q2 would be refused as
        // undefined; q2 then ends it for good.
        if (isTemporary(record.q1) && isTemporary(record.q2) && record.q1.value == record.q2.value &&
            record.q2.isLastUse)
            temporary(record.q1).isDefined = true;
        Converted q2 = takesNumberInQ2(record.code) ? number(record.q2) : operand(record.q2, {});
        // The result comes last, because its type may derive from those of the operands, and
        // because it may define anew a temporary that they have just read for the last time.
        Converted z = record.code == INSTR_CODE::TestOperands
                          ? number(record.z)
                          : operand(record.z, derivedType(record, q1.type, q2.type));
        // Changes this occurrence only. What later uses see is the flag that define() has
        // remembered.
        if (const auto flag = z.op ? forcedReferenceFlag(record.code, z.op->getDataType()) : std::nullopt)
            z.op->setRefrFlag(*flag);

        auto instruction = std::make_unique<BCInstruction>(record.code);
        instruction->setZOp(std::move(z.op));
        instruction->setQ1Op(std::move(q1.op));
        instruction->setQ2Op(std::move(q2.op));
        return instruction;
    }

private:
    // An operand together with its full type, from which the type of the result may be derived.
    // Both are empty for a missing operand; a plain number has no type.
    struct Converted {
        OwnedOp op;
        RGTypeRef type;
    };

    // What is known about one temporary number. The entry is overwritten by each definition, and
    // `isDefined` is cleared at the last use, so a number can serve several temporaries in turn.
    struct Temporary {
        bool isDefined = false;
        RGTypeRef type;
        REFR_VAL referenceFlag = REFR_VAL::NoRefr;
    };

    /// The type for a result whose data type does not tell it.
    static RGTypeRef derivedType(const InstructionRecord& record, const RGTypeRef& q1, const RGTypeRef& q2)
    {
        // Indexing an ARRAY OF INT gives INT, and selecting gives the type of the component whose
        // number is in q2. The parameters of a function block take their type from q2, and other
        // results from q1.
        switch (record.code) {
        case INSTR_CODE::Index: return elementType(q1);
        case INSTR_CODE::Select: return componentType(q1, record.q2.value);
        case INSTR_CODE::FbOutputParam:
        case INSTR_CODE::FbInputParam: return q2;
        default: return q1;
        }
    }

    Converted number(const Field& field)
    {
        if (field.form != OperandForm::Immediate)
            return operand(field, {});
        return placed({std::make_unique<BCNUM>(static_cast<uint16_t>(field.value))}, field);
    }

    Converted operand(const Field& field, const RGTypeRef& derived)
    {
        // Must come first: placed() dereferences the operation, and a missing operand has none.
        if (isEmpty(field))
            return {};
        switch (field.form) {
        case OperandForm::Constant: return placed({constant(field)}, field);
        case OperandForm::Record: return placed(recordOperand(field), field);
        case OperandForm::Immediate:
            if (OwnedOp op = immediate(field))
                return placed({std::move(op), elementary(field.type)}, field);
            break;
        case OperandForm::Temporary: break;
        }
        return placed(field.isDefinition ? define(field, derived) : use(field), field);
    }

    // Adds the position in the source and the test flag. The operation must not be null.
    static Converted placed(Converted converted, const Field& field)
    {
        converted.op->setTestFlag(field.testFlag);
        converted.op->setTextPos({field.line, field.column});
        return converted;
    }

    OwnedOp constant(const Field& field) const
    {
        // Characters lie in a table of their own. Either lookup throws if no entry begins at that
        // offset.
        if (field.type == RG_DATA_TYPES::Char)
            return std::make_unique<BCCharConst>(constants_.characterAt(field.value));
        return std::make_unique<BCCST>(constants_.constantAt(field.value));
    }

    Converted recordOperand(const Field& field) const
    {
        // Unlike a temporary, a recorded operand brings its full type along, so nothing has to be
        // derived or remembered.
        const BCOpRef reference = operands_.operand(field.value);
        return {std::make_unique<BCOPD>(reference), reference.ptr()->getTypeRef()};
    }

    /// Null for a data type that has no immediates.
    static OwnedOp immediate(const Field& field)
    {
        using enum RG_DATA_TYPES;
        // The casts keep the low bits that the type has room for: as an Int, 65535 becomes -1.
        // Pointer and Any take no value from the field.
        switch (field.type) {
        case Bool: return std::make_unique<BCBoolConst>(static_cast<uint8_t>(field.value));
        case Byte: return std::make_unique<BCByteConst>(static_cast<uint8_t>(field.value));
        case Char: return std::make_unique<BCCharConst>(static_cast<uint8_t>(field.value));
        case Word: return std::make_unique<BCWordConst>(static_cast<uint16_t>(field.value));
        case Int: return std::make_unique<BCIntConst>(static_cast<int16_t>(field.value));
        case Pointer: return std::make_unique<BCPtrConst>();
        case Any: return std::make_unique<BCAnyConst>();
        default: return nullptr;
        }
    }

    Converted define(const Field& field, const RGTypeRef& derived)
    {
        const bool isResultOfCall = instruction_ == INSTR_CODE::FcOutputParam;
        const bool isAddress = field.type == RG_DATA_TYPES::Address;
        const bool isAggregate = field.type == RG_DATA_TYPES::Array || field.type == RG_DATA_TYPES::Struct;

        Temporary& entry = temporary(field);
        entry.isDefined = true;
        // Address says nothing about the type behind it, and Array or Struct as the result of a
        // call does not say which one, so these take the derived type. In the other cases the data
        // type is enough, for a STRING together with its length.
        if (isAddress || (isResultOfCall && isAggregate))
            entry.type = derived;
        else
            entry.type = field.type == RG_DATA_TYPES::String ? stringType(field.maxLength) : elementary(field.type);
        // An address stands for memory, except as the result of a function call. Otherwise the
        // instruction decides, and a plain value is the default.
        entry.referenceFlag = isAddress && !isResultOfCall
                                  ? REFR_VAL::Refr
                                  : forcedReferenceFlag(instruction_, field.type).value_or(REFR_VAL::NoRefr);
        return occurrence(field, entry, STATUS_TYPE::Born);
    }

    Converted use(const Field& field)
    {
        Temporary& entry = temporary(field);
        // Catches a use before the definition as well as one after the last use.
        if (!entry.isDefined)
            throw MalformedStream();
        entry.isDefined = !field.isLastUse;
        return occurrence(field, entry, field.isLastUse ? STATUS_TYPE::LastUse : STATUS_TYPE::Live);
    }

    static Converted occurrence(const Field& field, const Temporary& entry, STATUS_TYPE status)
    {
        // Address is replaced by the data type of what lies there: the result of indexing an ARRAY
        // OF INT appears as Int, with the reference flag telling that it stands for memory.
        const RG_DATA_TYPES dataType = field.type == RG_DATA_TYPES::Address ? dataTypeOf(entry.type) : field.type;
        auto op = std::make_unique<BCTMP>(dataType, field.value, status, AREA_TYPE::General, entry.type);
        op->setRefrFlag(entry.referenceFlag);
        return {std::move(op), entry.type};
    }

    Temporary& temporary(const Field& field)
    {
        // The reference stays valid during the whole conversion, because the vector is never
        // resized.
        return field.value < temporaries_.size() ? temporaries_[field.value] : throw MalformedStream();
    }

    RGTypeRef elementary(RG_DATA_TYPES dataType) const { return code_.getTypeTab().getTypeRef(dataType); }

    RGTypeRef stringType(uint8_t maxLength)
    {
        // The length is settled before the lookup, so that 0 and 254 share one entry.
        const uint8_t length = maxLength == 0 ? kLongestString : maxLength;
        // Creates a null entry for a new length, which is then filled through the reference. Each
        // length thus gets one descriptor in the type table, however many temporaries use it.
        RGTypeRef& type = stringTypes_[length];
        if (type.isNull())
            type = code_.getTypeTab().add(std::make_unique<RGStringDesc>(length));
        return type;
    }

    BCode& code_;
    ConstantTable constants_;
    OperandTable operands_;
    std::vector<Temporary> temporaries_;
    std::unordered_map<uint8_t, RGTypeRef> stringTypes_;
    INSTR_CODE instruction_{};
};

std::optional<std::string> readArea(rg_d_bst_desc* source, blockstore::Area area)
{
    const int32_t size = rg_d_abs_size(source, area);
    if (size < 0 || rg_d_set_pos(source, area, blockstore::kAreaStart) != 0)
        return std::nullopt;
    std::string bytes(size, '\0');
    // A short read counts as a failure, so a caller never sees an area that is padded with zeros.
    return rg_d_read(source, area, bytes.data(), size) == size ? std::optional(std::move(bytes)) : std::nullopt;
}

} // namespace

bool convertStreams(BCode& code, const FrontEndStreams& streams, uint32_t temporaryCount)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(streams.instructions.data());
    try {
        // Inside the try block because the constructor already reads the constants and operands,
        // which may be malformed too.
        InstructionConverter converter(code, streams, temporaryCount);
        // Starts behind the header and takes whole records only; a remainder shorter than a record
        // is not read.
        for (size_t at = frontend::kInstructionHeaderSize; at + InstructionRecord::kSize <= streams.instructions.size();
             at += InstructionRecord::kSize)
            code.getInstrList().putRight(converter.convert(InstructionRecord::load(bytes + at)));
        return true;
    } catch (const MalformedStream&) {
        // The instructions converted before the failure stay in the list of `code`.
        return false;
    }
}

bool convertStreams(BCode& code, rg_d_bst_desc* source, uint32_t temporaryCount)
{
    const auto constants = readArea(source, blockstore::Area::Constants);
    const auto operands = readArea(source, blockstore::Area::Operands);
    const auto instructions = readArea(source, blockstore::Area::Instructions);
    // The strings are locals of this function and hold the bytes for as long as the conversion
    // runs. They are accessed only when all three areas have been read.
    return constants && operands && instructions &&
           convertStreams(code, {*constants, *operands, *instructions}, temporaryCount);
}

} // namespace compile
