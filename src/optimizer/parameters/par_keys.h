// The keys and values of the parameter dictionaries: a key pairs a formal with an actual, and a value tells how that
// actual is passed.
#pragma once

#include "icode/codes.h"

#include <cstdint>

enum class FORM_OBJ_CLASS_TYPE { Input = 0, InOut = 1, Output = 2 };

enum class FORM_DATA_TYPE_TYPE {
    Elementary = 0,
    Composite = 1, ///< DATE_AND_TIME, ARRAY, STRUCT, STRING
    Pointer = 2,
    Any = 3,
    ParameterType = 4,  ///< blocks, timers and counters
    DataBlockInOut = 5, ///< in no dictionary, and so never legal
};

template <ParameterFamily family>
class ROParKey {
public:
    using FORM_OBJ_CLASS_TYPE = ::FORM_OBJ_CLASS_TYPE;
    using FORM_DATA_TYPE_TYPE = ::FORM_DATA_TYPE_TYPE;

    /// `actualClass` is None unless `actualKind` is Operand.
    ROParKey(FORM_OBJ_CLASS_TYPE formalClass, FORM_DATA_TYPE_TYPE formalType, InstructionOpKind actualKind,
             OperandClass actualClass)
        : formalClass_(formalClass), formalType_(formalType), actualKind_(actualKind), actualClass_(actualClass)
    {
    }

    FORM_OBJ_CLASS_TYPE getFormObjClass() const { return formalClass_; }
    FORM_DATA_TYPE_TYPE getFormDataType() const { return formalType_; }
    InstructionOpKind getActOpdKind() const { return actualKind_; }
    OperandClass getActObjClass() const { return actualClass_; }

    void setFromObjClass(FORM_OBJ_CLASS_TYPE value) { formalClass_ = value; }
    void setFormDataType(FORM_DATA_TYPE_TYPE value) { formalType_ = value; }
    void setActOpdKind(InstructionOpKind value) { actualKind_ = value; }
    void setActObjClass(OperandClass value) { actualClass_ = value; }

    bool operator==(const ROParKey&) const = default;

    uint16_t hashValue() const
    {
        const unsigned typeAndKind = static_cast<unsigned>(formalType_) << 4 | static_cast<unsigned>(actualKind_);
        return static_cast<uint16_t>((typeAndKind << 3 | static_cast<unsigned>(actualClass_)) << 6);
    }

private:
    FORM_OBJ_CLASS_TYPE formalClass_;
    FORM_DATA_TYPE_TYPE formalType_;
    InstructionOpKind actualKind_;
    OperandClass actualClass_;
};

using ROFBParKey = ROParKey<ParameterFamily::FB>;
using ROFCParKey = ROParKey<ParameterFamily::FC>;
using ROICParKey = ROParKey<ParameterFamily::InternalCall>;

/// How an actual reaches a function block.
class ROFBParVal {
public:
    enum class CONV_KIND_TYPE { Nothing = 0, CopyBack = 1 };

    constexpr explicit ROFBParVal(CONV_KIND_TYPE convKind) : convKind_(convKind) {}

    CONV_KIND_TYPE getConvKind() const { return convKind_; }
    void setConvKind(CONV_KIND_TYPE value) { convKind_ = value; }

private:
    CONV_KIND_TYPE convKind_;
};

/// An internal call takes every legal actual as it is.
using ROICParVal = ROFBParVal;

/// How an actual reaches a function.
class ROFCParVal {
public:
    enum class TMP_KIND_TYPE {
        Direct = 0,
        LocalData = 1, ///< the actual is a temporary; it must lie in the local data, or be copied there
        Value = 2,     ///< through a copy in a new temporary
        Pointer = 3,   ///< through a new temporary that holds a POINTER to it
        Any = 4,       ///< through a new temporary that holds an ANY
    };

    enum class COPY_KIND { Never = 0, BlockTypes = 1, Always = 2 };

    constexpr ROFCParVal(TMP_KIND_TYPE tmpKind, COPY_KIND copyIn, bool copyOut)
        : tmpKind_(tmpKind), copyIn_(copyIn), copyOut_(copyOut)
    {
    }

    TMP_KIND_TYPE getTmpKind() const { return tmpKind_; }
    COPY_KIND getCopyIn() const { return copyIn_; }
    bool getCopyOut() const { return copyOut_; }

    void setTmpKind(TMP_KIND_TYPE value) { tmpKind_ = value; }
    void setCopyIn(COPY_KIND value) { copyIn_ = value; }
    void setCopyOut() { copyOut_ = true; }
    void resetCopyOut() { copyOut_ = false; }

private:
    TMP_KIND_TYPE tmpKind_;
    COPY_KIND copyIn_;
    bool copyOut_;
};
