// The path of a project object: its object sets, its links and its access.
#include "langres/langres.h"
#include "suite/browser/browsers.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/verbs.h"
#include "support/failing_allocations.h"
#include "support/message_log.h"
#include "support/test_project.h"
#include "workbench/app/application.h"
#include "workbench/app/path.h"
#include "workbench/app/user_interface.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace workbench;

namespace {

/// Calls of the object layer that a test makes fail. The program's own definitions below come before the library's,
/// which they call while nothing is to fail.
struct FailingCalls {
    /// The look-ups of links of that relation.
    std::optional<int32_t> linksOfRelation;
    bool arrays = false;
    bool nextSetSwitch = false;
};
FailingCalls failing;

/// The modes of the sets opened, and how many the current one was closed of.
struct SetCalls {
    bool isRecording = false;
    std::vector<uint16_t> openedModes;
    int closed = 0;
};
SetCalls setCalls;

/// Ends the failures with the scope.
struct Failing {
    explicit Failing(FailingCalls calls) { failing = calls; }
    ~Failing() { failing = {}; }
};

template <typename Function>
Function* libraryOwn(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int32_t AUTGetLinkedObjects(HObject object, int32_t relation, int32_t type, HObjectArray array)
{
    static auto* const own = libraryOwn<decltype(AUTGetLinkedObjects)>("AUTGetLinkedObjects");
    return failing.linksOfRelation == relation ? objapi::kFailed : own(object, relation, type, array);
}

extern "C" HObjectArray AUTObjectArrayCreate()
{
    static auto* const own = libraryOwn<decltype(AUTObjectArrayCreate)>("AUTObjectArrayCreate");
    return failing.arrays ? 0 : own();
}

extern "C" int32_t AUTSetCurrentObjectSet(HObjectSet set)
{
    static auto* const own = libraryOwn<decltype(AUTSetCurrentObjectSet)>("AUTSetCurrentObjectSet");
    return std::exchange(failing.nextSetSwitch, false) ? objapi::kFailed : own(set);
}

extern "C" HObjectSet AUTOpenObjectSet(uint16_t mode)
{
    static auto* const own = libraryOwn<decltype(AUTOpenObjectSet)>("AUTOpenObjectSet");
    if (setCalls.isRecording)
        setCalls.openedModes.push_back(mode);
    return own(mode);
}

extern "C" int32_t AUTCloseObjectSet()
{
    static auto* const own = libraryOwn<decltype(AUTCloseObjectSet)>("AUTCloseObjectSet");
    if (setCalls.isRecording)
        ++setCalls.closed;
    return own();
}

namespace {

class Path : public testing::Test {
protected:
    Path() { theApp.InitCore(); }
    ~Path() override { theApp.ExitCore(); }

    test::TestProject project;
    const HObject source = project.addSource("main", "");
};

/// Notes what the path tells the user, for as long as it lives.
struct ToldUser final : UserInterface {
    ToldUser() : previous(setUserInterface(this)) {}
    ~ToldUser() { setUserInterface(previous); }
    void tell(std::string_view, std::string_view text) override { told.emplace_back(text); }

    UserInterface* previous;
    std::vector<std::string> told;
};

TEST_F(Path, BracketsNestAroundOneSet)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    const size_t openSets = objapi::openSetCount();

    path.BeginObjectSet();
    const HObjectSet bracket = AUTGetCurrentObjectSet();
    EXPECT_EQ(objapi::openSetCount(), openSets + 1);
    AUTSetCurrentObjectSet(project.set());
    path.BeginObjectSet();
    EXPECT_EQ(AUTGetCurrentObjectSet(), bracket);
    path.EndObjectSet();
    EXPECT_EQ(objapi::openSetCount(), openSets + 1);
    path.EndObjectSet();
    EXPECT_EQ(objapi::openSetCount(), openSets);
    path.EndObjectSet();
    EXPECT_EQ(objapi::openSetCount(), openSets);
}

TEST_F(Path, TheLinksAreThoseOfTheProgramThatHoldsTheSource)
{
    project.save();
    CPath path;
    AUTSetCurrentObjectSet(0);
    EXPECT_TRUE(path.ResolveLinks());
    EXPECT_TRUE(path.GetProgramLinkIdentity().IsEmpty());

    AUTSetCurrentObjectSet(project.set());
    path.SetIdentityFromObject(source);
    ASSERT_TRUE(path.Activate());
    EXPECT_EQ(objapi::identityOf(path.GetProgramLink30Object()), objapi::identityOf(project.blocks));
    EXPECT_EQ(objapi::identityOf(path.GetProgramLink24Object()), objapi::identityOf(project.symbols));
    EXPECT_EQ(path.GetShortName(), "main");
    EXPECT_EQ(path.GetParentPath(), R"(Plant\Program\Sources\main)");
}

// A missing symbol table is told of but fails nothing: the source still has its program and block folder, and opens.
TEST_F(Path, AProgramWithoutASymbolTableIsToldOfAndKeepsItsBlockFolder)
{
    ASSERT_GE(AUTDeleteObject(project.symbols), 0);
    project.save();
    ToldUser user;
    CPath path;
    path.SetIdentityFromObject(source);
    EXPECT_TRUE(path.Activate());
    EXPECT_EQ(user.told, std::vector<std::string>{langres::text(32308)});
    EXPECT_EQ(objapi::identityOf(path.GetProgramObject()), objapi::identityOf(project.program));
    EXPECT_EQ(objapi::identityOf(path.GetProgramLink30Object()), objapi::identityOf(project.blocks));
    EXPECT_EQ(path.GetProgramLink24Object(), 0u);
    EXPECT_EQ(path.GetShortName(), "main");
}

// Entering an object that another set has deleted is a failed call of the object API, logged before its name is found
// unreadable.
TEST_F(Path, AnObjectDeletedElsewhereIsLoggedAsAFailedCall)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_TRUE(path.Activate());
    {
        const objapi::ScopedSet other(objapi::set_mode::kWrite);
        ASSERT_GE(AUTDeleteObject(other.enter(source)), 0);
        ASSERT_TRUE(other.save());
    }
    const test::MessageLog log;
    EXPECT_FALSE(path.ResolveLinks());
    EXPECT_EQ(log.numbers(), std::vector<int32_t>{catalogue::kInternalError}) << log.text();
}

// A write set that can no longer be made current is logged: the name still reads, and a path that cannot be prepared
// leaves its read set current all the same.
TEST_F(Path, AWriteSetThatCannotBeMadeCurrentIsLoggedAndTheNameStillReads)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_TRUE(path.Activate());
    const HObjectSet readSet = path.GetObjectSet();
    ASSERT_TRUE(path.ReadName());
    ASSERT_NE(AUTGetCurrentObjectSet(), readSet);
    ASSERT_GE(AUTCloseObjectSet(), 0) << "the write set";
    AUTSetCurrentObjectSet(project.set());

    const test::MessageLog log;
    EXPECT_TRUE(path.ReadName());
    EXPECT_EQ(path.GetShortName(), "main");
    EXPECT_FALSE(path.Prepare(nullptr));
    EXPECT_EQ(AUTGetCurrentObjectSet(), readSet);
    EXPECT_EQ(log.numbers(), (std::vector<int32_t>{catalogue::kInternalError, catalogue::kInternalError}))
        << log.text();
}

// The open and new dialogs log a read set that can no longer be made current and still ask the user.
TEST_F(Path, TheDialogsAskEvenWhenTheReadSetCannotBeMadeCurrent)
{
    project.save();
    for (const auto browse : {&CPath::BrowseForOpen, &CPath::BrowseForNew}) {
        CPath path;
        path.SetIdentityFromObject(source);
        ASSERT_NE(path.GetObjectSet(), 0u);
        ASSERT_GE(AUTCloseObjectSet(), 0);
        AUTSetCurrentObjectSet(project.set());
        int asked = 0;
        browser::DialogHook previous = browser::setDialogHook([&](const browser::Question&) {
            ++asked;
            return HObject{0};
        });
        const ToldUser user;
        const test::MessageLog log;
        EXPECT_FALSE((path.*browse)()) << "nothing was chosen";
        browser::setDialogHook(std::move(previous));
        EXPECT_EQ(asked, 1);
        ASSERT_FALSE(log.numbers().empty());
        EXPECT_EQ(log.numbers().front(), catalogue::kInternalError) << log.text();
        path.LeaveObjectSets();
    }
}

// Opening from the identity logs a read set that can no longer be made current, and still finds the object.
TEST_F(Path, ActivatingLogsAReadSetThatCannotBeMadeCurrentAndGoesOn)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_NE(path.GetObjectSet(), 0u);
    ASSERT_GE(AUTCloseObjectSet(), 0);
    AUTSetCurrentObjectSet(project.set());

    const test::MessageLog log;
    EXPECT_TRUE(path.Activate());
    EXPECT_TRUE(objapi::isSameObject(path.GetHObject(), source));
    EXPECT_EQ(path.GetParentPath(), R"(Plant\Program\Sources\main)");
    ASSERT_FALSE(log.numbers().empty());
    EXPECT_EQ(log.numbers().front(), catalogue::kInternalError) << log.text();
    path.LeaveObjectSets();
}

// A block chosen in the open dialog is handed to the suite to edit; nothing opens, but the path names the block.
TEST_F(Path, ABlockChosenToOpenIsEditedByTheSuite)
{
    const HObject block = project.addBlock("FB1");
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    browser::DialogHook previousDialog = browser::setDialogHook([&](const browser::Question&) { return block; });
    std::vector<std::pair<objapi::Identity, std::string>> verbs;
    objapi::VerbHook previousVerb =
        objapi::setVerbHook([&](HObject object, std::string_view verb, const objapi::VerbArguments&) {
            verbs.emplace_back(objapi::identityOf(object), verb);
            return true;
        });
    EXPECT_FALSE(path.BrowseForOpen());
    objapi::setVerbHook(std::move(previousVerb));
    browser::setDialogHook(std::move(previousDialog));
    EXPECT_EQ(verbs, (std::vector<std::pair<objapi::Identity, std::string>>{{objapi::identityOf(block), "EDIT"}}));
    EXPECT_EQ(objapi::Identity(path.GetIdentity()), objapi::identityOf(block));
    path.LeaveObjectSets();
}

// Save As shows its dialog only when nothing has gone wrong before it: a type list that cannot be made or filled is
// logged and saves nothing. Each allocation on the way fails in turn.
TEST_F(Path, SaveAsAsksOnlyWhenNothingFailedBeforeTheDialog)
{
    project.save();
    const ToldUser user;
    const test::MessageLog* log = nullptr;
    std::optional<size_t> loggedWhenAsked;
    browser::DialogHook previous = browser::setDialogHook([&](const browser::Question&) {
        loggedWhenAsked = 0; // asked, even when counting runs out of memory
        loggedWhenAsked = log->numbers().size();
        return HObject{0};
    });
    long loggedWithoutAsking = 0;
    test::forEachAllocation([&](long failing) {
        SCOPED_TRACE(failing);
        CPath path;
        path.SetIdentityFromObject(source);
        EXPECT_NE(path.GetObjectSet(), 0u);
        const test::MessageLog failures;
        log = &failures;
        loggedWhenAsked.reset();
        SaveAsResult saved = SaveAsResult::NotSaved;
        const bool hasFailed = test::failingAt(failing, [&] {
            try {
                saved = path.SaveAs();
            } catch (const std::bad_alloc&) {
                // Memory that runs out outside the object API leaves Save As before any dialog.
            }
        });
        EXPECT_EQ(saved, SaveAsResult::NotSaved);
        if (loggedWhenAsked)
            EXPECT_EQ(*loggedWhenAsked, 0u) << failures.text();
        else if (!failures.numbers().empty())
            ++loggedWithoutAsking;
        return hasFailed;
    });
    browser::setDialogHook(std::move(previous));
    EXPECT_GT(loggedWithoutAsking, 0) << "no failure came before the dialog";
}

// A new source whose links fail still takes its folder, so that the document can name its object.
TEST_F(Path, ANewSourceWhoseLinksFailStillReadsItsFolder)
{
    ASSERT_GE(AUTDeleteObject(project.blocks), 0);
    project.save();
    const ToldUser user;
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_NE(path.GetHObject(), 0u);
    EXPECT_FALSE(path.FinishNew());
    EXPECT_EQ(user.told, std::vector<std::string>{langres::text(32307)});
    EXPECT_EQ(path.GetParentPath(), R"(Plant\Program\Sources\main)");
}

TEST_F(Path, AnObjectIsReadOnlyByItsOwnMarkInAWritableProject)
{
    EXPECT_EQ(CPath().IsObjectReadOnly(true), kAccessUnknown);
    EXPECT_EQ(CPath().IsObjectReadOnly(false, project.project()), kWritable);
    EXPECT_EQ(CPath().IsObjectReadOnly(true, source), kWritable);
    ASSERT_GE(AUTSetLongAttribute(source, objapi::attribute::kReadOnly, 2), 0);
    EXPECT_EQ(CPath().IsObjectReadOnly(true, source), 2);
}

// The check reads in a set of its own, opened for reading and closed again, unless the object's own set reads; the
// object's own set is current afterwards, or, for an object without one, the set that was current before.
TEST_F(Path, TheReadOnlyCheckOfAnObjectInASetThatWritesOpensOneOfItsOwn)
{
    project.save();
    const objapi::ScopedSet reading(objapi::set_mode::kRead);
    const HObject inReadingSet = AUTEnterObjectSet(source);
    AUTSetCurrentObjectSet(0);
    const HObject inNoSet = AUTGetObject(objapi::type::kProject, objapi::identityOf(source).EnvID, 0, 0, 0, 0);
    ASSERT_EQ(AUTGetObjectsObjectSet(inNoSet), 0u);
    const struct {
        const char* name;
        HObject object;
        HObjectSet currentAfterwards;
        std::vector<uint16_t> opened;
    } cases[] = {
        {"in a set that writes", source, project.set(), {objapi::set_mode::kRead}},
        {"in a set that reads", inReadingSet, reading.handle(), {}},
        {"in no set", inNoSet, 0, {objapi::set_mode::kRead}},
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.name);
        AUTSetCurrentObjectSet(0);
        const size_t openSets = objapi::openSetCount();
        setCalls = {.isRecording = true};
        EXPECT_EQ(CPath().IsObjectReadOnly(true, check.object), kWritable);
        setCalls.isRecording = false;
        EXPECT_EQ(setCalls.openedModes, check.opened);
        EXPECT_EQ(setCalls.closed, static_cast<int>(check.opened.size()));
        EXPECT_EQ(objapi::openSetCount(), openSets);
        EXPECT_EQ(AUTGetCurrentObjectSet(), check.currentAfterwards);
    }
}

// At exit the application forgets its paths' sets without closing them, and the paths name nothing any more.
TEST_F(Path, AtExitTheApplicationForgetsTheSetsOfItsPaths)
{
    project.save();
    CPath& current = *theApp.GetCurrentPath();
    current.SetIdentityFromObject(source);
    ASSERT_TRUE(current.Activate());
    const HObjectSet set = current.GetObjectSet();
    const size_t openSets = objapi::openSetCount();
    theApp.ExitCore();
    uint16_t mode = 0;
    EXPECT_EQ(AUTGetObjectSetMode(set, &mode), objapi::kOk);
    EXPECT_EQ(objapi::openSetCount(), openSets);
    EXPECT_TRUE(current.GetIdentity().IsEmpty());
    AUTOSCloseObjectSet(set);
}

// The CPU is the one that the program names, and its station the one object linked to it: a CPU with a second one
// has none, which is logged.
TEST_F(Path, TheStationIsTheOneObjectLinkedToTheCpuOfTheProgram)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_TRUE(path.Activate());
    AUTSetCurrentObjectSet(project.set());
    EXPECT_TRUE(objapi::isSameObject(path.GetCpuObject(), project.cpu));
    EXPECT_TRUE(objapi::isSameObject(path.GetStationObject(), project.station));

    ASSERT_GE(AUTAddLink(project.cpu, objapi::relation::kStation, project.symbols), 0);
    const test::MessageLog log;
    EXPECT_TRUE(objapi::isSameObject(path.GetCpuObject(), project.cpu));
    EXPECT_EQ(path.GetStationObject(), 0u);
    EXPECT_EQ(log.numbers(), std::vector<int32_t>{catalogue::kNoStation}) << log.text();
}

} // namespace

namespace {

// Every failed call of the list that the links are looked up in is logged: a symbol table that cannot be looked for is
// still told of, and a list that cannot be made fails each look-up and leaves the CPU without a station.
TEST_F(Path, AFailedCallOfTheListOfLinksIsLogged)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_TRUE(path.Activate());
    const int32_t failed = catalogue::kInternalError;
    {
        const Failing calls({.linksOfRelation = objapi::relation::kSymbolTable});
        const ToldUser user;
        const test::MessageLog log;
        EXPECT_TRUE(path.ResolveLinks());
        EXPECT_EQ(user.told, std::vector<std::string>{langres::text(32308)});
        EXPECT_EQ(log.numbers(), std::vector<int32_t>{failed}) << log.text();
    }
    {
        const Failing calls({.arrays = true});
        const ToldUser user;
        const test::MessageLog log;
        EXPECT_FALSE(path.ResolveLinks());
        EXPECT_EQ(user.told, std::vector<std::string>{langres::text(32304)});
        EXPECT_EQ(log.numbers(), (std::vector<int32_t>{failed, failed, failed})) << "made, filled, emptied";
    }
    ASSERT_TRUE(path.ResolveLinks());
    AUTSetCurrentObjectSet(project.set());
    const Failing calls({.arrays = true});
    const test::MessageLog log;
    EXPECT_EQ(path.GetStationObject(), 0u);
    EXPECT_EQ(log.numbers(), std::vector<int32_t>{failed}) << log.text();
}

// A private set that cannot be made current resolves nothing, which is logged: success would keep the links of what
// the path named before.
TEST_F(Path, APrivateSetThatCannotBeMadeCurrentResolvesNothing)
{
    project.save();
    CPath path;
    path.SetIdentityFromObject(source);
    ASSERT_TRUE(path.Activate());
    const Failing calls({.nextSetSwitch = true});
    const test::MessageLog log;
    EXPECT_FALSE(path.ResolveLinks());
    EXPECT_EQ(log.numbers(), std::vector<int32_t>{catalogue::kInternalError}) << log.text();
}

} // namespace
