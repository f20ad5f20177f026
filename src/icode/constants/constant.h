// The literals that are too large to be immediates: their base class, their list, and the numbers and strings.
#pragma once

#include "base/error_state.h"
#include "base/no_heap.h"
#include "base/rg_string.h"
#include "base/small_objects.h"
#include "icode/codes.h"
#include "icode/containers/ref_table.h"
#include "icode/name_table.h"

#include <iosfwd>
#include <memory>

enum class ConstantError : uint8_t {
    None = 0,
    BadData = 1,  // a stream failed, a text was not copied, or a value does not fit its encoding
    NoMemory = 2, // for a constant being read
};

class BCConstant : public RGErrorState<BCConstant, ConstantError>, public rg::SmallObject {
public:
    using CLASS_TYPE = ConstantClass;
    using RGErrorState::setError;

    virtual ~BCConstant() = default;

    virtual CLASS_TYPE isA() const = 0;
    RG_DATA_TYPES getDataType() const;

    /// The other constant must be of the same class.
    virtual bool isEqual(const BCConstant& other) const = 0;
    bool operator==(const BCConstant& other) const { return isA() == other.isA() && isEqual(other); }

    /// Null when memory runs out.
    virtual std::unique_ptr<BCConstant> newCopy() const = 0;

    void save(std::ostream& out) const;
    static std::unique_ptr<BCConstant> iload(std::istream& in, int* context = nullptr);

    void printOn(std::ostream& out) const;
    void printOn(std::ostream& out, char* at, char* line) const;

protected:
    BCConstant() = default;
    BCConstant(const BCConstant&) = default;
    BCConstant& operator=(const BCConstant&) = default;

    /// These transfer the value, and tell whether that went well.
    virtual bool saveInstance(std::ostream& out) const = 0;
    virtual bool loadInstance(std::istream& in) = 0;
};

namespace icode {

/// A constant whose value is one number.
template <class Derived, class Value, ConstantClass kClass>
class ScalarConstant : public BCConstant {
public:
    explicit ScalarConstant(Value value = 0) : value_(value) {}

    Value getValue() const { return value_; }

    CLASS_TYPE isA() const override { return kClass; }
    bool isEqual(const BCConstant& other) const override
    {
        return value_ == static_cast<const ScalarConstant&>(other).value_;
    }
    std::unique_ptr<BCConstant> newCopy() const override
    {
        return newCopyOf<BCConstant>(static_cast<const Derived&>(*this));
    }

protected:
    void setValue(Value value) { value_ = value; }

private:
    bool saveInstance(std::ostream& out) const override { return writeFields(out, value_); }
    bool loadInstance(std::istream& in) override { return readFields(in, value_); }

    Value value_;
};

} // namespace icode

class BCDWordConst final : public icode::ScalarConstant<BCDWordConst, uint32_t, ConstantClass::DWord> {
public:
    using ScalarConstant::ScalarConstant;
};

class BCDIntConst final : public icode::ScalarConstant<BCDIntConst, int32_t, ConstantClass::DInt> {
public:
    using ScalarConstant::ScalarConstant;
};

class BCRealConst final : public icode::ScalarConstant<BCRealConst, float, ConstantClass::Real> {
public:
    using ScalarConstant::ScalarConstant;
};

/// Holds at most 255 bytes; a longer one cannot be saved.
class BCStringConst final : public BCConstant {
public:
    /// A text that cannot be copied sets BadData and leaves the constant empty.
    explicit BCStringConst(const RGString& text = RGString());

    const RGString& getValue() const { return text_; }
    uint8_t getActLength() const { return static_cast<uint8_t>(text_.length()); }

    CLASS_TYPE isA() const override { return CLASS_TYPE::String; }
    bool isEqual(const BCConstant& other) const override;
    std::unique_ptr<BCConstant> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in) override;

    RGString text_;
};

/// A key into the constant list of a unit.
using BCConstRef = RGReference<BCConstant*>;

class BCConstantList final : public RGIPRefTable<BCConstant, int> {
public:
    static std::unique_ptr<BCConstantList> iload(std::istream& in);
};

using BCConstantListIterator = RGIRefTableIterator<BCConstant>;
