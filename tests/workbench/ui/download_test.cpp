// Downloading the compiled blocks into the controller's station.
#include "window_fixture.h"

#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/source_editing.h"

using namespace workbench;

namespace test {
namespace {

using Download = WindowTest;

std::vector<std::string> stationBlocks(const TestProject& project)
{
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    std::vector<std::string> names;
    for (HObject block : objapi::linkedObjects(fresh.enter(project.station), objapi::relation::kBlocks))
        names.push_back(objapi::nameOf(block));
    return names;
}

TEST_F(Download, CopiesTheCompiledBlocksAndSaysWhenThereAreNone)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    EXPECT_FALSE(isEnabled(command::kDownload));
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_EQ(dialogTitles.size(), 1u);

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(stationBlocks(project), std::vector<std::string>{"FC1"});
}

// The store changed behind the document: a compiled block that has gone, and a CPU without its station.
TEST_F(Download, FailsWhenABlockOrTheStationIsMissing)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);

    ASSERT_EQ(AUTDeleteObject(project.block("FC1")), objapi::kOk);
    project.save();
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_TRUE(stationBlocks(project).empty());

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(AUTDeleteObject(project.station), objapi::kOk);
    project.save();
    const size_t told = dialogTitles.size();
    EXPECT_FALSE(CopyCompiledBlocks(document));
    EXPECT_GT(dialogTitles.size(), told);
}

} // namespace
} // namespace test
