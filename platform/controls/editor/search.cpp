/*
 * Finds the offsets of all matches in a text, in ascending order. Text and wanted text are folded
 * alike and compared, while word limits are judged on the unfolded text; this needs folding to
 * keep every character at its offset.
 */
#include "controls/editor/search.h"

#include "controls/editor/syntax.h"
#include "host/ascii.h"

namespace editor {
namespace {

bool isLatinLetter(char16_t c)
{
    return c >= u'À' && c <= u'ÿ' && c != u'×' && c != u'÷';
}

bool isWordCharacter(char16_t c)
{
    return host::isLetter(c) || host::isDigit(c) || c == u'_' || isLatinLetter(c);
}

/// Comments and strings hold umlauts, so searching folds them too.
std::u16string folded(std::u16string_view text, int32_t flags)
{
    if (flags & kFindMatchCase)
        return std::u16string(text);
    std::u16string upper = toUpper(text);
    // The capitals lie 0x20 below the small letters. ÿ is left out because that step would turn it
    // into ß.
    for (char16_t& c : upper)
        c = isLatinLetter(c) && c >= u'à' && c != u'ÿ' ? static_cast<char16_t>(c - u'à' + u'À') : c;
    return upper;
}

/// Whether a word runs on across this offset.
bool splitsWord(std::u16string_view text, size_t offset)
{
    return offset > 0 && offset < text.size() && isWordCharacter(text[offset - 1]) && isWordCharacter(text[offset]);
}

} // namespace

std::vector<size_t> findAll(std::u16string_view text, size_t begin, size_t end, std::u16string_view wanted,
                            int32_t flags)
{
    std::vector<size_t> matches;
    if (wanted.empty())
        return matches;
    // Cutting at the end keeps matches wholly before it, yet splitsWord still sees what follows in
    // the text.
    const std::u16string haystack = folded(text.substr(0, end), flags);
    const std::u16string needle = folded(wanted, flags);
    // Going on by one character also finds overlaps: "aa" in "aaa" matches at 0 and 1.
    for (size_t at = haystack.find(needle, begin); at != std::u16string::npos; at = haystack.find(needle, at + 1)) {
        if (!(flags & kFindWholeWord) || !(splitsWord(text, at) || splitsWord(text, at + needle.size())))
            matches.push_back(at);
    }
    return matches;
}

} // namespace editor
