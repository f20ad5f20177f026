// The drivers behind the custom actions: for one section of the component list they choose the components that this
// run handles and let each install, remove or clear away an old version of itself. They report in the setup log and
// in counting properties; their result is always 0.
#pragma once

#include "setup/actions/comp/component_setup.h"

namespace setup {

/// Installs, updates or repairs the selected components of the section in list order.
UINT InstComponentSetups(MSIHANDLE session, const Text& section);

/// Takes this product off the client list of every component of the section, last entry first; a component without
/// clients goes.
UINT DeinstComponentSetups(MSIHANDLE session, const Text& section);

/// Before an update: removes the older installed versions of the components that this run will install, the last
/// entry of the After section first.
UINT DeinstOldVersionComponentSetups(MSIHANDLE session);

/// The letter of a product language that selects a component's prompts: A to E; empty for any other language.
Text languageLetterOf(const Text& productLanguage);

/// The lines in which a driver reports the language that it hands to a component.
struct LanguageTexts {
    TextView column;
    TextView transformSet;     ///< the transform; at level 12
    TextView unknown;          ///< a language without a letter
    TextView defaultTransform; ///< after it
    TextView empty;            ///< no language at all; at level 2
};

/// Sets RVT_COMP_TRANSFORM to the component folder's transform of the language and gives its letter; an unknown
/// language takes the transform "1033.mst", and any language without a letter gets "B".
Text chooseLanguage(MSIHANDLE session, const CComponentSetup& component, const Text& productLanguage,
                    const LanguageTexts& texts, CLogFile* log);

/// The component's transform, and the letter of the product's language in the exchange key, in its own view.
int CompSetLanguageInRegistry(MSIHANDLE session, CComponentSetup* component, const Text& productLanguage,
                              CLogFile* log);

/// Deletes this product's value below the Clients key of a 64-bit component.
void DeleteClientIn64BitComp(const Text& componentKey, const Text& clientName, CLogFile* log);

} // namespace setup
