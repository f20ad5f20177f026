// The breakpoints, block infos and connections that the workbench and the debugger share, and how they let go of
// each other.
#include "debugger/data/connection.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {
namespace {

using InsertMode = CMrvBrkPntInfoArray::InsertMode;

/// A breakpoint made by a block's list belongs to the caller.
std::unique_ptr<CMrvBrkPointInfo> add(CBlkInfo& block, int line, TI_BRK_MODE mode = TI_BRK_MODE::Normal,
                                      InsertMode expected = InsertMode::Inserted)
{
    CMrvBrkPointInfo* made = nullptr;
    EXPECT_EQ(block.GetBreakPointList()->AddBreakPointAtLine(line, &made, &block, false, mode), expected);
    return std::unique_ptr<CMrvBrkPointInfo>(expected == InsertMode::Inserted ? made : nullptr);
}

TEST(BreakpointList, ALineInARangeTogglesItsBreakpointAndTheTemporaryOneMoves)
{
    CBlkInfo block;
    CMrvBrkPntInfoArray& list = *block.GetBreakPointList();
    const auto normal = add(block, 5);
    normal->SetEditLine(3);
    CMrvBrkPointInfo* found = nullptr;
    EXPECT_EQ(list.AddBreakPointAtLine(4, &found, &block, false, TI_BRK_MODE::Normal), InsertMode::NotInserted);
    EXPECT_EQ(found, normal.get());
    EXPECT_EQ(list.AddBreakPointAtLine(4, &found, &block, true, TI_BRK_MODE::Normal), InsertMode::Deleted);
    EXPECT_EQ(found, normal.get());
    EXPECT_TRUE(normal->IsDeleted());
    EXPECT_TRUE(list.IsEmpty());

    const auto temporary = add(block, 7, TI_BRK_MODE::Temporary);
    EXPECT_EQ(list.AddBreakPointAtLine(9, &found, &block, true, TI_BRK_MODE::Temporary), InsertMode::NotInserted);
    EXPECT_EQ(found, temporary.get());
    EXPECT_EQ(temporary->GetLine(), 9);
    EXPECT_EQ(list.GetTempBreakpoint(), temporary.get());

    // The temporary one on the line is not the user's: a toggle there sets a breakpoint beside it, and deletes that.
    CMrvBrkPointInfo* set = nullptr;
    EXPECT_EQ(list.AddBreakPointAtLine(9, &set, &block, true, TI_BRK_MODE::Normal), InsertMode::Inserted);
    const std::unique_ptr<CMrvBrkPointInfo> owned(set);
    EXPECT_NE(set, temporary.get());
    EXPECT_EQ(list.AddBreakPointAtLine(9, &found, &block, true, TI_BRK_MODE::Normal), InsertMode::Deleted);
    EXPECT_EQ(found, set);
    EXPECT_TRUE(set->IsDeleted());
    EXPECT_FALSE(temporary->IsDeleted());
    EXPECT_EQ(list.GetTempBreakpoint(), temporary.get());
}

TEST(BreakpointList, DeletingALineRemovesAllThatCoverItAndReturnsTheLastOne)
{
    CBlkInfo block;
    const auto first = add(block, 4);
    const auto second = add(block, 6);
    second->SetEditLine(2);
    CMrvBrkPntInfoArray& list = *block.GetBreakPointList();
    EXPECT_EQ(list.DeleteBreakPointAtLine(4), second.get());
    EXPECT_TRUE(first->IsDeleted() && second->IsDeleted());
    EXPECT_TRUE(list.IsEmpty());
}

TEST(BreakpointList, AnAttachedBreakpointIsListedOnceAndLeavesTheListWhenItEnds)
{
    CBlkInfo block;
    auto breakpoint = add(block, 8);
    const auto earlier = std::make_unique<CMrvBrkPointInfo>(3);
    earlier->AttachBlockInfo(&block);
    breakpoint->AttachBlockInfo(&block);
    breakpoint->AttachBlockInfo(&block);
    CMrvBrkPntInfoArray& list = *block.GetBreakPointList();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], earlier.get()) << "in the order of lines";
    breakpoint.reset();
    EXPECT_EQ(list.Find(nullptr), -1);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(BreakpointList, AUserBreakpointThatEndsLeavesNoLinkInItsPlacedBreakpoint)
{
    CBlkInfo block;
    auto breakpoint = add(block, 5);
    CMrvTIBrkPoint* placed = block.GetDebugBreakPointList()->add(std::make_unique<CMrvTIBrkPoint>(5, 3));
    breakpoint->SetDebugBrkInfo(placed);
    ASSERT_EQ(placed->getBrkInfo(), breakpoint.get());
    breakpoint.reset();
    EXPECT_EQ(placed->getBrkInfo(), nullptr);
}

TEST(BreakpointList, APlacedBreakpointIsFoundByItsControllerHandleAndDeletedThroughItsUserBreakpoint)
{
    CBlkInfo block;
    const auto breakpoint = add(block, 5);
    CMrvTIBrkPointList& list = *block.GetDebugBreakPointList();
    CMrvTIBrkPoint* placed = list.add(std::make_unique<CMrvTIBrkPoint>(5, 3));
    list.add(std::make_unique<CMrvTIBrkPoint>(6, 4))->setBrkPointAgHandle(41);
    placed->setBrkPointAgHandle(42);
    EXPECT_EQ(list.selectForAgHandle(42), placed);
    EXPECT_EQ(list.selectForAgHandle(43), nullptr);

    breakpoint->SetDebugBrkInfo(placed);
    breakpoint->DeleteDebugBrkInfo();
    EXPECT_EQ(list.selectForAgHandle(42), nullptr) << "taken out of the block's list";
    EXPECT_EQ(list.getBrkPntCount(), 1);
    EXPECT_NE(list.selectForAgHandle(41), nullptr);
}

TEST(BreakpointList, RemovalRefusesAnInstalledElementAndKeepsTheNumbersAndTheIteration)
{
    CMrvTIBrkPointList list;
    for (int line : {1, 2, 3})
        list.add(std::make_unique<CMrvTIBrkPoint>(line, static_cast<uint16_t>(line)));
    list.selectForLine(1)->setStatus(TI_BRK_STATUS::Installed);
    EXPECT_FALSE(list.remElem(1));
    list.firstBrkPoint();
    EXPECT_EQ(list.nextBrkPoint()->getLine(), 2);
    EXPECT_TRUE(list.remElem(2));
    EXPECT_EQ(list.nextBrkPoint()->getLine(), 3) << "the iteration goes on behind the removed element";
    EXPECT_EQ(std::pair(list.getBrkPntCount(), list.selectForLine(3)->getNr()), std::pair(2, 2));

    const CMrvTIBrkPointList copy(list);
    EXPECT_EQ(copy.selectForLine(3), list.selectForLine(3)) << "a copy refers to the same elements and frees none";
}

// A block info that ends unbinds its breakpoints: they leave the connections but are not deleted, so that a later
// "run all" finds no breakpoint of a block that is gone.
TEST(Connections, ABlockInfoThatEndsTakesItsBreakpointsOutOfTheConnections)
{
    CMrvAsArray connections;
    CMrvAs connection(7, 8, true);
    connections.Add(&connection);
    auto block = std::make_unique<CBlkInfo>(&connections);
    connection.AddBlkInfo(block.get());
    const auto breakpoint = add(*block, 5);
    connection.AddBrkPntInfo(breakpoint.get());
    connection.SetCurrentBrkPos(breakpoint.get());

    block.reset();
    EXPECT_EQ(connection.GetAsBrkpntArray()->GetCount(), 0);
    EXPECT_EQ(connection.GetCurrentBrkPos(), nullptr);
    EXPECT_EQ(connection.GetBlkInfoCount(), 0);
    EXPECT_EQ(breakpoint->GetBlockInfo(), nullptr);
    EXPECT_TRUE(breakpoint->IsActive());
}

TEST(Connections, ABreakpointIsDeletedByTheFirstConnectionThatHoldsIt)
{
    CMrvAsArray connections;
    CMrvAs first(1, 11, false);
    CMrvAs second(2, 12, true);
    connections.Add(&first);
    connections.Add(&second);
    CBlkInfo block(&connections);
    const auto breakpoint = add(block, 5);
    second.AddBrkPntInfo(breakpoint.get());
    second.SetCurrentBrkPos(breakpoint.get());
    first.SetCurrentBrkPos(breakpoint.get());

    EXPECT_TRUE(connections.DeleteBreakPoint(breakpoint.get()));
    EXPECT_TRUE(breakpoint->IsDeleted());
    EXPECT_EQ(second.GetAsBrkpntArray()->GetCount(), 0);
    EXPECT_EQ(second.GetCurrentBrkPos(), nullptr);
    EXPECT_EQ(first.GetCurrentBrkPos(), breakpoint.get()) << "a connection that did not list it keeps its position";
    EXPECT_FALSE(connections.DeleteBreakPoint(breakpoint.get())) << "no connection holds it any longer";
}

TEST(Connections, LookupsAndTheBreakpointsTexts)
{
    CMrvAsArray connections;
    CMrvAs first(1, 11, false);
    CMrvAs second(2, 12, true);
    connections.Add(&first);
    connections.Add(&second);
    EXPECT_EQ(connections.GetAsOfOnlineHandle(2), &second);
    EXPECT_EQ(connections.GetAsOfJobHandle(11), &first);
    EXPECT_EQ(connections.GetAsOfJobHandle(13), nullptr);
    CBlkInfo block(&connections);
    EXPECT_EQ(first.AddBlkInfo(&block), 0);
    EXPECT_EQ(first.AddBlkInfo(&block), 1) << "listed already";
    connections.RemoveWithOnlinHandle(1);
    EXPECT_EQ(connections.GetCount(), 1);

    block.blockName = "FB12";
    block.symbolName = "fb12";
    CMrvBrkPointInfo breakpoint(4, &block);
    EXPECT_EQ(breakpoint.GetBlockSymbolName(), nullptr);
    breakpoint.callerTexts = {"FC2", "SF9", "OB1"};
    breakpoint.instanceDbText = "DB10";
    EXPECT_EQ(breakpoint.getCallerBstTyp(0), objapi::blockType(objapi::BlockKind::Fc));
    EXPECT_EQ(breakpoint.getCallerBstTyp(1), 0);
    EXPECT_EQ(breakpoint.getCallerBstNr(2), 1);
    EXPECT_EQ(breakpoint.getDbNr(CMrvBrkPointInfo::DbKind::Instance), 10);
    EXPECT_EQ(breakpoint.getDbNr(CMrvBrkPointInfo::DbKind::Global), 0);
    EXPECT_THROW(breakpoint.getCallerBstTyp(3), std::invalid_argument);
}

} // namespace
} // namespace test
