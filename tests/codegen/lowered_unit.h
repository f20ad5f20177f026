// Intermediate code as the optimizer leaves it, built by hand, and the code generator run on it in a real project.
#pragma once

#include "codegen/code_generator.h"
#include "codegen/emitter/emitter.h"
#include "codegen/options.h"
#include "controller/machine/machine.h"
#include "icode/bcode.h"
#include "testinfo/test_operand.h"
#include "testinfo/test_statement.h"

#include <functional>
#include <string>

namespace test {

using Op = std::shared_ptr<BCInstructionOp>;
using Type = RG_DATA_TYPES;

struct GeneratedBlock {
    CG::ERRORS error = CG::ERRORS::None;
    controller::BlockId id;
    std::vector<uint8_t> code;
    uint16_t localLength = 0;

    /// "L MW0; JC @4; ...", where a jump names the index of its target.
    std::string listing() const;
    void loadInto(controller::Machine& machine) const { machine.loadCodeBlock(id, code, localLength); }
};

/// Block number 1 of its kind. Parameters are declared before static variables. The statuses of the temporaries
/// follow from the order of the instructions.
class LoweredUnit {
public:
    explicit LoweredUnit(RG_BLOCK_KIND kind = RG_BLOCK_KIND::OB);

    RGTypeRef type(Type elementary) const { return code_.getTypeTab().getTypeRef(elementary); }
    RGTypeRef array(Type element, int32_t count) const;
    RGTypeRef string(uint8_t maxLength) const;

    Op parameter(PARAM_KIND kind, const RGTypeRef& type);
    Op staticVariable(const RGTypeRef& type);
    Op local(const RGTypeRef& type);
    Op memory(const RGTypeRef& type, BC_OFFSET bit) { return listed<BCoM>(bit, type); }
    Op dint(int32_t value) const;
    Op text(const char* value) const;

    template <typename Operand, typename... Arguments>
    Op listed(Arguments... arguments)
    {
        return std::make_shared<BCOPD>(code_.getOpList().add(std::make_unique<Operand>(arguments...)));
    }

    /// The next formal of block number 1 of that kind.
    template <typename Operand>
    Op formal(RG_BLOCK_KIND block, PARAM_KIND kind, const RGTypeRef& type)
    {
        return listed<Operand>(block, addEntry(block, kind, type));
    }

    Op temporary(Type type);
    void emit(INSTR_CODE code, const Op& z = {}, const Op& q1 = {}, const Op& q2 = {});
    void move(const Op& z, const Op& q1) { emit(INSTR_CODE::Move, z, q1); }
    /// Each gives the new temporary.
    Op compute(INSTR_CODE code, Type result, const Op& q1, const Op& q2 = {});
    Op reference(Type type, const Op& base, const Op& offset);

    /// Announces a test statement.
    const TITestStmt& statement();
    /// Makes the debugger observe that operand of the last instruction.
    const TITestOpd& observe(BCInstructionOp* (BCInstruction::*place)() const);

    /// Closes the unit, if that has not happened yet. A project must be open (see Generating).
    GeneratedBlock generate(codegen::Options options);

private:
    BCSSBRef addEntry(RG_BLOCK_KIND block, PARAM_KIND kind, const RGTypeRef& type);
    void close();

    BCode code_;
    TestStatements statements_;
    TestOperands operands_;
    uint32_t temporaryCount_ = 0;
    bool isClosed_ = false;
};

inline Op integer(int value)
{
    return std::make_shared<BCIntConst>(static_cast<int16_t>(value));
}

inline Op number(uint16_t value)
{
    return std::make_shared<BCNUM>(value);
}

/// What a handler's calls of the primitives made, on an emitter of its own in a fresh block.
struct Emitted {
    std::string listing; // the block end included; a refused primitive adds nothing to it
    int32_t message = 0; // of the refusal
    codegen::CodegenError state = codegen::CodegenError::None;
};

/// Calls `emit` as a handler does for one instruction of an organisation block; a refusal ends it. A project must be
/// open (see Generating).
Emitted emitDirectly(codegen::Options options, const std::function<void(codegen::CGCodegen&)>& emit);

/// Keeps a project and its block store open.
class Generating {
public:
    Generating();
    ~Generating();

private:
    struct Session;
    std::unique_ptr<Session> session_;
};

} // namespace test
