// A path's identity, its object sets, and how it is made ready for opening.
#include "workbench/app/path.h"

#include "host/code_page.h"
#include "host/sqlite.h"
#include "langres/langres.h"
#include "suite/browser/parent_path.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/application.h"
#include "workbench/app/reports.h"
#include "workbench/app/user_interface.h"

using namespace objapi;
using namespace workbench;

namespace {

constexpr langres::TextId kTextNoObjectSet = 32303;

// Counts the saves that were tried and failed in SaveObjectSetLogged; a path without a read set is
// turned away before the count.
int refusedSaves = 0;

/// Makes the set current, opening it when there is none yet.
bool enter(HObjectSet& set, uint16_t mode)
{
    // The mode matters only when a set is opened: one that exists keeps the mode it was opened
    // with, whatever the caller passes.
    if (set)
        return checked(AUTSetCurrentObjectSet(set));
    set = AUTOpenObjectSet(mode);
    if (!set)
        tellUser(kTextNoObjectSet);
    return set != 0;
}

/// Holds the suite's error messages back for a scope.
class DelayedErrors {
public:
    DelayedErrors() { exchangeModes(); }
    DelayedErrors(const DelayedErrors&) = delete;
    DelayedErrors& operator=(const DelayedErrors&) = delete;
    ~DelayedErrors() { exchangeModes(); }

private:
    static constexpr int32_t kDelayed = 2;

    struct Mode {
        int32_t group;
        int32_t errorClass;
        int32_t mode = kDelayed;
    };

    void exchangeModes()
    {
        // Each call stores the mode that the suite gives back, so the constructor leaves the
        // earlier modes in the table and the destructor, running the same swap, puts them back.
        for (Mode& entry : modes_)
            entry.mode = AUTSetErrMode(entry.group, entry.errorClass, entry.mode);
    }

    Mode modes_[4] = {{0, 2}, {1, 2}, {0, 1}, {1, 1}};
};

/// Lets the suite see whether the project suits the system's language.
bool isAcceptedBySuite(int32_t projectId)
{
    constexpr int32_t kCheckProjectVerb = 8202;
    constexpr uintptr_t kVerbContext = 255;
    if (AUTDoTypeVerb(type::kProject, kCheckProjectVerb, type::kProject, projectId,
                      reinterpret_cast<void*>(kVerbContext), nullptr, nullptr) >= 0)
        return true;
    AUTFlushDelayedError(0, 0);
    return false;
}

int32_t readOnlyStateOf(HObject object)
{
    const HObject project = AUTGetObjectType(object) == type::kProject
                                ? object
                                : AUTGetObject(AUTGetEnvType(object), AUTGetEnvID(object), 0, 0, 0, 0);
    const std::optional<int32_t> access = longAttribute(project, attribute::kProjectAccess);
    if (!access)
        return kAccessUnknown;
    // A project that is not writable makes every object in it read-only, so the object's own
    // attribute is not even read.
    if (*access != kProjectWritable)
        return TRUE;
    if (project == object)
        return kWritable;
    // The attribute's value is passed on as it is: 0 is kWritable, and an object without the
    // attribute counts as unknown, not as writable.
    return longAttribute(object, attribute::kReadOnly).value_or(kAccessUnknown);
}

/// The set that the check reads in: the object's own, unless it has none or one that writes, when a set of the
/// check's own is opened and closed again.
class CheckSet {
public:
    explicit CheckSet(HObject object) : own_(AUTGetObjectsObjectSet(object))
    {
        uint16_t mode = set_mode::kWrite;
        // A mode that cannot be read is treated like a writing set: the check then reads in a
        // temporary set.
        if (!own_ || AUTGetObjectSetMode(own_, &mode) != kOk || mode == set_mode::kWrite)
            temporary_ = AUTOpenObjectSet(set_mode::kRead);
        else
            AUTSetCurrentObjectSet(own_);
    }
    CheckSet(const CheckSet&) = delete;
    CheckSet& operator=(const CheckSet&) = delete;
    ~CheckSet()
    {
        // The close acts on the current set, so it is left out when the temporary one cannot be
        // made current; otherwise it would hit another set.
        if (temporary_ && AUTSetCurrentObjectSet(temporary_) == kOk)
            AUTCloseObjectSet();
        // The set that was current before the check is not remembered; the object's own set, if it
        // has one, is current afterwards.
        if (own_)
            AUTSetCurrentObjectSet(own_);
    }

private:
    HObjectSet own_;
    HObjectSet temporary_ = 0;
};

} // namespace

CPath::~CPath()
{
    // Closing a set by its handle leaves any other current set current.
    for (HObjectSet set : {record_.readSet, record_.writeSet}) {
        if (set)
            AUTOSCloseObjectSet(set);
    }
}

void CPath::CopyTo(CPath& target) const
{
    // Only handles are copied, so both destructors would close the same sets unless one path lets
    // go of them first, as through HandOverObjectSet or LeaveObjectSets. Sets that the target held
    // before are not closed here.
    target.record_ = record_;
    target.flags_ = {};
}

void CPath::CopyFrom(CPath& source)
{
    // Copying onto itself would end in Clear and lose the handles of sets that are still open.
    if (&source == this)
        return;
    record_ = source.record_;
    flags_ = source.flags_;
    // Clearing without closing is what moves the ownership. A temporary path that takes the sets
    // over, as in OpenPreparedObject, therefore closes them at the end of its statement, while the
    // source keeps its identity.
    source.Clear();
}

CPath& CPath::operator=(CPath& source)
{
    CopyFrom(source);
    return *this;
}

void CPath::Clear()
{
    // Members not named here fall back to their defaults: empty texts, handles and bracket depth
    // 0, and an H system state that is undetermined again.
    record_ = {.browserState = record_.browserState,
               .identity = record_.identity,
               .blockFolder = record_.blockFolder,
               .selectedCpu = record_.selectedCpu,
               .program = record_.program};
    flags_ = {};
}

void CPath::ForgetHandles()
{
    record_.readSet = record_.writeSet = record_.object = 0;
}

void CPath::HandOverObjectSet(const CPath& successor)
{
    const auto isSuccessors = [&successor](HObjectSet set) {
        return set && (set == successor.record_.readSet || set == successor.record_.writeSet);
    };
    // The object's handle goes if it lies in either of the successor's sets, even when this path
    // holds that set in the other role.
    if (record_.object && isSuccessors(AUTGetObjectsObjectSet(record_.object)))
        record_.object = 0;
    if (record_.readSet == successor.record_.readSet)
        record_.readSet = 0;
    if (record_.writeSet == successor.record_.writeSet)
        record_.writeSet = 0;
}

void CPath::SetObjectId(int32_t type, int32_t id, int32_t unitType, int32_t unitId, int32_t envType, int32_t envId)
{
    record_.identity = Identity{type, id, unitType, unitId, envType, envId};
}

bool CPath::IsMrvSource() const
{
    return GetObjectType() == type::kSource || GetObjectType() == kSecondSourceType;
}

HObject CPath::GetHObject()
{
    if (!record_.object)
        record_.object = GetObject();
    return record_.object;
}

HObjectSet CPath::GetObjectSet()
{
    // When the set exists already, the current set is left alone; callers that need it current use
    // EnterObjectSet.
    if (!record_.readSet)
        EnterObjectSet();
    return record_.readSet;
}

bool CPath::EnterObjectSet()
{
    return enter(record_.readSet, set_mode::kWrite);
}

bool CPath::enterReadSetOrLog()
{
    if (!record_.readSet)
        return EnterObjectSet();
    checked(AUTSetCurrentObjectSet(record_.readSet));
    return true;
}

bool CPath::SaveObjectSet()
{
    if (!record_.readSet || !record_.object)
        return false;
    uint16_t mode = set_mode::kRead;
    // A source opened hidden has a set for reading only and ends here. If the mode cannot be read,
    // the save is tried all the same.
    if (AUTGetObjectSetMode(record_.readSet, &mode) == kOk && mode != set_mode::kWrite)
        return false;
    // A read set that cannot be made current is logged and leaves no set current, so the save then fails.
    EnterObjectSet();
    return AUTSaveObjectSet(set_mode::kWrite) >= 0;
}

bool CPath::SaveObjectSetLogged(int32_t errorNumber) const
{
    if (!record_.readSet)
        return false;
    std::string why;
    if (SaveObjectSetQuietly(why))
        return true;
    // A store that refuses, locked by another program or read-only, says why in its own words.
    ++refusedSaves;
    // A number from the caller takes precedence over the store's words. Without one, a full disk
    // is recognised in the unconverted text, and its reason is extended by the next step.
    if (!errorNumber && !why.empty()) {
        // Without menus, as from a shell, the way on is to run the command again.
        constexpr langres::TextId kFullDiskNextStep = 46255;
        constexpr langres::TextId kFullDiskRunAgain = 47001;
        const std::string reason = host::fromUtf8(why);
        const std::string told =
            why.find(host::kFullDiskWords) == std::string::npos
                ? reason
                : langres::format(workbench::user().hasMenus() ? kFullDiskNextStep : kFullDiskRunAgain, reason);
        logMessage(kServiceMrv, catalogue::kChangesNotStored, kSeverityShow, told.c_str());
        return false;
    }
    showError(errorNumber ? errorNumber : catalogue::kInternalError);
    return false;
}

int workbench::refusedSaveCount()
{
    return refusedSaves;
}

std::optional<std::filesystem::path> workbench::missingFolderOfFile(const std::string& fileName)
{
    std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    std::error_code error;
    // A bare file name, a folder that exists and a folder that cannot be examined all count as
    // nothing missing.
    if (folder.empty() || std::filesystem::exists(folder, error) || error)
        return std::nullopt;
    // Climbs to the topmost folder that is gone. For /a/b/c/x with only /a present, it starts at
    // /a/b/c, moves to /a/b, finds /a and returns /a/b. A root is its own parent and a relative
    // path runs out empty, which ends the loop.
    for (std::filesystem::path above = folder.parent_path(); above != folder && !above.empty();
         above = folder.parent_path()) {
        if (std::filesystem::exists(above, error) || error)
            break;
        folder = above;
    }
    return folder;
}

bool CPath::SaveObjectSetQuietly(std::string& whyNot) const
{
    whyNot.clear();
    if (!record_.readSet)
        return false;
    // Without this, a failure left from an earlier call could be given as the reason for this one.
    objapi::forgetLastFailure();
    if (AUTSaveObjectSet(set_mode::kWrite) >= 0)
        return true;
    whyNot = objapi::lastFailure();
    return false;
}

void CPath::BeginObjectSet()
{
    // The depth counts even when the set could not be opened, so that each EndObjectSet still
    // finds its partner. Inner brackets then do not try again; otherwise they make the set current
    // once more, as work in between may have switched away.
    const bool isOutermost = record_.bracketDepth++ == 0;
    if (isOutermost || record_.bracketSet)
        enter(record_.bracketSet, set_mode::kRead);
}

void CPath::EndObjectSet()
{
    // The order of the tests matters: a surplus call leaves the depth at 0, and the depth is
    // lowered before the set is looked at. With two nested brackets the depth goes from 2 to 1 and
    // returns, then from 1 to 0 and closes.
    if (record_.bracketDepth == 0 || --record_.bracketDepth > 0 || !record_.bracketSet)
        return;
    // The handle is forgotten before the close, so the next outermost bracket opens a new set. No
    // earlier set is made current again.
    checked(AUTSetCurrentObjectSet(std::exchange(record_.bracketSet, 0)));
    checked(AUTCloseObjectSet());
}

bool CPath::Prepare(bool* projectAccepted)
{
    // The preparation works in the write set, which is opened for reading here, and leaves the
    // read set for Activate to open.
    bool isReady = enter(record_.writeSet, set_mode::kRead);
    {
        // The block ends the delay before the object is looked up, so errors from the lookup are
        // not held back.
        const DelayedErrors delayed;
        if (isReady && projectAccepted && theApp.GetFontsLibrary() && !isAcceptedBySuite(record_.identity.EnvID))
            isReady = *projectAccepted = false;
    }
    if (isReady) {
        record_.object = GetObject();
        isReady = record_.object && ReadName();
        // The parent path is read even if the name could not be; one that is already set is kept.
        if (record_.object && record_.parentPath.empty())
            readParentPath();
    }
    // The stored object handle still comes from the write set, although the read set is made
    // current here. Activate looks the object up again.
    AUTSetCurrentObjectSet(record_.readSet);
    return isReady;
}

bool CPath::Activate()
{
    // A read set that cannot be made current is logged; the object is found all the same.
    if (record_.readSet)
        checked(AUTSetCurrentObjectSet(record_.readSet));
    else if (!enter(record_.readSet, flags_.hiddenOpen ? set_mode::kRead : set_mode::kWrite))
        return false;
    // Replaces the handle that Prepare found in the write set by one from the read set, in which
    // the links are then resolved.
    record_.object = GetObject();
    if (!record_.object || !ResolveLinks())
        return false;
    if (record_.parentPath.empty())
        readParentPath();
    settleInReadSet();
    return true;
}

bool CPath::ReadName()
{
    constexpr size_t kLongestShortName = 27;
    // A write set that cannot be made current is logged; the name reads all the same.
    if (record_.writeSet)
        checked(AUTSetCurrentObjectSet(record_.writeSet));
    else if (!enter(record_.writeSet, set_mode::kRead))
        return false;
    // The object's handle must be stored before this, as Prepare does.
    host::SystemString name;
    if (AUTGetName(record_.object, name.out()) < 0)
        return false;
    // The cut counts bytes: of a name of 30 bytes the first 27 stay.
    record_.shortName = name.bytes().substr(0, kLongestShortName);
    return true;
}

void CPath::readParentPath()
{
    host::SystemString text;
    // On failure the earlier text stays, and the callers go on.
    if (checked(AUTGetParentPath(record_.object, text.out())))
        record_.parentPath = text.bytes();
}

/// From here on the stored handle is that of the read set, which must be current.
void CPath::settleInReadSet()
{
    record_.object = AUTEnterObjectSet(record_.object);
    // The result is ignored: for a set opened for reading only, nothing is saved and the opening
    // still succeeds.
    SaveObjectSet();
}

int32_t CPath::IsObjectReadOnly(bool silent, HObject object) const
{
    constexpr int32_t kObjectIsReadOnly = host::statusCode(0x8000005C);
    if (!object)
        object = record_.object;
    if (!object)
        return kAccessUnknown;

    // The lambda ends the life of the check's set before a message is shown, so a temporary set is
    // no longer current by then.
    const int32_t state = [object] {
        const CheckSet set(object);
        return readOnlyStateOf(object);
    }();
    // An unknown state is returned without a message, so callers must tell it apart from read-only
    // themselves.
    if (state != kWritable && state != kAccessUnknown && !silent)
        showErrorCode(kObjectIsReadOnly);
    return state;
}
