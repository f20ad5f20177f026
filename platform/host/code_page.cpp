/*
 * Converts 8-bit text to UTF-16 and back through iconv, and compares Windows-1252 text by its
 * letters. Pure ASCII is copied without iconv; other text runs through a Converter, which stops at
 * the first unit it cannot convert. toWide and fromWide then write a replacement, drop that unit
 * and let the Converter go on with the rest. The UTF-8 functions go by way of wide text, while the
 * comparisons need no iconv and fold single bytes.
 */
#include "host/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace host {
namespace {

constexpr const char* kWideEncoding = "UTF-16LE";

std::string encodingName(uint32_t codePage)
{
    if (codePage == kUtf8)
        return "UTF-8";
    return "CP" + std::to_string(codePage == kApplicationCodePage ? kWindows1252 : codePage);
}

bool isWindows1252(uint32_t codePage)
{
    return codePage == kApplicationCodePage || codePage == kWindows1252;
}

/// The five bytes that Windows-1252 leaves undefined. They stand for the code points of the same value.
bool isUnassigned(char16_t value)
{
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

template <typename Char>
bool isAscii(std::basic_string_view<Char> text)
{
    // Without the unsigned cast a signed 0xE4 would be negative and count as ASCII.
    return std::ranges::all_of(text, [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

/// The small letter of a capital of Windows-1252; any other byte as it is.
unsigned char smallLetterOf(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Capitals lie 0x20 below their small letters, as 0xC4 and 0xE4 do; 0xD7 is the multiplication
    // sign and has no small letter.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return byte + 0x20;
    if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
        return byte + 0x10;
    return byte == 0x9F ? 0xFF : byte;
}

/// The letters that a small letter of Windows-1252 is read as: its base letter, or two for a ligature.
std::string_view baseLettersOf(unsigned char small)
{
    // Indexed by the byte less 0xE0. The division sign 0xF7 is no letter and stands for itself.
    static constexpr std::array<std::string_view, 32> kFromE0 = {
        "a", "a", "a", "a", "a", "a", "ae", "c",    "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "\xF7", "o", "u", "u", "u", "u", "y", "th", "y"};
    switch (small) {
    case 0x9A: return "s";
    case 0x9C: return "oe";
    case 0x9E: return "z";
    case 0xDF: return "ss";
    default: break;
    }
    if (small >= 0xE0)
        return kFromE0[small - 0xE0];
    return {};
}

// Reads "Stra\xDF" "e" as "strasse" and "\xDC" "ber" as "uber". A byte without base letters goes
// in as its small letter, so the key can be longer than the text but never shorter.
std::string readingKeyOf(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    for (const char c : text) {
        const unsigned char small = smallLetterOf(c);
        const std::string_view base = baseLettersOf(small);
        if (base.empty())
            key += static_cast<char>(small);
        else
            key += base;
    }
    return key;
}

bool startsWithSurrogatePair(std::u16string_view text)
{
    return text.size() >= 2 && (text[0] & 0xFC00) == 0xD800 && (text[1] & 0xFC00) == 0xDC00;
}

class Converter {
public:
    Converter(const std::string& from, const std::string& to) : descriptor_(iconv_open(to.c_str(), from.c_str())) {}
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    ~Converter()
    {
        if (isOpen())
            iconv_close(descriptor_);
    }

    // iconv_open reports failure as -1, not as null.
    bool isOpen() const { return reinterpret_cast<intptr_t>(descriptor_) != -1; }

    /// Moves what it can convert from the front of the input to the output. False when something is left.
    template <typename From, typename To>
    bool convert(std::basic_string_view<From>& input, std::basic_string<To>& output)
    {
        while (isOpen() && !input.empty()) {
            std::array<To, 2048> chunk;
            char* source = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
            char* target = reinterpret_cast<char*>(chunk.data());
            size_t unread = input.size() * sizeof(From);
            size_t room = sizeof chunk;
            // iconv advances both pointers and lowers both counts even when it stops early, so the
            // lines below keep what was converted before the stop.
            const bool stopped = iconv(descriptor_, &source, &unread, &target, &room) == static_cast<size_t>(-1);
            // A full chunk is no refusal: the loop goes round with an empty one. Other errors mean
            // that the front of the input is invalid, incomplete or lacking in the target.
            const bool refused = stopped && errno != E2BIG;
            output.append(chunk.data(), chunk.size() - room / sizeof(To));
            input.remove_prefix(input.size() - unread / sizeof(From));
            if (refused)
                break;
        }
        return input.empty();
    }

private:
    iconv_t descriptor_;
};

uint32_t knownOrDefault(uint32_t codePage)
{
    return isKnownCodePage(codePage) ? codePage : kApplicationCodePage;
}

} // namespace

bool isKnownCodePage(uint32_t codePage)
{
    return isWindows1252(codePage) || codePage == kUtf8 || Converter(encodingName(codePage), kWideEncoding).isOpen();
}

std::u16string toWide(std::string_view text, uint32_t codePage)
{
    codePage = knownOrDefault(codePage);
    if (isAscii(text))
        return {text.begin(), text.end()};

    std::u16string wide;
    Converter converter(encodingName(codePage), kWideEncoding);
    while (!converter.convert(text, wide)) {
        // Through unsigned char, so that byte 0x81 becomes U+0081 and not U+FF81.
        const char16_t refused = static_cast<unsigned char>(text.front());
        wide += isWindows1252(codePage) && isUnassigned(refused) ? refused : u'?';
        // One byte at a time, so a UTF-8 sequence cut off after two of its three bytes gives two
        // question marks.
        text.remove_prefix(1);
    }
    return wide;
}

std::string fromWide(std::u16string_view text, uint32_t codePage)
{
    codePage = knownOrDefault(codePage);
    if (isAscii(text))
        return {text.begin(), text.end()};

    std::string bytes;
    Converter converter(kWideEncoding, encodingName(codePage));
    while (!converter.convert(text, bytes)) {
        bytes += isWindows1252(codePage) && isUnassigned(text.front()) ? static_cast<char>(text.front()) : '?';
        // Both halves of a surrogate pair go together, so that one character gives one '?' and no
        // lone half is left to be refused again.
        text.remove_prefix(startsWithSurrogatePair(text) ? 2 : 1);
    }
    return bytes;
}

size_t firstLostCharacter(std::u16string_view text, uint32_t codePage)
{
    // Compares the text with its round trip. Up to the first loss both agree unit for unit, and a
    // '?' of the text itself survives and is not reported. With Windows-1252, an "a", a euro sign
    // and a Greek omega give 2. The position counts UTF-16 units, not characters.
    const std::u16string kept = toWide(fromWide(text, codePage), codePage);
    const auto lost = std::ranges::mismatch(text, kept).in1;
    return lost == text.end() ? std::u16string_view::npos : static_cast<size_t>(lost - text.begin());
}

std::string toUtf8(std::string_view text)
{
    return isAscii(text) ? std::string(text) : fromWide(toWide(text), kUtf8);
}

std::string fromUtf8(std::string_view text)
{
    return isAscii(text) ? std::string(text) : fromWide(toWide(text, kUtf8));
}

bool isValidUtf8(std::string_view text)
{
    std::u16string wide;
    // A single call is enough: it leaves input behind at the first invalid sequence, and also at
    // one that the end of the text cuts off.
    return isAscii(text) || Converter(encodingName(kUtf8), kWideEncoding).convert(text, wide);
}

bool equalsIgnoringLetterCase(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right, {}, smallLetterOf, smallLetterOf);
}

// Three passes, each deciding only what the one before left equal, so the result is equal only for
// identical bytes. "Uber" and "\xDC" "ber" share the key "uber", and the small letters put 0x75
// before 0xFC. "Tank" and "tank" tie twice, and the bytes put the capital first.
std::strong_ordering compareAsRead(std::string_view left, std::string_view right)
{
    const auto byBytes = [](std::string_view one, std::string_view other) {
        return std::lexicographical_compare_three_way(
            one.begin(), one.end(), other.begin(), other.end(),
            [](char a, char b) { return static_cast<unsigned char>(a) <=> static_cast<unsigned char>(b); });
    };
    if (const std::strong_ordering read = byBytes(readingKeyOf(left), readingKeyOf(right)); read != 0)
        return read;
    const auto smallLetters = [](std::string_view text) {
        std::string small(text.size(), '\0');
        std::ranges::transform(text, small.begin(), [](char c) { return static_cast<char>(smallLetterOf(c)); });
        return small;
    };
    if (const std::strong_ordering small = byBytes(smallLetters(left), smallLetters(right)); small != 0)
        return small;
    return byBytes(left, right);
}

} // namespace host
