// What a name stands for.
#pragma once

#include "frontend/constants/constant_value.h"
#include "frontend/declarations/attribute.h"
#include "frontend/declarations/initial_value.h"
#include "frontend/types/type.h"

#include <string>

namespace frontend {

enum class DeclarationClass : uint8_t {
    Constant = 1,
    Input = 3,
    Output = 4, // also the value of a function
    InOut = 5,
    Static = 6,
    FunctionBlock = 7, // a called FB or SFB
    DataBlock = 8,
    Temporary = 10,
    Label = 13,
    OwnFunctionBlock = 17,
    Component = 19,
    Function = 20,
    Flag = 24,
    BuiltinConstant = 25, // TRUE, FALSE, NIL
    BuiltinFunction = 26,
    TypeName = 43,
    OrganizationBlock = 44,
    TimerOrCounterFunction = 45,
};

enum class Access : uint8_t { None = 0, ReadOnly = 1, ReadWrite = 2, WriteOnly = 3 };

constexpr bool isReadable(Access access)
{
    return access == Access::ReadOnly || access == Access::ReadWrite;
}

constexpr bool isWritable(Access access)
{
    return access == Access::ReadWrite || access == Access::WriteOnly;
}

struct Identifier {
    std::string name;
    DeclarationClass declarationClass{};
    Access access = Access::None; // None for what is no data object
    const Type* type = nullptr;   // of a function, that of its value; of a function block, that of its instances
    uint16_t operandNumber = 0;   // of its operand record
    uint16_t number = 0;          // of a block or a label; the position of a called block's parameter

    // A constant
    ConstantValue constant;
    std::optional<uint16_t> constantOffset; // once it is in the constant stream

    // A variable
    const Identifier* viewBase = nullptr;
    bool assigned = false;
    // A STRING passed by reference takes the length of its actual; this is the one that its declaration gives.
    std::optional<uint8_t> declaredLength;
    InitialValue initialValue;
    Attributes attributes; // also of a block
    std::string comment;

    // A block. The members are in the order of its interface.
    RG_BLOCK_KIND blockKind = RG_BLOCK_KIND::None;
    std::vector<Identifier*> inputs;
    std::vector<Identifier*> outputs;
    std::vector<Identifier*> inOuts;
    std::vector<Identifier*> statics;

    bool isConstant() const
    {
        return isOneOf(declarationClass, DeclarationClass::Constant, DeclarationClass::BuiltinConstant);
    }
};

} // namespace frontend
