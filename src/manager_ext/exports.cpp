// The three exports, and what they read from the registry: the folders and the language of the installation.
#include "langres/langres.h"
#include "manager_ext/manager_ext.h"
#include "manager_ext/print_page.h"
#include "regstore/regstore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace manager_ext {
namespace {

constexpr const char* kRoot = "SOFTWARE/VANDRELL/TARVO/2.0";
constexpr char kNoLetter = ' ';
constexpr langres::TextId kTypeText = 32191;
constexpr langres::TextId kLocationFormat = 32192;
constexpr int32_t kXrefType = 4;
constexpr int32_t kProjectType = 0x112005;
constexpr int32_t kPagedTypes[] = {0x112006, 0x112008, 0x116101, 0x116102, 0x116104, 0x116107, 0x116108};

enum Result : int32_t { kCreated = 1, kNoRoom = -1, kNoTexts = -2, kNoFreeEntry = -3 };

/// Closes what it opened.
class KeyPath {
public:
    /// Every name of the path is opened below the one before; an empty name fails the whole path.
    explicit KeyPath(const std::string& path)
    {
        HKEY key = HKEY_LOCAL_MACHINE;
        for (size_t start = 0; start < path.size();) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            HKEY opened = 0;
            if (name.empty() || _KXRegOpenKey(key, name.c_str(), &opened) != ERROR_SUCCESS) {
                isOpen_ = false;
                return;
            }
            keys_.push_back(key = opened);
            start = end + 1;
        }
    }
    KeyPath(const KeyPath&) = delete;
    KeyPath& operator=(const KeyPath&) = delete;
    ~KeyPath()
    {
        for (HKEY key : keys_)
            _KXRegCloseKey(key);
    }

    std::optional<std::string> text(const char* name) const
    {
        if (!isOpen_ || keys_.empty())
            return std::nullopt;
        DWORD size = 0;
        if (_KXRegQueryValueEx(keys_.back(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<char> buffer(size + 2, '\0');
        DWORD filled = size;
        if (_KXRegQueryValueEx(keys_.back(), name, nullptr, nullptr, buffer.data(), &filled) != ERROR_SUCCESS)
            return std::nullopt;
        return std::string(buffer.data());
    }

private:
    std::vector<HKEY> keys_;
    bool isOpen_ = true;
};

std::string readText(const std::string& path, const char* name, const char* fallback)
{
    return KeyPath(std::string(kRoot) + '/' + path).text(name).value_or(fallback);
}

/// The language whose texts the library uses; a blank while none is chosen.
char currentLetter = kNoLetter;

/// The workbench's texts of the letter; false when it has none.
bool loadTexts(char letter)
{
    if (letter == currentLetter)
        return true;
    if (langres::tableOf(letter).empty()) {
        currentLetter = kNoLetter;
        return false;
    }
    langres::selectLanguage(letter);
    currentLetter = letter;
    return true;
}

/// Of the installation's current language; a blank without one.
char configuredLetter()
{
    const std::string language = readText("General/Languages", "Current", "GERMAN");
    const std::string letter = readText("General/LangExtensions", language.c_str(), "A");
    return letter.empty() ? kNoLetter : static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
}

int32_t createPage(HWND* pages, int32_t* capacity, BSTR* description, bool makePage = true)
{
    if (!pages || !capacity || *capacity < 1)
        return kNoRoom;
    const char letter = configuredLetter();
    if (letter == kNoLetter)
        return kNoRoom;
    if (!loadTexts(letter))
        return kNoTexts;
    if (!makePage)
        return 0;
    // A page that the host could not hold would never be closed, so there is none without a free entry.
    HWND* const free = std::find(pages, pages + *capacity, HWND{0});
    if (free == pages + *capacity)
        return kNoFreeEntry;
    // The host's dialog owns the page's window; the page ends itself on OK or Cancel.
    auto* page = new MRVPrintPage(readDescription(description ? host::bytesOf(*description) : ""));
    *free = page->handle();
    return kCreated;
}

} // namespace
} // namespace manager_ext

using namespace manager_ext;

int32_t EditPrintDescription(int32_t, HWND* pages, int32_t* capacity, BSTR* description, int32_t)
{
    return createPage(pages, capacity, description);
}

int32_t EditPrintTypeDescription(int32_t type, HWND* pages, int32_t* capacity, BSTR* description, int32_t)
{
    const bool isPaged = std::find(std::begin(kPagedTypes), std::end(kPagedTypes), type) != std::end(kPagedTypes);
    if (type != kProjectType && !isPaged) {
        const int32_t checked = createPage(pages, capacity, description, false);
        return checked < 0 ? checked : kNoRoom;
    }
    return createPage(pages, capacity, description, isPaged);
}

int32_t XrefUlongToChar(const char* language, int32_t type, int32_t, uint32_t first, uint32_t second, int32_t, int32_t,
                        char* typeText, char* locationText)
{
    if (!language || !*language)
        return kNoRoom;
    if (!loadTexts(static_cast<char>(std::toupper(static_cast<unsigned char>(language[0])))))
        return kNoTexts;
    if ((type & 0xFF) != kXrefType)
        return kNoFreeEntry;
    const std::string kind = langres::text(kTypeText).substr(0, kXrefTypeSize - 1);
    std::memcpy(typeText, kind.c_str(), kind.size() + 1);
    if (!langres::text(kLocationFormat).empty()) {
        const std::string location = langres::format(kLocationFormat, first, second).substr(0, kXrefLocationSize - 1);
        std::memcpy(locationText, location.c_str(), location.size() + 1);
    }
    return 0;
}
