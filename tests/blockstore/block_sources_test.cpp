/*
 * Compiles blocks into a project and checks what a commit stores, what a discard leaves alone and
 * how both act on the object set. A test opens the database, opens a block source, fills its areas
 * and fields, and commits or discards it. Results are then read from the saved project or through
 * a second object set, so that a change which exists just in the working set does not pass for a
 * stored one. The later tests read the source information back and swap the reference list module
 * for others.
 */
#include "store_fixture.h"
#include "suite/reflist/reflist.h"
#include "support/bytes.h"

#include <cstring>

using namespace blockstore;
using namespace objapi;
using test::contentOf;
using test::savedContentOf;
using test::toHex;
using testing::ElementsAre;

namespace {

// The text is copied into memory from rg_d_alloc, without a closing zero, and its length is cut to
// 16 bits. The tests put the result into a block source and do not free it themselves.
Comment makeComment(std::string_view text)
{
    void* memory = nullptr;
    rg_d_alloc(text.size(), &memory);
    return {static_cast<char*>(std::memcpy(memory, text.data(), text.size())), static_cast<uint16_t>(text.size())};
}

/// Each item as its name and the hexadecimal rest.
std::vector<std::string> referenceList(HObject block, int32_t number)
{
    host::Handle list = 0;
    EXPECT_EQ(KXrlHasList(block, number), 1);
    KXrlRead(block, &list, number, nullptr);
    std::vector<std::string> items;
    // An item has 44 bytes: 25 for the name, which ends at its zero, and 19 that are shown in
    // hexadecimal. The number of items found so far is the index of the next, and the first
    // failing index ends the list.
    for (char item[44]; KXrlGetItem(list, item, items.size()) == 0;)
        items.push_back(item + (": " + toHex(std::string_view(item + 25, 19))));
    return items;
}

} // namespace

TEST_F(BlockStore, ACommitStoresEverythingAboutTheBlock)
{
    const HObject sourceObject = project.addSource("pump");
    const host::TimeStamp sourceStamp{{1, 2, 3, 4, 5, 6}};
    AUTSetTimestampAttribute(sourceObject, attribute::kContentStamp, &sourceStamp);
    // FC3 gets a stamp and UDT2 none, so the reference lists below show the six bytes for one and
    // zeros for the other.
    rg_d_set_timestamp(project.addBlock("FC3"), &sourceStamp, kInterfaceStamps);
    project.addBlock("UDT2");
    open();

    // The same block is compiled twice, the second time with a shorter comment, so anything left
    // of the first compile or added to it would show.
    for (const char* network : {"the longer first record", "record"}) {
        rg_d_bst_desc* source = openBlock(12);
        writeArea(source, Area::Code, "code");
        writeArea(source, Area::SymbolMap, std::string(300, 'm'));
        source->author = "Ann";
        source->version = 0x12;
        source->attributeFlags = 3;
        source->blockComment = makeComment(network);
        source->secondComment = makeComment(network);
        rg_d_set_source_info(source, identityOf(sourceObject), 70000, -2, 3, 4);
        rg_d_set_loclen(source, 26);
        uint16_t udt = 2, fc = 3;
        uint8_t copied = 0;
        rg_d_find_block_in_lib(database, BlockKind::Udt, udt, copied);
        // Blocks found from here on go into another list: UDT2 was noted in 0x1019 and FC3 goes to
        // 0x101D.
        source->currentReferences = source->statementReferences.get();
        rg_d_find_block_in_lib(database, BlockKind::Fc, fc, copied);
        commit(source);
    }
    close();

    // A set of its own reads what was saved; enter() gives the handle that an object has in this
    // set.
    const ScopedSet fresh(set_mode::kRead);
    const HObject block = fresh.enter(project.block("FB12"));
    EXPECT_EQ(compif::readNetwork(block, compif::area::kCode), "code");
    EXPECT_EQ(compif::readNetwork(block, compif::area::kNetworkComments, 1), "record");
    // The second compile replaced the first record and did not add one behind it.
    EXPECT_FALSE(compif::readNetwork(block, compif::area::kNetworkComments, 2));
    EXPECT_EQ(compif::readArea(block, compif::area::kComment), "record");
    EXPECT_THAT(linkedObjects(block, 166), ElementsAre(fresh.enter(sourceObject)));

    // Numbers are stored with the low byte first: the code length 4 as 04 00, the 26 given to
    // rg_d_set_loclen as 1A 00. "Ann" appears as 41 6E 6E.
    const std::pair<Attribute, const char*> attributes[] = {
        {0x1200001, "04 00"},    {0x120000C, "1A 00"},       {0x120000E, "01"},
        {0x12000D6, "00"},       {0x1200015, "01"},          {0x1200203, "12"},
        {0x120007A, "41 6E 6E"}, {0x12000D2, "03 00 00 00"}, {0x1200208, "02 93 2E 00 17 10"},
    };
    for (const auto& [number, bytes] : attributes)
        EXPECT_EQ(toHex(textAttribute(block, number)), bytes) << std::hex << number;
    EXPECT_EQ(stampAttribute(block, 0x1200334), stampAttribute(project.symbols, 0x1004).value());

    const std::string info = compif::readArea(block, compif::area::kSourceInfo).value();
    EXPECT_EQ(info.size(), 322u);
    // Two bytes that begin with the version 2 come first, then five numbers of four bytes, low
    // byte first: 70000 as 70 11 01 00, -2, 3, 4 and the map length 300 as 2C 01 00 00. The map
    // follows, so 22 + 300 bytes make 322.
    EXPECT_EQ(toHex(info.substr(0, 23)), "02 00 70 11 01 00 FE FF FF FF 03 00 00 00 04 00 00 00 2C 01 00 00 6D");

    EXPECT_THAT(referenceList(block, 0x1019),
                ElementsAre("UDT2: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_THAT(referenceList(block, 0x101D),
                ElementsAre("FC3: 01 02 03 04 05 06 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_THAT(referenceList(block, 0x8007),
                ElementsAre("pump: 01 02 03 04 05 06 00 00 00 00 00 00 00 00 00 06 20 11 00"));
}

TEST_F(BlockStore, AProjectOfVersion2GetsNoLinkAndNoSourceInfo)
{
    AUTSetLongAttribute(project.project(), attribute::kProjectVersion, 2);
    // Without a reference list module a source has no list to collect into, and the commit must
    // still succeed.
    referenceLists = {};
    open();
    rg_d_bst_desc* source = openBlock(1, BlockKind::Ob);
    EXPECT_EQ(source->currentReferences, nullptr);
    rg_d_set_source_info(source, identityOf(project.addSource("main")), 1, 0, 0, 0);
    commit(source);

    const HObject block = findNamed(blockType(BlockKind::Ob), project.blocks, "OB1");
    EXPECT_THAT(linkedObjects(block, 166), ElementsAre());
    // The information was set above, but a project of this version does not get it.
    EXPECT_EQ(compif::readArea(block, compif::area::kSourceInfo), "");
    EXPECT_EQ(longAttribute(block, 0x1200259), 4);
    EXPECT_EQ(KXrlHasList(block, 0x8007), 0);
}

TEST_F(BlockStore, ADiscardedCompileLeavesNoTrace)
{
    open();
    rg_d_bst_desc* source = openBlock(1);
    writeArea(source, Area::Code, "old");
    commit(source);
    const HObject block = project.block("FB1");
    const HObject record = AUTCreateObject(type::kBlockRecord, AUTCreateObject(type::kBlockList, project.blocks));
    // The length is passed because the bytes contain zeros.
    AUTSetLongBinaryAttribute(record, attribute::kBlockRecord, "\x0E\0\1\0", 4);
    const std::string before = contentOf(block);

    open(2);
    // FB1 exists from the commit above and FB2 is new, so a discard has to restore the one and
    // remove the other.
    for (uint16_t number : {1, 2}) {
        source = openBlock(number);
        rg_d_remove_abs(source, Area::Code);
        writeArea(source, Area::TestInfo, "new");
        source->blockComment = makeComment("freed");
        // A save in the middle of a compile must not publish the unfinished block: FB1 still reads
        // as before and FB2 as absent.
        project.save();
        EXPECT_EQ(savedContentOf(source->blockObject), number == 1 ? before : "absent");
        const HObject symbol = project.addSymbol(std::to_string(number), "FB" + std::to_string(number));
        discard(source);
        EXPECT_EQ(savedContentOf(symbol), "absent") << "what was made for a failed block is not published";
    }
    // This commit saves the set again and would bring out any change that the discarded compiles
    // had left in it.
    commit(openBlock(3));
    EXPECT_EQ(savedContentOf(block), before);
    EXPECT_NE(savedContentOf(record), "absent");
    EXPECT_EQ(rg_d_bst_exist(project.blocks, BlockKind::Fb, 2), 0);

    // A successful compile of FB1 removes the record, which the discarded one had to leave.
    commit(openBlock(1));
    EXPECT_EQ(savedContentOf(record), "absent");

    // A source still open when the database closes is given up, not committed.
    openBlock(4);
    close();
    EXPECT_EQ(project.block("FB4"), 0u);
}

TEST_F(BlockStore, TheSetIsSavedUnlessItIsKeptAndAFailedSaveIsReported)
{
    open();
    rg_d_bst_desc* source = openBlock(1);
    // The last argument keeps the set from being saved: the block is found in the set, while
    // rg_d_bst_exist does not see it yet.
    EXPECT_EQ(rg_d_close_bst2(&source, kCommit, true), 0);
    EXPECT_EQ(source, nullptr);
    EXPECT_NE(project.block("FB1"), 0u);
    EXPECT_EQ(rg_d_bst_exist(project.blocks, BlockKind::Fb, 1), 0);

    {
        // The commit works while a foreign set is current and must leave that one current.
        const ScopedSet unrelated;
        commit(openBlock(2));
        EXPECT_EQ(AUTGetCurrentObjectSet(), unrelated.handle());
    }
    // The commit of FB2 saved the whole set, and FB1 with it.
    EXPECT_EQ(rg_d_bst_exist(project.blocks, BlockKind::Fb, 1), 1);
    EXPECT_EQ(rg_d_bst_exist(0, BlockKind::Fb, 1), -1);

    // The project file can no longer be written, so the commit fails in its save and has to say
    // so.
    permissions(project.folder() / "project.db", std::filesystem::perms::owner_read);
    source = openBlock(3);
    EXPECT_LT(rg_d_close_bst(&source, kCommit), 0);
}

TEST_F(BlockStore, RefusesBadBlockSources)
{
    open();
    rg_d_bst_desc* first = openBlock(12);
    // FB12 is already open in the first case, the second has a name of nine characters, and the
    // third asks for the kind Db.
    const struct {
        BlockKind kind;
        const char* name;
    } cases[] = {{BlockKind::Fb, "twice"}, {BlockKind::Fc, "123456789"}, {BlockKind::Db, "data"}};
    for (const auto& [kind, name] : cases) {
        // The pointer starts out set, which shows that a failed open clears it; a close of the
        // cleared pointer is refused too.
        rg_d_bst_desc* source = first;
        EXPECT_EQ(rg_d_open_bst(database, kind, name, 12, kCreate, &source), kBadArgument) << name;
        EXPECT_EQ(source, nullptr);
        EXPECT_EQ(rg_d_close_bst(&source, kCommit), kBadArgument);
    }
}

TEST_F(BlockStore, TheSourceInfoIsReadBackUnlessItIsCutShort)
{
    open();
    rg_d_bst_desc* source = openBlock(1);
    writeArea(source, Area::SymbolMap, "map");
    rg_d_set_source_info(source, {}, 70000, -2, 3, 4);
    commit(source);
    const HObject block = project.block("FB1");

    host::TimeStamp stamp;
    int32_t line = 0, third = 0;
    int16_t second = 0, fourth = 0;
    const auto read = [&] { return rg_d_get_source_info(block, &stamp, &line, &second, &third, &fourth); };
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(std::tuple(line, second, third, fourth), std::tuple(70000, -2, 3, 4));
    EXPECT_EQ(toHex(stamp.bytes), "02 93 2E 00 17 10");

    const std::string whole = compif::readArea(block, compif::area::kSourceInfo).value();
    const auto readFrom = [&](const std::string& bytes) {
        // Replaces the stored bytes and saves them before reading, since the function is to see
        // the saved block.
        setTextAttribute(block, compif::area::kSourceInfo, bytes);
        project.save();
        return read();
    };
    // Every shorter length fails, also where just the end of the map is missing.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_EQ(readFrom(whole.substr(0, length)), -1) << length;
    // The 18 bytes are the two at the start and the four numbers, without a map length.
    EXPECT_EQ(readFrom('\0' + whole.substr(1, 17)), 0) << "version 0 has no map";

    // The whole information goes back first, so that the stamp is the one thing wrong.
    readFrom(whole);
    setTextAttribute(block, objapi::attribute::kCodeStamp, "no stamp");
    project.save();
    EXPECT_EQ(read(), -1) << "the time stamp cannot be read";
}

TEST_F(BlockStore, ADatabaseOfItsOwnSetRecordsTheSourceOfNewAndOldBlocks)
{
    const HObject sourceObject = project.addSource("pump");
    const host::TimeStamp sourceStamp{{1, 2, 3, 4, 5, 6}};
    AUTSetTimestampAttribute(sourceObject, attribute::kContentStamp, &sourceStamp);
    project.save();
    // The caller's set is current when the database opens, and the database must work in one of
    // its own. The source object is therefore named by its identity and not by a handle of either
    // set.
    const ScopedSet caller(set_mode::kRead);
    // The first compile creates FB12 and the second finds it there; both must leave the same
    // single entry.
    for (int compile = 0; compile < 2; ++compile) {
        open();
        ASSERT_TRUE(database->ownsWorkSet);
        rg_d_bst_desc* source = openBlock(12);
        writeArea(source, Area::Code, "code");
        rg_d_set_source_info(source, identityOf(caller.enter(sourceObject)), 1, 0, 0, 0);
        commit(source);
        close();

        const ScopedSet fresh(set_mode::kRead);
        EXPECT_THAT(referenceList(fresh.enter(project.block("FB12")), 0x8007),
                    ElementsAre("pump: 01 02 03 04 05 06 00 00 00 00 00 00 00 00 00 06 20 11 00"))
            << "compile " << compile;
    }
}

// A step is left out when the module lacks a function for it, or is of a release before 5.3.1 for the source entry.
TEST_F(BlockStore, AReferenceListModuleOfAnotherReleaseWritesOnlyWhatItCan)
{
    const struct {
        const char* folder;
        bool writesReferences;
    } cases[] = {{"reflist_older_release", true}, {"reflist_without_put_item", false}};
    const HObject sourceObject = project.addSource("pump");
    project.addBlock("UDT2");
    uint16_t number = 0;
    for (const auto& [folder, writesReferences] : cases) {
        SCOPED_TRACE(folder);
        referenceLists = host::Module((host::programFolder() / folder / "reflist_lib").string());
        ASSERT_TRUE(referenceLists);
        open();
        // Each module writes to a block of its own, FB1 and then FB2, so no list of the first case
        // can be taken for one of the second.
        rg_d_bst_desc* source = openBlock(++number);
        uint16_t udt = 2;
        uint8_t copied = 0;
        rg_d_find_block_in_lib(database, BlockKind::Udt, udt, copied);
        rg_d_set_source_info(source, identityOf(sourceObject), 1, 0, 0, 0);
        commit(source);

        const HObject block = project.block("FB" + std::to_string(number));
        EXPECT_EQ(KXrlHasList(block, 0x1019), writesReferences ? 1 : 0);
        // Neither module writes the source entry, and the commit succeeds without it.
        EXPECT_EQ(KXrlHasList(block, 0x8007), 0);
    }
}
