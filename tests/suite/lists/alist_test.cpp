// Items as the code generator makes them, through machine code and the project, into a controller.
#include "controller/address_text.h"
#include "suite/compif/alist.h"
#include "suite/compif/alist_listing.h"
#include "suite/compif/block_loader.h"
#include "suite/compif/blocks.h"
#include "suite/compif/symtab.h"
#include "support/assembler.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

using namespace controller;
using compif::kOk;
using enum Operation;

// Negative arguments wrap to 32 bits: number(-1) is 0xFFFFFFFF, of which an instruction uses only
// the bits it has room for.
SymbolItem number(uint32_t value)
{
    return {.number = value};
}

// Also used for offsets of slots and address registers, where the same field holds a plain number
// instead of a byte address.
SymbolItem address(uint16_t byte, uint16_t bit = 0, SymbolSubKind direction = SymbolSubKind::None)
{
    SymbolItem operand{.subKind = direction};
    operand.setAddress(byte, bit);
    return operand;
}

AlistItem item(Operation operation, Area area, Size size, Mode mode = Mode::Direct, Format format = Format::None)
{
    return {.operation = operation, .area = area, .size = size, .mode = mode, .format = format};
}

AlistItem labelled(AlistItem item, std::string_view label)
{
    // Without this flag the text in label has no effect, as the PUSH in the label test shows.
    item.hasLabel = true;
    label.copy(item.label, label.size());
    return item;
}

AlistItem jumpTo(std::string_view target)
{
    AlistItem jump{.operation = Jump, .condition = Condition::Label};
    target.copy(jump.target, target.size());
    return jump;
}

class Lists : public testing::Test {
protected:
    // The order matters: the list is made for an open block to which the symbol table is already
    // attached, because the items refer to operands in that table.
    void SetUp() override
    {
        ASSERT_EQ(block_open(block_, 0, compif::kOpenForWriting), kOk);
        ASSERT_EQ(symtab_create(&symtab_, 0), kOk);
        ASSERT_EQ(block_attach_symtab(block_, symtab_), kOk);
        ASSERT_EQ(alist_create(&list_, block_), kOk);
    }

    void TearDown() override
    {
        // Lists go first, then the table with their operands, then the block. A test may have
        // deleted a regenerated list already, so that status is ignored.
        for (uint32_t list : regenerated_)
            alist_delete(&list);
        EXPECT_EQ(alist_delete(&list_), kOk);
        symtab_delete(&symtab_);
        block_close(block_);
    }

    // An operand is registered only for an item with an area, and its handle goes into item.value.
    // The item's index lands in index_.
    int32_t add(AlistItem item, SymbolItem operand = {})
    {
        if (item.area != Area::None)
            symtab_create_item(symtab_, kSymtabEnterOperand, &operand, &item.value);
        return alist_create_item(list_, &item, &index_);
    }

    int32_t generate(uint32_t bufferSize = 1024)
    {
        code_.resize(bufferSize);
        uint32_t networks = 0;
        // Goes in as the room and comes out as the bytes written, to which code_ is then cut.
        uint32_t length = bufferSize;
        const int32_t status = alist_generate(list_, bufferSize, code_.data(), &networks, &length);
        EXPECT_TRUE(status != kOk || networks == 1);
        code_.resize(length);
        return status;
    }

    uint32_t regenerate()
    {
        // The new handle is stored directly in the vector, so TearDown also deletes the lists that
        // a test does not keep.
        EXPECT_EQ(alist_regenerate(code_.data(), 0, 0, code_.size(), block_, &regenerated_.emplace_back()), kOk);
        return regenerated_.back();
    }

    HObject store(std::string_view name, const std::vector<uint8_t>& bytes, uint16_t frameLength = 0)
    {
        const HObject block = project_.addBlock(name);
        // Keeps the block open while its code is inserted, until the function returns.
        const compif::OpenContainer container(block, compif::kOpenForWriting);
        EXPECT_EQ(block_write_net(block, compif::area::kCode, 0, bytes.size(), bytes.data(), 0, compif::kInsert), kOk);
        AUTSetShortAttribute(block, objapi::attribute::kLocalDataLength, frameLength);
        block_flush(block, 0);
        return block;
    }

    // Must stay before block_, whose initialiser already uses the project.
    test::TestProject project_;
    HObject block_ = project_.addBlock("FC7");
    uint32_t symtab_ = 0;
    uint32_t list_ = 0;
    uint16_t index_ = 0;
    std::vector<uint8_t> code_;
    std::vector<uint32_t> regenerated_;
};

TEST_F(Lists, EveryKindOfOperandComesBackAtItsIndex)
{
    // Bit offsets appear as byte.bit: -32767 is -(4095 * 8 + 7), hence P#-4095.7, and 65535 is
    // 8191 * 8 + 7. The low part of 0x87000021 is 33 = 4 * 8 + 1, giving V4.1. Slots are numbered
    // by words, so address 8 is #4. Values too wide for their instruction lose the upper bits:
    // 0x1FF becomes B#16#FF, and a shift by -1 becomes 65535.
    const std::tuple<AlistItem, SymbolItem, const char*> cases[] = {
        {item(And, Area::Input, Size::Bit), address(65535, 7), "A I65535.7"},
        {{.operation = And, .condition = Condition::BinaryResult, .size = Size::Bit}, {}, "A BR"},
        {{.operation = Or}, {}, "O"},
        {item(Load, Area::Peripheral, Size::Word), address(2, 0, SymbolSubKind::PeripheralInput), "L PIW2"},
        {item(Transfer, Area::Peripheral, Size::Byte), address(3, 0, SymbolSubKind::PeripheralOutput), "T PQB3"},
        {item(Load, Area::Constant, Size::Word, Mode::Direct, Format::Integer), number(-1), "L -1"},
        {item(Load, Area::Constant, Size::Dword, Mode::Direct, Format::Real), number(0x3FC00000), "L 1.5"},
        {item(Load, Area::Constant, Size::Byte, Mode::Direct, Format::HexByte), number(0x1FF), "L B#16#FF"},
        {item(ShiftLeftDword, Area::Constant, Size::Byte), number(-1), "SLD 65535"},
        {item(AddAr2, Area::Constant, Size::Word), number(-32767), "+AR2 P#-4095.7"},
        {item(LoadAr2, Area::Constant, Size::Dword), number(0x84000000), "LAR2 P#DBX0.0"},
        {item(Assign, Area::Di, Size::Bit, Mode::InternalAr2), address(65535), "= DIX [AR2,P#8191.7]"},
        {item(Load, Area::Parameter, Size::Dword, Mode::CrossingAr1), address(16), "L D [AR1,P#2.0]"},
        {item(Transfer, Area::Parameter, Size::Word, Mode::Slot), address(8), "T W [#4]"},
        {item(Load, Area::Constant, Size::Dword, Mode::Slot), address(2), "L P##1"},
        {item(Load, Area::Constant, Size::Word, Mode::SlotNumber), address(4), "L #2"},
        {item(Load, Area::Parameter, Size::Word, Mode::SlotNumber), address(6), "L #3"},
        {item(Open, Area::Db, Size::Block), number(65535), "OPN DB65535"},
        {item(Open, Area::Di, Size::Block, Mode::NumberInLocal), address(10), "OPN DI [LW10]"},
        {item(StartOnDelay, Area::Timer, Size::None, Mode::SlotNumber), address(2), "SD T [#1]"},
        {item(LoadBcd, Area::Counter, Size::None), number(12), "LC C12"},
        {{.operation = LoadDiNumber, .mode = Mode::Direct}, {}, "L DINO"},
        {{.operation = CompareDint, .condition = Condition::LessOrEqual}, {}, "<=D"},
        {item(Call, Area::Sfc, Size::Block), number(20), "UC SFC20"},
        {{.operation = Parameter, .condition = Condition::Count, .value = 1}, {}, "PAR 1"},
        {item(Parameter, Area::Constant, Size::Dword, Mode::Slot), number(0x87000021), "PAR P#V4.1"},
        {{.operation = BlockEnd, .format = Format::Return}, {}, "BE RETURN"},
    };
    std::string expected;
    for (uint16_t index = 0; const auto& [record, operand, text] : cases) {
        ASSERT_EQ(add(record, operand), kOk) << text;
        // Indexes start at 1 and follow the order of the calls.
        ASSERT_EQ(index_, ++index);
        expected += std::string(6, ' ') + text + '\n';
    }
    ASSERT_EQ(generate(std::size(cases) * kAlistMaxItemBytes), kOk);
    EXPECT_EQ(alistListing(list_), expected);
    // The same text from the machine code alone shows that nothing in an item is lost when it is
    // encoded.
    EXPECT_EQ(alistListing(regenerate()), expected);

    AlistInfo info;
    ASSERT_EQ(alist_info(regenerate(), &info), kOk);
    // The item count of a regenerated list is one more than the index of its last instruction.
    EXPECT_EQ(std::pair(info.itemCount, info.codeLength), (std::pair<uint16_t, uint32_t>(index_ + 1, code_.size())));
}

TEST_F(Lists, RefuseWhatTheControllerCannotExecute)
{
    // Each case breaks one rule: an operand of the wrong kind, an operation that does not exist, a
    // load without operand, a word that starts at bit 1, a size that a load cannot have, and a
    // block number above 16 bits.
    EXPECT_EQ(add(item(SetCounter, Area::Memory, Size::Bit), address(0)), compif::kBadInstruction);
    EXPECT_EQ(add({.operation = Operation{10}}), compif::kBadInstruction);
    EXPECT_EQ(add({.operation = Load}), compif::kBadInstruction);
    EXPECT_EQ(add(item(Load, Area::Memory, Size::Word), address(0, 1)), compif::kBadInstruction);
    EXPECT_EQ(add(item(Load, Area::Local, Size::Bits64), address(0)), compif::kBadInstruction);
    EXPECT_EQ(add(item(Call, Area::Fc, Size::Block), number(0x10000)), compif::kBadInstruction);
    const AlistItem unregistered = item(Load, Area::Memory, Size::Word);
    // Calls the list directly, since add would register the operand. An item with an area but no
    // valid handle is refused with another status than a wrong instruction.
    EXPECT_EQ(alist_create_item(list_, &unregistered, &index_), compif::kBadHandle);
    EXPECT_EQ(alistListing(list_), "");

    const uint8_t damaged[] = {0x10};
    uint32_t list = 0;
    EXPECT_EQ(alist_regenerate(damaged, 0, 0, sizeof damaged, block_, &list), compif::kDamagedCode);
}

TEST_F(Lists, DeletedItemFreesItsIndexAndLabel)
{
    add(labelled(jumpTo("I007"), "Affe"));
    // A jump may be added before its target exists; a missing label is reported only when code is
    // generated.
    EXPECT_EQ(generate(), compif::kBadLabel);
    add(labelled({.operation = SwapAccus}, "I007"));
    EXPECT_EQ(alist_delete_item(list_, kAlistDeleteByIndex, 1, 0), compif::kBadArgument);
    // The last item can be deleted, while item 1 before it was refused. Index 2 and the label I007
    // are then free for use again.
    ASSERT_EQ(alist_delete_item(list_, kAlistDeleteByIndex, 2, 0), kOk);
    // hasLabel is not set and PUSH does not jump, so both texts must be ignored. Otherwise I007
    // would exist twice after the next item.
    add({.operation = Push, .target = "Z000", .label = "I007"});
    EXPECT_EQ(index_, 2);
    add(labelled(jumpTo("Affe"), "I007"));

    // The two jumps take 4 bytes each and PUSH takes 2, so 10 bytes are just enough.
    EXPECT_EQ(generate(9), compif::kBufferTooSmall);
    ASSERT_EQ(generate(10), kOk);
    // Machine code keeps no label names, so the regenerated list makes up its own.
    EXPECT_EQ(alistListing(regenerate()), "A000: JU A001\n"
                                          "      PUSH\n"
                                          "A001: JU A000\n");
    add(labelled({.operation = BlockEnd}, "I007"));
    EXPECT_EQ(generate(), compif::kBadLabel);
}

TEST_F(Lists, FullListAndOverlongCodeAreLeftToTheCaller)
{
    // 0xFFFE items are the most that a list holds.
    for (int count = 0; count < 0xFFFE; ++count)
        add({.operation = Push});
    EXPECT_EQ(index_, 0xFFFE);
    // The status is kOk although the item was not taken. A caller sees that only by comparing the
    // index with kAlistFull.
    EXPECT_EQ(add({.operation = Push}), kOk);
    EXPECT_EQ(index_, kAlistFull);
    // 65534 instructions of 2 bytes make 131068 bytes, more than a 16-bit length can express, and
    // are generated all the same.
    EXPECT_EQ(generate(0x20000), kOk);
    EXPECT_EQ(code_.size(), 2U * 0xFFFE);
}

TEST_F(Lists, FindTheItemAtAnAddress)
{
    // CLR lies at 0, the load with its 32-bit constant at 2 and BE at 8; the code ends at 10.
    code_ = test::assemble("CLR; L L#1; BE");
    // list goes in as the list to search, or 0 for none in particular, and comes out as the one
    // that was used.
    const auto find = [](uint32_t offset, uint32_t list, uint32_t blockNumber = 7) {
        const AlistCodeAddress place{objapi::blockType(objapi::BlockKind::Fc), blockNumber, offset};
        uint16_t index = 0;
        const int32_t status = alist_find_command(&place, &list, &index);
        return std::tuple(status, list, index);
    };
    // The list made in SetUp belongs to FC7 too but is not found; only regenerated lists are.
    EXPECT_EQ(find(0, 0), std::tuple(compif::kNoList, 0, 0));

    const uint32_t older = regenerate();
    const uint32_t newer = regenerate();
    EXPECT_EQ(find(8, older), std::tuple(kOk, older, 3));
    // Offset 7 is within the load, so its index 2 is returned with a status of its own. Without a
    // given list the newest one for the block is taken.
    EXPECT_EQ(find(7, 0), std::tuple(compif::kInsideItem, newer, 2));
    EXPECT_EQ(find(10, 0), std::tuple(compif::kBadArgument, 0, 0));
    EXPECT_EQ(find(0, older, 8), std::tuple(compif::kNoList, older, 0));
    alist_delete(&regenerated_.back());
    // A handle that has been deleted is treated like none, and the search falls back to the older
    // list.
    EXPECT_EQ(find(0, newer), std::tuple(kOk, older, 1));

    uint32_t offset = 0;
    EXPECT_EQ(alist_get_offset(older, 3, &offset), kOk);
    EXPECT_EQ(offset, 8U);
    EXPECT_EQ(alist_get_offset(older, 4, &offset), compif::kBadArgument);
}

TEST_F(Lists, StoredBlocksAreLoadedAndRun)
{
    Machine machine;
    // FC7 was added by the fixture without code, and the message must name it.
    EXPECT_THAT([&] { compif::loadBlocks(machine, project_.blocks); },
                testing::ThrowsMessage<CodeError>("FC7 cannot be loaded: it has not been compiled"));
    // A single block is refused where the container of the blocks is expected.
    EXPECT_THROW(compif::loadBlocks(machine, block_), CodeError);
    // FC7 must be gone before the project can be loaded. TearDown closes it once more and ignores
    // the status.
    block_close(block_);
    AUTDeleteObject(block_);

    const HObject cycle = store("OB1", test::assemble("UC FB3; BE"));
    // LW4 takes bytes 4 and 5 of the local data, hence the frame of 6 bytes.
    store("FB3", test::assemble("OPN DB10; L DBW0; T LW4; L LW4; T MW0; BE"), 6);
    store("DB10", {0x12, 0x34});
    // Neither of these has code, yet unlike FC7 they must not stop the loading.
    project_.addBlock("SFC20");
    project_.addBlock("UDT1");
    compif::loadBlocks(machine, project_.blocks);
    machine.start();
    ASSERT_TRUE(machine.runCycles(1, 10));
    // The word travels from DB10 through the local data of FB3 into the memory area, with the high
    // byte 0x12 first.
    EXPECT_EQ(variableText(machine, parseAddress("MW0")), "MW0 = 16#1234");
    EXPECT_EQ(blockListing(cycle), "      UC FB3\n      BE\n");
}

} // namespace
