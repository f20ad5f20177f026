// Single records: their bytes, the fields they lack, and the texts of addresses.
#include "base/rg_string.h"
#include "icode/unit_fixture.h"
#include "testinfo/test_admin.h"

using namespace test;
using enum OperandClass;

namespace {

template <class Record>
std::string recordHex(const Record& record)
{
    std::ostringstream out;
    record.saveIntoFile(out);
    return toHex(out.str());
}

TEST(Records, BytesOfStatementsAndOperands)
{
    TITestStmt statement;
    statement.writeTestStmt(300, 7);
    statement.writeAList(12);
    EXPECT_EQ(recordHex(statement), "2C 01 07 0C 00");

    TICstOpd constant;
    constant.writeCstOpd(3, 4, TOP_USES::Index, VISIBLES::Visible, 5, kNoTestIndex);
    constant.setIdentKind(RG_IDENT_KIND::ProjectSymbol);
    TIAdmin::setVersion(2);
    EXPECT_EQ(recordHex(constant), "05 03 00 00 00 04 02 03 01 05 00 00 00 FF FF");
    TIAdmin::setVersion(0);
    EXPECT_EQ(recordHex(constant), "05 03 00 00 00 04 03 01 05 00 00 00 FF FF");

    TIArrOpd array;
    array.writeAList(9);
    array.writeArrOpd(3, 4, TOP_USES::Component, VISIBLES::Hidden, 1, 2, 3, std::make_unique<TICompInfo>(24, 6));
    EXPECT_EQ(recordHex(array), "04 03 00 00 00 04 02 00 09 00 01 00 02 00 03 00 18 00 06");
    array.writeUse(TOP_USES::Variable);
    EXPECT_EQ(recordHex(array), "04 03 00 00 00 04 00 00 09 00 01 00 02 00 03 00");
}

TEST(Records, BytesOfVariables)
{
    TILocVar local;
    local.writeLocVar(LocalDynamic, 3);
    EXPECT_EQ(recordHex(local), "0A 14 03 00");
    TISonPar output;
    output.writeSonPar(CalledFbOutput, RG_BLOCK_KIND::SFB, 4, 2);
    EXPECT_EQ(recordHex(output), "0B 0E 03 04 00 02 00");
    TIGlobDB global;
    global.writeGlobDB(DataBlockArea, "g", Type::Byte, 10, 5);
    EXPECT_EQ(recordHex(global), "0E 15 67 00 02 50 00 00 00 05 00");
    TIIndicDB indirect;
    indirect.writeIndicDB(DataBlockArea, "", 24, Type::Word, 5);
    EXPECT_EQ(recordHex(indirect), "12 15 00 18 00 04 05 00");
    TIMFLVar flag;
    flag.writeMFLVar(MachineFlag, "OK", 1);
    EXPECT_EQ(recordHex(flag), "0F 06 4F 4B 00 01 00");
}

TEST(Records, OverlongSymbolIsCutSoThatItReadsBack)
{
    TIGlobArea variable;
    variable.writeGlobVar(Memory, std::string(300, 's'), Type::Bool, 10);
    std::istringstream in(fromHex(recordHex(variable)));
    const std::unique_ptr<TITestVar> loaded = TITestVar::loadFromFile(in);
    EXPECT_EQ(loaded->readSymbol(nullptr), std::string(254, 's'));
    EXPECT_EQ(loaded->readOffset(nullptr), 10U);
}

TEST(Records, FieldThatAClassLacksSetsItsError)
{
    const auto errorOf = [](auto operand, auto access) {
        std::invoke(access, operand);
        return TITestOpd::getError();
    };
    using enum TestOperandError;
    EXPECT_EQ(errorOf(TICstOpd(), &TITestOpd::readAList), NoAList);
    EXPECT_EQ(errorOf(TITmpOpd(), &TITestOpd::readVarIndex), NoVarIndex);
    EXPECT_EQ(errorOf(TIVarOpd(), &TITestOpd::readStrIndex), NoLink);
    EXPECT_EQ(errorOf(TIStrOpd(), &TITestOpd::readArrIndex), NoLink);
    EXPECT_EQ(errorOf(TITmpOpd(), &TITestOpd::readCompInfo), NoCompInfo);

    TIVarOpd operand;
    EXPECT_FALSE(TITestOpd::hasError());
    operand.writeVisible(VISIBLES{2});
    EXPECT_EQ(operand.readVisible(), VISIBLES::Visible);
    EXPECT_EQ(TITestOpd::getError(), BadVisibility);
}

TEST(Records, CopyOfAComponentHasItsOwnInformation)
{
    TIStrOpd operand;
    operand.writeStrOpd(1, 1, TOP_USES::Component, VISIBLES::Visible, 0, 1, std::make_unique<TICompInfo>(24, 6));
    EXPECT_EQ(TIStrOpd(operand).readCompInfo()->readCompNo(), 6);
    EXPECT_NE(TIStrOpd(operand), operand);
    operand.writeUse(TOP_USES::StructRoot);
    EXPECT_EQ(TIStrOpd(operand), operand);
}

TEST(Records, VariablesDifferInAnyField)
{
    const auto inBlock = [](const char* symbol, Type type, uint32_t address, uint16_t dbNo) {
        TIGlobDB variable;
        variable.writeGlobDB(DataBlockArea, symbol, type, address, dbNo);
        return variable;
    };
    const TIGlobDB variable = inBlock("a", Type::Int, 2, 5);
    EXPECT_EQ(variable, inBlock("a", Type::Int, 2, 5));
    for (const TIGlobDB& other : {inBlock("b", Type::Int, 2, 5), inBlock("a", Type::Word, 2, 5),
                                  inBlock("a", Type::Int, 4, 5), inBlock("a", Type::Int, 2, 6)})
        EXPECT_NE(variable, other);

    TIGlobArea inArea;
    inArea.writeGlobVar(DataBlockArea, "a", Type::Int, 2);
    EXPECT_FALSE(inArea == variable);
}

// isEqual compares what the base classes hold; the list reference, the block and the DB number only == compares.
TEST(Records, IsEqualLeavesOutWhatOnlyTheClassHolds)
{
    const auto local = [](OperandClass objClass, uint16_t listRef) {
        TILocVar variable;
        variable.writeLocVar(objClass, listRef);
        return variable;
    };
    const auto called = [](RG_BLOCK_KIND kind, uint16_t blockNo) {
        TISonPar variable;
        variable.writeSonPar(CalledFbOutput, kind, blockNo, 1);
        return variable;
    };
    const auto flag = [](const char* symbol, uint16_t flagNo) {
        TIMFLVar variable;
        variable.writeMFLVar(MachineFlag, symbol, flagNo);
        return variable;
    };
    const auto inBlock = [](uint16_t dbNo) {
        TIIndicDB variable;
        variable.writeIndicDB(DataBlockArea, "DB.DW", 3, Type::Word, dbNo);
        return variable;
    };
    TIGlobDB global;
    global.writeGlobDB(DataBlockArea, "g", Type::Int, 2, 5);
    TIGlobDB otherBlock = global;
    otherBlock.writeGlobDB(DataBlockArea, "g", Type::Int, 2, 6);

    struct Case {
        const TITestVar& left;
        const TITestVar& right;
        bool isEqual;
        bool isSame;
    };
    const TILocVar locals[] = {local(LocalDynamic, 1), local(LocalDynamic, 2), local(LocalStatic, 1)};
    const TISonPar outputs[] = {called(RG_BLOCK_KIND::FB, 4), called(RG_BLOCK_KIND::SFB, 4)};
    const TIMFLVar flags[] = {flag("OK", 1), flag("OK", 2), flag("BR", 1)};
    const TIIndicDB indirect[] = {inBlock(5), inBlock(6)};
    const Case cases[] = {
        {locals[0], locals[0], true, true},     {locals[0], locals[1], true, false},
        {locals[0], locals[2], false, false},   {outputs[0], outputs[1], true, false},
        {flags[0], flags[1], true, false},      {flags[0], flags[2], true, false},
        {global, otherBlock, true, false},      {indirect[0], indirect[1], true, false},
        {indirect[0], indirect[0], true, true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.left.isEqual(test.right), test.isEqual)
            << recordHex(test.left) << " / " << recordHex(test.right);
        EXPECT_EQ(test.left == test.right, test.isSame) << recordHex(test.left) << " / " << recordHex(test.right);
    }
}

// A symbol is a string of the compiler's, and such strings are never equal while their error state is set.
TEST(Records, SymbolsDifferWhileStringsAreInError)
{
    const auto expectUnequalInError = [](const TITestVar& variable, const TITestVar& copy) {
        EXPECT_TRUE(variable.isEqual(copy) && variable == copy) << recordHex(variable);
        RGString("ab").cut(5, 1);
        ASSERT_TRUE(RGString::hasError());
        EXPECT_FALSE(variable.isEqual(copy)) << recordHex(variable);
        EXPECT_FALSE(variable == copy) << recordHex(variable);
        RGString::resetError();
    };
    TIGlobArea global;
    global.writeGlobVar(Memory, "MW2", Type::Int, 2);
    expectUnequalInError(global, TIGlobArea(global));
    TIIndicArea indirect;
    indirect.writeIndicVar(Memory, "MW", 3, Type::Word);
    expectUnequalInError(indirect, TIIndicArea(indirect));
}

// Only the block's lists and the size of an indirect access describe the elements of an array.
TEST(Records, AccessTypeOfAGlobalArrayIsUnknown)
{
    TIGlobArea global;
    global.writeGlobVar(Memory, "MB0", Type::Array, 0);
    EXPECT_EQ(global.readAccessType(nullptr), Type::Void);
    EXPECT_EQ(TITestVar::getError(), TestVariableError::UnknownClass);
    TIMFLVar flag;
    flag.writeMFLVar(MachineFlag, "OK", 1);
    EXPECT_EQ(flag.readAccessType(nullptr), Type::Bool);
    EXPECT_FALSE(TITestVar::hasError());
}

TEST(Records, TextsOfAddresses)
{
    constexpr uint8_t kEnglish = 0;
    const auto area = [](OperandClass objClass, Type type, uint32_t address, uint8_t language, AccessWidth width) {
        TIGlobArea variable;
        variable.writeGlobVar(objClass, "old", type, address);
        variable.makeSymbol(language, width);
        return variable.readSymbol();
    };
    EXPECT_EQ(area(Input, Type::Bool, 27, kGermanMnemonics, Type::Bool), "E3.3");
    EXPECT_EQ(area(Output, Type::Word, 10, kEnglish, Type::Word), "QW10");
    EXPECT_EQ(area(PeripheralOutput, Type::Real, 4, kGermanMnemonics, Type::DWord), "PAD4");
    EXPECT_EQ(area(Memory, Type::Char, 1, kEnglish, Type::Char), "old");
    EXPECT_EQ(TITestVar::getError(), TestVariableError::BadAccessWidth);
    EXPECT_EQ(area(Timer, Type::Word, 1, kEnglish, Type::Word), "old");
    EXPECT_EQ(TITestVar::getError(), TestVariableError::UnknownClass);

    const auto block = [](Type type, uint32_t address, AccessWidth width) {
        TIGlobDB variable;
        variable.writeGlobDB(DataBlockArea, "old", type, address, 5);
        variable.makeSymbol(kEnglish, width);
        return variable.readSymbol();
    };
    EXPECT_EQ(block(Type::Bool, 99, Type::Bool), "DB5.D12.3");
    EXPECT_EQ(block(Type::Byte, 7, Type::Byte), "DB5.DB7");
    EXPECT_EQ(block(Type::Struct, 0, Type::Char), "DB5");

    TIIndicArea indirect;
    indirect.writeIndicVar(PeripheralInput, "", 0, Type::Word);
    indirect.makeSymbol(kEnglish, Type::Word);
    EXPECT_EQ(indirect.readSymbol(), "PIW");
    TIIndicDB indirectInBlock;
    indirectInBlock.writeIndicDB(DataBlockArea, "", 0, Type::Word, 5);
    indirectInBlock.makeSymbol(kEnglish, Type::Word);
    EXPECT_EQ(indirectInBlock.readSymbol(), "DB5.DW");
}

} // namespace
