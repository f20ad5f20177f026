// A path's way through the suite's open, new and save-as dialogs.
#include "host/code_page.h"
#include "host/sqlite.h"
#include "suite/browser/browsers.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/application.h"
#include "workbench/app/reports.h"

using namespace objapi;
using namespace workbench;

namespace {

/// The types that a dialog offers. A list that cannot be made, a type that cannot be added to it and a list that
/// cannot be deleted are each logged.
class TypeArray {
public:
    TypeArray()
    {
        if (!array_)
            objapi::showError(catalogue::kInternalError);
    }
    TypeArray(const TypeArray&) = delete;
    TypeArray& operator=(const TypeArray&) = delete;
    ~TypeArray() { checked(AUTTypeArrayDelete(array_)); }

    host::Handle handle() const { return array_; }

    /// Whether every one was added.
    bool add(std::initializer_list<ObjectType> types)
    {
        bool isComplete = true;
        for (ObjectType type : types)
            isComplete = checked(AUTTypeArrayAdd(array_, type)) && isComplete;
        return isComplete;
    }

private:
    host::Handle array_ = AUTTypeArrayCreate();
};

bool makeWritable(HObjectSet currentSet)
{
    uint16_t mode = 0;
    return checked(AUTGetObjectSetMode(currentSet, &mode)) &&
           (mode == set_mode::kWrite || checked(AUTReopenObjectSet(set_mode::kWrite)));
}

/// Whether the project holds the object, read past what any set has changed, and the comment that it holds for it.
/// Unknown when the project cannot be read afresh, so that its folder is not found either.
struct Stored {
    bool isKnown = false;
    bool isThere = false;
    std::optional<std::string> comment;
};

Stored storedOf(const Identity& identity, const Identity& folder)
{
    const ScopedSet fresh(set_mode::kRead);
    if (!fresh.handle() || !objectOf(folder))
        return {};
    const HObject stored = objectOf(identity);
    host::SystemString comment;
    if (!stored || AUTGetStringAttribute(stored, attribute::kComment, comment.out()) < 0)
        return {true, stored != 0, std::nullopt};
    return {true, true, std::string(comment.bytes())};
}

/// What a New or a Save As put into the set for a source that its project refused to store is taken back, so that
/// nothing of it waits there for a later save: a new source goes again, with the file made for it, and one that the
/// project holds already gets back the comment that a save as gave it.
void takeBackRefused(HObject object)
{
    // Unknown, the object is left as it is: deleting a stored source would lose it at the next save.
    const Stored stored = storedOf(identityOf(object), identityOf(parentOf(object)));
    if (!stored.isKnown)
        return;
    if (!stored.isThere)
        AUTDeleteObject(object);
    else if (stored.comment && textAttribute(object, attribute::kComment) != *stored.comment)
        setTextAttribute(object, attribute::kComment, *stored.comment);
}

// A full disk shows in the store's words, or in those that the store adds for the log it could not write.
bool isFullDisk(std::string_view why)
{
    return why.find(host::kFullDiskWords) != std::string_view::npos;
}

/// The words of a command whose new source the project refused: its title, and why with what to do next.
struct RefusalWords {
    langres::TextId title;
    langres::TextId onFullDisk;
    langres::TextId otherwise;
};
constexpr RefusalWords kNotMade{43141, 46145, 46146};
constexpr RefusalWords kNotSaved{43142, 48196, 48197};

/// Why New or Save As saved no source, and what to do next; the internal error when the store gave no reason.
void tellRefused(const RefusalWords& words, const std::string& name, const std::string& whyNot)
{
    if (whyNot.empty()) {
        showError(catalogue::kInternalError);
        return;
    }
    user().alert(langres::text(words.title),
                 langres::format(isFullDisk(whyNot) ? words.onFullDisk : words.otherwise, name, host::fromUtf8(whyNot)),
                 Severity::Error, false);
}

} // namespace

HObject CPath::browserStart() const
{
    if (record_.object)
        return record_.object;
    if (!record_.identity.IsEmpty())
        return GetObject();
    const TOD& last = theApp.state.lastObject;
    return last.ObjID && last.UnitID && last.EnvID ? last.GetObject() : 0;
}

void CPath::choose(HObject object)
{
    record_.object = object;
    SetIdentityFromObject(object);
}

bool CPath::BrowseForOpen()
{
    if (!enterReadSetOrLog())
        return false;
    using enum BlockKind;
    TypeArray types;
    types.add({browser::kContainers, type::kSource, type::kMakeFile, blockType(Fb), blockType(Fc), blockType(Db),
               blockType(Ob), blockType(Sdb), blockType(Udt)});
    HObject chosen = browserStart();
    host::SystemString text(record_.parentPath);
    if (AUTOpenBrowser(types.handle(), &chosen, &record_.browserState, text.in()) < 0)
        return false;

    choose(chosen);
    if (GetObjectType() != type::kSource && GetObjectType() != type::kMakeFile) {
        const ScopedSet set(set_mode::kRead);
        host::SystemString verb("EDIT");
        host::SystemString noParameter("");
        uint32_t noPathId = 0;
        AUTDoVerb(GetObject(), verb.in(), 0, noParameter.in(), &noPathId, text.in(), 0);
        return false;
    }
    record_.parentPath = text.bytes();
    record_.object = AUTEnterObjectSet(chosen);
    theApp.state.lastObject = record_.identity;
    return true;
}

bool CPath::FinishOpen()
{
    if (!enterReadSetOrLog())
        return false;
    const bool isResolved = ResolveLinks();
    settleInReadSet();
    return isResolved;
}

bool CPath::BrowseForNew()
{
    if (!enterReadSetOrLog())
        return false;
    TypeArray types;
    types.add({type::kSource, type::kMakeFile});
    host::SystemString typeName;
    if (record_.identity.IsEmpty())
        AUTGetTypeName(type::kSource, typeName.out());
    const ObjectArray chosen;
    const browser::Request request{.types = types.handle(), .presetTypeName = typeName.get(), .start = browserStart()};
    browser::Result result{chosen.handle()};
    const int32_t status = AUTObjectBrowser(browser::Purpose::New, &request, &result);
    if (!enterReadSetOrLog() || status < 0)
        return false;
    const HObject made = AUTObjectArrayGetAt(chosen.handle(), 0);
    if (std::string whyNot; !SaveObjectSetQuietly(whyNot)) {
        // Taken back before the word about it, so that no file of it is seen while the box is up, nor left behind
        // when the program ends there.
        const std::string name = nameOf(made);
        takeBackRefused(made);
        if (record_.readSet)
            tellRefused(kNotMade, name, whyNot);
        return false;
    }

    choose(made);
    readParentPath();
    theApp.state.lastObject = record_.identity;
    return true;
}

bool CPath::FinishNew()
{
    if (!enterReadSetOrLog())
        return false;
    const bool isResolved = ResolveLinks();
    if (!record_.object)
        return false;
    // The name and the folder are read whatever the links gave, so that the document names its new object.
    host::SystemString name;
    enterReadSetOrLog();
    if (checked(AUTGetStringAttribute(record_.object, attribute::kFileName, name.out())))
        record_.name = name.bytes();
    enterReadSetOrLog();
    readParentPath();
    settleInReadSet();
    enterReadSetOrLog();
    return isResolved;
}

SaveAsResult CPath::SaveAs()
{
    if (!EnterObjectSet())
        return SaveAsResult::NotSaved;
    TypeArray types;
    if (!types.handle() || !types.add({browser::kContainers}))
        return SaveAsResult::NotSaved;
    const HObject own = record_.object ? record_.object : GetObject();
    HObject chosen = own;
    host::SystemString text(record_.parentPath);
    if (AUTSaveAsBrowserEx(types.handle(), &chosen, &record_.browserState, text.in()) < 0)
        return SaveAsResult::NotSaved;
    if (isSameObject(chosen, own))
        return SaveAsResult::SameObject;

    const HObject copy = AUTSaveObjectAs(own, chosen);
    if (!copy)
        return SaveAsResult::NotSaved;
    record_.readSet = AUTGetCurrentObjectSet();
    if (!makeWritable(record_.readSet))
        return SaveAsResult::NotSaved;
    choose(copy);
    record_.parentPath = text.bytes();
    return SaveAsResult::NewObject;
}

bool CPath::Refresh()
{
    if (!EnterObjectSet())
        return false;
    if (std::string whyNot; !SaveObjectSetQuietly(whyNot)) {
        // As for New: taken back before the word about it, so that no file of it is seen while the box is up.
        const std::string name = nameOf(record_.object);
        takeBackRefused(record_.object);
        tellRefused(kNotSaved, name, whyNot);
        return false;
    }
    return FinishNew();
}

bool CPath::Rename()
{
    if (!EnterObjectSet() || !SaveObjectSetLogged())
        return false;
    host::SystemString name;
    if (!checked(AUTGetStringAttribute(record_.object, attribute::kFileName, name.out())))
        return false;
    // The file has moved with the name.
    record_.name = name.bytes();
    readParentPath();
    ReadName();
    EnterObjectSet();
    settleInReadSet();
    return true;
}
