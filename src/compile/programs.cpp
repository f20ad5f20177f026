/*
 * Follows the links of the project store to the block folder and symbol table of a program. A
 * source leads through its source folder to its own program, while the standard library is found
 * from a registry value that names a library and one of its programs. Both ways end in the same
 * helper, which turns a program into a pair of identities. A step that finds nothing gives empty
 * identities, not an error.
 */
#include "compile/programs.h"

#include "regstore/regstore.h"
#include "suite/objapi/objapi.h"

#include <algorithm>

namespace compile {
namespace {

namespace relation = objapi::relation;
namespace type = objapi::type;
using objapi::firstLinked;

constexpr const char* kLibrariesKey = R"(SOFTWARE\VANDRELL\TARVO\2.0\Applications\kxlibs\stdlibs)";
constexpr DWORD kMaxSettingSize = 128;
constexpr std::string_view kIecProgramNames[] = {"IEC", "IEC Converting Blocks", "iec", "IEC Function Blocks"};

ProgramIds idsOf(HObject program)
{
    return {objapi::identityOf(firstLinked(program, relation::kBlockFolder, type::kBlockFolder)),
            objapi::identityOf(firstLinked(program, relation::kSymbolTable, type::kSymbolTable))};
}

/// "library/program", or empty.
std::string librarySetting(HObject project)
{
    const bool isCurrentVersion =
        objapi::longAttribute(project, objapi::attribute::kProjectVersion) == objapi::kCurrentProjectVersion;
    HKEY key = 0;
    if (_KXRegOpenKeyEx(HKEY_LOCAL_MACHINE, kLibrariesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // One byte more than the query may fill, and all zero, so a value that takes up all 128 bytes
    // still ends in a null.
    char text[kMaxSettingSize + 1] = {};
    DWORD size = kMaxSettingSize;
    const LSTATUS status = _KXRegQueryValueEx(key, isCurrentVersion ? "Pfad_builtin_V3" : "Pfad_builtin_V2", nullptr,
                                              nullptr, text, &size);
    _KXRegCloseKey(key);
    return status == ERROR_SUCCESS ? text : "";
}

StandardLibraries programsOf(HObject library, std::string_view systemName)
{
    HObject system = 0;
    HObject iec = 0;
    for (HObject program : objapi::linkedObjects(library, relation::kPrograms, type::kProgram)) {
        const std::string name = objapi::nameOf(program);
        if (name == systemName)
            system = program;
        // The comparison is exact, which is why the list holds both "IEC" and "iec". Until both
        // programs are found, a later match replaces an earlier one.
        if (std::ranges::count(kIecProgramNames, name) != 0)
            iec = program;
        if (system && iec)
            break;
    }
    return {objapi::identityOf(library), idsOf(system), idsOf(iec)};
}

} // namespace

ProgramIds findProgramOf(const objapi::Identity& source, bool inCurrentSet)
{
    if (!AUTGetCurrentObjectSet())
        return {};
    // Stays empty for the caller's own set; otherwise the read set lasts until the return and so
    // covers the whole walk below.
    std::optional<objapi::ScopedSet> ownSet;
    if (!inCurrentSet)
        ownSet.emplace(objapi::set_mode::kRead);

    const HObject folder = firstLinked(objapi::objectOf(source), relation::kAny, type::kSourceFolder);
    const HObject program = firstLinked(folder, relation::kAny, type::kProgram);
    return idsOf(program ? program : firstLinked(folder, relation::kAny, type::kAlternateProgram));
}

StandardLibraries findStandardLibraries(const objapi::Identity& source)
{
    const std::string setting = librarySetting(AUTGetEnvObject(objapi::objectOf(source)));
    const size_t slash = setting.find('/');
    if (slash == std::string::npos)
        return {};
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    // Only the first slash divides: "A/B" means program "B" in library "A", and "A/B/C" would look
    // for a program named "B/C".
    return programsOf(objapi::findNamed(type::kLibrary, 0, setting.substr(0, slash)), setting.substr(slash + 1));
}

} // namespace compile
