/*
 * Implements a byte string kept in a BSTR, which lies either in the object itself or in a caller's
 * variable that Attach names. The methods read the text as a view through bytes() and mostly work
 * on a copy or a part of it, which assign() then puts in place as a new BSTR. Views and pointers
 * into the text therefore last only until the next change. Null C strings are read as empty ones,
 * and ownership decides whether the destructor frees the string.
 */
#include "suite/bstr/cbstr.h"

#include "host/code_page.h"
#include "suite/flat_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace bstr {
namespace {

std::string_view orEmpty(const char* text)
{
    return text ? text : "";
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes from 128 up have where char is signed.
    for (char& character : out)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return out;
}

/// -1, 0 or 1, comparing bytes as unsigned.
int32_t sign(int value)
{
    return (value > 0) - (value < 0);
}

// The common part decides first, then the length: "ab" against "abc" is equal over 2 bytes, and
// the shorter one gives -1.
int32_t compareBytes(std::string_view left, std::string_view right)
{
    const std::size_t common = std::min(left.size(), right.size());
    const int order = std::memcmp(left.data(), right.data(), common);
    if (order != 0)
        return sign(order);
    return sign(static_cast<int>(left.size() > right.size()) - static_cast<int>(left.size() < right.size()));
}

int32_t position(std::size_t found)
{
    return found == std::string_view::npos ? -1 : static_cast<int32_t>(found);
}

std::size_t clamped(int32_t value, std::size_t limit)
{
    return value < 0 ? 0 : std::min(static_cast<std::size_t>(value), limit);
}

// Units below 256 keep their value as one byte and all others become a question mark, so a
// surrogate pair gives two of them.
std::string narrowed(const char16_t* wide)
{
    std::string out;
    for (const char16_t* at = wide; at && *at; ++at)
        out += *at < 256 ? static_cast<char>(*at) : '?';
    return out;
}

} // namespace

// Holds the size at three pointers, padding included: 12 bytes with 32-bit pointers, 24 with
// 64-bit ones.
static_assert(sizeof(CBstr) == 3 * sizeof(void*));

CBstr::CBstr(const char* text)
{
    assign(orEmpty(text));
}

CBstr::CBstr(const char* text, int32_t length)
{
    if (text && length > 0)
        assign({text, static_cast<size_t>(length)});
}

// Only the bytes are copied; an attachment of the other string to a caller's variable is not.
CBstr::CBstr(const CBstr& other)
{
    assign(other.bytes());
}

CBstr::CBstr(char character, int32_t repeat)
{
    assign(std::string(clamped(repeat, SIZE_MAX), character));
}

CBstr::CBstr(const char16_t* wide)
{
    assign(narrowed(wide));
}

CBstr::CBstr(const unsigned char* text) : CBstr(reinterpret_cast<const char*>(text)) {}

CBstr::~CBstr()
{
    release();
}

CBstr& CBstr::operator=(const CBstr& other)
{
    assign(other.bytes());
    return *this;
}

CBstr& CBstr::operator=(const char* text)
{
    assign(orEmpty(text));
    return *this;
}

// Null leads back to the object's own string, which is owned whatever takeOver says. With a
// caller's variable, takeOver decides whether its string is freed with this object.
void CBstr::Attach(BSTR* variable, BOOL takeOver)
{
    // Attaching the same variable again only changes the ownership; releasing first would free the
    // very string to be kept.
    if (variable != variable_)
        release();
    variable_ = variable ? variable : &own_;
    ownership_ = takeOver || variable_ == &own_ ? Ownership::Owned : Ownership::Borrowed;
}

int32_t CBstr::GetLength() const
{
    return static_cast<int32_t>(bytes().size());
}

BOOL CBstr::IsEmpty() const
{
    return bytes().empty();
}

void CBstr::Empty()
{
    // The variable is set to null as its string is freed, so that a later release frees nothing
    // twice. This empties a borrowed variable as well.
    SysFreeString(std::exchange(*variable_, nullptr));
}

char CBstr::GetAt(int32_t index) const
{
    const std::string_view text = bytes();
    return index >= 0 && static_cast<std::size_t>(index) < text.size() ? text[index] : '\0';
}

void CBstr::SetAt(int32_t index, char character)
{
    std::string text(bytes());
    if (index < 0 || static_cast<std::size_t>(index) >= text.size())
        return;
    text[index] = character;
    assign(text);
}

int32_t CBstr::Compare(const char* text) const
{
    return compareBytes(bytes(), orEmpty(text));
}

int32_t CBstr::CompareNoCase(const char* text) const
{
    return compareBytes(lowered(bytes()), lowered(orEmpty(text)));
}

// The order is that of the bytes; no locale takes part.
int32_t CBstr::Collate(const char* text) const
{
    return Compare(text);
}

// Both numbers are cut to the text: of "hello", first 3 and count 9 give start 3 and the 2 bytes
// left, "lo". A negative first counts as 0, a negative count gives nothing.
CBstr CBstr::Mid(int32_t first, int32_t count) const
{
    const std::string_view text = bytes();
    const std::size_t start = clamped(first, text.size());
    const std::string_view part = text.substr(start, clamped(count, text.size() - start));
    return CBstr(part.data(), static_cast<int32_t>(part.size()));
}

CBstr CBstr::Mid(int32_t first) const
{
    return Mid(first, GetLength());
}

CBstr CBstr::Left(int32_t count) const
{
    return Mid(0, count);
}

// Of "hello", 2 gives 5 - 2 = 3 as the start, and so "lo"; a count beyond the length gives the
// whole text.
CBstr CBstr::Right(int32_t count) const
{
    const std::size_t size = bytes().size();
    return Mid(static_cast<int32_t>(size - clamped(count, size)));
}

CBstr CBstr::SpanIncluding(const char* characters) const
{
    // Finding no foreign character means that the whole text belongs to the set. "aab1" with "ab"
    // stops at 3 and gives "aab"; an empty set gives nothing.
    const std::size_t end = bytes().find_first_not_of(orEmpty(characters));
    return Left(end == std::string_view::npos ? GetLength() : static_cast<int32_t>(end));
}

CBstr CBstr::SpanExcluding(const char* characters) const
{
    // An empty set stops nowhere, so the whole text is given.
    const std::size_t end = bytes().find_first_of(orEmpty(characters));
    return Left(end == std::string_view::npos ? GetLength() : static_cast<int32_t>(end));
}

void CBstr::MakeUpper()
{
    std::string text(bytes());
    for (char& character : text)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    assign(text);
}

void CBstr::MakeLower()
{
    assign(lowered(bytes()));
}

void CBstr::MakeReverse()
{
    std::string text(bytes());
    std::reverse(text.begin(), text.end());
    assign(text);
}

void CBstr::TrimRight()
{
    const std::string_view text = bytes();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    // With nothing but blanks the length is 0; otherwise it is one past the last other character,
    // so "ab " with last at 1 keeps 2 bytes.
    assign(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

void CBstr::TrimLeft()
{
    const std::string_view text = bytes();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    assign(first == std::string_view::npos ? std::string_view{} : text.substr(first));
}

int32_t CBstr::Find(char character) const
{
    return position(bytes().find(character));
}

int32_t CBstr::Find(const char* text) const
{
    // Null or empty text is found at 0, not reported as missing.
    return position(bytes().find(orEmpty(text)));
}

int32_t CBstr::ReverseFind(char character) const
{
    return position(bytes().rfind(character));
}

int32_t CBstr::FindOneOf(const char* characters) const
{
    return position(bytes().find_first_of(orEmpty(characters)));
}

void CBstr::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

/// The formats are those of printf; the text is measured first, so that nothing is cut.
void CBstr::FormatV(const char* format, va_list arguments)
{
    // The first pass uses up its argument list, so it measures with a copy and leaves the original
    // for the second.
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, orEmpty(format).data(), measuring);
    va_end(measuring);
    // A format that cannot be carried out leaves the present text unchanged.
    if (length < 0)
        return;
    // One byte more than measured, for the terminator that vsnprintf writes and pop_back takes
    // off: 42 by "%d" measures 2 and needs 3. The text is replaced only afterwards, so arguments
    // may point into it.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), orEmpty(format).data(), arguments);
    text.pop_back();
    assign(text);
}

BOOL CBstr::LoadStringA(uint32_t, void*)
{
    return 0;
}

// The new string has room for the present text at least, and zero bytes fill what minLength adds.
// The pointer is valid until the next change of the string; ReleaseBuffer then sets the length of
// what was written.
char* CBstr::GetBuffer(int32_t minLength)
{
    const std::string_view text = bytes();
    const std::size_t size = std::max(text.size(), clamped(minLength, SIZE_MAX / 2));
    std::string room(size, '\0');
    text.copy(room.data(), text.size());
    SysFreeString(std::exchange(*variable_, SysAllocStringByteLen(room.data(), static_cast<UINT>(size))));
    return reinterpret_cast<char*>(*variable_);
}

void CBstr::ReleaseBuffer(int32_t length)
{
    const std::string_view text = bytes();
    // A negative length ends the text at its first zero byte: a buffer of 10 that holds "abc" and
    // zeros is cut to 3.
    const std::size_t end = length < 0 ? std::min(text.size(), std::strlen(text.data())) : clamped(length, text.size());
    assign(text.substr(0, end));
}

char* CBstr::GetBufferSetLength(int32_t length)
{
    char* buffer = GetBuffer(length);
    // GetBuffer never shortens, so the cut is made here: a text of 8 bytes with length 3 keeps 3.
    ReleaseBuffer(length);
    return length > 0 ? reinterpret_cast<char*>(*variable_) : buffer;
}

void CBstr::FreeExtra()
{
    assign(std::string(bytes()));
}

int32_t CBstr::GetAllocLength() const
{
    // No spare room is counted apart from the text, so both lengths are the same.
    return GetLength();
}

void CBstr::T2Ole()
{
    // The static is initialised once, so the message comes with the first call only; the text
    // stays as it is.
    [[maybe_unused]] static const bool said = suite::table::sayNotSupported("CBstr::T2Ole");
}

void CBstr::Ole2T()
{
    [[maybe_unused]] static const bool said = suite::table::sayNotSupported("CBstr::Ole2T");
}

void CBstr::CharToOemA()
{
    // The two code pages are converted by way of wide text, with the present bytes read as
    // Windows-1252.
    assign(host::fromWide(host::toWide(bytes(), host::kWindows1252), host::kOemCodePage));
}

void CBstr::OemToCharA()
{
    assign(host::fromWide(host::toWide(bytes(), host::kOemCodePage), host::kWindows1252));
}

CBstr& CBstr::operator=(char character)
{
    assign(std::string(1, character));
    return *this;
}

CBstr& CBstr::operator=(const char16_t* wide)
{
    assign(narrowed(wide));
    return *this;
}

CBstr& CBstr::operator=(const unsigned char* text)
{
    return *this = reinterpret_cast<const char*>(text);
}

CBstr& CBstr::operator+=(const CBstr& other)
{
    // The sum is built apart from both operands, so a string can be added to itself.
    assign(std::string(bytes()) + std::string(other.bytes()));
    return *this;
}

CBstr& CBstr::operator+=(char character)
{
    assign(std::string(bytes()) + character);
    return *this;
}

CBstr& CBstr::operator+=(const char* text)
{
    assign(std::string(bytes()) + std::string(orEmpty(text)));
    return *this;
}

CBstr operator+(const CBstr& left, const CBstr& right)
{
    CBstr sum(left);
    return sum += right;
}

CBstr operator+(const CBstr& left, char right)
{
    CBstr sum(left);
    return sum += right;
}

CBstr operator+(char left, const CBstr& right)
{
    // The repeat count picks the constructor that fills with a character.
    CBstr sum(left, 1);
    return sum += right;
}

CBstr operator+(const CBstr& left, const char* right)
{
    CBstr sum(left);
    return sum += right;
}

CBstr operator+(const char* left, const CBstr& right)
{
    CBstr sum(left);
    return sum += right;
}

CBstr::operator const char*() const
{
    // Empty text gives a literal, so callers never get null; otherwise the pointer leads into the
    // string itself.
    return IsEmpty() ? "" : bytes().data();
}

bool CBstr::operator==(const CBstr& other) const
{
    return bytes() == other.bytes();
}

bool CBstr::operator==(const char* text) const
{
    return bytes() == orEmpty(text);
}

std::string_view CBstr::bytes() const
{
    return host::bytesOf(*variable_);
}

/// The text may lie in the present string.
void CBstr::assign(std::string_view text)
{
    // The new string is made before the old one is freed. Self-assignment and the trims, which
    // pass a view of the present text, depend on that order.
    SysFreeString(std::exchange(*variable_, host::SystemString(text).release()));
}

void CBstr::release()
{
    // A borrowed string stays in its variable, for the caller to free.
    if (ownership_ == Ownership::Owned)
        Empty();
}

} // namespace bstr
