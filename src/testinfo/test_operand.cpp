// Test operands and their stream form.
#include "testinfo/test_operand.h"

#include "base/no_heap.h"
#include "icode/stream_fields.h"
#include "testinfo/test_admin.h"

#include <vector>

using icode::readFields;
using icode::writeFields;

namespace {

// Which fields a class of operand has, in the order of the stream.
struct Shape {
    bool value = false;
    bool aList = false;
    bool varIndex = false;
    bool arrIndex = false;
    bool strIndex = false;
    bool compInfo = false;
};

// Accessors and streaming both follow this table, so a field that is not set here is neither
// accessible nor streamed. A constant, for example, has its value and the link to the next
// subscript, but no variable index. Component information also needs the use Component to be
// streamed.
Shape shapeOf(TI_CLASSES operandClass)
{
    switch (operandClass) {
    case TI_CLASSES::VariableOperand: return {.aList = true, .varIndex = true, .arrIndex = true, .compInfo = true};
    case TI_CLASSES::ArrayOperand:
        return {.aList = true, .varIndex = true, .arrIndex = true, .strIndex = true, .compInfo = true};
    case TI_CLASSES::ConstantOperand: return {.value = true, .arrIndex = true};
    case TI_CLASSES::TemporaryOperand: return {.aList = true, .arrIndex = true};
    case TI_CLASSES::StructOperand: return {.varIndex = true, .strIndex = true, .compInfo = true};
    default: return {};
    }
}

// Has to cover the same classes as shapeOf: one known only here would be loaded without any of its
// fields. Null makes loadFromFile report UnknownTag.
std::unique_ptr<TITestOpd> makeEmpty(TI_CLASSES operandClass)
{
    switch (operandClass) {
    case TI_CLASSES::VariableOperand: return std::make_unique<TIVarOpd>();
    case TI_CLASSES::ArrayOperand: return std::make_unique<TIArrOpd>();
    case TI_CLASSES::ConstantOperand: return std::make_unique<TICstOpd>();
    case TI_CLASSES::TemporaryOperand: return std::make_unique<TITmpOpd>();
    case TI_CLASSES::StructOperand: return std::make_unique<TIStrOpd>();
    default: return nullptr;
    }
}

// Version 0 has no identifier kind in the stream; a loaded operand then keeps the kind Other.
bool streamsIdentKind()
{
    return TIAdmin::getVersion() > 0;
}

// A table that outgrows 16-bit indices has outgrown the limit of its section long before.
bool writeIndex(std::ostream& out, int32_t index)
{
    return writeFields(out, static_cast<int16_t>(index));
}

bool readIndex(std::istream& in, int32_t& index)
{
    // The stored word is signed, so 0xFFFF becomes -1 and not 65535. If reading fails, the index
    // keeps its value.
    int16_t stored = 0;
    if (!readFields(in, stored))
        return false;
    index = stored;
    return true;
}

bool saveCompInfo(std::ostream& out, const TICompInfo* info)
{
    // An operand with the use Component must have its information; without it, saving ends with
    // WriteFailed.
    if (!info)
        return false;
    info->saveIntoFile(out);
    return !TICompInfo::takeError();
}

bool loadCompInfo(std::istream& in, TITestOpd::CompInfoPointer& info)
{
    info = std::make_shared<TICompInfo>();
    if (info->loadFromFile(in))
        return true;
    // The failure is passed on as false and becomes EndOfData of the operand, so it must not
    // remain in the state of TICompInfo as well.
    TICompInfo::resetError();
    return false;
}

} // namespace

void TICompInfo::saveIntoFile(std::ostream& out) const
{
    if (!writeFields(out, typeKey_, compNo_))
        setError(CompInfoError::WriteFailed);
}

TICompInfo* TICompInfo::loadFromFile(std::istream& in)
{
    if (readFields(in, typeKey_, compNo_))
        return this;
    setError(CompInfoError::EndOfData);
    return nullptr;
}

TITestOpd::TITestOpd(TI_CLASSES operandClass) : class_(operandClass)
{
    // The state is shared by all operands, so creating one discards an error that has not been
    // read yet. loadFromFile creates the operand before it checks it, and its own errors therefore
    // survive.
    resetError();
}

TITestOpd& TITestOpd::operator=(const TITestOpd& other)
{
    class_ = other.class_;
    line_ = other.line_;
    column_ = other.column_;
    identKind_ = other.identKind_;
    use_ = other.use_;
    visible_ = other.visible_;
    fields_ = other.fields_;
    // Up to here both operands share one object, and a change through one would show in the other.
    // For uses other than Component it stays shared. As operator== compares the pointers, such a
    // copy does not equal its source.
    if (use_ == TOP_USES::Component && fields_.compInfo)
        fields_.compInfo = std::make_shared<TICompInfo>(*fields_.compInfo);
    return *this;
}

// Returns the condition unchanged, so that callers can use it in a condition or chain. Being
// static, it can also report errors from const methods and before an operand exists.
bool TITestOpd::require(bool holds, TestOperandError otherwise)
{
    if (!holds)
        setError(otherwise);
    return holds;
}

void TITestOpd::writeGeoInfo(int32_t line, uint8_t column)
{
    line_ = line;
    column_ = column;
}

void TITestOpd::writeVisible(VISIBLES visible)
{
    // A value outside the two leaves the old visibility in place.
    if (require(visible == VISIBLES::Hidden || visible == VISIBLES::Visible, TestOperandError::BadVisibility))
        visible_ = visible;
}

void TITestOpd::writeAList(uint16_t index)
{
    if (require(shapeOf(class_).aList, TestOperandError::NoAList))
        fields_.aList = index;
}

uint16_t TITestOpd::readAList() const
{
    // The 0 can also be a stored value meaning no code; only the error state tells the two apart.
    return require(shapeOf(class_).aList, TestOperandError::NoAList) ? fields_.aList : 0;
}

int32_t TITestOpd::readVarIndex() const
{
    return require(shapeOf(class_).varIndex, TestOperandError::NoVarIndex) ? fields_.varIndex : kNoTestIndex;
}

void TITestOpd::writeArrIndex(int32_t index)
{
    if (require(shapeOf(class_).arrIndex, TestOperandError::NoLink))
        fields_.arrIndex = index;
}

int32_t TITestOpd::readArrIndex() const
{
    return require(shapeOf(class_).arrIndex, TestOperandError::NoLink) ? fields_.arrIndex : kNoTestIndex;
}

void TITestOpd::writeStrIndex(int32_t index)
{
    if (require(shapeOf(class_).strIndex, TestOperandError::NoLink))
        fields_.strIndex = index;
}

// Only arrays and structures have this link. For other operands the result is kNoTestIndex, which
// ends an access path there.
int32_t TITestOpd::readStrIndex() const
{
    return require(shapeOf(class_).strIndex, TestOperandError::NoLink) ? fields_.strIndex : kNoTestIndex;
}

TICompInfo* TITestOpd::readCompInfo() const
{
    // The operand remains the owner. Null without an error means that the class has the field but
    // no information is stored.
    return require(shapeOf(class_).compInfo, TestOperandError::NoCompInfo) ? fields_.compInfo.get() : nullptr;
}

bool TITestOpd::isEqual(const TITestOpd& other) const
{
    return line_ == other.line_ && column_ == other.column_ && use_ == other.use_ && visible_ == other.visible_;
}

bool TITestOpd::operator==(const TITestOpd& other) const
{
    // Two operands loaded from the same bytes with the use Component differ, because each has its
    // own information object.
    return class_ == other.class_ && isEqual(other) && fields_ == other.fields_;
}

void TITestOpd::write(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, Fields fields)
{
    writeGeoInfo(line, column);
    writeUse(use);
    writeVisible(visible);
    // The callers do not pass this index, so without this line writing an operand again would
    // reset it to 0. Every other field that a caller leaves out does fall back to its default.
    fields.aList = fields_.aList;
    fields_ = std::move(fields);
}

bool TITestOpd::saveAttr(std::ostream& out) const
{
    // A field that the version lacks counts as written. loadAttr has to use the same order.
    return writeFields(out, line_, column_) && (!streamsIdentKind() || writeFields(out, identKind_)) &&
           writeFields(out, use_, visible_);
}

bool TITestOpd::loadAttr(std::istream& in)
{
    return readFields(in, line_, column_) && (!streamsIdentKind() || readFields(in, identKind_)) &&
           readFields(in, use_, visible_);
}

bool TITestOpd::saveFields(std::ostream& out) const
{
    // Each condition reads as "not present, or written", and the first failure stops the rest. A
    // structure with the use Component writes its variable index, its str index and then the
    // component information.
    const Shape has = shapeOf(class_);
    return (!has.value || writeFields(out, fields_.value)) && (!has.aList || writeFields(out, fields_.aList)) &&
           (!has.varIndex || writeIndex(out, fields_.varIndex)) &&
           (!has.arrIndex || writeIndex(out, fields_.arrIndex)) &&
           (!has.strIndex || writeIndex(out, fields_.strIndex)) &&
           (!has.compInfo || use_ != TOP_USES::Component || saveCompInfo(out, fields_.compInfo.get()));
}

bool TITestOpd::loadFields(std::istream& in)
{
    const Shape has = shapeOf(class_);
    // Needs the attributes loaded first, because the use decides whether component information
    // follows.
    return (!has.value || readFields(in, fields_.value)) && (!has.aList || readFields(in, fields_.aList)) &&
           (!has.varIndex || readIndex(in, fields_.varIndex)) && (!has.arrIndex || readIndex(in, fields_.arrIndex)) &&
           (!has.strIndex || readIndex(in, fields_.strIndex)) &&
           (!has.compInfo || use_ != TOP_USES::Component || loadCompInfo(in, fields_.compInfo));
}

void TITestOpd::saveIntoFile(std::ostream& out) const
{
    // The class goes first, as the tag by which loadFromFile chooses the object to create.
    require(writeFields(out, class_) && saveAttr(out) && saveFields(out), TestOperandError::WriteFailed);
}

std::unique_ptr<TITestOpd> TITestOpd::loadFromFile(std::istream& in)
{
    TI_CLASSES operandClass{};
    if (!require(readFields(in, operandClass), TestOperandError::EndOfData))
        return nullptr;
    const auto read = [&in, operandClass]() -> std::unique_ptr<TITestOpd> {
        std::unique_ptr<TITestOpd> operand = makeEmpty(operandClass);
        // The tag is checked first: for an unknown one the pointer is null, and && keeps the
        // second part from using it.
        const bool isRead = require(operand != nullptr, TestOperandError::UnknownTag) &&
                            require(operand->loadAttr(in) && operand->loadFields(in), TestOperandError::EndOfData);
        // The move is needed because a conditional expression does not move a local variable by
        // itself. An operand that was read only in part is freed here.
        return isRead ? std::move(operand) : nullptr;
    };
    // Covers the component information too, since loadFields allocates it inside the same
    // function.
    return onNoMemory(read, [] { setError(TestOperandError::NoMemory); });
}

void TIVarOpd::writeVarOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t varIndex,
                           CompInfoPointer compInfo)
{
    // The subscript link is not a parameter, so the present one is passed along; otherwise write
    // would reset it to kNoTestIndex.
    write(line, column, use, visible,
          {.varIndex = varIndex, .arrIndex = fields().arrIndex, .compInfo = std::move(compInfo)});
}

void TIArrOpd::writeArrOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t varIndex,
                           int32_t arrIndex, int32_t strIndex, CompInfoPointer compInfo)
{
    write(line, column, use, visible,
          {.varIndex = varIndex, .arrIndex = arrIndex, .strIndex = strIndex, .compInfo = std::move(compInfo)});
}

void TICstOpd::writeCstOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t value,
                           int32_t arrIndex)
{
    write(line, column, use, visible, {.value = value, .arrIndex = arrIndex});
}

void TITmpOpd::writeTmpOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t arrIndex)
{
    write(line, column, use, visible, {.arrIndex = arrIndex});
}

void TIStrOpd::writeStrOpd(uint16_t line, uint8_t column, TOP_USES use, VISIBLES visible, int32_t varIndex,
                           int32_t strIndex, CompInfoPointer compInfo)
{
    write(line, column, use, visible, {.varIndex = varIndex, .strIndex = strIndex, .compInfo = std::move(compInfo)});
}

namespace {

using Link = int32_t (TITestOpd::*)() const;

// Each entry is passed once: a chain that reaches an entry already on it returns to itself, and one that reaches an
// entry already known to end ends too. A link outside the table ends its chain.
bool endsEveryChain(const TestOperands& operands, Link next)
{
    enum class Mark : uint8_t { Unseen, OnChain, Ends };
    const int count = operands.count();
    std::vector<Mark> marks(static_cast<size_t>(count), Mark::Unseen);
    const auto isEntry = [count](int32_t index) { return index >= 0 && index < count; };
    std::vector<int32_t> chain;
    for (int32_t start = 0; start < count; ++start) {
        chain.clear();
        int32_t index = start;
        // Stops at an index outside the table, at an entry of this chain, or at one known to end.
        // With the links 0 to 2, 2 to 1 and 1 to 0, the walk from 0 marks all three and arrives at
        // 0 again, which is on the chain: the result is false.
        for (; isEntry(index) && marks[index] == Mark::Unseen; index = (operands.find(index)->*next)()) {
            marks[index] = Mark::OnChain;
            chain.push_back(index);
        }
        if (isEntry(index) && marks[index] == Mark::OnChain)
            return false;
        // If these stayed OnChain, a later chain that merely joins this one would be taken for a
        // loop.
        for (const int32_t passed : chain)
            marks[passed] = Mark::Ends;
    }
    return true;
}

} // namespace

bool areChainsFinite(const TestOperands& operands)
{
    // The two kinds of link are followed in separate passes, each with fresh marks, since an entry
    // may lie on a chain of either kind.
    return endsEveryChain(operands, &TITestOpd::readStrIndex) && endsEveryChain(operands, &TITestOpd::readArrIndex);
}
