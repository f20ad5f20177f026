// Builds units, and runs the code generator on them as the compile driver does.
#include "lowered_unit.h"

#include "blockstore/blockstore.h"
#include "codegen/admin/memory_area.h"
#include "codegen/error_log.h"
#include "compile/global_data.h"
#include "controller/code/encoding.h"
#include "controller/code/instruction_text.h"
#include "support/test_project.h"

#include <gtest/gtest.h>
#include <map>

namespace test {
namespace {

// Turns calls such as move and compute into a list of intermediate instructions, completes the
// list once, and has the code generator write it into a temporary block of the database, from
// which the code is read back. emitDirectly takes the shorter way: it sets up the emitter with its
// administrations by hand and lets the caller drive it. Both ways use the database handle below,
// so a Generating object must be alive while they run. Operands come from the unit's own tables,
// and temporaries get their final status when the unit is closed.
rg_d_base_desc* openDatabase = nullptr;

// Positions 0 and 1 are the sources and 2 is the result. close relies on this order to see the
// reads of an instruction before its write.
BCInstructionOp* placeIn(const BCInstruction& instruction, int position)
{
    return position == 0 ? instruction.getQ1Op() : position == 1 ? instruction.getQ2Op() : instruction.getZOp();
}

} // namespace

// Owns the project whose symbols and blocks the session uses. As a member it is destroyed after
// the destructor's body, so the database is closed before the project goes.
struct Generating::Session {
    TestProject project;
};

Generating::Generating() : session_(std::make_unique<Session>())
{
    const TestProject& project = session_->project;
    EXPECT_EQ(rg_d_init_global(objapi::identityOf(project.symbols), {}), 0);
    EXPECT_EQ(rg_d_open_database(project.blocks, 0, 0, 2, &openDatabase, {}, {}, {}, {}, nullptr), 0);
}

Generating::~Generating()
{
    // Undoes the constructor in reverse order: the database first, then the global state it was
    // opened under.
    rg_d_close_database(&openDatabase);
    rg_d_exit_global();
}

std::string GeneratedBlock::listing() const
{
    std::string text;
    const controller::Code decoded = controller::decode(code);
    for (const controller::Instruction& instruction : decoded.instructions) {
        // value of a jump is the index of its target item counted from 0, so 4 is shown as @5. The
        // text is made for each instruction and passed along whether or not it is a jump.
        const std::string target = "@" + std::to_string(instruction.value + 1);
        text += (text.empty() ? "" : "; ") + controller::instructionText(instruction, target);
    }
    return text;
}

// Creates the unit as block 1 of its kind, with an interface of its own, and emits Enter with the
// block itself as first operand. Any kind other than FB and FC gets an OB operand.
LoweredUnit::LoweredUnit(RG_BLOCK_KIND kind) : code_(1, kind)
{
    code_.initElemTypes();
    code_.getSSBList().newSSB(1, kind);
    const Op self = kind == RG_BLOCK_KIND::FB   ? listed<BCoFB>(uint16_t{1})
                    : kind == RG_BLOCK_KIND::FC ? listed<BCoFC>(uint16_t{1})
                                                : listed<BCoOB>(uint16_t{1});
    emit(INSTR_CODE::Enter, {}, self);
}

RGTypeRef LoweredUnit::array(Type element, int32_t count) const
{
    auto array = std::make_unique<RGArrayDesc>(type(element));
    // The bounds run from 1 to count, both included, so count is the number of elements.
    array->addDim(1, count);
    return code_.getTypeTab().add(std::move(array));
}

RGTypeRef LoweredUnit::string(uint8_t maxLength) const
{
    return code_.getTypeTab().add(std::make_unique<RGStringDesc>(maxLength));
}

// Adds a parameter to the interface of block 1 of the given kind and creates that interface at the
// first use. The kind may differ from the unit's own.
BCSSBRef LoweredUnit::addEntry(RG_BLOCK_KIND block, PARAM_KIND kind, const RGTypeRef& type)
{
    BCSSB* interface = code_.getSSBList().lookup(1, block);
    if (!interface)
        interface = code_.getSSBList().newSSB(1, block);
    const BCSSBRef entry = block == RG_BLOCK_KIND::FB ? interface->add(std::make_unique<BCFBEntry>("p", type, kind))
                                                      : interface->add(std::make_unique<BCFCEntry>("p", type, kind));
    entry.ptr()->setParListPos(entry.getParNo());
    // Computed anew after each entry, so the entry returned has its final place as long as nothing
    // is put before it.
    interface->calcOffsets();
    return entry;
}

Op LoweredUnit::parameter(PARAM_KIND kind, const RGTypeRef& type)
{
    // The operand class depends on the kind of block and on whether the parameter is an input.
    // Everything but an FB is treated like an FC.
    const RG_BLOCK_KIND block = code_.getBlockKind();
    const bool isInput = kind == PARAM_KIND::Input;
    if (block == RG_BLOCK_KIND::FB)
        return isInput ? formal<BCoFBEP>(block, kind, type) : formal<BCoFBDP>(block, kind, type);
    return isInput ? formal<BCoFCEP>(block, kind, type) : formal<BCoFCDP>(block, kind, type);
}

Op LoweredUnit::staticVariable(const RGTypeRef& type)
{
    const BCLDRef variable = code_.getLSDList().add(std::make_unique<BCLDEntry>("s", type));
    // Offsets are assigned at once, each variable behind the earlier ones: an Int declared after
    // an array of 4095 Ints lies at bit 65520.
    code_.calcOffsets();
    return listed<BCoLSD>(variable);
}

Op LoweredUnit::local(const RGTypeRef& type)
{
    const BCLDRef variable = code_.getLDDList().add(std::make_unique<BCLDEntry>("v", type));
    code_.calcOffsets();
    return listed<BCoLDD>(variable);
}

Op LoweredUnit::dint(int32_t value) const
{
    return std::make_shared<BCCST>(code_.getConstList().add(std::make_unique<BCDIntConst>(value)));
}

Op LoweredUnit::text(const char* value) const
{
    return std::make_shared<BCCST>(code_.getConstList().add(std::make_unique<BCStringConst>(RGString(value))));
}

Op LoweredUnit::temporary(Type type)
{
    // Live is provisional. close replaces it by Born where the value is made and by LastUse where
    // it is read last.
    return std::make_shared<BCTMP>(type, temporaryCount_++, STATUS_TYPE::Live, AREA_TYPE::General);
}

void LoweredUnit::emit(INSTR_CODE code, const Op& z, const Op& q1, const Op& q2)
{
    code_.getInstrList().putRight(std::make_unique<BCInstruction>(code, z.get(), q1.get(), q2.get()));
}

// Emits the instruction before returning, so a nested call puts the inner result ahead of the
// instruction that uses it. The temporary returned can serve as a source later.
Op LoweredUnit::compute(INSTR_CODE code, Type result, const Op& q1, const Op& q2)
{
    Op z = temporary(result);
    emit(code, z, q1, q2);
    return z;
}

Op LoweredUnit::reference(Type type, const Op& base, const Op& offset)
{
    Op z = temporary(type);
    // Marks the temporary as the address of an element instead of its value, so reading or writing
    // it goes through that address. The offset is in bits: 16 selects the second Int of an array.
    z->setRefrFlag(REFR_VAL::Refr);
    emit(INSTR_CODE::Reference, z, base, offset);
    return z;
}

const TITestStmt& LoweredUnit::statement()
{
    const int32_t index = statements_.append(std::make_unique<TITestStmt>());
    // The marker carries the index under which the statement is stored. The reference returned
    // stays empty of a position until generate has run, and readAList then tells where the
    // statement begins.
    emit(INSTR_CODE::TestStatement, {}, number(static_cast<uint16_t>(index)));
    return *statements_.find(index);
}

// Marks one operand of the last instruction as observed and puts its number at the same place of a
// TestOperands instruction behind it. Observing the result and a source of one instruction thus
// fills two places of one TestOperands.
const TITestOpd& LoweredUnit::observe(BCInstructionOp* (BCInstruction::*place)() const)
{
    BCInstructionListIterator at(code_.getInstrList(), SequenceEnd::Right);
    // A TestOperands at the end came from an earlier call for the same instruction, so the
    // iterator steps back to that one. Otherwise a new one is appended with all places unused,
    // while the iterator stays where it is.
    if (at.current()->getInstrCode() == INSTR_CODE::TestOperands)
        --at;
    else
        emit(INSTR_CODE::TestOperands, number(kNoTestOperand), number(kNoTestOperand), number(kNoTestOperand));

    const int32_t index = operands_.append(std::make_unique<TIVarOpd>());
    (at.current()->*place)()->setTestFlag(true);
    // Steps on to the TestOperands instruction. The cast holds because its three places were
    // created as numbers.
    static_cast<BCNUM*>(((++at)->*place)())->setValue(static_cast<uint16_t>(index));
    return *operands_.find(index);
}

// Completes the list: the OK flag becomes the last local variable, Exit ends the code, and the
// temporaries receive their status. For t = a + b followed by x = t, t is Born in the addition and
// LastUse in the move.
void LoweredUnit::close()
{
    local(type(Type::Bool)); // OK
    emit(INSTR_CODE::Exit);

    std::map<uint32_t, BCTMP*> lastUses;
    for (const BCInstruction* instruction : code_.getInstrList()) {
        for (int position = 0; position < 3; ++position) {
            BCTMP* temporary = asTemporary(placeIn(*instruction, position));
            if (!temporary)
                continue;
            // Only the first appearance as a result is a birth; a later write to the same
            // temporary, as through a reference, is a use.
            if (position == 2 && !lastUses.contains(temporary->getTmpNo()))
                temporary->setStatus(STATUS_TYPE::Born);
            lastUses[temporary->getTmpNo()] = temporary;
        }
    }
    for (const auto& [tmpNo, temporary] : lastUses)
        if (temporary->getStatus() != STATUS_TYPE::Born)
            temporary->setStatus(STATUS_TYPE::LastUse);
}

GeneratedBlock LoweredUnit::generate(codegen::Options options)
{
    // The same unit may be generated several times with different options; a second Exit or OK
    // flag must not be added.
    if (!std::exchange(isClosed_, true))
        close();

    const RG_BLOCK_KIND kind = code_.getBlockKind();
    // The store and the machine each have their own enumeration of block kinds, so both are chosen
    // together.
    const auto [storeKind, machineKind] =
        kind == RG_BLOCK_KIND::FB   ? std::pair{blockstore::BlockKind::Fb, controller::BlockKind::Fb}
        : kind == RG_BLOCK_KIND::FC ? std::pair{blockstore::BlockKind::Fc, controller::BlockKind::Fc}
                                    : std::pair{blockstore::BlockKind::Ob, controller::BlockKind::Ob};
    RG_GLOBAL_DATA data{.debugInfo = options.debugInfo,
                        .optimize = options.optimize,
                        .okFlag = options.okFlag,
                        .testStatements = &statements_,
                        .testOperands = &operands_,
                        .code = &code_,
                        .database = openDatabase};
    EXPECT_EQ(rg_d_open_bst(openDatabase, storeKind, "unit", 1, blockstore::kCreate, &data.blockSource), 0);
    CG(&data, CG::kNoLocalDataLimit).generate();

    // The error is read from the static member after the run. On failure the code stays empty and
    // only the error tells anything.
    GeneratedBlock block{CG::error, {machineKind, 1}};
    if (block.error == CG::ERRORS::None) {
        constexpr blockstore::Area kCode = blockstore::Area::Code;
        EXPECT_EQ(rg_d_open_abs(data.blockSource, kCode, blockstore::kRead), 0);
        block.code.resize(rg_d_abs_size(data.blockSource, kCode));
        rg_d_read(data.blockSource, kCode, block.code.data(), static_cast<uint32_t>(block.code.size()));
        rg_d_get_loclen(data.blockSource, &block.localLength);
    }
    // Discarding the block lets the next call create it again under the same name and number.
    rg_d_close_bst(&data.blockSource, blockstore::kDiscard);
    return block;
}

Emitted emitDirectly(codegen::Options options, const std::function<void(codegen::CGCodegen&)>& emit)
{
    using namespace codegen;
    TestStatements statements;
    TestOperands operands;
    RG_GLOBAL_DATA data{.testStatements = &statements, .testOperands = &operands, .database = openDatabase};
    EXPECT_EQ(
        rg_d_open_bst(openDatabase, blockstore::BlockKind::Ob, "emitted", 1, blockstore::kCreate, &data.blockSource),
        0);

    Emitted emitted;
    {
        CGMemArea memory(CG::kNoLocalDataLimit);
        // Temporaries therefore start at byte 2, which is why values saved in these tests first go
        // to LD2.
        memory.reserve(kWordBits); // the OK flag
        CGRegAdmin registers;
        CGTmpAdmin temporaries{memory, registers};
        CGAlist list(*data.blockSource);
        TestPositions testPositions(data);
        CGAlistRegister appender(list, registers, temporaries, testPositions, options);
        // The list has to be opened before the first item is appended to it, and is closed by
        // generate and exit below.
        list.init();
        CGCodegen cg(appender, registers, temporaries, options, 0);
        // Handlers are called with an operation already begun, so the caller's first load finds no
        // register in use.
        cg.beginOperation();
        try {
            emit(cg);
        } catch (const Refusal& refusal) {
            emitted.message = static_cast<int32_t>(refusal.message);
        }
        // Read while the emitter of this run is the last one that could have set it.
        emitted.state = CGCodegen::getError();
        appender.add({Operation::BlockEnd});
        list.generate();
        list.exit();
    }

    // Serves only to borrow listing; the scope above has ended, so the list and the
    // administrations are gone before the code is read.
    GeneratedBlock block{CG::ERRORS::None, {controller::BlockKind::Ob, 1}};
    EXPECT_EQ(rg_d_open_abs(data.blockSource, blockstore::Area::Code, blockstore::kRead), 0);
    block.code.resize(rg_d_abs_size(data.blockSource, blockstore::Area::Code));
    rg_d_read(data.blockSource, blockstore::Area::Code, block.code.data(), static_cast<uint32_t>(block.code.size()));
    rg_d_close_bst(&data.blockSource, blockstore::kDiscard);
    emitted.listing = block.listing();
    return emitted;
}

} // namespace test
