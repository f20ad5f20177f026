// Operands: the storage and the blocks that instructions work on. A unit holds each once in its operand list,
// and an operand never changes after it is made.
#pragma once

#include "base/no_heap.h"
#include "base/small_objects.h"
#include "icode/types/type_desc.h"

class BCode;

enum class OperandError : uint8_t {
    None = 0,
    BadData = 1, // a stream failed, or what an operand refers to does not exist
};

class BCOperand : public RGErrorState<BCOperand, OperandError>, public rg::SmallObject {
public:
    using CLASS_TYPE = OperandClass;
    using KIND = OperandKind;

    BCOperand& operator=(const BCOperand&) = delete;
    virtual ~BCOperand() = default;

    virtual CLASS_TYPE isA() const = 0;
    virtual KIND kind() const = 0;

    /// Timers, counters, flags and blocks have a data type, but no type reference.
    RGTypeRef getTypeRef() const { return type_; }
    virtual RG_DATA_TYPES getDataType() const { return dataTypeOf(type_); }

    /// The other operand must be of the same class.
    virtual bool isEqual(const BCOperand& other) const { return isSameType(type_, other.type_); }
    bool operator==(const BCOperand& other) const { return isA() == other.isA() && isEqual(other); }

    /// Whether one is a view (AT) of the other, or both are views of the same variable.
    virtual bool identView(const BCOperand&) const { return false; }

    /// Null when memory runs out.
    virtual std::unique_ptr<BCOperand> newCopy() const = 0;

    void save(std::ostream& out) const;
    static std::unique_ptr<BCOperand> iload(std::istream& in, BCode* unit);

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line, NameTable classNames, NameTable typeNames) const;

protected:
    BCOperand() = default;
    explicit BCOperand(const RGTypeRef& type) : type_(type) {}
    BCOperand(const BCOperand&) = default;

    void setTypeRef(const RGTypeRef& type) { type_ = type; }

    /// These transfer the fields, and tell whether that went well. The base transfers the key of the type.
    virtual bool saveInstance(std::ostream& out) const;
    virtual bool loadInstance(std::istream& in, BCode& unit);

private:
    RGTypeRef type_;
};

namespace icode {

/// The classes of one family differ in nothing but their tag.
template <class Family, OperandClass kClass>
class TaggedOperand final : public Family {
public:
    using Family::Family;

    OperandClass isA() const override { return kClass; }
    std::unique_ptr<BCOperand> newCopy() const override { return newCopyOf<BCOperand>(*this); }
};

/// The rule of identView, for two variables of one list. A view number is 0 for an ordinary variable.
constexpr bool areViewsOfOneVariable(uint16_t number, uint16_t viewNo, uint16_t otherNumber, uint16_t otherViewNo)
{
    if (viewNo == 0 && otherViewNo == 0)
        return false;
    return viewNo == otherNumber || otherViewNo == number || viewNo == otherViewNo;
}

} // namespace icode

/// A key into the operand list of a unit.
using BCOpRef = RGReference<BCOperand*>;

class BCOperandList final : public RGIPRefTable<BCOperand, BCode> {
public:
    /// The unit's types, interfaces and local data must be loaded already.
    static std::unique_ptr<BCOperandList> iload(std::istream& in, BCode* unit);
};

using BCOperandListIterator = RGIRefTableIterator<BCOperand>;
