// The workbench's record of one object of a project: its identity and names, the program, block folder, symbol table
// and CPU that belong to it, and the object sets through which it is read and written.
//
// The operations switch the current object set and, unless they say so, do not switch back.
#pragma once

#include "workbench/app/tod.h"

#include <filesystem>
#include <optional>
#include <string>

namespace workbench {

/// A further type of object that is treated like a source.
inline constexpr objapi::ObjectType kSecondSourceType = 1139458;

enum class SaveAsResult { NotSaved = 0, NewObject = 1, SameObject = 2 };

/// What CPath::IsObjectReadOnly gives. Every other value means read-only.
inline constexpr int32_t kWritable = 0;
inline constexpr int32_t kAccessUnknown = -1;

/// How many saves the project refused that CPath::SaveObjectSetLogged told of, in this process.
int refusedSaveCount();

/// The folder that should hold the file, when it is gone, as when another program moved the project's sources away;
/// of a project moved as a whole, the project's folder, which is the one to put back.
std::optional<std::filesystem::path> missingFolderOfFile(const std::string& fileName);

} // namespace workbench

class CPath {
public:
    CPath() = default;
    CPath(const CPath&) = delete;
    /// Closes the read set and the write set.
    ~CPath();

    /// Both paths then name the same sets. The target's flags are cleared.
    void CopyTo(CPath& target) const;
    /// Takes the sets and the flags over, and clears the source.
    void CopyFrom(CPath& source);
    CPath& operator=(CPath& source);
    /// Forgets texts, flags and handles without closing anything. The identities stay, but for the symbol table's.
    void Clear();
    void ForgetHandles();
    /// Works in sets of its own from then on; the object's handle stays.
    void LeaveObjectSets() { record_.readSet = record_.writeSet = 0; }
    /// A path that has taken this one's place works in the same sets: that path closes them, and this one no longer.
    /// Nor does it keep its object's handle in them, which would be stale once they close; the identity stays.
    void HandOverObjectSet(const CPath& successor);

    // Identity and names

    void SetIdentity(const tagTOD* identity) { record_.identity = TOD(identity); }
    void SetObjectId(int32_t type, int32_t id, int32_t unitType, int32_t unitId, int32_t envType, int32_t envId);
    void SetIdentityFromObject(HObject object) { record_.identity.FromObject(object); }
    const TOD& GetIdentity() const { return record_.identity; }
    objapi::ObjectType GetObjectType() const { return record_.identity.ObjType; }
    bool IsMrvSource() const;

    /// Looked up anew, in the current set.
    HObject GetObject() const { return record_.identity.GetObject(); }
    /// The stored handle, which is looked up when there is none.
    HObject GetHObject();

    /// The file of a source or make file, in UTF-8.
    const std::string& GetName() const { return record_.name; }
    /// The folder of the file that has gone from the disk, as workbench::missingFolderOfFile gives it; none while it is
    /// there.
    std::optional<std::filesystem::path> MissingFolder() const { return workbench::missingFolderOfFile(record_.name); }
    /// Until the links are resolved again, which reads it anew.
    void ForgetName() { record_.name.clear(); }
    const std::string& GetShortName() const { return record_.shortName; }
    /// Project\Program\Sources\Name
    const std::string& GetParentPath() const { return record_.parentPath; }
    void SetParentPath(std::string text) { record_.parentPath = std::move(text); }
    /// What the suite's browsers and verbs remember between calls.
    uint32_t* GetBrowserState() { return &record_.browserState; }

    /// Opened without a window, for a make.
    bool IsHiddenOpen() const { return flags_.hiddenOpen; }
    void SetHiddenOpen(bool hidden) { flags_.hiddenOpen = hidden; }
    bool WasShown() const { return flags_.shown; }
    void SetShown(bool shown) { flags_.shown = shown; }
    /// An open request found the document already open.
    bool IsAlreadyOpen() const { return flags_.alreadyOpen; }
    void SetAlreadyOpen(bool open) { flags_.alreadyOpen = open; }

    // Object sets

    /// The read set, which is opened on first need; 0 when that fails.
    HObjectSet GetObjectSet();
    /// Makes the read set current.
    bool EnterObjectSet();
    /// Saves the read set, unless it was opened for reading only.
    bool SaveObjectSet();
    /// Saves the current set, which the caller has entered. A failure logs that message, or an internal error for 0.
    bool SaveObjectSetLogged(int32_t errorNumber = 0) const;
    /// The same without a word: a failure gives the store's reason, empty when there is none to give.
    bool SaveObjectSetQuietly(std::string& whyNot) const;
    /// A private set around compile and test work. Brackets nest; the outermost opens the set and closes it unsaved.
    void BeginObjectSet();
    void EndObjectSet();

    // Making ready

    /// Finds the object of the identity and reads its short name and parent path. With a flag the suite first
    /// checks the project, and the flag is cleared when it refuses.
    bool Prepare(bool* projectAccepted = nullptr);
    /// Opens the read set and resolves the links.
    bool Activate();
    bool ReadName();
    /// Of that object, or for 0 of the path's own. Unless silent, a read-only object is reported to the user.
    int32_t IsObjectReadOnly(bool silent, HObject object = 0) const;

    // The suite's dialogs

    /// True when a source or make file was chosen. Any other object is handed to the suite for editing.
    bool BrowseForOpen();
    bool FinishOpen();
    bool BrowseForNew();
    bool FinishNew();
    workbench::SaveAsResult SaveAs();
    /// After a save as. A new source that the project refuses to store is taken back.
    bool Refresh();
    /// After the object got a new name.
    bool Rename();

    // The program and its controller. Handles are those of the current set.

    /// Reads the names and finds program, block folder and symbol table. The current set stays.
    bool ResolveLinks();
    HObject GetProgramObject() const { return record_.program.GetObject(); }
    /// The block folder.
    HObject GetProgramLink30Object() const { return record_.blockFolder.GetObject(); }
    const TOD& GetProgramLinkIdentity() const { return record_.blockFolder; }
    /// The symbol table.
    HObject GetProgramLink24Object() const { return record_.symbolTable.GetObject(); }
    HObject GetSelectedCpuObject() const { return record_.selectedCpu.GetObject(); }
    const TOD& GetSelectedCpuIdentity() const { return record_.selectedCpu; }
    void SetProgramIdentity(HObject object) { record_.program.FromObject(object); }
    void SetProgramLink30Identity(HObject object) { record_.blockFolder.FromObject(object); }
    void SetProgramLink24Identity(HObject object) { record_.symbolTable.FromObject(object); }
    void SetSelectedCpuIdentity(HObject object) { record_.selectedCpu.FromObject(object); }
    /// The user's choice among the CPUs of an H system, with the program that runs on it.
    void SelectCpu(HObject cpu, HObject program);
    bool HasSelectedCpu() const { return selectedCpuHandle_ != 0; }

    HObject GetCpuObject() const;
    /// Whether the program has a CPU, found without a message when it has none.
    bool HasCpu() const;
    HObject GetStationObject() const;
    /// Returns how many objects are linked; `first` is 0 when there is none.
    static int32_t GetFirstLinked(HObject object, objapi::ObjectType type, HObject* first, objapi::Relation relation);
    /// What holds the program, unless that is the project.
    HObject GetFolderObject() const;
    HObject GetGrandParent() const;
    bool IsUnderEnvironment();
    void CheckHSystem();
    bool IsInHSystem() const { return record_.hSystem == HSystem::Inside; }

private:
    enum class HSystem { Undetermined, Inside, Outside };

    /// What passes from one path to another.
    struct Record {
        std::string name;
        std::string shortName;
        std::string parentPath;
        uint32_t browserState = 0;
        TOD identity;
        TOD blockFolder;
        TOD selectedCpu;
        TOD symbolTable;
        TOD program;
        HSystem hSystem = HSystem::Undetermined;
        HObject object = 0;
        HObjectSet readSet = 0;
        HObjectSet writeSet = 0;
        HObjectSet bracketSet = 0;
        int32_t bracketDepth = 0;
    };

    struct Flags {
        bool hiddenOpen = false;
        bool shown = false;
        bool alreadyOpen = false;
    };

    /// Makes the read set current, opening it when there is none yet; only a set that cannot be opened fails. One
    /// that cannot be made current is logged, and the dialogs go on.
    bool enterReadSetOrLog();
    void readParentPath();
    void settleInReadSet();
    bool resolveProgram(HObject object);
    HObject browserStart() const;
    void choose(HObject object);

    Record record_;
    Flags flags_;
    HObject selectedCpuHandle_ = 0;
    std::optional<bool> isUnderEnvironment_;
};

namespace workbench {

/// The object-set bracket of a path, for a scope.
class [[nodiscard]] ObjectSetBracket {
public:
    explicit ObjectSetBracket(CPath& path) : path_(path) { path_.BeginObjectSet(); }
    ObjectSetBracket(const ObjectSetBracket&) = delete;
    ObjectSetBracket& operator=(const ObjectSetBracket&) = delete;
    ~ObjectSetBracket() { path_.EndObjectSet(); }

private:
    CPath& path_;
};

} // namespace workbench
