// The objects around a path's source: its program with block folder and symbol table, its CPU and its station.
#include "suite/online/h_system.h"
#include "workbench/app/path.h"
#include "workbench/app/reports.h"

#include <algorithm>

using namespace objapi;
using namespace workbench;

namespace {

constexpr langres::TextId kTextNoSourceFolder = 32304;
constexpr langres::TextId kTextNoProgram = 32305;
constexpr langres::TextId kTextNoBlockFolder = 32307;
constexpr langres::TextId kTextNoSymbolTable = 32308;
constexpr langres::TextId kTextNameUnreadable = 32309;

bool isPresent(HObject object, langres::TextId textIfMissing)
{
    if (!object)
        tellUser(textIfMissing);
    return object != 0;
}

HObject failWith(int32_t message)
{
    showError(message);
    return 0;
}

/// The list that the look-ups of the links share; every failed call of it is logged.
class LinkList {
public:
    LinkList() : list_(AUTObjectArrayCreate()) { checked(list_ ? kOk : kFailed); }
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;
    ~LinkList()
    {
        if (list_)
            checked(AUTObjectArrayDelete(list_));
    }

    bool isMade() const { return list_ != 0; }
    /// The status of the look-up; the objects found stay in the list until the next.
    int32_t fill(HObject from, Relation relation, ObjectType type) const
    {
        return AUTGetLinkedObjects(from, relation, type, list_);
    }
    int32_t size() const { return std::max(AUTObjectArraySize(list_), 0); }
    /// Empties the list; 0 when it was empty.
    HObject takeFirst() const
    {
        const HObject first = AUTObjectArrayGetAt(list_, 0);
        checked(AUTObjectArrayRemoveAll(list_));
        return first;
    }
    HObject firstLinked(HObject from, Relation relation, ObjectType type) const
    {
        checked(fill(from, relation, type));
        return takeFirst();
    }

private:
    HObjectArray list_;
};

HObject programOfFolder(const LinkList& links, HObject folder)
{
    const HObject program = links.firstLinked(folder, relation::kAny, type::kProgram);
    return program ? program : links.firstLinked(folder, relation::kAny, type::kAlternateProgram);
}

HObject cpuOfProgram(HObject program)
{
    HObject cpu = 0;
    const int32_t size = AUTGetLongBinaryAttribute(program, attribute::kCpuOfProgram, &cpu, sizeof cpu);
    return size == sizeof cpu ? cpu : 0;
}

bool isCpu(HObject object)
{
    const ObjectType type = identityOf(object).ObjType;
    return type == type::kCpu || type == type::kAlternateCpu;
}

HObject parentOrNull(HObject object)
{
    HObject parent = 0;
    CPath::GetFirstLinked(object, type::kAny, &parent, relation::kParent);
    return parent;
}

HObject twoLevelsAbove(HObject object)
{
    return parentOrNull(parentOrNull(object));
}

} // namespace

bool CPath::ResolveLinks()
{
    if (!AUTGetCurrentObjectSet())
        return true;
    const ScopedSet set(set_mode::kRead);
    if (!checked(set.handle() ? kOk : kFailed))
        return false;
    // Outside the private set nothing is resolved: success would keep the links of what the path named before.
    if (!checked(AUTSetCurrentObjectSet(set.handle()))) {
        CheckHSystem();
        return false;
    }

    const HObject object = set.enter(record_.object);
    // Gone from the project, as when another program deleted it: its name then cannot be read either.
    if (!object)
        objapi::showError(catalogue::kInternalError);
    SetIdentityFromObject(object);
    host::SystemString name;
    if (AUTGetStringAttribute(object, attribute::kFileName, name.out()) < 0) {
        tellUser(kTextNameUnreadable);
        record_.name.clear();
        record_.shortName.clear();
        return false;
    }
    record_.name = name.bytes();
    if (!resolveProgram(object))
        return false;
    const bool isNamed = ReadName();
    // The short name is read in the write set; the H system is asked in the private one.
    AUTSetCurrentObjectSet(set.handle());
    CheckHSystem();
    return isNamed;
}

bool CPath::resolveProgram(HObject object)
{
    const LinkList links;
    const HObject folder = links.firstLinked(object, relation::kAny, type::kSourceFolder);
    if (!isPresent(folder, kTextNoSourceFolder))
        return false;

    const HObject program = programOfFolder(links, folder);
    if (!isPresent(program, kTextNoProgram))
        return false;
    SetProgramIdentity(program);

    const HObject blocks = links.firstLinked(program, relation::kBlockFolder, type::kBlockFolder);
    if (!isPresent(blocks, kTextNoBlockFolder))
        return false;
    SetProgramLink30Identity(blocks);

    const HObject symbols = links.firstLinked(program, relation::kSymbolTable, type::kSymbolTable);
    if (isPresent(symbols, kTextNoSymbolTable))
        SetProgramLink24Identity(symbols);
    return true;
}

void CPath::SelectCpu(HObject cpu, HObject program)
{
    SetProgramIdentity(program);
    SetSelectedCpuIdentity(cpu);
    selectedCpuHandle_ = cpu;
}

HObject CPath::GetCpuObject() const
{
    const HObject program = GetProgramObject();
    // With the project's folder gone behind the path its program cannot be found, though it has one. The commands
    // that need it say so in words of the folder; the looks that refresh the window, at every state the controller
    // reports, would each put up a box of their own.
    if (!program && MissingFolder()) {
        logMessage(kServiceMrv, catalogue::kNoProgram, kSeverityLog);
        return 0;
    }
    if (!program)
        return failWith(catalogue::kNoProgram);
    const HObject cpu = IsInHSystem() && HasSelectedCpu() ? GetSelectedCpuObject() : cpuOfProgram(program);
    return isCpu(cpu) ? cpu : failWith(catalogue::kNoCpu);
}

bool CPath::HasCpu() const
{
    const HObject program = GetProgramObject();
    return program && isCpu(IsInHSystem() && HasSelectedCpu() ? GetSelectedCpuObject() : cpuOfProgram(program));
}

HObject CPath::GetStationObject() const
{
    const HObject cpu = GetCpuObject();
    if (!cpu)
        return 0;
    const LinkList links;
    if (!links.isMade())
        return 0;
    if (links.fill(cpu, relation::kStation, type::kAny) != kOk || links.size() != 1)
        return failWith(catalogue::kNoStation);
    return links.takeFirst();
}

int32_t CPath::GetFirstLinked(HObject object, ObjectType type, HObject* first, Relation relation)
{
    const std::vector<HObject> linked = linkedObjects(object, relation, type);
    *first = linked.empty() ? 0 : linked.front();
    return static_cast<int32_t>(linked.size());
}

HObject CPath::GetFolderObject() const
{
    const HObject holder = twoLevelsAbove(GetProgramLink30Object());
    return identityOf(holder).ObjType == type::kProject ? 0 : holder;
}

// The second step is taken only from a single parent.
HObject CPath::GetGrandParent() const
{
    const HObject folder = GetFolderObject();
    if (!folder)
        return 0;
    HObject parent = 0;
    if (GetFirstLinked(folder, type::kAny, &parent, relation::kParent) != 1)
        return parent;
    return parentOrNull(parent);
}

bool CPath::IsUnderEnvironment()
{
    if (!isUnderEnvironment_) {
        const HObject blocks = GetProgramLink30Object();
        isUnderEnvironment_ = identityOf(twoLevelsAbove(blocks ? blocks : GetStationObject())).EnvID != 0;
    }
    return *isUnderEnvironment_;
}

void CPath::CheckHSystem()
{
    if (record_.hSystem != HSystem::Undetermined)
        return;
    // A program without a CPU, as each of a library's is, stands outside every H system: no failure to tell of, since
    // the source opens all the same.
    const HObject own = cpuOfProgram(GetProgramObject());
    const HObject cpu = HasSelectedCpu() ? GetSelectedCpuObject() : isCpu(own) ? own : 0;
    HObject program = 0;
    if (!cpu)
        record_.hSystem = HSystem::Outside;
    else if (KXvb_HGetCpu0Res(cpu, &program) >= 0)
        record_.hSystem = KXvb_IsInHSystem(program) ? HSystem::Inside : HSystem::Outside;
}
