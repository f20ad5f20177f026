/*
 * Exercises the object calls on a project with sources, blocks and symbols: walking along links
 * and parents, identities, attributes, filters, number arrays and verbs. Several tests follow a
 * source together with its file, since creating, renaming and deleting must keep the two in step
 * and still be undone when the set closes unsaved. Most checks go through the raw AUT calls, and
 * TestProject supplies the folders and the set. Where stored and unsaved state may differ, a test
 * looks before and after the save or through a second set.
 */
#include "host/files.h"
#include "suite/browser/parent_path.h"
#include "suite/objapi/verbs.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using namespace objapi;
using test::TestProject;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Searches with a single text condition. The filter can be destroyed before the result is used, as
// the handle found does not depend on it.
HObject findWithFilter(ObjectType type, HObject parent, Attribute attribute, std::string_view text)
{
    const HFilter filter = AUTCreateFilter();
    EXPECT_EQ(AUTAddFilterTextItem(filter, 0, attribute, 32, host::SystemString(text).in(), 0, 4), kOk);
    const HObject found = AUTFindObject(type, parent, filter);
    AUTDestroyFilter(filter);
    return found;
}

// Returns the raw status, so the tests can tell a taken name from one that is not valid.
int32_t rename(HObject object, std::string_view name)
{
    return AUTSetName(object, host::SystemString(name).in());
}

} // namespace

TEST(Objects, FromASourceEverythingIsReached)
{
    const TestProject project;
    const HObject source = project.addSource("pump");
    project.addBlock("FB1");

    // Starting from a source and naming only the wanted type, the links lead up to its folder and
    // from there to the program.
    const HObject folder = firstLinked(source, relation::kAny, type::kSourceFolder);
    const HObject program = firstLinked(folder, relation::kAny, type::kProgram);
    // Relation 30 leads from the program to its blocks and 31 back again. The plain numbers pin
    // the values that callers pass.
    EXPECT_THAT(linkedObjects(program, 30, type::kBlockFolder), ElementsAre(project.blocks));
    EXPECT_THAT(linkedObjects(program, 24, type::kSymbolTable), ElementsAre(project.symbols));
    EXPECT_THAT(linkedObjects(project.blocks, 31), ElementsAre(program));
    EXPECT_THAT(linkedObjects(project.blocks, 0, type::kProgram), ElementsAre(program));
    EXPECT_THAT(linkedObjects(project.project(), 4), ElementsAre(program));
    // The blocks lie in the program and the program in the project, so two steps up reach the
    // environment of the source. The project itself has no parent.
    EXPECT_EQ(parentOf(parentOf(project.blocks)), AUTGetEnvObject(source));
    EXPECT_EQ(parentOf(project.project()), 0u);

    HObject cpu = 0;
    // The attribute holds a handle as 4 raw bytes, and the call returns the number of bytes
    // copied.
    EXPECT_EQ(AUTGetLongBinaryAttribute(program, 24, &cpu, 4), 4);
    EXPECT_EQ(AUTGetObjectType(cpu), type::kCpu);
    EXPECT_THAT(linkedObjects(cpu, 36), ElementsAre(project.station));
    // The block is in the program only; the station does not have it until it is copied there.
    EXPECT_EQ(findBlock(project.station, {BlockKind::Fb, 1}), 0u);

    host::SystemString path;
    EXPECT_EQ(AUTGetParentPath(source, path.out()), kOk);
    // The path runs from the project down to the object itself, joined by backslashes.
    EXPECT_EQ(path.bytes(), "Plant\\Program\\Sources\\pump");
    EXPECT_EQ(longAttribute(project.project(), attribute::kProjectVersion), 3);
    EXPECT_EQ(longAttribute(project.project(), attribute::kProjectAccess), 8);

    const Identity identity = identityOf(source);
    EXPECT_NE(identity.UnitID, 0);
    EXPECT_EQ(objectOf(identity), source);
    // The object number of a project is the environment number of everything in it, and the other
    // fields stay empty. That is why the next call can fetch the project from the environment part
    // of the source's identity.
    EXPECT_EQ(identityOf(project.project()), (Identity{type::kProject, identity.EnvID}));
    EXPECT_EQ(AUTGetObject(identity.EnvType, identity.EnvID, 0, 0, 0, 0), project.project());
    // The six single calls must give the same values as identityOf, in the order of the fields.
    EXPECT_EQ((Identity{AUTGetObjectType(source), AUTGetObjectID(source), AUTGetUnitType(source), AUTGetUnitID(source),
                        AUTGetEnvType(source), AUTGetEnvID(source)}),
              identity);
    EXPECT_EQ(AUTOSGetObject(AUTGetCurrentObjectSet(), identity.ObjType, identity.ObjID, identity.UnitType,
                             identity.UnitID, identity.EnvType, identity.EnvID),
              source);
    EXPECT_EQ(AUTOSGetObject(0xFFFF, identity.ObjType, identity.ObjID, 0, 0, 0, 0), 0u) << "no such set";
}

TEST(Objects, ASourceOwnsAFileOfItsName)
{
    const TestProject project;
    // The bytes F6 and DF are ö and ß in the single-byte code page, while the file on disk has the
    // name in UTF-8. The literal is split because the e would otherwise be read as a further digit
    // of the hex escape.
    const HObject source = project.addSource("Gr\xF6\xDF"
                                             "e");
    const auto file = project.folder() / "sources/Größe.mrv";
    EXPECT_EQ(fileOf(source), std::filesystem::canonical(file));
    // A source that was never changed has a stamp of six blanks, whereas the creation stamp is set
    // at once.
    EXPECT_EQ(textAttribute(source, attribute::kChangedStamp), "      ");
    EXPECT_TRUE(stampAttribute(source, attribute::kCreatedStamp));

    project.addSource("pump");
    // The names are tried in a second program, so "PUMP" shows that a name is taken throughout the
    // project and regardless of case. The others are empty, contain a path separator or contain a
    // control character.
    const HObject secondProgram = addProgram(project.project(), "Second");
    for (const char* name : {"", "../x", "a\\b", "a\nb", "PUMP"})
        EXPECT_EQ(createNamed(type::kSource, programObjectsOf(secondProgram).sources, name), 0u) << name;
    // The same name is free for a make file, because its file has a different extension.
    EXPECT_EQ(fileOf(createNamed(type::kMakeFile, project.sources, "pump")).filename(), "pump.inp");
    EXPECT_EQ(createNamed(type::kSource, project.blocks, "misplaced"), 0u);
    project.save();

    // The deletion is provisional until the save, so the file has to stay until then.
    ASSERT_EQ(AUTDeleteObject(source), kOk);
    EXPECT_TRUE(exists(file));
    project.save();
    EXPECT_FALSE(exists(file));

    // A file that no object owns is taken over with its content when a source of that name is
    // created, not emptied.
    host::replaceFile(project.folder() / "sources/stray.mrv", "precious");
    EXPECT_EQ(host::readFile(fileOf(project.addSource("stray"))), "precious");
}

TEST(Objects, ARenamedSourceTakesItsFileAlongAndIsReadableUnderEitherNameUntilSaved)
{
    const TestProject project;
    const HObject source = project.addSource("pump", "precious");
    project.save();
    const auto sources = project.folder() / "sources";

    ASSERT_EQ(rename(source, "valve"), kOk);
    EXPECT_EQ(nameOf(source), "valve");
    EXPECT_EQ(fileOf(source).filename(), "valve.mrv");
    // Until the save, the stored name still leads to the text.
    EXPECT_EQ(host::readFile(sources / "pump.mrv"), "precious");
    {
        // The other set knows only what is stored, so it still sees the old name.
        const ScopedSet other;
        EXPECT_EQ(nameOf(other.enter(source)), "pump");
    }
    // "valve" was never saved, so its file goes at once, while "pump.mrv" stays until the save
    // because the stored name still points to it.
    ASSERT_EQ(rename(source, "gate"), kOk);
    EXPECT_FALSE(exists(sources / "valve.mrv"));
    project.save();
    EXPECT_FALSE(exists(sources / "pump.mrv"));
    EXPECT_EQ(host::readFile(sources / "gate.mrv"), "precious");
    {
        const ScopedSet other;
        EXPECT_EQ(nameOf(other.enter(source)), "gate");
        EXPECT_EQ(AUTSetCurrentObjectSet(project.set()), kOk);
    }
    // The old name is free again.
    EXPECT_EQ(host::readFile(fileOf(project.addSource("pump"))), "");
}

TEST(Objects, ARenameIsRefusedWithAReasonAndChangesNothing)
{
    const TestProject project;
    const HObject source = project.addSource("pump", "precious");
    project.addSource("valve");
    host::replaceFile(project.folder() / "sources/stray.mrv", "stray");
    project.save();

    // "VALVE" differs from an existing source only in case, and "stray" is a file without an
    // object. Creating a source would adopt such a file, but a rename must not, as it would have
    // to give up one of the two texts.
    const std::pair<const char*, int32_t> refusals[] = {{"VALVE", kNameTaken},
                                                        {"stray", kNameTaken},
                                                        {"", kNameNotValid},
                                                        {"../x", kNameNotValid},
                                                        {"a\nb", kNameNotValid}};
    for (const auto& [name, status] : refusals) {
        EXPECT_EQ(rename(source, name), status) << name;
        EXPECT_EQ(nameOf(source), "pump");
    }
    // Blocks and projects cannot be renamed through this call at all, so they get the general
    // failure and not a status about the name.
    EXPECT_EQ(rename(project.addBlock("FB10"), "FB11"), kFailed);
    EXPECT_EQ(rename(project.project(), "Other"), kFailed);
    EXPECT_EQ(host::readFile(project.folder() / "sources/stray.mrv"), "stray");
    EXPECT_EQ(host::readFile(fileOf(source)), "precious");
    // Names are compared without regard to case, so the source would clash with itself here if it
    // were not left out of the check.
    EXPECT_EQ(rename(source, "Pump"), kOk) << "only the case changes";
}

TEST(Objects, ARenameThatIsNotSavedIsTakenBack)
{
    const TestProject project;
    const HObject source = project.addSource("pump", "precious");
    project.save();
    const auto sources = project.folder() / "sources";
    {
        const ScopedSet other;
        const HObject renamed = other.enter(source);
        ASSERT_EQ(rename(renamed, "valve"), kOk);
        // Going back to the stored name must work although "pump.mrv" is still there, as that file
        // belongs to this very source.
        ASSERT_EQ(rename(renamed, "pump"), kOk);
        EXPECT_FALSE(exists(sources / "valve.mrv")) << "the name taken back has left its file";
        // Left unsaved on purpose, so that closing the set has a renamed file to clear away.
        ASSERT_EQ(rename(renamed, "gate"), kOk);
    }
    EXPECT_FALSE(exists(sources / "valve.mrv"));
    EXPECT_FALSE(exists(sources / "gate.mrv"));
    EXPECT_EQ(host::readFile(sources / "pump.mrv"), "precious");
    EXPECT_EQ(AUTSetCurrentObjectSet(project.set()), kOk);
    EXPECT_EQ(nameOf(source), "pump");
}

TEST(Objects, AreFoundByNumberAndByName)
{
    const TestProject project;
    const TestProject library("MRV Library", TestProject::Kind::Library);
    // The number is read as a number: "OB00001" becomes OB1, and "ob1" below is therefore a
    // duplicate. The prefix must also fit the type, which is why an FB called "FC2" is refused.
    const HObject block = createNamed(blockType(BlockKind::Ob), project.blocks, "OB00001");
    const HObject source = project.addSource("Pump");
    EXPECT_EQ(nameOf(block), "OB1");
    EXPECT_EQ(blockNameOf(block), (BlockName{BlockKind::Ob, 1}));
    EXPECT_EQ(createNamed(blockType(BlockKind::Ob), project.blocks, "ob1"), 0u);
    EXPECT_EQ(createNamed(blockType(BlockKind::Fb), project.blocks, "FC2"), 0u);

    // Runs once with the objects only in the set and once with them stored, since a search has to
    // find both alike.
    for (const bool saved : {false, true}) {
        if (saved)
            project.save();
        EXPECT_EQ(findWithFilter(blockType(BlockKind::Ob), project.blocks, attribute::kBlockNumberText, "00001"),
                  block);
        // The number alone is not enough; OB1 must not be found in a search for an FB.
        EXPECT_EQ(findWithFilter(blockType(BlockKind::Fb), project.blocks, attribute::kBlockNumberText, "00001"), 0u);
        EXPECT_EQ(findWithFilter(type::kSource, project.sources, attribute::kName, "PUMP"), source);
        // The search keeps to the given parent, so a source of another project does not turn up.
        EXPECT_EQ(findWithFilter(type::kSource, library.sources, attribute::kName, "PUMP"), 0u);
    }
    // With 0 as the parent the search goes over the projects themselves. "Plant" is not found
    // because it is no library.
    EXPECT_EQ(findWithFilter(type::kLibrary, 0, attribute::kName, "mrv library"), library.project());
    EXPECT_EQ(findWithFilter(type::kLibrary, 0, attribute::kName, "Plant"), 0u);
}

TEST(Objects, LinksLeadBothWaysAndVanishWithTheirObject)
{
    const TestProject project;
    const HObject source = project.addSource("pump");
    const HObject block = project.addBlock("FB1");
    const HObject other = project.addBlock("FB2");
    // The block is listed twice, so its link is added twice and must still count once.
    for (HObject from : {block, block, other})
        ASSERT_EQ(AUTAddLink(from, relation::kSourceOfBlock, source), kOk);
    project.save();
    EXPECT_THAT(linkedObjects(block, relation::kSourceOfBlock), ElementsAre(source));
    // Seen from the source, the links include the folder it lies in as well as the blocks that
    // point to it.
    EXPECT_THAT(linkedObjects(source, relation::kAny), ElementsAre(project.sources, block, other));

    EXPECT_EQ(AUTRemoveLink(other, relation::kSourceOfBlock, source), kOk);
    EXPECT_THAT(linkedObjects(source, relation::kAny, blockType(BlockKind::Fb)), ElementsAre(block));

    // The link goes to the FB2 that is deleted next. The new FB2 of the same name must not inherit
    // it.
    AUTAddLink(block, 9, other);
    AUTDeleteObject(other);
    project.addBlock("FB2");
    AUTDeleteObject(source);
    ObjectArray array;
    // The array starts with an entry to show that the call replaces the content and does not
    // append to it.
    array.add(block);
    EXPECT_EQ(AUTGetLinkedObjects(block, relation::kAny, type::kAny, array.handle()), kOk);
    EXPECT_THAT(array.objects(), ElementsAre(project.blocks));
}

TEST(Objects, Attributes)
{
    const TestProject project;
    const HObject block = project.addBlock("DB7", "abcde");
    uint8_t byte = 1;
    host::TimeStamp stamp;
    char prefix[3] = {};
    // An unknown byte attribute reads as 0 with success, which the start value 1 makes visible. A
    // missing time stamp or binary attribute is a failure instead.
    EXPECT_EQ(AUTGetByteAttribute(block, 12345, &byte), kOk);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(AUTGetTimestampAttribute(block, attribute::kCodeStamp, &stamp), kFailed);
    EXPECT_EQ(AUTGetLongBinaryAttribute(block, attribute::kInterfaceBytes, prefix, 3), kFailed);
    // A buffer shorter than the value gets the first part without a terminator, and the return
    // value is the number of bytes copied: 3 of the 5 in "abcde".
    EXPECT_EQ(AUTGetLongBinaryAttribute(block, attribute::kInterfaceText, prefix, 3), 3);
    EXPECT_THAT(prefix, ElementsAre('a', 'b', 'c'));
    EXPECT_EQ(longAttribute(block, attribute::kInterfaceTextLength), 5);
    // The number is part of the block's name and cannot be changed as an attribute.
    EXPECT_EQ(AUTSetShortAttribute(block, attribute::kBlockNumber, 8), kFailed);

    using host::SystemString;
    AUTSetUserAttribute(block, SystemString("a").in(), SystemString("1").in());
    AUTSetUserAttribute(block, SystemString("b").in(), SystemString("").in());
    // Names of user attributes ignore case, so this replaces the value of "a" and adds no third
    // attribute.
    AUTSetUserAttribute(block, SystemString("A").in(), SystemString("2").in());
    SystemString value;
    EXPECT_EQ(AUTGetUserAttribute(block, SystemString("a").in(), value.out()), kOk);
    EXPECT_EQ(value.bytes(), "2");
    EXPECT_EQ(AUTGetUserAttribute(block, SystemString("c").in(), value.out()), kFailed);

    // Zero, a number never handed out and all bits set must lead to a failure or an empty list,
    // not to a crash.
    for (HObject bad : {0u, 0x7FFFFFFFu, ~0u}) {
        EXPECT_EQ(AUTGetName(bad, value.out()), kFailed);
        EXPECT_THAT(linkedObjects(bad, relation::kAny), IsEmpty());
    }
}

TEST(Objects, ThePrintLayoutNeedsNoProject)
{
    const ScopedSet set(set_mode::kRead);
    const HObject layout = AUTGetObject(type::kPrintLayout, 1, 0, 0, 0, 0);
    // The environment plays no part for the layout: a project number that nobody opened still
    // gives the same object.
    EXPECT_EQ(AUTGetObject(type::kPrintLayout, 1, 0, 0, type::kProject, 5), layout);
    EXPECT_EQ(longAttribute(layout, attribute::kPrintLayoutNumber), 1);
    // The text can be set although the set was opened for reading and no project is open.
    EXPECT_EQ(setTextAttribute(layout, 50, "header"), kOk);
    EXPECT_EQ(textAttribute(layout, 50), "header");
}

namespace {

// A table of functions that lets one test body run over three families of calls. Several members
// share a signature, such as getAt and removeAt or removeAll and remove, so the compiler does not
// notice when the entries of a row are out of order.
struct NumberArray {
    const char* name;
    host::Handle (*create)();
    int32_t (*add)(host::Handle, int32_t);
    int32_t (*getAt)(host::Handle, int32_t);
    int32_t (*setAt)(host::Handle, int32_t, int32_t);
    int32_t (*size)(host::Handle);
    int32_t (*removeAt)(host::Handle, int32_t);
    int32_t (*removeAll)(host::Handle);
    int32_t (*remove)(host::Handle);
};

} // namespace

TEST(Arrays, OfTypesPathsAndRelationsHoldSignedNumbersAndRefuseWhatLiesOutside)
{
    const NumberArray kinds[] = {
        {"types", AUTTypeArrayCreate, AUTTypeArrayAdd, AUTTypeArrayGetAt, AUTTypeArraySetAt, AUTTypeArraySize,
         AUTTypeArrayRemoveAt, AUTTypeArrayRemoveAll, AUTTypeArrayDelete},
        {"paths", AUTPathIDArrayCreate, AUTPathIDArrayAdd, AUTPathIDArrayGetAt, AUTPathIDArraySetAt, AUTPathIDArraySize,
         AUTPathIDArrayRemoveAt, AUTPathIDArrayRemoveAll, AUTPathIDArrayDelete},
        {"relations", AUTRelIDArrayCreate, AUTRelIDArrayAdd, AUTRelIDArrayGetAt, AUTRelIDArraySetAt, AUTRelIDArraySize,
         AUTRelIDArrayRemoveAt, AUTRelIDArrayRemoveAll, AUTRelIDArrayDelete},
    };
    for (const NumberArray& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const host::Handle array = kind.create();
        ASSERT_NE(array, 0u);
        EXPECT_EQ(kind.add(array, 7), kOk);
        EXPECT_EQ(kind.add(array, -1), kOk);
        EXPECT_EQ(kind.getAt(array, 1), -1);
        EXPECT_EQ(kind.setAt(array, 0, 9), kOk);
        EXPECT_EQ(kind.getAt(array, 0), 9);
        EXPECT_EQ(kind.setAt(array, 2, 1), kFailed);
        // Reading outside the array gives 0, which a stored 0 would give too; only setAt reports
        // the bad index by its status.
        EXPECT_EQ(kind.getAt(array, 2), 0);
        EXPECT_EQ(kind.removeAt(array, 5), 0);
        // Removing returns the value taken out. The array was 9, -1 and keeps the -1, hence the
        // size of 1 below.
        EXPECT_EQ(kind.removeAt(array, 0), 9);
        EXPECT_EQ(kind.size(array), 1);
        EXPECT_EQ(kind.removeAll(array), kOk);
        EXPECT_EQ(kind.size(array), 0);
        EXPECT_EQ(kind.remove(array), kOk);
        // Deleting ends the life of the handle, so a second deletion and any later use must be
        // refused.
        EXPECT_EQ(kind.remove(array), kFailed);
        EXPECT_EQ(kind.add(array, 1), kFailed) << "a deleted array takes nothing";
        EXPECT_EQ(kind.removeAll(array), kFailed);
    }
}

// A verb gets the path and the remembered value that its caller gives, and leaves its text and that value with the
// caller; a caller that gives neither text nor path gets none back.
TEST(Objects, AVerbTakesItsArgumentsAndLeavesItsTextWithTheCaller)
{
    const TestProject project;
    const HObject source = project.addSource("pump");
    std::vector<std::string> given;
    // The hook refers to a local list, so the previous hook is put back before the test ends.
    const VerbHook kept = setVerbHook([&](HObject, std::string_view verb, const VerbArguments& arguments) {
        given.push_back(std::string(verb) + " " + arguments.path.value_or("none"));
        // Text and value are optional pointers, and the second call below passes neither.
        if (arguments.output)
            *arguments.output = "shown";
        if (arguments.pathId)
            ++*arguments.pathId;
        // The answer of the hook decides the status: true becomes kOk, false becomes kFailed.
        return verb == "EDIT";
    });
    std::string output = "unchanged";
    // The hook counts this value up in place, so the caller finds 5 afterwards.
    uint32_t pathId = 4;
    EXPECT_EQ(doVerb(source, "EDIT", {.output = &output, .pathId = &pathId, .path = R"(Plant\pump)"}), kOk);
    EXPECT_EQ(output, "shown");
    EXPECT_EQ(pathId, 5u);
    EXPECT_EQ(doVerb(source, "XREF"), kFailed);
    setVerbHook(kept);
    EXPECT_THAT(given, ElementsAre(R"(EDIT Plant\pump)", "XREF none"));
}
