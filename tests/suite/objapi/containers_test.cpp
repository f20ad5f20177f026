/*
 * Drives the block container calls: areas as byte streams, code as a row of networks, and the
 * draft that exists between opening a block for writing and flushing it. The helpers write through
 * the raw calls, and the checks compare what the open block reads with what savedContentOf finds
 * stored. A change goes open, write, flush, close, save; the tests leave out or reorder single
 * steps to show what is then kept, hidden or rolled back.
 */
#include "suite/compif/blocks.h"
#include "suite/xutil/xutil.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using namespace compif;
using objapi::ScopedSet;
using test::contentOf;
using test::savedContentOf;
using test::TestProject;

namespace {

namespace type = objapi::type;

// The same code goes into byte 0 of a call record and into the query for the records, so the two
// must agree.
constexpr uint8_t kFbCode = 14;

int32_t write(HObject block, AreaId id, std::string_view text, uint8_t mode)
{
    return block_write(block, id, text.size(), text.data(), mode);
}

int32_t writeNetwork(HObject block, uint16_t network, std::string_view text, uint32_t value, uint8_t mode)
{
    return block_write_net(block, area::kCode, network, text.size(), text.data(), value, mode);
}

HObject addCallRecord(HObject list, uint8_t fbNumber)
{
    // Byte 0 is the type code and byte 2 the block number; the remaining bytes are zero.
    // callRecords finds a record again by these two values.
    const uint8_t bytes[32] = {kFbCode, 0, fbNumber};
    const HObject record = AUTCreateObject(type::kCallRecord, list);
    EXPECT_EQ(AUTSetLongBinaryAttribute(record, objapi::attribute::kCallRecord, bytes, sizeof bytes), 0);
    return record;
}

std::vector<HObject> callRecords(HObject list, uint16_t fbNumber)
{
    const objapi::ObjectArray array;
    EXPECT_EQ(AUTGetBlockObjectArray(type::kCallRecord, list, kFbCode, fbNumber, array.handle()), 0);
    return array.objects();
}

} // namespace

TEST(Containers, AnAreaIsAStreamWithAPosition)
{
    const TestProject project;
    const HObject block = project.addBlock("FB1");
    // Without an open container a write must be refused.
    EXPECT_NE(write(block, area::kTestInfo, "closed", kInsert), kOk);
    const OpenContainer container(block, kOpenForWriting);

    // The odd start value shows that the call sets the size to 0 even when it reports a failure.
    uint32_t size = 99;
    EXPECT_EQ(block_size(block, area::kTestInfo, &size), host::statusCode(0xFFDE000D));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(block_size(block, area::kComment, &size), kOk);
    // Seeking to 0 and deleting are allowed in an area that was never written, and the deletion
    // does not bring the area into being.
    EXPECT_EQ(block_seek(block, area::kTestInfo, kSeekFromStart, 0), kOk);
    EXPECT_EQ(block_delete(block, 8192, area::kTestInfo), kOk);
    EXPECT_FALSE(readArea(block, area::kTestInfo));

    write(block, area::kTestInfo, "abcd", kInsert);
    // From position 1 the insert makes "a-bcd" and leaves the position at 2, so the overwrite then
    // turns the b into B.
    block_seek(block, area::kTestInfo, kSeekFromStart, 1);
    write(block, area::kTestInfo, "-", kInsert);
    write(block, area::kTestInfo, "B", kOverwrite);
    EXPECT_EQ(readArea(block, area::kTestInfo), "a-Bcd");
    // readArea has not moved the position, which is still 3. Mode 0 overwrites "cd" and appends
    // the E, giving "a-BCDE" with 6 bytes, so a seek to 7 lies past the end.
    write(block, area::kTestInfo, "CDE", 0);
    EXPECT_NE(block_seek(block, area::kTestInfo, kSeekFromStart, 7), kOk);

    char buffer[8] = {};
    // On input the size is the room in the buffer, on return the number of bytes read, here the 4
    // from position 2 to the end.
    size = sizeof buffer;
    block_seek(block, area::kTestInfo, kSeekFromStart, 2);
    EXPECT_EQ(block_read(block, area::kTestInfo, &size, buffer), kOk);
    EXPECT_EQ(std::string(buffer, size), "BCDE");
    block_seek(block, area::kTestInfo, kSeekFromStart, 2);
    // The count exceeds what is left, so the deletion stops at the end of the area and keeps the
    // bytes before the position.
    block_delete(block, 8192, area::kTestInfo);
    EXPECT_EQ(readArea(block, area::kTestInfo), "a-");
}

TEST(Containers, CodeConsistsOfNetworks)
{
    const TestProject project;
    const HObject block = project.addBlock("FB1");
    const OpenContainer container(block, kOpenForWriting);
    // Overwriting needs an existing network, and the block has none yet.
    EXPECT_NE(writeNetwork(block, 1, "none to replace", 0, kOverwrite), kOk);
    // Networks count from 1, and an insert at 0 goes in front of all others. So "last" moves to
    // number 2 when "x" is inserted, and the overwrite of number 1 replaces "x".
    writeNetwork(block, 0, "last", 7, kInsert);
    writeNetwork(block, 0, "x", 0, kInsert);
    writeNetwork(block, 1, "first ", 5, kOverwrite);
    EXPECT_EQ(readArea(block, area::kCode), "first last");
    BlockInfo info;
    block_info(block, &info);
    EXPECT_EQ(info.networkCount, 2);

    char buffer[4];
    uint32_t length = sizeof buffer;
    uint32_t value = 0;
    // "first " has 6 bytes and the buffer 4. Once that network is deleted, "last" moves up to
    // number 1 with its value 7 and fits exactly.
    EXPECT_EQ(block_read_net(block, area::kCode, 1, &length, buffer, &value), kBufferTooSmall);
    block_delete_net(block, area::kCode, 1);
    length = sizeof buffer;
    EXPECT_EQ(block_read_net(block, area::kCode, 1, &length, buffer, &value), kOk);
    EXPECT_EQ(std::string(buffer, length), "last");
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(block_size_net(block, area::kCode, 2, &length), host::statusCode(0xFFDE000D));
}

TEST(Containers, ChangesAreProvisionalUntilTheFlush)
{
    const TestProject project;
    const HObject block = project.addBlock("FB1", "old");
    const HObject list = AUTCreateObject(type::kCallList, project.blocks);
    const std::vector records{addCallRecord(list, 1), addCallRecord(list, 1)};
    const HObject foreign = addCallRecord(list, 2);
    project.save();
    const std::string before = contentOf(block);

    // Leaves the block open with a text, an attribute and the call records changed. Inside the
    // container the new state is visible, while a save still stores the old one and leaves the new
    // record out.
    const auto change = [&] {
        EXPECT_EQ(block_open(block, 0, kOpenForWriting), kOk);
        replaceArea(block, area::kInterfaceText, "new");
        AUTSetLongAttribute(block, 1, 1);
        block_delete_xref(block, 0, nullptr);
        const HObject record = addCallRecord(list, 1);
        EXPECT_EQ(callRecords(list, 1), std::vector{record});
        EXPECT_EQ(valueAtOpen(block, area::kInterfaceText), "old");
        project.save();
        EXPECT_EQ(savedContentOf(block), before);
        EXPECT_EQ(savedContentOf(record), "absent");
        return record;
    };

    change();
    // Closing without a flush takes everything back, including the deleted records, although a
    // save ran in between.
    block_close(block);
    project.save();
    EXPECT_EQ(contentOf(block), before);
    EXPECT_EQ(callRecords(list, 1), records);

    const HObject record = change();
    EXPECT_EQ(block_flush(block, 0), kOk);
    // The flush has ended the provisional state, so this later change survives the close without a
    // second flush.
    replaceArea(block, area::kComment, "after the flush");
    block_close(block);
    project.save();
    EXPECT_EQ(readArea(block, area::kInterfaceText), "new");
    EXPECT_EQ(readArea(block, area::kComment), "after the flush");
    EXPECT_EQ(callRecords(list, 1), std::vector{record});
    EXPECT_EQ(callRecords(list, 2), std::vector{foreign});
}

TEST(Containers, ASaveSkipsANewBlockOnlyUntilItsFirstFlush)
{
    const TestProject project;
    const HObject unfinished = project.addBlock("FB1");
    const HObject flushed = project.addBlock("FB2");
    {
        const OpenContainer container(flushed, kOpenForWriting);
        replaceArea(flushed, area::kCode, "first");
        block_flush(flushed, 0);
    }
    // From here FB2 has a published state to fall back on, while FB1 has never been flushed.
    const std::string atOpen = contentOf(flushed);
    for (HObject block : {unfinished, flushed}) {
        block_open(block, 0, kOpenForWriting);
        replaceArea(block, area::kCode, "second");
    }
    project.save();
    EXPECT_EQ(savedContentOf(unfinished), "absent");
    EXPECT_EQ(savedContentOf(flushed), atOpen);

    // Giving up a block that was never published must not delete another set's.
    {
        // The other set can create and save its own FB1, because the unfinished one was never
        // stored.
        const ScopedSet other;
        ASSERT_TRUE(objapi::createBlock(other.enter(project.blocks), {objapi::BlockKind::Fb, 1}));
        ASSERT_TRUE(other.save());
    }
    for (HObject block : {unfinished, flushed}) {
        // The blocks are deleted while still open, and the close that follows must succeed all the
        // same.
        EXPECT_EQ(AUTDeleteObject(block), 0);
        EXPECT_EQ(block_close(block), kOk);
    }
    project.save();
    // The stored FB1 is the other set's and stays, whereas FB2 had been published by this set and
    // goes.
    EXPECT_NE(savedContentOf(unfinished), "absent");
    EXPECT_EQ(savedContentOf(flushed), "absent");
}

TEST(Containers, OpensAreCountedAndAReaderDoesNotEndAWritersDraft)
{
    const TestProject project;
    const HObject block = project.addBlock("FB1", "old");
    const OpenContainer debugger(block, kOpenForReading);
    EXPECT_NE(replaceArea(block, area::kInterfaceText, "refused"), kOk);
    block_attach_symtab(block, 42);
    {
        const OpenContainer writer(block, kOpenForWriting);
        replaceArea(block, area::kInterfaceText, "new");
        {
            // This reader's close must not count as the writer's, or the draft would be dropped
            // here.
            const OpenContainer reader(block, kOpenForReading);
        }
        EXPECT_EQ(readArea(block, area::kInterfaceText), "new");
    }
    // The writer closed without a flush, so its draft is gone even though the debugger still holds
    // the block open. The attached symbol table outlives the writer as well.
    EXPECT_EQ(readArea(block, area::kInterfaceText), "old");
    EXPECT_EQ(attachedSymtab(block), 42u);
}
