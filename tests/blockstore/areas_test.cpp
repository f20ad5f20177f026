/*
 * Follows the areas of a block source through writing, positioning, clearing, closing and removal.
 * The operands area keeps its content in the source across a close, while a stored area hands it
 * to the block when it closes and has to be opened again before it can be read.
 */
#include "store_fixture.h"

using namespace blockstore;

namespace {

// Reads from the current position and moves it on, so a second call at the end gives an empty
// string. Content beyond 4000 bytes would be cut.
std::string readRest(rg_d_bst_desc* source, Area area)
{
    std::string content(4000, '\0');
    content.resize(rg_d_read(source, area, content.data(), content.size()));
    return content;
}

} // namespace

TEST_F(BlockStore, AMemoryAreaIsAFileThatSurvivesItsClose)
{
    open();
    rg_d_bst_desc* source = openBlock(1);
    // 2500 bytes, with the 'z' at position 2499.
    const std::string text = std::string(2499, 'a') + 'z';
    writeArea(source, Area::Operands, text);

    ASSERT_EQ(rg_d_open_abs(source, Area::Operands, kRead), 0);
    EXPECT_EQ(readRest(source, Area::Operands), text);
    EXPECT_EQ(readRest(source, Area::Operands), "");

    // Writing replaces from the position on and lengthens the area where it passes the end: "XY"
    // takes the place of 'z' and makes 2501 bytes, "B" replaces the first, and "!" makes 2502.
    EXPECT_EQ(rg_d_set_pos(source, Area::Operands, 2499), 0);
    rg_d_write(source, Area::Operands, "XY", 2);
    rg_d_set_pos(source, Area::Operands, kAreaStart);
    rg_d_write(source, Area::Operands, "B", 1);
    rg_d_set_pos(source, Area::Operands, kAreaEnd);
    rg_d_write(source, Area::Operands, "!", 1);
    EXPECT_EQ(rg_d_act_pos(source, Area::Operands), 2502);
    // The end, 2502, is still a valid position; one beyond it is not.
    for (int32_t outside : {2503, -3})
        EXPECT_EQ(rg_d_set_pos(source, Area::Operands, outside), host::statusCode(0x82002100));
    rg_d_set_pos(source, Area::Operands, 0);
    EXPECT_EQ(readRest(source, Area::Operands), "B" + std::string(2498, 'a') + "XY!");

    // A cleared area is still there with size 0; a removed one has no size to ask for.
    rg_d_clr_abs(source, Area::Operands);
    EXPECT_EQ(rg_d_abs_size(source, Area::Operands), 0);
    EXPECT_EQ(rg_d_remove_abs(source, Area::Operands), 0);
    EXPECT_EQ(rg_d_abs_size(source, Area::Operands), kBadArgument);
    EXPECT_EQ(rg_d_open_abs(source, Area{18}, kCreate), kBadArgument);
    EXPECT_EQ(rg_d_write(nullptr, Area::Operands, "x", 1), kBadArgument);
}

TEST_F(BlockStore, AStoredAreaReachesTheBlockWhenItIsClosed)
{
    open();
    rg_d_bst_desc* source = openBlock(1);
    const std::pair<Area, compif::AreaId> stored[] = {{Area::Code, 0x1200000},
                                                      {Area::InterfaceBytes, 0x1200010},
                                                      {Area::InterfaceText, 0x120006B},
                                                      {Area::TestInfo, 0x12001FB}};
    for (const auto& [area, id] : stored) {
        // The block has no such area yet, so there is nothing to open for reading.
        EXPECT_EQ(rg_d_open_abs(source, area, kRead), host::statusCode(0xFFDE000D));
        writeArea(source, area, "a long content");
        // The shorter text must leave no tail of the longer one.
        writeArea(source, area, "short");
        EXPECT_EQ(rg_d_close_abs(source, area), 0);
        EXPECT_EQ(compif::readArea(source->blockObject, id), "short");
        // Its contents went to the block, and only an open reads them again.
        char byte = 0;
        EXPECT_EQ(rg_d_read(source, area, &byte, 1), kBadArgument);
        EXPECT_EQ(rg_d_write(source, area, "x", 1), kBadArgument);
        EXPECT_EQ(rg_d_abs_size(source, area), kBadArgument);
        // A second close succeeds but has nothing to hand over, so it must not empty the area in
        // the block.
        EXPECT_EQ(rg_d_close_abs(source, area), 0);
        EXPECT_EQ(compif::readArea(source->blockObject, id), "short");

        ASSERT_EQ(rg_d_open_abs(source, area, kRead), 0);
        EXPECT_EQ(readRest(source, area), "short");
        EXPECT_EQ(rg_d_remove_abs(source, area), 0);
        // A missing area and an empty one both count as removed.
        EXPECT_EQ(compif::readArea(source->blockObject, id).value_or(""), "");
    }

    // A source opened for reading must not change its block, so the removal is refused.
    rg_d_bst_desc* readOnly = nullptr;
    ASSERT_EQ(rg_d_open_bst(database, BlockKind::Fc, "", 1, kRead, &readOnly), 0);
    EXPECT_EQ(rg_d_remove_abs(readOnly, Area::Code), kBadArgument);
}
