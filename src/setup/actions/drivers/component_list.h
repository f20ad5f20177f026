// The component list: the INI text "CompSetups.ini" in the package's Binary table that names the shared components of
// a product, section by section. Each driver extracts it into the temporary folder and reads it afresh.
//
//   [SharedComponentsAfter]
//   ClientName=RVT_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}
//   MaxCount=3
//   ComponentName1=CompA
//   Setup64_1 ... Feature1, Condition1, SetupFile1, CompKey1, CompProductCode1, Release1
#pragma once

#include "setup/actions/comp/component_setup.h"
#include "setup/actions/msi/msi_dbc.h"

#include <algorithm>
#include <functional>

namespace setup {

inline constexpr TextView kComponentListRow = u"CompSetups.ini";
inline constexpr TextView kComponentListFile = u"ComponentList.ini";
inline constexpr TextView kSectionBefore = u"SharedComponentsBefore";
inline constexpr TextView kSectionAfter = u"SharedComponentsAfter";
inline constexpr int kMostListEntries = 1000;

/// The temporary folder of the current user, with its trailing backslash; empty when there is none.
void GetTempFolder(Text& folder);

/// Where the drivers extract the list: the temporary folder followed by "ComponentList.ini".
Text componentListFile();

/// One section of the extracted list. A missing file, section or key reads as an empty text; a value is cut at 2047
/// characters.
class ComponentListSection {
public:
    ComponentListSection(Text file, TextView section) : file_(std::move(file)), section_(section) {}

    Text value(TextView key) const;
    /// The key with the entry's index appended: "ComponentName" and 3 read ComponentName3.
    Text entry(TextView key, int index) const;
    bool isYes(TextView key, int index) const { return equalsNoCase(entry(key, index), u"YES"); }
    /// MaxCount, converted like _wtoi.
    int maxCount() const { return toInt(value(u"MaxCount")); }
    /// MaxCount as far as a walk skips empty names: no real list comes near kMostListEntries, and a MaxCount beyond it
    /// would have a walk read empty entries for ever.
    int walkedMaxCount() const { return std::min(maxCount(), kMostListEntries); }

    const Text& file() const { return file_; }
    const Text& section() const { return section_; }

private:
    Text file_;
    Text section_;
};

/// When an empty ComponentName ends the walk. The installation, the silent test and the removal of old versions skip
/// an empty name up to MaxCount; the removal reads entry 1 always, and then goes on while the last name was not empty
/// or the next index is within MaxCount. Either walk takes MaxCount as walkedMaxCount() gives it.
enum class ListWalk { UpToMaxCount, Removal };

/// Calls the visitor with each index that the walk reaches and the ComponentName read there, which may be empty. An
/// empty name that ends an UpToMaxCount walk is not visited; the one that ends a Removal walk is.
void walkComponentList(const ComponentListSection& list, ListWalk walk,
                       const std::function<void(int index, const Text& name)>& visit);

/// The lines in which a reader of an entry reports its keys.
struct EntryInfoTexts {
    TextView column;
    TextView regKeyMissing;      ///< level 0
    TextView regKey;             ///< the key
    TextView productCodeMissing; ///< level 0
    TextView setupFileMissing;   ///< level 0
};

/// Fills RegKey, ProductCode and SetupFile (lower-cased) of the component from the entry: 0 when all three are
/// there, else the negative sum of 1, 2 and 4 for those that are missing.
int readEntryInfo(CComponentSetup* component, const Text& listFile, const Text& section, int index,
                  const EntryInfoTexts& texts, CLogFile* log);

/// readEntryInfo in the words of the drivers.
int ReadInfoFromProductIniFile(CComponentSetup* component, const Text& listFile, const Text& section, int index,
                               CLogFile* log);

} // namespace setup
