// The compile component as its callers see it: the phases with the caller's consent between them, the overwrite
// question, and what a failed, stopped or checking compile leaves behind.
#include "compile/compiler_api.h"
#include "compile/driver/current_block.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/com/object.h"
#include "host/files.h"
#include "host/home.h"
#include "host/modules.h"
#include "host/registry/registry_key.h"
#include "host/registry/security.h"
#include "host/system_string.h"
#include "suite/objapi/objapi.h"
#include "suite/xutil/xutil.h"
#include "support/bytes.h"
#include "support/compile_services.h"
#include "support/test_compiler.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <functional>

namespace test {
namespace {

using testing::ElementsAre;

constexpr std::string_view kFunction = "FUNCTION FC1 : INT\nBEGIN\n  FC1 := 5;\nEND_FUNCTION\n";
constexpr std::string_view kChangedFunction = "FUNCTION FC1 : INT\nBEGIN\n  FC1 := 6;\nEND_FUNCTION\n";
constexpr std::string_view kBrokenFunction = "FUNCTION FC1 : INT\nBEGIN\n  FC1 := ;\nEND_FUNCTION\n";
constexpr std::string_view kDataBlock = "DATA_BLOCK DB10 STRUCT n : INT := 1; END_STRUCT BEGIN END_DATA_BLOCK\n";
constexpr std::string_view kChangedDataBlock =
    "DATA_BLOCK DB10 STRUCT n : INT := 2; m : INT; END_STRUCT BEGIN END_DATA_BLOCK\n";

class CompileComponent : public testing::Test {
protected:
    CompileComponent() { compiler->SetCompileServices(services->asUnknown()); }

    /// Compiles the changed text over the stored one, with the options that `change` sets only for it, and tells
    /// whether the block stayed as it was saved.
    bool keepsBlock(
        std::string_view original, std::string_view changed, std::string_view block, HRESULT expected,
        const std::function<void(bool)>& change = [](bool) {})
    {
        compiler.build(original);
        const std::string before = savedContentOf(compiler.project.block(block));
        change(true);
        EXPECT_EQ(compiler.compile(changed), expected) << compiler.log->text();
        change(false);
        compiler.project.save();
        return savedContentOf(compiler.project.block(block)) == before;
    }

    TestCompiler compiler;
    com::Ptr<CompileServices> services = com::make<CompileServices>();
};

TEST_F(CompileComponent, TheCallerSeesEveryPhaseAndMayStopAfterAnyOfThem)
{
    compiler.build(kFunction);
    EXPECT_THAT(services->phases, ElementsAre(0, 1, 2, 3, 4, 5));
    for (uint32_t phase = compile::phase::kNothing; phase <= compile::phase::kTestInformation; ++phase) {
        SCOPED_TRACE(phase);
        services->phases.clear();
        EXPECT_TRUE(keepsBlock(kFunction, kChangedFunction, "FC1", S_FALSE,
                               [&](bool isChanging) { services->stopAfter = isChanging ? phase : UINT32_MAX; }));
        EXPECT_EQ(services->phases.back(), phase);
    }
}

TEST_F(CompileComponent, AFailedOrCheckingCompileLeavesTheStoredBlock)
{
    EXPECT_TRUE(keepsBlock(kFunction, kBrokenFunction, "FC1", S_FALSE));
    compiler->put_AskOverwrite(VARIANT_TRUE);
    const auto checkOnly = [&](bool isChanging) {
        compiler->put_ObjectCode(isChanging ? VARIANT_FALSE : VARIANT_TRUE);
        services->asked.clear();
    };
    EXPECT_TRUE(keepsBlock(kFunction, kChangedFunction, "FC1", S_FALSE, checkOnly));
    EXPECT_TRUE(keepsBlock(kFunction, kBrokenFunction, "FC1", S_FALSE, checkOnly));
    EXPECT_FALSE(compiler.log->numbers().empty());
    EXPECT_THAT(compiler.log->numbers(), testing::Not(testing::Contains(5423))) << "a check generates no code";
    EXPECT_TRUE(keepsBlock(kDataBlock, kChangedDataBlock, "DB10", S_FALSE, checkOnly))
        << "a check overwrote the data block";
    EXPECT_TRUE(keepsBlock(kDataBlock, "DATA_BLOCK DB10 STRUCT n : INT := ; END_STRUCT BEGIN END_DATA_BLOCK\n", "DB10",
                           E_FAIL, checkOnly));
    EXPECT_FALSE(keepsBlock(kDataBlock, kChangedDataBlock, "DB10", S_OK));
}

TEST_F(CompileComponent, ACheckSeesTheBlocksCheckedBeforeItAndStoresNone)
{
    compiler.build(kFunction);
    compiler->put_ObjectCode(VARIANT_FALSE);
    ASSERT_EQ(compiler.openSession(), S_OK);
    for (const std::string_view block : std::initializer_list<std::string_view>{
             "FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := n + FC1();\nEND_FUNCTION_BLOCK\n",
             "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n",
             "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\nEND_ORGANIZATION_BLOCK\n",
             kChangedFunction,
         })
        EXPECT_EQ(compiler.compileBlock(block), S_FALSE) << block;
    EXPECT_THAT(compiler.log->numbers(), testing::IsEmpty()) << compiler.log->text();

    compiler.project.save();
    for (const char* block : {"FB10", "DB10", "OB1"})
        EXPECT_EQ(compiler.project.block(block), 0u) << block;
    compiler->put_ObjectCode(VARIANT_TRUE);
    EXPECT_EQ(compiler.compileBlock("ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\nEND_ORGANIZATION_BLOCK\n"), S_FALSE)
        << "a compile sees only what is stored";
}

TEST_F(CompileComponent, ChecksAreKnownToTheLaterSessionsUntilTheCallerEndsItsWork)
{
    constexpr std::string_view kCall = "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\nEND_ORGANIZATION_BLOCK\n";
    compiler->put_ObjectCode(VARIANT_FALSE);
    ASSERT_EQ(compiler.openSession(), S_OK);
    EXPECT_EQ(
        compiler.compileBlock("FUNCTION_BLOCK FB10\nVAR n : INT; END_VAR\nBEGIN\n  n := 1;\nEND_FUNCTION_BLOCK\n"),
        S_FALSE);
    EXPECT_EQ(compiler.compileBlock("DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"), S_FALSE);

    ASSERT_EQ(compiler.openSession(), S_OK);
    EXPECT_EQ(compiler.compileBlock(kCall), S_FALSE);
    EXPECT_THAT(compiler.log->numbers(), testing::IsEmpty()) << compiler.log->text();

    ASSERT_EQ(compiler->InitCompile(nullptr), S_OK);
    ASSERT_EQ(compiler.openSession(), S_OK);
    EXPECT_EQ(compiler.compileBlock(kCall), S_FALSE);
    EXPECT_THAT(compiler.log->numbers(), testing::Contains(4632)) << "a new work knows only what is stored";
}

TEST_F(CompileComponent, ADataBlockThatCannotBeSavedFails)
{
    namespace fs = std::filesystem;
    const fs::path file = compiler.project.folder() / "project.db";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(compiler.compile(kDataBlock), E_FAIL);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THAT(compiler.log->numbers(), testing::Contains(8455));
}

TEST_F(CompileComponent, TheOverwriteAnswerKeepsReplacesOrSilencesTheQuestion)
{
    compiler->put_AskOverwrite(VARIANT_TRUE);
    services->overwriteAnswer = compile::overwrite_answer::kKeep;
    EXPECT_TRUE(keepsBlock(kFunction, kChangedFunction, "FC1", S_OK));
    EXPECT_THAT(services->asked, ElementsAre("FC1"));

    services->overwriteAnswer = compile::overwrite_answer::kOverwriteAll;
    EXPECT_FALSE(keepsBlock(kFunction, kChangedFunction, "FC1", S_OK));
    services->asked.clear();
    EXPECT_FALSE(keepsBlock(kChangedFunction, kFunction, "FC1", S_OK));
    EXPECT_THAT(services->asked, testing::IsEmpty());
}

TEST_F(CompileComponent, AnErrorInADataBlockFailsOnItsLineOfTheSource)
{
    ASSERT_EQ(compiler.openSession(), S_OK);
    compiler.log.emplace();
    EXPECT_EQ(compiler.compileBlock("DATA_BLOCK DB10\nSTRUCT n : INT := ; END_STRUCT BEGIN END_DATA_BLOCK\n", 20),
              E_FAIL);
    const std::vector<LoggedMessage> messages = compiler.log->messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().line, 21u);
}

TEST_F(CompileComponent, AFailedBlockStopsNoLaterOne)
{
    ASSERT_EQ(compiler.openSession(), S_OK);
    EXPECT_EQ(compiler.compileBlock(kBrokenFunction), S_FALSE);
    EXPECT_EQ(compiler.compileBlock(kFunction), S_OK) << "the error of one block outlived it";

    // The caller drops the failed work and goes on in a new set.
    compiler.project.save();
    const std::string before = savedContentOf(compiler.project.block("FC1"));
    EXPECT_EQ(compiler.compileBlock(kBrokenFunction), S_FALSE);
    {
        const objapi::ScopedSet fresh;
        AUTSetCurrentObjectSet(fresh.handle());
        EXPECT_EQ(compiler->ReInitCompile(), S_OK);
        EXPECT_EQ(compiler.compileBlock(kChangedFunction), S_OK);
    }
    AUTSetCurrentObjectSet(compiler.project.set());
    EXPECT_NE(savedContentOf(compiler.project.block("FC1")), before);
}

TEST_F(CompileComponent, AnInstanceIsMadeOnceAndReportedForLoading)
{
    compiler->put_ReportBlocksToLoad(VARIANT_TRUE);
    compiler->put_AskOverwrite(VARIANT_TRUE);
    const std::string source = "FUNCTION_BLOCK FB10\nVAR_OUTPUT n : INT; END_VAR\nBEGIN\n  n := n + 1;\n"
                               "END_FUNCTION_BLOCK\n" +
                               cycleBlock("", "FB10.DB20();\nMW0 := INT_TO_WORD(DB20.n);");
    compiler.build(source);
    EXPECT_THAT(services->loaded, testing::IsSupersetOf({"FB10", "DB20"}));
    EXPECT_NE(compiler.project.block("DB20"), 0u);
    compiler.run().expect("MW0=1");

    services->asked.clear();
    services->overwriteAnswer = compile::overwrite_answer::kOverwrite;
    compiler.build(cycleBlock("", "FB10.DB20();"));
    EXPECT_THAT(services->asked, ElementsAre("OB1"));
}

TEST_F(CompileComponent, TextInAnyCodePageReachesTheCompiler)
{
    constexpr UINT kUtf8 = 65001;
    compiler->put_CodePage(kUtf8);
    ASSERT_EQ(compiler.openSession(), S_OK);
    compiler->put_BlockType(TCSRV_DB);
    compiler->put_BlockNr(10);
    EXPECT_EQ(compiler->CompileBlock(nullptr), E_FAIL);
    EXPECT_EQ(compiler->CompileBlock(host::SystemString(u"").get()), E_FAIL);
    EXPECT_EQ(compiler.compileBlock("DATA_BLOCK DB10 STRUCT s : STRING := '\u20ac\u20ac\u20ac'; END_STRUCT BEGIN "
                                    "END_DATA_BLOCK\n"),
              S_OK);
}

TEST_F(CompileComponent, PropertiesRefuseWhatCannotBeCompiled)
{
    EXPECT_EQ(compiler->put_BlockType(TCSRV_SFB), E_INVALIDARG);
    TCSRV_BLOCK_TYPE type = TCSRV_OB;
    EXPECT_EQ(compiler->get_BlockType(&type), S_OK);
    EXPECT_EQ(type, TCSRV_UNDEF);
    ASSERT_EQ(compiler.openSession(), S_OK);
    EXPECT_EQ(compiler->CompileBlock(host::SystemString(host::toWide(kFunction)).get()), E_INVALIDARG);

    host::SystemString letter;
    EXPECT_EQ(compiler->put_QuillonLC(host::SystemString(u"C").get()), S_OK);
    EXPECT_EQ(compiler->get_QuillonLC(letter.out()), S_OK);
    EXPECT_EQ(host::wideOf(letter.get()), u"C");
    EXPECT_EQ(compiler->put_QuillonLC(host::SystemString(u"X").get()), S_FALSE);
    EXPECT_EQ(compiler->get_QuillonLC(letter.out()), S_OK);
    EXPECT_EQ(host::wideOf(letter.get()), u"B");
    EXPECT_EQ(compiler->put_QuillonLC(nullptr), E_INVALIDARG);
    EXPECT_EQ(compiler->get_Optimize(nullptr), E_POINTER);

    // An object that offers no callbacks leaves the compile to run without them.
    com::Ptr<IMrvContext> notServices;
    com::create(CLSID_CoMrvContext, notServices);
    EXPECT_EQ(compiler->SetCompileServices(notServices.get()), E_NOINTERFACE);
    compiler.build(kFunction);
    EXPECT_THAT(services->phases, testing::IsEmpty());
}

TEST_F(CompileComponent, AnEndlessJumpFailsTheBlockWithAMessageAndKeepsTheStoredOne)
{
    const std::string endless = "ORGANIZATION_BLOCK OB1\nLABEL first, second; END_LABEL\nBEGIN\n  MW0 := 2;\n"
                                "  IF M1.0 THEN GOTO first; END_IF;\n  RETURN;\n"
                                "first: GOTO second;\nsecond: GOTO first;\nEND_ORGANIZATION_BLOCK\n";
    compiler->put_Optimize(VARIANT_TRUE);
    EXPECT_TRUE(keepsBlock(cycleBlock("", "MW0 := 1;"), endless, "OB1", S_FALSE));
    EXPECT_THAT(compiler.log->numbers(), testing::Contains(16397)) << compiler.log->text();
}

// A block that the optimizer refuses as a whole has the failure in its message list, whether or not the message
// names its place.
TEST_F(CompileComponent, AnOptimizerFailureIsEnteredIntoTheBlocksMessageList)
{
    std::string messageList;
    services->onPhase = [&](uint32_t phase) {
        if (phase != compile::phase::kOptimizer)
            return;
        rg_d_bst_desc* source = compile::currentBlock()->data.blockSource;
        messageList.resize(static_cast<size_t>(rg_d_abs_size(source, blockstore::Area::Messages)));
        rg_d_set_pos(source, blockstore::Area::Messages, blockstore::kAreaStart);
        rg_d_read(source, blockstore::Area::Messages, messageList.data(), static_cast<uint32_t>(messageList.size()));
    };
    compiler->put_Optimize(VARIANT_TRUE);
    const std::string endless = "ORGANIZATION_BLOCK OB1\nLABEL again; END_LABEL\nBEGIN\nagain: GOTO again;\n"
                                "END_ORGANIZATION_BLOCK\n";
    EXPECT_EQ(compiler.compile(endless), S_FALSE);
    EXPECT_THAT(compiler.log->numbers(), testing::Contains(16397)) << compiler.log->text();
    EXPECT_EQ(messageList, "ERO O 00000 00000 00000 0200400D\r\n");
}

TEST_F(CompileComponent, LocalDataBeyondTheirLimitAreReportedOnceForWhatTheyAre)
{
    const std::string tooLarge = "FUNCTION_BLOCK FB1\nVAR_TEMP\n  a : ARRAY[1..20000] OF DINT;\nEND_VAR\n"
                                 "BEGIN\n  a[1] := 1;\nEND_FUNCTION_BLOCK\n";
    EXPECT_EQ(compiler.compile(tooLarge), S_FALSE);
    EXPECT_THAT(compiler.log->numbers(), ElementsAre(20515, 5423)) << compiler.log->text();
}

// Without test information the index is folded into the address, where the last check of the optimizer finds it.
TEST_F(CompileComponent, EachConstantIndexBelowItsArrayIsReportedAtItsLine)
{
    const std::string source = "FUNCTION FC1 : INT\nVAR_TEMP i : INT; b : ARRAY[1..4] OF INT; END_VAR\nBEGIN\n"
                               "  i := 2;\n  b[3 - 5] := 1;\n  b[i - 1] := 2;\n  b[i - i] := 3;\n  FC1 := 0;\n"
                               "END_FUNCTION\n";
    compiler->put_Optimize(VARIANT_TRUE);
    EXPECT_NE(compiler.compile(source), S_OK);
    std::vector<std::pair<int32_t, uint32_t>> refusals;
    for (const LoggedMessage& message : compiler.log->messages()) {
        if (message.number == 16489 || message.number == 16389)
            refusals.emplace_back(message.number, message.line);
    }
    EXPECT_THAT(refusals, testing::ElementsAre(std::pair{16489, 5u}, std::pair{16489, 7u})) << compiler.log->text();
}

TEST_F(CompileComponent, EveryPropertyReadsBackWhatWasPut)
{
    using Flag = std::pair<HRESULT (IMrvCompile::*)(VARIANT_BOOL*), HRESULT (IMrvCompile::*)(VARIANT_BOOL)>;
    const Flag flags[] = {
        {&IMrvCompile::get_Optimize, &IMrvCompile::put_Optimize},
        {&IMrvCompile::get_DebugInfo, &IMrvCompile::put_DebugInfo},
        {&IMrvCompile::get_OkFlag, &IMrvCompile::put_OkFlag},
        {&IMrvCompile::get_ObjectCode, &IMrvCompile::put_ObjectCode},
        {&IMrvCompile::get_BalancedComments, &IMrvCompile::put_BalancedComments},
        {&IMrvCompile::get_RangeCheck, &IMrvCompile::put_RangeCheck},
        {&IMrvCompile::get_AskOverwrite, &IMrvCompile::put_AskOverwrite},
        {&IMrvCompile::get_OverwriteBlock, &IMrvCompile::put_OverwriteBlock},
        {&IMrvCompile::get_KXServer, &IMrvCompile::put_KXServer},
        {&IMrvCompile::get_XREFData, &IMrvCompile::put_XREFData},
        {&IMrvCompile::get_AutoSymbol, &IMrvCompile::put_AutoSymbol},
        {&IMrvCompile::get_ReportBlocksToLoad, &IMrvCompile::put_ReportBlocksToLoad},
    };
    IMrvCompile* component = compiler.object().get();
    for (size_t index = 0; index < std::size(flags); ++index) {
        SCOPED_TRACE(index);
        const auto [get, put] = flags[index];
        for (const VARIANT_BOOL value : {VARIANT_TRUE, VARIANT_FALSE}) {
            VARIANT_BOOL read = value == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE;
            EXPECT_EQ((component->*put)(value), S_OK);
            EXPECT_EQ((component->*get)(&read), S_OK);
            EXPECT_EQ(read, value);
        }
    }

    const auto first = compiler.object().as<IMrvCompile1>();
    const auto second = compiler.object().as<IMrvCompile2>();
    ASSERT_TRUE(first && second);
    VARIANT_BOOL read = VARIANT_FALSE;
    EXPECT_EQ(first->put_NoSaveInObjectSet(VARIANT_TRUE), S_OK);
    EXPECT_EQ(first->get_NoSaveInObjectSet(&read), S_OK);
    EXPECT_EQ(read, VARIANT_TRUE);
    EXPECT_EQ(second->put_NoWarningWithAT(VARIANT_TRUE), S_OK);
    EXPECT_EQ(second->get_NoWarningWithAT(&read), S_OK);
    EXPECT_EQ(read, VARIANT_TRUE);

    const auto readsBack = [&](auto get, auto put, auto value) {
        decltype(value) read{};
        EXPECT_EQ((component->*put)(value), S_OK);
        EXPECT_EQ((component->*get)(&read), S_OK);
        EXPECT_EQ(read, value);
    };
    readsBack(&IMrvCompile::get_StartLine, &IMrvCompile::put_StartLine, int32_t{17});
    readsBack(&IMrvCompile::get_DefaultStringLength, &IMrvCompile::put_DefaultStringLength, int32_t{80});
    readsBack(&IMrvCompile::get_BlockNr, &IMrvCompile::put_BlockNr, uint16_t{512});
    readsBack(&IMrvCompile::get_CodePage, &IMrvCompile::put_CodePage, UINT{65001});
    readsBack(&IMrvCompile::get_MnemonicSet, &IMrvCompile::put_MnemonicSet, TCSRV_MNEMONIC_QUILLON);
    EXPECT_EQ(compiler->put_MnemonicSet(static_cast<TCSRV_MNEMONIC_TYPE>(7)), E_INVALIDARG);

    host::SystemString name;
    EXPECT_EQ(compiler->get_BlockSymbolName(name.out()), S_OK);
    EXPECT_EQ(name.get(), nullptr) << "no name until one is put";
    EXPECT_EQ(compiler->put_BlockSymbolName(host::SystemString(u"Pump").get()), S_OK);
    EXPECT_EQ(compiler->get_BlockSymbolName(name.out()), S_OK);
    EXPECT_EQ(host::wideOf(name.get()), u"Pump");

    const auto errorInfo = compiler.object().as<ISupportErrorInfo>();
    ASSERT_TRUE(errorInfo);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IMrvCompile::kIid), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IMrvCompile1::kIid), S_FALSE);
}

size_t callRecordsOfCycleBlock(const TestProject& project)
{
    const HObject list = objapi::firstLinked(project.blocks, objapi::relation::kCallList, objapi::type::kAny);
    const objapi::ObjectArray found;
    AUTGetBlockObjectArray(objapi::type::kCallRecord, list, static_cast<uint8_t>(objapi::XrefBlockCode::Ob), 1,
                           found.handle());
    return found.objects().size();
}

TEST_F(CompileComponent, ARecompileLeavesTheCrossReferencesOfTheRemainingCalls)
{
    compiler->put_XREFData(VARIANT_TRUE);
    const std::string functions = std::string(kFunction) + "FUNCTION FC2 : INT\nBEGIN\n  FC2 := 2;\nEND_FUNCTION\n";
    compiler.build(functions + cycleBlock("", "MW0 := INT_TO_WORD(FC1() + FC2() + FC1());"));
    EXPECT_EQ(callRecordsOfCycleBlock(compiler.project), 3u);
    compiler.build(cycleBlock("", "MW0 := INT_TO_WORD(FC2());"));
    EXPECT_EQ(callRecordsOfCycleBlock(compiler.project), 1u);
}

/// The records of the compiled cycle block in a list, in hexadecimal.
std::vector<std::string> cycleBlockRecords(const TestProject& project, objapi::Relation relation,
                                           objapi::ObjectType recordType, objapi::Attribute attribute)
{
    const HObject list = objapi::firstLinked(project.blocks, relation, objapi::type::kAny);
    const objapi::ObjectArray found;
    AUTGetBlockObjectArray(recordType, list, static_cast<uint8_t>(objapi::XrefBlockCode::Ob), 1, found.handle());
    std::vector<std::string> records;
    for (HObject object : found.objects()) {
        std::string record(64, '\0');
        const int32_t size = AUTGetLongBinaryAttribute(object, attribute, record.data(), int32_t{64});
        record.resize(static_cast<size_t>(std::max(size, 0)));
        records.push_back(test::toHex(record));
    }
    return records;
}

// An element of a data block's array is recorded at its byte, whether the compiler has folded its index or only
// computed the address; one whose index is known only at run time is not recorded.
TEST_F(CompileComponent, DataAccessesAreRecordedAtTheByteThatTheyReach)
{
    compiler->put_XREFData(VARIANT_TRUE);
    const std::string dataBlock = "DATA_BLOCK DB10\nSTRUCT\n  n : INT;\n  a : ARRAY[1..4] OF INT;\nEND_STRUCT\n"
                                  "BEGIN\nEND_DATA_BLOCK\n";
    for (const VARIANT_BOOL optimize : {VARIANT_TRUE, VARIANT_FALSE}) {
        SCOPED_TRACE(optimize);
        compiler->put_Optimize(optimize);
        compiler.build(dataBlock + cycleBlock("i : INT;", "i := 2;\nMW0 := INT_TO_WORD(DB10.a[3]);\n"
                                                          "DB10.a[i] := 1;\nDB10.n := 5;"));
        // area, size, data block, byte, bit, block type and number, access, language, 0, line, column, 0
        EXPECT_THAT(cycleBlockRecords(compiler.project, objapi::relation::kAccessList, objapi::type::kAccessRecord,
                                      objapi::attribute::kAccessRecord),
                    ElementsAre("04 03 00 00 00 00 00 08 01 00 02 04 00 00 00 00 0C 00 00 00 01 00 00 00 "
                                "00 00 00 00 00 00 00 00 00 00 00 00",
                                "05 03 0A 00 06 00 00 08 01 00 01 04 00 00 00 00 0C 00 00 00 14 00 00 00 "
                                "00 00 00 00 00 00 00 00 00 00 00 00",
                                "05 03 0A 00 00 00 00 08 01 00 02 04 00 00 00 00 0E 00 00 00 01 00 00 00 "
                                "00 00 00 00 00 00 00 00 00 00 00 00"));
    }
}

TEST_F(CompileComponent, TooMuchTestInformationIsLeftOutWithAWarning)
{
    constexpr int kStatements = 5000;
    compiler->put_DebugInfo(VARIANT_TRUE);
    std::string statements;
    for (int k = 0; k < kStatements; ++k)
        statements += fmt::format("MW{} := MW2;\n", 4 + 2 * (k % 1000));
    compiler.build(cycleBlock("", statements));
    EXPECT_THAT(compiler.log->numbers(), testing::Contains(20533));
    compiler.run("MW2=7").expect("MW4=7 MW2002=7");
}

// Otherwise a block whose messages could not be stored would fail every later block of its compile object.
TEST_F(CompileComponent, ASetOpenedAndClosedMeanwhileLeavesTheCallersSetAndNoSetIsNamed)
{
    compiler.build(kFunction);
    const HObjectSet callers = AUTGetCurrentObjectSet();
    const HObjectSet own = AUTOpenObjectSet(objapi::set_mode::kRead);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(AUTCloseObjectSet(), objapi::kOk);
    EXPECT_EQ(AUTGetCurrentObjectSet(), callers);
    EXPECT_EQ(compiler.compile(kChangedFunction), S_OK) << compiler.log->text();

    AUTSetCurrentObjectSet(0);
    EXPECT_NE(compiler.compile(kChangedFunction), S_OK);
    EXPECT_THAT(compiler.log->numbers(), ElementsAre(8451)) << "a compile that cannot begin says why";
    AUTSetCurrentObjectSet(callers);
}

TEST(CompilerInterface, AnInitialisationForgetsTheFatalErrorOfTheBlockBefore)
{
    RG_GLOBAL_DATA data;
    data.errorResult = -1;
    gl_dyn_strings arguments;
    SL_GLOBAL_DATA messages{&arguments};
    ASSERT_EQ(rgInitCompiler(&messages, &data), 0);
    EXPECT_EQ(data.errorResult, 0);
    rgExitCompiler(&data);
}

TEST(CompilerInterface, TheMessageLogPrintsEachEntryWithItsSeverityAndService)
{
    const objapi::ScopedTraceBuffer buffer(10, objapi::kTraceBufferSilent);
    AUTLogError1("MRV", 4626, 0, objapi::kSeverityLog, "tod");
    AUTLogError0("LINKER", 4678, 0, objapi::kSeverityLog);
    AUTLogErrorNumber(8448, objapi::kSeverityLog, nullptr);
    AUTLogError0(std::string(40, 'S').c_str(), 4678, 0, objapi::kSeverityLog);

    char* printed = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&printed, &size);
    uint16_t errors = 9;
    uint16_t warnings = 9;
    EXPECT_EQ(rgWriteMsgLog(buffer.handle(), stream, errors, warnings), 0);
    std::fclose(stream);
    const std::string text(printed, size);
    std::free(printed);
    const std::string loop = *rgGetMsgText(4678, {});
    EXPECT_EQ(text, "\nE  :the name 'tod' is already in use\nW LINKER:" + loop + "\nE  :" + *rgGetMsgText(8448, {}) +
                        "\nW " + std::string(25, 'S') + ":" + loop);
    EXPECT_EQ(std::tuple(errors, warnings), std::tuple(2, 2));
}

TEST(CompilerInterface, TheTextOfAMessageTakesUpToFourInserts)
{
    gl_dyn_strings strings;
    strings.count = 1;
    strings.texts[0] = "pump";
    EXPECT_EQ(rgGetMsgText(4626, strings), "the name 'pump' is already in use");
    strings.count = gl_dyn_strings::kMaxCount + 1;
    EXPECT_EQ(rgGetMsgText(4626, strings), rgGetMsgText(8448, {})) << "more inserts than the record holds";
}

TEST(CompileComponentServer, MayBeUnloadedOnlyWhenNoObjectOfItLives)
{
    using CanUnloadFunction = HRESULT();
    auto* canUnload = host::Module("compile_server").find<CanUnloadFunction>("DllCanUnloadNow");
    ASSERT_NE(canUnload, nullptr);
    {
        TestCompiler compiler;
        EXPECT_EQ(canUnload(), S_FALSE);
    }
    EXPECT_EQ(canUnload(), S_OK);
}

TEST(CompileComponentServer, RegistersItsClassesAndTypeLibraryAndRemovesThem)
{
    TestCompiler compiler;
    compiler.build(cycleBlock("", "Q0.0 := I0.0;"));
    compiler.run("I0.0=TRUE").expect("Q0.0=TRUE I0.0=TRUE");

    using host::RegistryKey;
    const std::string clsid = com::toString(CLSID_CoMrvCompile);
    const std::string typeLibrary = "TypeLib\\" + com::toString(LIBID_compile_serverLib);
    EXPECT_EQ(RegistryKey::open(HKEY_CLASSES_ROOT, R"(compile_server.MrvCompile\CurVer)").text(""),
              "compile_server.MrvCompile.1");
    EXPECT_EQ(RegistryKey::open(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\ProgID").text(""),
              "compile_server.MrvCompile.1");
    EXPECT_EQ(RegistryKey::open(HKEY_CLASSES_ROOT, typeLibrary + "\\1.0").text(""), "compile_server 1.0 Typbibliothek");
    const auto method =
        RegistryKey::open(HKEY_CLASSES_ROOT, typeLibrary + R"(\1.0\Interfaces\IMrvCompile\ReInitCompile)");
    EXPECT_EQ(method.text(""), "Methode ReInitCompile");
    EXPECT_EQ(method.number("DispId"), 0x60010017u);
    EXPECT_EQ(
        RegistryKey::open(HKEY_CLASSES_ROOT, typeLibrary + R"(\1.0\Enumerations\TCSRV_BLOCK_TYPE)").number("TCSRV_GDT"),
        9u);

    auto* unregister = host::Module("compile_server").find<DllRegisterServerFunction>("DllUnregisterServer");
    ASSERT_NE(unregister, nullptr);
    EXPECT_EQ(unregister(), S_OK);
    com::Ptr<IMrvCompile> another;
    EXPECT_EQ(com::create(CLSID_CoMrvCompile, another), REGDB_E_CLASSNOTREG);
    for (const std::string& removed : {std::string("compile_server.MrvCompile"), "CLSID\\" + clsid, typeLibrary})
        EXPECT_FALSE(RegistryKey::open(HKEY_CLASSES_ROOT, removed)) << removed;
    EXPECT_TRUE(RegistryKey::open(HKEY_CLASSES_ROOT, "CLSID"));
}

TEST(CompileComponentServer, ARegistryThatCannotBeWrittenFailsTheRegistration)
{
    const host::Module server("compile_server");
    auto* registerServer = server.find<DllRegisterServerFunction>("DllRegisterServer");
    auto* unregisterServer = server.find<DllRegisterServerFunction>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);

    const std::string garbage(5000, 'x');
    const std::filesystem::path registry = host::homeFolder() / "registry.db";
    const std::optional<std::string> before = host::readFile(registry);
    ASSERT_FALSE(host::replaceFile(registry, garbage));
    EXPECT_EQ(registerServer(), E_FAIL);
    EXPECT_EQ(unregisterServer(), E_FAIL);
    EXPECT_EQ(host::readFile(registry), garbage);
    ASSERT_FALSE(host::replaceFile(registry, before.value_or("")));

    ASSERT_EQ(registerServer(), S_OK);
    const std::optional<host::Identity> administrator = host::replaceIdentity(host::identityOf(host::Account::Limited));
    EXPECT_EQ(registerServer(), E_ACCESSDENIED);
    EXPECT_EQ(unregisterServer(), E_ACCESSDENIED);
    host::replaceIdentity(administrator);
    EXPECT_EQ(unregisterServer(), S_OK);
}

} // namespace
} // namespace test
