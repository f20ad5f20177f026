// The parameter converter's keys, and the two checks that the front end makes at every actual parameter.
#include "optimizer/parameters/par_converter.h"
#include "optimizer/parameters/par_dictionaries.h"

namespace {

using Direction = FORM_OBJ_CLASS_TYPE;
using VALID_TYPE = ROParConverter::VALID_TYPE;

// Empty for a class that is no formal of a function block; makeKey turns that into an error.
std::optional<Direction> directionInFunctionBlock(OperandClass formal)
{
    switch (formal) {
    case OperandClass::CalledFbInput: return Direction::Input;
    case OperandClass::CalledFbInOut: return Direction::InOut;
    case OperandClass::CalledFbOutput: return Direction::Output;
    default: return std::nullopt;
    }
}

// Covers functions and internal calls alike, and the latter have no in-out. Which dictionary
// applies is decided later, in chkFCParAssign.
std::optional<Direction> directionInFunction(OperandClass formal)
{
    switch (formal) {
    case OperandClass::CalledFcInput:
    case OperandClass::InternalCallInput: return Direction::Input;
    case OperandClass::CalledFcInOut: return Direction::InOut;
    case OperandClass::CalledFcOutput:
    case OperandClass::InternalCallOutput: return Direction::Output;
    default: return std::nullopt;
    }
}

std::optional<FORM_DATA_TYPE_TYPE> classOfType(RG_DATA_TYPES type, Direction direction)
{
    using enum RG_DATA_TYPES;
    // Relies on the order of the enumeration: whatever lies between Bool and JvTime counts as
    // elementary and never reaches the switch.
    if (type >= Bool && type <= JvTime)
        return FORM_DATA_TYPE_TYPE::Elementary;
    switch (type) {
    case DateAndTime:
    case Array:
    case Struct:
    case String: return FORM_DATA_TYPE_TYPE::Composite;
    case Pointer: return FORM_DATA_TYPE_TYPE::Pointer;
    case Any: return FORM_DATA_TYPE_TYPE::Any;
    case BlockFb:
    case BlockFc:
    case BlockSdb:
    case Counter:
    case Timer: return FORM_DATA_TYPE_TYPE::ParameterType;
    case BlockDb:
        // The only type whose class depends on the direction: a data block as in-out has a class
        // of its own, so the dictionaries can treat it differently from an input.
        return direction == Direction::InOut ? FORM_DATA_TYPE_TYPE::DataBlockInOut : FORM_DATA_TYPE_TYPE::ParameterType;
    default: return std::nullopt;
    }
}

template <typename Key>
std::optional<Key> makeKey(std::optional<Direction> direction, RG_DATA_TYPES formalType, InstructionOpKind actualKind,
                           OperandClass actualClass, void (*setError)(ROParConverterErrors))
{
    // The type is sought only if there is a direction, so a type that is present proves that both
    // are. One test is then enough before both are dereferenced below.
    const auto type = direction ? classOfType(formalType, *direction) : std::nullopt;
    if (!type) {
        setError(ROParConverterErrors::Inconsistent);
        return std::nullopt;
    }
    // The operand class counts only for an actual of kind Operand. For other kinds it becomes
    // None, so that the same entry is found whatever class the caller passed.
    return Key(*direction, *type, actualKind,
               actualKind == InstructionOpKind::Operand ? actualClass : OperandClass::None);
}

template <typename Key, typename Value>
VALID_TYPE validity(const optimizer::Dictionary<Key, Value>& dictionary, const std::optional<Key>& key)
{
    // An empty key is Invalid too, but makeKey has then also set an error, which a mere miss in
    // the dictionary does not.
    return key && dictionary.find(*key) ? VALID_TYPE::Valid : VALID_TYPE::Invalid;
}

bool anyDictionaryFailed()
{
    return ROFBParDict::hasError() || ROFCParDict::hasError() || ROICParDict::hasError();
}

/// Dictionaries that memory was short for are not kept: the next converter builds them again.
std::unique_ptr<const optimizer::ParDictionaries> completeDictionaries()
{
    // The states are static, so an old error would make the new dictionaries look incomplete.
    resetErrors<ROFBParDict, ROFCParDict, ROICParDict>();
    auto dictionaries = std::make_unique<const optimizer::ParDictionaries>();
    // The dictionaries report a failure through their states. It becomes an exception here, after
    // the states are cleared, because only an exception keeps sharedDictionaries from storing the
    // result.
    if (anyDictionaryFailed()) {
        resetErrors<ROFBParDict, ROFCParDict, ROICParDict>();
        throw std::bad_alloc();
    }
    return dictionaries;
}

/// They never change, so all converters of the process use the same.
const optimizer::ParDictionaries* sharedDictionaries()
{
    // Built at the first call. If that throws, the static stays uninitialized and the next call
    // tries again; otherwise no later call builds anything.
    static const std::unique_ptr<const optimizer::ParDictionaries> dictionaries = completeDictionaries();
    return dictionaries.get();
}

} // namespace

// A failure to get the dictionaries ends in the error state, so ask hasError before calling a
// method that looks something up.
ROParConverter::ROParConverter(DBG_OPT debug, BCode* code, uint32_t* tmpCounter)
    : debug_(debug), tmpCounter_(tmpCounter), code_(code),
      dictionaries_(optimizer::guarded(setError, sharedDictionaries))
{
}

std::optional<ROFBParKey> ROParConverter::createFBDictKey(OperandClass formalClass, RG_DATA_TYPES formalType,
                                                          InstructionOpKind actualKind, OperandClass actualClass) const
{
    // A CalledFbOutput of type String, for example, gives a key with Output and Composite. A
    // formal of a function gives no key and sets Inconsistent.
    return makeKey<ROFBParKey>(directionInFunctionBlock(formalClass), formalType, actualKind, actualClass, setError);
}

std::optional<ROFCParKey> ROParConverter::createFCDictKey(OperandClass formalClass, RG_DATA_TYPES formalType,
                                                          InstructionOpKind actualKind, OperandClass actualClass) const
{
    return makeKey<ROFCParKey>(directionInFunction(formalClass), formalType, actualKind, actualClass, setError);
}

std::optional<ROICParKey> ROParConverter::createICDictKey(OperandClass formalClass, RG_DATA_TYPES formalType,
                                                          InstructionOpKind actualKind, OperandClass actualClass) const
{
    // Shares its directions with createFCDictKey and so does not itself refuse the formal of an
    // ordinary function; chkFCParAssign calls it for internal calls only.
    return makeKey<ROICParKey>(directionInFunction(formalClass), formalType, actualKind, actualClass, setError);
}

VALID_TYPE ROParConverter::chkFBParAssign(OperandClass formalClass, RG_DATA_TYPES formalType,
                                          InstructionOpKind actualKind, OperandClass actualClass) const
{
    return validity(dictionaries_->functionBlocks, createFBDictKey(formalClass, formalType, actualKind, actualClass));
}

VALID_TYPE ROParConverter::chkFCParAssign(OperandClass formalClass, RG_DATA_TYPES formalType,
                                          InstructionOpKind actualKind, OperandClass actualClass) const
{
    // Tested before a key is made, so that a class that is no formal of a function is merely
    // Invalid. makeKey would set Inconsistent as well.
    if (!directionInFunction(formalClass))
        return VALID_TYPE::Invalid;
    // Internal calls have their own dictionary. For the other formals, Valid means that the
    // function dictionary has an entry for this very key; convertFunctionParameter relies on that
    // when it dereferences the entry without a test.
    if (formalClass == OperandClass::InternalCallInput || formalClass == OperandClass::InternalCallOutput)
        return validity(dictionaries_->internalCalls,
                        createICDictKey(formalClass, formalType, actualKind, actualClass));
    return validity(dictionaries_->functions, createFCDictKey(formalClass, formalType, actualKind, actualClass));
}
