#include "bridge/proxies/bstr/cbstr.h"

#include "bridge/bstr_pair.h"

#include <string_view>

using namespace bstr_pair;

namespace {

/// One call on `handle` with the record that `fill` completes; the record is returned for its results.
template <typename Fill>
ProxyStubBlock send(uintptr_t handle, uint32_t id, Fill fill)
{
    ProxyStubBlock record(reinterpret_cast<void*>(handle));
    record.put(kIdOffset, id);
    fill(record);
    Stub(&record);
    return record;
}

ProxyStubBlock send(uintptr_t handle, uint32_t id)
{
    return send(handle, id, [](ProxyStubBlock&) {});
}

uintptr_t made(const ProxyStubBlock& record)
{
    return record.get<uintptr_t>(kObject);
}

} // namespace

CBstr CBstr::madeBy(const ProxyStubBlock& record)
{
    const CBstr temporary(reinterpret_cast<void*>(made(record)));
    return CBstr(temporary);
}

uintptr_t CBstr::sourceOf(const CBstr& other)
{
    return other.libraryObject_ != 0 ? reinterpret_cast<uintptr_t>(&other) : other.handle_;
}

CBstr::CBstr(void* handle) : handle_(reinterpret_cast<uintptr_t>(handle)) {}

CBstr::CBstr() : handle_(made(send(0, 1))) {}

CBstr::CBstr(const CBstr& other) : handle_(made(send(sourceOf(other), 2))) {}

CBstr::CBstr(char character, int repeat)
    : handle_(made(send(0, 3, [&](ProxyStubBlock& record) {
          record.put(kCharacter, character);
          record.put(kInteger, repeat);
      })))
{
}

CBstr::CBstr(const char* text) : handle_(made(send(0, 4, [&](ProxyStubBlock& r) { r.put(kConstructorText, text); }))) {}

CBstr::CBstr(const char16_t* wide) : handle_(made(send(0, 5, [&](ProxyStubBlock& r) { r.put(kWideText, wide); }))) {}

CBstr::CBstr(const char* text, int length)
    : handle_(made(send(0, 6, [&](ProxyStubBlock& record) {
          record.put(kText, text);
          record.put(kInteger, length);
      })))
{
}

CBstr::CBstr(const unsigned char* text)
    : handle_(made(send(0, 7, [&](ProxyStubBlock& record) { record.put(kByteText, text); })))
{
}

CBstr::~CBstr()
{
    if (handle_ != 0)
        send(handle_, 8);
}

void CBstr::Attach(char16_t** variable, int takeOver)
{
    send(handle_, 9, [&](ProxyStubBlock& record) {
        record.put(kWideVariable, variable);
        record.put(kFlag, takeOver);
    });
}

int CBstr::GetLength() const
{
    return send(handle_, 10).get<int32_t>(kLength);
}

int CBstr::IsEmpty() const
{
    return send(handle_, 11).get<int32_t>(kFlag);
}

void CBstr::Empty()
{
    send(handle_, 12);
}

char CBstr::GetAt(int index) const
{
    return send(handle_, 13, [&](ProxyStubBlock& record) { record.put(kInteger, index); }).get<char>(kCharacter);
}

void CBstr::SetAt(int index, char character)
{
    send(handle_, 14, [&](ProxyStubBlock& record) {
        record.put(kInteger, index);
        record.put(kCharacter, character);
    });
}

namespace {

int32_t withText(uintptr_t handle, uint32_t id, const char* text)
{
    return send(handle, id, [&](ProxyStubBlock& record) { record.put(kText, text); }).get<int32_t>(kInteger);
}

int32_t withCharacter(uintptr_t handle, uint32_t id, char character)
{
    return send(handle, id, [&](ProxyStubBlock& record) { record.put(kCharacter, character); }).get<int32_t>(kInteger);
}

} // namespace

int CBstr::Compare(const char* text) const
{
    return withText(handle_, 15, text);
}

int CBstr::CompareNoCase(const char* text) const
{
    return withText(handle_, 16, text);
}

int CBstr::Collate(const char* text) const
{
    return withText(handle_, 17, text);
}

CBstr CBstr::Mid(int first, int count) const
{
    return madeBy(send(handle_, 18, [&](ProxyStubBlock& record) {
        record.put(kInteger, first);
        record.put(kSecondInteger, count);
    }));
}

CBstr CBstr::Mid(int first) const
{
    return madeBy(send(handle_, 19, [&](ProxyStubBlock& record) { record.put(kInteger, first); }));
}

CBstr CBstr::Left(int count) const
{
    return madeBy(send(handle_, 20, [&](ProxyStubBlock& record) { record.put(kInteger, count); }));
}

CBstr CBstr::Right(int count) const
{
    return madeBy(send(handle_, 21, [&](ProxyStubBlock& record) { record.put(kInteger, count); }));
}

CBstr CBstr::SpanIncluding(const char* characters) const
{
    return madeBy(send(handle_, 22, [&](ProxyStubBlock& record) { record.put(kText, characters); }));
}

CBstr CBstr::SpanExcluding(const char* characters) const
{
    return madeBy(send(handle_, 23, [&](ProxyStubBlock& record) { record.put(kText, characters); }));
}

void CBstr::MakeUpper()
{
    send(handle_, 24);
}

void CBstr::MakeLower()
{
    send(handle_, 25);
}

void CBstr::MakeReverse()
{
    send(handle_, 26);
}

void CBstr::TrimRight()
{
    send(handle_, 27);
}

void CBstr::TrimLeft()
{
    send(handle_, 28);
}

int CBstr::Find(char character) const
{
    return withCharacter(handle_, 29, character);
}

int CBstr::Find(const char* text) const
{
    return withText(handle_, 30, text);
}

int CBstr::ReverseFind(char character) const
{
    return withCharacter(handle_, 31, character);
}

int CBstr::FindOneOf(const char* characters) const
{
    return withText(handle_, 32, characters);
}

void CBstr::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    send(handle_, 33, [&](ProxyStubBlock& record) {
        record.put(kText, format);
        record.put(kArgumentList, &arguments);
    });
    va_end(arguments);
}

void CBstr::FormatV(const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    send(handle_, 77, [&](ProxyStubBlock& record) {
        record.put(kText, format);
        record.put(kArgumentList, &copy);
    });
    va_end(copy);
}

int CBstr::LoadStringA(unsigned int id, void* module)
{
    return send(handle_, 34,
                [&](ProxyStubBlock& record) {
                    record.put(kResource, id);
                    record.put(kModule, module);
                })
        .get<int32_t>(kFlag);
}

char* CBstr::GetBuffer(int minLength)
{
    return send(handle_, 35, [&](ProxyStubBlock& record) { record.put(kInteger, minLength); }).get<char*>(kBuffer);
}

void CBstr::ReleaseBuffer(int length)
{
    send(handle_, 36, [&](ProxyStubBlock& record) { record.put(kInteger, length); });
}

char* CBstr::GetBufferSetLength(int length)
{
    return send(handle_, 37, [&](ProxyStubBlock& record) { record.put(kInteger, length); }).get<char*>(kBuffer);
}

void CBstr::FreeExtra()
{
    send(handle_, 38);
}

void CBstr::T2Ole()
{
    send(handle_, 39);
}

void CBstr::Ole2T()
{
    send(handle_, 40);
}

int CBstr::GetAllocLength() const
{
    return send(handle_, 41).get<int32_t>(kInteger);
}

void CBstr::CharToOemA()
{
    send(handle_, 78);
}

void CBstr::OemToCharA()
{
    send(handle_, 79);
}

void CBstr::Init()
{
    send(handle_, 42);
}

void CBstr::AllocCopy(CBstr&, int, int, int) const
{
    send(handle_, 43);
}

void CBstr::AllocOleBuffer(int)
{
    send(handle_, 44);
}

void CBstr::AllocBuffer(int)
{
    send(handle_, 45);
}

void CBstr::AssignCopy(int, const char*)
{
    send(handle_, 46);
}

void CBstr::ConcatCopy(int, const char*, int, const char*)
{
    send(handle_, 47);
}

void CBstr::ConcatInPlace(int, const char*)
{
    send(handle_, 48);
}

char CBstr::operator[](int index) const
{
    return send(handle_, 51, [&](ProxyStubBlock& record) { record.put(kInteger, index); }).get<char>(kCharacter);
}

CBstr::operator const char*() const
{
    return send(handle_, 52).get<const char*>(kText);
}

CBstr::operator char16_t*() const
{
    return send(handle_, 53).get<char16_t*>(kWideResult);
}

CBstr::operator char16_t**()
{
    return send(handle_, 54).get<char16_t**>(kWideVariable);
}

CBstr& CBstr::operator=(const CBstr& other)
{
    if (other.handle_ != handle_)
        send(handle_, 55, [&](ProxyStubBlock& record) { record.put(kSource, sourceOf(other)); });
    return *this;
}

CBstr& CBstr::operator=(char character)
{
    send(handle_, 56, [&](ProxyStubBlock& record) { record.put(kCharacter, character); });
    return *this;
}

CBstr& CBstr::operator=(const char* text)
{
    send(handle_, 58, [&](ProxyStubBlock& record) { record.put(kConstructorText, text); });
    return *this;
}

CBstr& CBstr::operator=(const char16_t* wide)
{
    send(handle_, 59, [&](ProxyStubBlock& record) { record.put(kWideText, wide); });
    return *this;
}

CBstr& CBstr::operator=(const unsigned char* text)
{
    send(handle_, 60, [&](ProxyStubBlock& record) { record.put(kByteText, text); });
    return *this;
}

CBstr& CBstr::operator+=(const CBstr& other)
{
    send(handle_, 61, [&](ProxyStubBlock& record) { record.put(kSource, sourceOf(other)); });
    return *this;
}

CBstr& CBstr::operator+=(char character)
{
    send(handle_, 62, [&](ProxyStubBlock& record) { record.put(kCharacter, character); });
    return *this;
}

CBstr& CBstr::operator+=(const char* text)
{
    send(handle_, 64, [&](ProxyStubBlock& record) { record.put(kText, text); });
    return *this;
}

CBstr operator+(const CBstr& left, const CBstr& right)
{
    return CBstr::madeBy(send(0, 67, [&](ProxyStubBlock& record) {
        record.put(kSource, CBstr::sourceOf(left));
        record.put(kSecondSource, CBstr::sourceOf(right));
    }));
}

CBstr operator+(const CBstr& left, char right)
{
    return CBstr::madeBy(send(0, 68, [&](ProxyStubBlock& record) {
        record.put(kSource, CBstr::sourceOf(left));
        record.put(kCharacter, right);
    }));
}

CBstr operator+(char left, const CBstr& right)
{
    return CBstr::madeBy(send(0, 69, [&](ProxyStubBlock& record) {
        record.put(kCharacter, left);
        record.put(kSource, CBstr::sourceOf(right));
    }));
}

CBstr operator+(const CBstr& left, const char* right)
{
    return CBstr::madeBy(send(0, 72, [&](ProxyStubBlock& record) {
        record.put(kSource, CBstr::sourceOf(left));
        record.put(kText, right);
    }));
}

CBstr operator+(const char* left, const CBstr& right)
{
    return CBstr::madeBy(send(0, 73, [&](ProxyStubBlock& record) {
        record.put(kText, left);
        record.put(kSource, CBstr::sourceOf(right));
    }));
}

namespace {

/// Unsigned bytes, as the caller's runtime compares its own strings.
int compareBytes(std::string_view left, std::string_view right)
{
    return left.compare(right);
}

} // namespace

#define BSTR_PROXY_COMPARISONS(op)                                                                                     \
    int operator op(const CBstr& left, const CBstr& right)                                                             \
    {                                                                                                                  \
        return left.Compare(static_cast<const char*>(right)) op 0;                                                     \
    }                                                                                                                  \
    int operator op(const CBstr& left, const char* right)                                                              \
    {                                                                                                                  \
        return left.Compare(right) op 0;                                                                               \
    }                                                                                                                  \
    int operator op(const char* left, const CBstr& right)                                                              \
    {                                                                                                                  \
        return right.Compare(left) op 0;                                                                               \
    }                                                                                                                  \
    int operator op(const CBstr& left, const CString& right)                                                           \
    {                                                                                                                  \
        return left.Compare(right.c_str()) op 0;                                                                       \
    }                                                                                                                  \
    int operator op(const CString& left, const CBstr& right)                                                           \
    {                                                                                                                  \
        return compareBytes(left, static_cast<const char*>(right)) op 0;                                               \
    }
BSTR_PROXY_COMPARISONS(==)
BSTR_PROXY_COMPARISONS(!=)
BSTR_PROXY_COMPARISONS(<)
BSTR_PROXY_COMPARISONS(>)
BSTR_PROXY_COMPARISONS(<=)
BSTR_PROXY_COMPARISONS(>=)
#undef BSTR_PROXY_COMPARISONS
