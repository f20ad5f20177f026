#include "suite/bstr/cbstr.h"
#include "suite/reflist/reflist.h"
#include "suite/symserver/symserver.h"
#include "support/test_project.h"

#include <gtest/gtest.h>

using namespace objapi;
using test::TestProject;

TEST(ReferenceLists, LiveWithTheBlockAndTheirCopiesWithTheSet)
{
    const TestProject project;
    const HObject block = project.addBlock("FB1");
    project.save();
    const std::string item(reflist::kItemSize, 'x');
    host::Handle list = 0;
    {
        const ScopedSet set;
        ASSERT_EQ(KXrlRead(set.enter(block), &list, reflist::kSourceReference, nullptr), kOk);
        KXrlPutItem(list, item.data());
        EXPECT_EQ(KXrlHasList(set.enter(block), reflist::kSourceReference), 0);
        EXPECT_EQ(KXrlWrite(list), kOk);
        EXPECT_EQ(KXrlHasList(block, reflist::kSourceReference), 0);
        ASSERT_TRUE(set.save());
    }
    const host::Handle ofClosedSet = list;
    EXPECT_EQ(KXrlHasList(block, reflist::kSourceReference), 1);
    ASSERT_EQ(KXrlRead(block, &list, reflist::kSourceReference, nullptr), kOk);
    EXPECT_EQ(KXrlClear(ofClosedSet), kFailed);

    std::string read(reflist::kItemSize, ' ');
    EXPECT_EQ(KXrlGetItem(list, read.data(), 0), kOk);
    EXPECT_EQ(read, item);
    EXPECT_EQ(KXrlGetItem(list, read.data(), 1), kFailed);
}

TEST(SymbolServer, AnswersByDataBlockAndParameter)
{
    const TestProject project;
    const HObject db1 = project.addBlock("DB1");
    const HObject db2 = project.addBlock("DB2");
    EXPECT_LT(AUTSrvOpen(""), 0);
    const int32_t server = AUTSrvOpen("alarm");
    const auto valueOf = [&](HObject dataBlock, uint16_t parameter) {
        symserver::Answer answer;
        AUTSrvSymToAbs(server, project.symbols, 0, dataBlock, nullptr, 0, parameter, 999, &answer, nullptr);
        return answer.kind == 10 && answer.type == 6 ? answer.value : 0;
    };
    const std::set<uint32_t> values{0, valueOf(db1, 1), valueOf(db1, 1), valueOf(db1, 2), valueOf(db2, 1)};
    EXPECT_EQ(values.size(), 4u);
    AUTSrvClose(server);
    EXPECT_EQ(valueOf(db1, 1), 0u);
}

TEST(CBstr, CarriesTextsThroughTheObjectApiAndWorksOnABorrowedVariable)
{
    const TestProject project;
    bstr::CBstr name;
    EXPECT_STREQ(name, "");
    ASSERT_EQ(AUTGetName(project.program, name), kOk);
    const bstr::CBstr copy = name;
    name = static_cast<const char*>(name) + 3;
    EXPECT_TRUE(name == "gram");
    EXPECT_TRUE(copy == bstr::CBstr("Programs", 7));

    host::SystemString variable(std::string_view("old"));
    {
        bstr::CBstr attached("dropped");
        attached.Attach(variable.in(), FALSE);
        EXPECT_STREQ(attached, "old");
        attached = "new";
    }
    EXPECT_EQ(variable.bytes(), "new");
}

TEST(CBstr, ConvertsBetweenTheApplicationAndTheOemCodePage)
{
    // Windows-1252 and code page 850 share no byte above 0x7F for these letters; the euro sign is not in 850.
    bstr::CBstr text("M\xFCller Stra\xDF"
                     "e \xC9t\xE9 \x80 9");
    text.CharToOemA();
    EXPECT_EQ(std::string_view(text), "M\x81ller Stra\xE1"
                                      "e \x90t\x82 ? 9");
    text.OemToCharA();
    EXPECT_EQ(std::string_view(text), "M\xFCller Stra\xDF"
                                      "e \xC9t\xE9 ? 9");

    bstr::CBstr box("\xC9\xCD\xBB");
    box.OemToCharA();
    EXPECT_EQ(std::string_view(box), "???") << "850's box drawing has no place in 1252";
}

TEST(CBstr, SaysThatItsWideConversionsAreNotSupportedAndKeepsTheText)
{
    bstr::CBstr text("Gr\xFC\xDF");
    testing::internal::CaptureStderr();
    text.T2Ole();
    text.Ole2T();
    text.T2Ole();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CBstr::T2Ole is not supported\nCBstr::Ole2T is not supported\n");
    EXPECT_EQ(std::string_view(text), "Gr\xFC\xDF");
}
