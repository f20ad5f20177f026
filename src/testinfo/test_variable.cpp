// The stream form of test variables, and how those in the block's lists are resolved.
#include "testinfo/test_variable.h"

#include "base/no_heap.h"
#include "base/rg_string.h"
#include "icode/types/array_desc.h"
#include "icode/variables/interface.h"
#include "icode/variables/local_data.h"
#include "testinfo/test_admin.h"

using icode::readFields;
using icode::writeFields;
using testinfo::ListedEntry;

// The default values are also what a failed resolve() returns: an empty name and offset 0.
struct testinfo::ListedEntry {
    std::string name;
    RGTypeRef type;
    BC_OFFSET offset = 0;
};

namespace {

// Each class that saveIntoFile can tag needs its case here, or its saved form cannot be loaded
// again. A tag without a case gives null, which loadFromFile reports as UnknownClass.
std::unique_ptr<TITestVar> makeEmpty(TI_CLASSES variableClass)
{
    switch (variableClass) {
    case TI_CLASSES::LocalVariable: return std::make_unique<TILocVar>();
    case TI_CLASSES::CalledParameter: return std::make_unique<TISonPar>();
    case TI_CLASSES::GlobalArea: return std::make_unique<TIGlobArea>();
    case TI_CLASSES::GlobalDataBlock: return std::make_unique<TIGlobDB>();
    case TI_CLASSES::MachineFlag: return std::make_unique<TIMFLVar>();
    case TI_CLASSES::IndirectArea: return std::make_unique<TIIndicArea>();
    case TI_CLASSES::IndirectDataBlock: return std::make_unique<TIIndicDB>();
    default: return nullptr;
    }
}

template <class Entry>
std::optional<ListedEntry> describe(const Entry* entry, BC_OFFSET baseOffset)
{
    // Lookups hand their result straight in, so an entry that was not found arrives here as null.
    if (!entry)
        return std::nullopt;
    // An entry's offset counts from the start of its list, so the list's base is added: base 64
    // and entry offset 16 give bit 80.
    return ListedEntry{std::string(entry->getName()), entry->getTypeRef(), baseOffset + entry->getOffset()};
}

std::optional<ListedEntry> findLocal(BCLDList* list, uint16_t varNo)
{
    return list ? describe(BCLDRef(varNo, list).ptr(), list->getBaseOffset()) : std::nullopt;
}

std::optional<ListedEntry> findParameter(const TIAdmin& block, uint16_t blockNo, RG_BLOCK_KIND kind, uint16_t parNo)
{
    // Two lookups in turn: the block's interface by number and kind, then the parameter within it.
    // A miss in either ends as no entry.
    const BCSSB* interface = block.readSSBList() ? block.readSSBList()->lookup(blockNo, kind) : nullptr;
    return interface ? describe(interface->lookup(parNo), interface->getBaseOffset()) : std::nullopt;
}

bool isOwnParameter(OperandClass objClass)
{
    // The range test relies on the order of the enumerators in OperandClass: whatever stands
    // between these two counts as a parameter of the block itself.
    return objClass >= OperandClass::OwnFbInput && objClass <= OperandClass::OwnFcInOut;
}

// The front end's internal names begin with two quotes. That of a function is shown without them.
void stripInternalMark(std::string& name)
{
    // Both conditions must hold for a cut. A name ""FC12 becomes FC12, while one with the quotes
    // but without FC, or with FC but without the quotes, stays whole.
    const size_t start = name.find("FC");
    if (name.starts_with("\"\"") && start != std::string::npos)
        name.erase(0, start);
}

} // namespace

RG_DATA_TYPES TITestVar::readAccessType(const TIAdmin* block) const
{
    const RG_DATA_TYPES dataType = readDataType(block);
    return dataType == RG_DATA_TYPES::Array ? elementType(block) : dataType;
}

// Reached only when a class reports Array as its data type without overriding this method;
// ListedVariable overrides it.
RG_DATA_TYPES TITestVar::elementType(const TIAdmin*) const
{
    setError(TestVariableError::UnknownClass);
    return RG_DATA_TYPES::Void;
}

bool TITestVar::saveAttr(std::ostream& out) const
{
    return writeFields(out, objClass_);
}

bool TITestVar::loadAttr(std::istream& in)
{
    return readFields(in, objClass_);
}

void TITestVar::saveIntoFile(std::ostream& out) const
{
    // The class tag goes first, because loadFromFile must know which object to make before it can
    // read the fields. A failure leaves what was already written in the stream.
    if (!writeFields(out, isA()) || !saveAttr(out))
        setError(TestVariableError::WriteFailed);
}

std::unique_ptr<TITestVar> TITestVar::loadFromFile(std::istream& in)
{
    const auto read = [&in]() -> std::unique_ptr<TITestVar> {
        TI_CLASSES variableClass{};
        std::unique_ptr<TITestVar> variable = readFields(in, variableClass) ? makeEmpty(variableClass) : nullptr;
        if (variable && variable->loadAttr(in))
            return variable;
        // Both failures arrive here, and the stream tells them apart: a read that ran short has
        // set its fail state, while a tag that was read but matches no class has not. A partly
        // loaded variable is destroyed on return.
        setError(in.fail() ? TestVariableError::EndOfData : TestVariableError::UnknownClass);
        return nullptr;
    };
    return onNoMemory(read, [] { setError(TestVariableError::NoMemory); });
}

namespace testinfo {

// Nothing is cached: each reader looks the entry up anew, so its answer follows the block's
// present lists. A null block is treated like a missing entry.
ListedEntry ListedVariable::resolve(const TIAdmin* block) const
{
    const auto find = [&]() -> ListedEntry {
        if (std::optional<ListedEntry> entry = block ? findEntry(*block) : std::nullopt)
            return std::move(*entry);
        setError(TestVariableError::Unresolved);
        return {};
    };
    return onNoMemory(find, [] { setError(TestVariableError::NoMemory); });
}

std::string ListedVariable::readSymbol(const TIAdmin* block) const
{
    return resolve(block).name;
}

RG_DATA_TYPES ListedVariable::readDataType(const TIAdmin* block) const
{
    return dataTypeOf(resolve(block).type);
}

BC_OFFSET ListedVariable::readOffset(const TIAdmin* block) const
{
    return resolve(block).offset;
}

RG_DATA_TYPES ListedVariable::elementType(const TIAdmin* block) const
{
    RGTypeRef type = resolve(block).type;
    // Arrays of arrays are followed down to the first type that is no array. For an array of
    // arrays of INT the loop runs twice and ends at INT.
    while (const RGArrayDesc* array = asArray(type))
        type = array->getElemTypeRef();
    return dataTypeOf(type);
}

bool ListedVariable::isSameEntry(const ListedVariable& other) const
{
    // The qualified call compares the object class alone. The classes are not compared here, so
    // callers check isA() first.
    return TITestVar::isEqual(other) && listRef_ == other.listRef_;
}

bool ListedVariable::loadListRef(std::istream& in)
{
    return readFields(in, listRef_);
}

bool NamedVariable::writeSymbol(std::string_view symbol)
{
    const auto write = [&] {
        // The stream form ends a symbol at its first zero byte, so the text is cut there too.
        // Without one, find gives npos and the limit decides: 300 characters become 254, while AB,
        // a zero byte and CD become AB.
        symbol_ = symbol.substr(0, std::min(symbol.find('\0'), kMaxSymbolLength));
        return true;
    };
    return onNoMemory(write, [] { setError(TestVariableError::NoMemory); });
}

bool NamedVariable::hasSameSymbol(const NamedVariable& other) const
{
    return !RGString::hasError() && symbol_ == other.symbol_;
}

bool NamedVariable::saveAttr(std::ostream& out) const
{
    return TITestVar::saveAttr(out) && writeBytes(out, symbol_) && writeFields(out, '\0');
}

// The byte after the longest symbol counts as its terminator, whatever it is.
bool NamedVariable::loadAttr(std::istream& in)
{
    if (!TITestVar::loadAttr(in))
        return false;
    // The character is appended in the loop's step, after the check, so the terminator is consumed
    // but not stored. Since the loop only appends, the symbol must be empty at the start, as it is
    // in an object from makeEmpty.
    for (char character = 0; readFields(in, character); symbol_ += character) {
        if (character == '\0' || symbol_.size() == kMaxSymbolLength)
            return true;
    }
    return false;
}

} // namespace testinfo

void TILocVar::writeLocVar(OperandClass objClass, uint16_t listRef)
{
    writeObjClass(objClass);
    writeListRef(listRef);
}

// The object class decides which list the reference counts in, so the same number can mean a
// static variable, a dynamic one or a parameter. Own parameters are found through the block's own
// number and kind, by the same route as those of called blocks.
std::optional<ListedEntry> TILocVar::findEntry(const TIAdmin& block) const
{
    if (readObjClass() == OperandClass::LocalStatic)
        return findLocal(block.readLSDList(), readListRef());
    if (readObjClass() == OperandClass::LocalDynamic)
        return findLocal(block.readLDDList(), readListRef());
    if (!isOwnParameter(readObjClass()))
        return std::nullopt;

    std::optional<ListedEntry> entry = findParameter(block, block.readBlkNo(), block.readBlkKind(), readListRef());
    if (entry)
        stripInternalMark(entry->name);
    return entry;
}

bool TILocVar::isSame(const TITestVar& other) const
{
    // The class check must come first, as the cast is valid only for another TILocVar.
    return isA() == other.isA() && isSameEntry(static_cast<const TILocVar&>(other));
}

bool TILocVar::saveAttr(std::ostream& out) const
{
    return TITestVar::saveAttr(out) && writeFields(out, readListRef());
}

bool TILocVar::loadAttr(std::istream& in)
{
    return TITestVar::loadAttr(in) && loadListRef(in);
}

void TISonPar::writeSonPar(OperandClass objClass, RG_BLOCK_KIND blockKind, uint16_t blockNo, uint16_t listRef)
{
    writeObjClass(objClass);
    blockKind_ = blockKind;
    blockNo_ = blockNo;
    writeListRef(listRef);
}

bool TISonPar::isSame(const TITestVar& other) const
{
    if (isA() != other.isA())
        return false;
    const auto& called = static_cast<const TISonPar&>(other);
    return isSameEntry(called) && blockKind_ == called.blockKind_ && blockNo_ == called.blockNo_;
}

std::optional<ListedEntry> TISonPar::findEntry(const TIAdmin& block) const
{
    // Any other object class can be stored and saved, but reading its symbol, type or offset sets
    // Unresolved.
    if (readObjClass() != OperandClass::CalledFbOutput)
        return std::nullopt;
    return findParameter(block, blockNo_, blockKind_, readListRef());
}

bool TISonPar::saveAttr(std::ostream& out) const
{
    // The order of the fields is the stream format: loadAttr reads block kind, block number and
    // list reference in the same sequence.
    return TITestVar::saveAttr(out) && writeFields(out, blockKind_, blockNo_, readListRef());
}

bool TISonPar::loadAttr(std::istream& in)
{
    return TITestVar::loadAttr(in) && readFields(in, blockKind_, blockNo_) && loadListRef(in);
}

void TIMFLVar::writeMFLVar(OperandClass objClass, std::string_view symbol, uint16_t flagNo)
{
    // The symbol is written first because it alone can fail; the object class and flag number then
    // keep their old values along with the old symbol.
    if (!writeSymbol(symbol))
        return;
    writeObjClass(objClass);
    flagNo_ = flagNo;
}

BC_OFFSET TIMFLVar::readOffset(const TIAdmin*) const
{
    // The 0 returned is also a valid offset elsewhere, so only the error state tells a caller that
    // there is none.
    setError(TestVariableError::NoOffset);
    return 0;
}

bool TIMFLVar::isSame(const TITestVar& other) const
{
    if (isA() != other.isA())
        return false;
    const auto& flag = static_cast<const TIMFLVar&>(other);
    return TITestVar::isEqual(flag) && hasSameSymbol(flag) && flagNo_ == flag.flagNo_;
}

bool TIMFLVar::saveAttr(std::ostream& out) const
{
    return NamedVariable::saveAttr(out) && writeFields(out, flagNo_);
}

bool TIMFLVar::loadAttr(std::istream& in)
{
    return NamedVariable::loadAttr(in) && readFields(in, flagNo_);
}
