// What the suite's setup wrote about the installation, and the paths of resources and help files that follow from it.
#include "host/code_page.h"
#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"

#include <algorithm>

using namespace workbench;

namespace {

constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'E';
// Counted from zero, so this is the eighth character.
constexpr size_t kLetterIndex = 7;
constexpr const char* kEnglishName = "ENGLISH";
constexpr const char* kCompilerService = "MRV";

// The name is appended as it stands and may itself hold backslashes: "Errors\ENGLISH\MRV" opens a
// key three levels below General.
ServiceKey generalKey(const std::string& name)
{
    return ServiceKey::open(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\TARVO\2.0\General\)" + name);
}

// A missing value reads as an empty string, so callers cannot tell it from an empty one.
std::string textOf(const ServiceKey& key, const std::string& name)
{
    return key.text(name).value_or("");
}

// Registry parts are joined with backslashes first and converted here once, which gives forward
// slashes and UTF-8.
std::string toFilePath(std::string registryPath)
{
    std::ranges::replace(registryPath, '\\', '/');
    return host::toUtf8(registryPath);
}

std::string currentLanguageName()
{
    return textOf(generalKey("Languages"), "Current");
}

// "abcdefgh.dll" with the letter B becomes "abcdefgB.dll"; a name of fewer than seven characters
// stays as it is.
std::string fileInLanguage(std::string name, char letter)
{
    // The letter takes the eighth place, so a name of seven characters gets it at its end.
    if (name.size() == kLetterIndex)
        name += letter;
    else if (name.size() > kLetterIndex)
        name[kLetterIndex] = letter;
    return toFilePath(name);
}

/// Of that key below the keys of message help.
std::string helpFileOf(const std::string& subKey)
{
    return textOf(generalKey("Errors\\" + subKey), "help_path");
}

std::string helpFileOf(const std::string& language, const std::string& service)
{
    return helpFileOf(language + '\\' + service);
}

/// Below the keys of message help; without the suite's languages, none: those keys themselves.
std::string compilerMessagesKey()
{
    const ServiceKey languages = generalKey("Languages");
    // A current language of ENGLISH gives "ENGLISH\MRV", the same subkey that the English variant
    // builds from its constants.
    return languages ? textOf(languages, "Current") + '\\' + kCompilerService : std::string();
}

// The help_path value is taken as relative to the suite's folder.
std::string errorHelpPath(const std::string& subKey)
{
    return toFilePath(textOf(generalKey("Paths"), "TARVO_Dir") + '\\' + helpFileOf(subKey));
}

// Unlike the compiler's message help, these files are looked for one level deeper, in the folder
// that KXbin_SDir names below the suite's.
std::string serviceHelpPath(const std::string& language, const std::string& service)
{
    const ServiceKey paths = generalKey("Paths");
    return toFilePath(textOf(paths, "TARVO_Dir") + '\\' + textOf(paths, "KXbin_SDir") + '\\' +
                      helpFileOf(language, service));
}

} // namespace

void CMrvSettings::readLanguage()
{
    // Set first, so that a missing key, an empty entry or a letter outside A to E leaves English.
    languageLetter_ = langres::kEnglish;
    if (const ServiceKey languages = generalKey("Languages")) {
        // A value other than QUILLON, or none, selects Iec; without the Languages key the member
        // keeps what it held.
        mnemonicSet_ = languages.text("MnemonicSet") == "QUILLON" ? MnemonicSet::Quillon : MnemonicSet::Iec;
        const std::string letters = textOf(generalKey("LangExtensions"), textOf(languages, "Current"));
        if (!letters.empty() && letters.front() >= kFirstLetter && letters.front() <= kLastLetter)
            languageLetter_ = letters.front();
    }
    // The letter's distance from A is added to German: A gives German itself, C the value two
    // above it. The enumerators must therefore keep the order of the letters.
    language_ = static_cast<Language>(static_cast<int>(Language::German) + languageLetter_ - kFirstLetter);
}

// Has to run before the library and help file getters, which only combine the folder, the names
// and the letter stored here.
void CMrvSettings::ReadEnvironment()
{
    readLanguage();

    const ServiceKey paths = generalKey("Paths");
    const ServiceKey application = ServiceKey::open(HKEY_LOCAL_MACHINE, applicationKeyPath());
    // Without the Paths key this stays empty instead of a lone backslash, so the application's own
    // path is not turned into one from the drive's root.
    const std::string suiteFolder = paths ? textOf(paths, "TARVO_Dir") + '\\' : "";
    // The separator at the end lets the getters append a file name directly.
    programFolder_ = toFilePath(suiteFolder + textOf(application, "Path") + '\\');
    helpFileName_ = textOf(application, "HelpFile");
    resourceLibraryName_ = textOf(application, "ResourceDll");

    const ServiceKey user = generalKey("UserInfo");
    company_ = textOf(user, "Company");
    userName_ = user.text("Name").value_or("NoName");

    const ServiceKey product = ServiceKey::open(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\RIZOZ\MRV)");
    version_ = textOf(product, "VersionString");
    technicalVersion_ = textOf(product, "TechnVersion");
    copyright_ = textOf(product, "ProdCopyright");
}

std::string CMrvSettings::GetResourceLibraryPath() const
{
    return programFolder_ + fileInLanguage(resourceLibraryName_, languageLetter_);
}

std::string CMrvSettings::GetEnglishResourceLibraryPath() const
{
    return programFolder_ + fileInLanguage(resourceLibraryName_, langres::kEnglish);
}

std::string CMrvSettings::GetHelpFilePath() const
{
    return programFolder_ + fileInLanguage(helpFileName_, languageLetter_);
}

std::string CMrvSettings::GetEnglishHelpFilePath() const
{
    return programFolder_ + fileInLanguage(helpFileName_, langres::kEnglish);
}

// Reads the registry at each call and goes by the language's name, not by the stored letter.
std::string CMrvSettings::GetErrorHelpPath() const
{
    return errorHelpPath(compilerMessagesKey());
}

std::string CMrvSettings::GetEnglishErrorHelpPath() const
{
    return errorHelpPath(std::string(kEnglishName) + '\\' + kCompilerService);
}

std::string CMrvSettings::GetServiceHelpPath(const std::string& service) const
{
    return serviceHelpPath(currentLanguageName(), service);
}

std::string CMrvSettings::GetEnglishServiceHelpPath(const std::string& service) const
{
    return serviceHelpPath(kEnglishName, service);
}
