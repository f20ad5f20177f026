// The choices that the drivers share: which listed component this run handles (its feature and its condition), the
// special modes of the operator, and the reinstall request. Each driver reports them in its own words.
#pragma once

#include "setup/actions/drivers/component_list.h"
#include "setup/actions/msi/msi_dbc.h"

namespace setup {

/// The lines in which a driver reports the feature and the condition of an entry.
struct SelectionTexts {
    TextView column;
    TextView featureNamed;   ///< name, upper-cased feature; at the level below
    TextView featureEmpty;   ///< name; without it an empty feature is not reported at all
    TextView featureUnknown; ///< feature, name; level 0
    TextView featureFailed;  ///< feature, name, error; level 0
    TextView featureState;   ///< name, feature, installed state, action, "not " or ""
    TextView conditionCheck; ///< name, condition; at the level below
    TextView conditionTrue;  ///< condition
    TextView conditionFalse; ///< condition, name
    TextView conditionWrong; ///< condition; level 0
    TextView conditionNone;  ///< condition; level 0
    int conditionCheckLevel = 12;
    int featureNamedLevel = 12;
};

/// Whether the entry's feature (upper-cased) and condition let this run handle it. The condition is evaluated also
/// when the feature has left the entry out, and a true one never takes it back in.
bool entrySelected(MSIHANDLE session, const ComponentListSection& list, int index, const Text& name,
                   const SelectionTexts& texts, CLogFile* log);

/// Whether the feature is going to be installed, locally or by default. One whose state cannot be read is not.
bool featureSelects(MSIHANDLE session, const Text& feature, const Text& name, const SelectionTexts& texts,
                    CLogFile* log);

/// Whether a condition that is not empty holds.
bool conditionHolds(MSIHANDLE session, const Text& condition, const Text& name, const SelectionTexts& texts,
                    CLogFile* log);

/// REINSTALL (upper-cased) asks for everything: "ALL" anywhere, or "PROGRAM" from its third character on.
bool reinstallRequested(const Text& reinstall);

/// Same releases are installed over: no RVT_OLDDB, a reinstall request, and a mode with "E" or "A".
bool overwritesSameRelease(const Text& reinstall, const Text& reinstallMode, const Text& oldDatabase);

/// The lines in which a driver reports how the run was started.
struct RunModeTexts {
    TextView column;
    TextView setDatabase;   ///< a repair from the system control
    TextView noSetDatabase; ///< any other maintenance run
    TextView overwrite;     ///< same releases are installed over
};

/// A repair started from the system control runs the package from the folder that it was started from.
bool startedFromSystemControl(CMSI_dbc& database, CLogFile* log);

/// Reads Installed and the reinstall request. A repair started from the system control runs the package from the
/// folder that it was started from, and gets CALL_FROM_SYSCTRL. True when same releases are to be installed over.
bool readRunModes(CMSI_dbc& database, const RunModeTexts& texts, CLogFile* log);

/// The lines in which a driver says that the operator's RVT_COMP_ONLY or RVT_COMP_SKIP leaves a component out.
struct OperatorListTexts {
    TextView column;
    TextView notInOnly; ///< the short name framed by underscores
    TextView inSkip;
};

/// Whether the only list (when there is one) lacks the upper-cased name, or the skip list holds it.
bool operatorLeavesOut(const Text& only, const Text& skip, const Text& shortName, const OperatorListTexts& texts,
                       CLogFile* log);

/// The upper-cased value of a property read through the wrapper.
Text upperProperty(CMSI_dbc& database, const Text& name);

} // namespace setup
