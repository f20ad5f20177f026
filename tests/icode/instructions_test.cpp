// Equality of operands and instructions, views, and the searches through the instruction list.
#include "icode/unit_fixture.h"

using namespace test;
using enum INSTR_CODE;
using enum STATUS_TYPE;

namespace {

// The reference flag is set after construction because the constructor used here takes no such
// argument. Tests pass Refr for a temporary that holds an address.
BCTMP temporary(uint32_t number, STATUS_TYPE status, REFR_VAL refr = REFR_VAL::NoRefr)
{
    BCTMP result(Type::Int, number, status, AREA_TYPE::General);
    result.setRefrFlag(refr);
    return result;
}

// Takes the operand by value and returns the changed copy, so a constant can be given a line
// inside an argument list. The column is fixed at 1.
template <class Op>
Op placedAt(Op op, uint16_t line)
{
    op.setTextPos({line, 1});
    return op;
}

class Instructions : public UnitFixture {
protected:
    BCOPD listed(const BCOperand& operand) { return BCOPD(unit->getOpList().add(operand.newCopy())); }
    BCCST listed(const BCConstant& constant) { return BCCST(unit->getConstList().add(constant.newCopy())); }

    // Appends on the right, so the iterator set to the right end stands on the new instruction.
    // Callers pass temporaries that die with their statement, so the later searches rely on the
    // instruction holding its own copies. A call without q2 still gets an immediate 0 there, not
    // an empty operand.
    BCInstructionListIterator emit(INSTR_CODE code, const BCInstructionOp& z, const BCInstructionOp& q1,
                                   const BCInstructionOp& q2 = BCIntConst(0))
    {
        unit->getInstrList().putRight(std::make_unique<BCInstruction>(code, &z, &q1, &q2));
        return BCInstructionListIterator(unit->getInstrList(), SequenceEnd::Right);
    }

    const RGTypeRef word = type(Type::Word);
};

TEST_F(Instructions, EveryOperandEqualsItsCopyAndNoOther)
{
    fillUnit();
    BCOperandList& operands = unit->getOpList();
    // The BCoFBEP and the BCoSFBEP below share this reference, so only their class tells them
    // apart.
    const BCSSBRef start(10, RG_BLOCK_KIND::FB, 1, &unit->getSSBList());
    operands.add(std::make_unique<BCoE>(48, word));
    operands.add(std::make_unique<BCoE>(32, type(Type::Int)));
    operands.add(std::make_unique<BCoDBBER>(5, 19, type(Type::Bool)));
    operands.add(std::make_unique<BCoT>(6));
    operands.add(std::make_unique<BCoFBEP>(RG_BLOCK_KIND::FB, start));
    operands.add(std::make_unique<BCoSFBEP>(RG_BLOCK_KIND::FB, start));
    // The pairs 2, 6 and 3, 5 have the same sum, so equality has to compare both numbers
    // separately.
    operands.add(std::make_unique<BCoICEP>(2, 6, type(Type::Real)));
    operands.add(std::make_unique<BCoICEP>(3, 5, type(Type::Real)));
    operands.add(std::make_unique<BCoLDD>(BCLDRef(1, &unit->getLDDList())));

    // Both orders of each pair occur. The left side is a copy, so on the diagonal equality must
    // come from the content and not from the address.
    for (const BCOpRef left : operands) {
        for (const BCOpRef right : operands)
            EXPECT_EQ(*left.ptr()->newCopy() == *right.ptr(), left == right) << left.key() << ' ' << right.key();
    }
    EXPECT_FALSE(BCOperand::hasError());
}

TEST_F(Instructions, ReferencesCompareWhatTheyReferTo)
{
    // A second Word descriptor gives a different type reference with an equal type behind it, and
    // the operands must still compare equal.
    const RGTypeRef otherWord = unit->getTypeTab().add(std::make_unique<RGElemDesc>(Type::Word));
    EXPECT_EQ(listed(BCoM(8, word)), listed(BCoM(8, otherWord)));
    EXPECT_EQ(listed(BCStringConst("a")), listed(BCStringConst("a")));
    EXPECT_NE(listed(BCStringConst("a")), listed(BCStringConst("A")));
    EXPECT_NE(listed(BCDIntConst(1)), listed(BCDIntConst(2)));
    EXPECT_EQ(listed(BCoZ(1)).getDataType(), Type::Counter);
    EXPECT_FALSE(BCInstructionOp::hasError());

    // An empty reference answers Void but sets the error, so the check for a clear error has to
    // come before this line.
    EXPECT_EQ(BCCST(BCConstRef()).getDataType(), Type::Void);
    EXPECT_TRUE(BCInstructionOp::hasError());
}

TEST_F(Instructions, FlagsCountForAllButImmediates)
{
    BCIntConst observed(5);
    observed.setTestFlag(true);
    EXPECT_EQ(observed, BCIntConst(5));
    // The value 5 is the same on both sides; the differing data type alone makes them unequal.
    EXPECT_FALSE(observed == BCWordConst(5));
    EXPECT_NE(temporary(1, Live), temporary(1, LastUse));
    EXPECT_NE(temporary(1, Live), temporary(1, Live, REFR_VAL::Refr));

    const BCTMP result = placedAt(temporary(1, Born), 12);
    BCInstruction negation(Neg, &result, &observed);
    BCInstruction copy(Nop);
    // The target starts without operands, so the assignment has to bring over the operands
    // together with their text position.
    copy = negation;
    EXPECT_EQ(copy, negation);
    EXPECT_EQ(copy.getZOp()->getTextPos().getLineNo(), 12);
    // The negation has only q1. The swap moves it to q2, so the same operand in another place
    // already makes the instructions unequal.
    copy.swapQ1Q2();
    EXPECT_NE(copy, negation);
}

TEST_F(Instructions, OnlyJumpsLabelsAndWritesToMemoryAreInstructionsProper)
{
    const BCTMP value = temporary(1, Born);
    // Differs from value only in the reference flag. That flag turns a Move into a write to
    // memory, whereas a Reference with the same z merely computes the address.
    const BCTMP address = temporary(1, Born, REFR_VAL::Refr);
    const BCOPD memory = listed(BCoM(0, word));
    const std::tuple<INSTR_CODE, const BCInstructionOp*, bool> cases[] = {
        {JumpReserved, nullptr, true}, {Label, nullptr, true}, {Move, &memory, true},        {Move, &address, true},
        {Return, nullptr, false},      {Move, &value, false},  {Reference, &address, false},
    };
    for (const auto& [code, z, expected] : cases)
        EXPECT_EQ(BCInstruction(code, z).isInstruction(), expected) << static_cast<int>(code);
}

TEST_F(Instructions, ViewsOfOneVariableRecogniseEachOther)
{
    BCSSB& own = *unit->getSSBList().newSSB(10, RG_BLOCK_KIND::FB);
    std::vector<BCOPD> locals;
    std::vector<BCOPD> parameters;
    // Entry numbers start at 1, so index 1 is entry 2, and indexes 2 and 3 are views of it. Index
    // 0 is an unrelated variable.
    for (const uint16_t viewOf : {0, 0, 2, 2}) {
        locals.push_back(listed(BCoLDD(addLocal(unit->getLDDList(), "x", word, viewOf))));
        parameters.push_back(listed(BCoFBEP(RG_BLOCK_KIND::FB, addEntry(own, "x", word, PARAM_KIND::Input, viewOf))));
    }
    for (const auto& ops : {locals, parameters}) {
        // The relation holds in both directions and also between two views of the same variable.
        EXPECT_TRUE(ops[1].identView(ops[2]) && ops[2].identView(ops[1]) && ops[2].identView(ops[3]));
        // An operand is not a view of itself, so callers cannot use identView as a test for the
        // same variable.
        EXPECT_FALSE(ops[0].identView(ops[1]) || ops[1].identView(ops[1]) || ops[0].identView(ops[2]));
    }
    // The entry numbers 2 and 3 would match here, but one belongs to the local data and the other
    // to the interface.
    EXPECT_FALSE(locals[1].identView(parameters[2]) || parameters[1].identView(locals[2]));

    // Entries 2 and 3 are the same variable and view as above, yet operands of this class do not
    // recognise each other.
    const auto called = [&](uint16_t parNo) {
        return BCoSFBEP(RG_BLOCK_KIND::FB, BCSSBRef(10, RG_BLOCK_KIND::FB, parNo, &unit->getSSBList()));
    };
    EXPECT_FALSE(called(2).identView(called(3)));
}

TEST_F(Instructions, OperandOfAMissingEntryIsEmpty)
{
    // The lookup happens in the constructor, so the error is there before any getter runs. Type
    // and kind fall back to Void and None, while the block number 4 is kept from the reference.
    const BCoSFBEP parameter(RG_BLOCK_KIND::FB, BCSSBRef(4, RG_BLOCK_KIND::FB, 9, &unit->getSSBList()));
    EXPECT_TRUE(BCOperand::takeError());
    EXPECT_EQ(parameter.getDataType(), Type::Void);
    EXPECT_EQ(parameter.getBlockKind(), RG_BLOCK_KIND::None);
    EXPECT_EQ(parameter.getBlockNo(), 4);

    EXPECT_EQ(BCoLSD(BCLDRef(1, &unit->getLSDList())).getDataType(), Type::Void);
    EXPECT_TRUE(BCOperand::takeError());
}

TEST_F(Instructions, AddressChainLeadsBackToItsBase)
{
    const auto reference = emit(Reference, temporary(1, Born, REFR_VAL::Refr), listed(BCoM(0, word)));
    const auto sum = emit(Add, temporary(3, Born), BCIntConst(1));
    emit(Cast, temporary(2, Born, REFR_VAL::Refr), temporary(1, LastUse, REFR_VAL::Refr));
    const auto last = emit(Move, temporary(2, Live, REFR_VAL::Refr), temporary(3, LastUse));

    BCInstructionListIterator found = last;
    // The search begins with the given instruction itself and goes left. It therefore finds
    // temporary 3 at once, but not temporary 2, which is created further right.
    EXPECT_TRUE(BCInstructionList::searchTMPCreatingInstr(sum, 3, found) && found == sum);
    EXPECT_FALSE(BCInstructionList::searchTMPCreatingInstr(sum, 2, found));

    BCInstructionOp* base = nullptr;
    // The way goes from temporary 2 over the Cast to temporary 1 and its Reference. The base is
    // the operand inside that instruction, not a copy, so it is valid only as long as the
    // instruction.
    EXPECT_TRUE(BCInstructionList::searchInstrOfBaseOp(last, 2, found, base) && found == reference);
    EXPECT_EQ(base, reference.current()->getQ1Op());
    // Temporary 3 comes from an addition of constants, so there is no address to lead back to, and
    // the old base is replaced by null.
    EXPECT_FALSE(BCInstructionList::searchInstrOfBaseOp(last, 3, found, base));
    EXPECT_EQ(base, nullptr);
}

TEST_F(Instructions, PositionComesFromTheInstructionsThatComputeAnOperand)
{
    const auto lineOf = [](const BCInstructionListIterator& at) {
        RGTextPos position;
        return BCInstructionList::searchATextPos(at, position) ? position.getLineNo() : 0;
    };
    emit(Add, temporary(1, Born), BCIntConst(1), placedAt(BCIntConst(2), 7));
    EXPECT_EQ(lineOf(emit(Add, temporary(2, Born), temporary(1, Live), placedAt(BCIntConst(2), 8))), 8);
    EXPECT_EQ(lineOf(emit(Neg, temporary(3, Born), temporary(2, LastUse))), 7);
    // The operand is the result of the same instruction, so the search must end without a position
    // instead of going round in a circle.
    EXPECT_EQ(lineOf(emit(Add, temporary(4, Born), temporary(4, Live))), 0);

    // Each of these doubles the ways back.
    for (uint32_t number = 5; number < 100; ++number)
        emit(Add, temporary(number, Born), temporary(number - 1, Live), temporary(number - 1, LastUse));
    // The 95 additions from 5 to 99 give 2^95 ways back to temporary 4, none with a position. The
    // answer 0 comes in useful time only if shared ways are not walked again.
    EXPECT_EQ(lineOf(emit(Neg, temporary(100, Born), temporary(99, LastUse))), 0);
}

} // namespace
