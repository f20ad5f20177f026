// The actions of the user-interface sequence: the 64-bit component setups of a 32-bit product, installed and removed
// by their own 64-bit setup programs, which report through the exchange key in the 64-bit view.
#pragma once

#include "setup/actions/comp/component_setup_ui.h"

namespace setup {

enum class UISequenceAction { InstallBefore, InstallAfter, DeinstallBefore, DeinstallAfter };

/// The frame of the four actions: the setup log, its banner, the driver of the action's section, and its result in
/// the log. Always 0.
UINT RunUISequenceAction(MSIHANDLE session, UISequenceAction action);

/// Installs the 64-bit components of the section with their Setup64.exe: the exit code of the last one started, 0
/// when none was.
int InstComponentSetups_UISeq(MSIHANDLE session, const Text& section);

/// Removes the 64-bit components of the section whose last client this product was, in reverse list order: the
/// exit code of the last program started, or -1 for a component that this product was no client of; 0 otherwise.
int DeinstComponentSetups_UISeq(MSIHANDLE session, const Text& section);

/// The component's transform, and the letter of the product's language in the exchange key. Always 0.
int CompSetLanguageInRegistry_UISeq(MSIHANDLE session, CComponentSetupUISeq* component, const Text& productLanguage,
                                    CLogFile* log);

/// The shared path in the 64-bit view, taken from CommonParent when it is not there yet.
void CompSetSharedPath_UISeq(MSIHANDLE session, CComponentSetupUISeq* component, CLogFile* log);

/// RegKey, ProductCode and SetupFile (lower-cased) from the list's entry: 0, or the negative sum of 1, 2 and 4 for
/// those that are missing.
int ReadInfoFromProductIniFile_UISeq(CComponentSetupUISeq* component, const Text& listFile, const Text& section,
                                     int index, CLogFile* log);

} // namespace setup
