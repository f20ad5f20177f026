// The string class as older add-ons hold it: three words, of which the first names the library's string object.
// Every member is one call of the stub; the comparisons are made here from Compare and the text.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

struct ProxyStubBlock;

/// The caller's own string class, for the comparisons that take one.
using CString = std::string;

class [[gnu::visibility("default")]] CBstr
{
public:
    CBstr();
    CBstr(const CBstr& other);
    CBstr(char character, int repeat);
    CBstr(const char* text);
    CBstr(const char16_t* wide);
    CBstr(const char* text, int length);
    CBstr(const unsigned char* text);
    ~CBstr();

    void Attach(char16_t** variable, int takeOver);
    int GetLength() const;
    int IsEmpty() const;
    void Empty();
    char GetAt(int index) const;
    void SetAt(int index, char character);
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int Collate(const char* text) const;
    CBstr Mid(int first, int count) const;
    CBstr Mid(int first) const;
    CBstr Left(int count) const;
    CBstr Right(int count) const;
    CBstr SpanIncluding(const char* characters) const;
    CBstr SpanExcluding(const char* characters) const;
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimRight();
    void TrimLeft();
    int Find(char character) const;
    int Find(const char* text) const;
    int ReverseFind(char character) const;
    int FindOneOf(const char* characters) const;
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list arguments);
    int LoadStringA(unsigned int id, void* module);
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int length = -1);
    char* GetBufferSetLength(int length);
    void FreeExtra();
    void T2Ole();
    void Ole2T();
    int GetAllocLength() const;
    void CharToOemA();
    void OemToCharA();

    char operator[](int index) const;
    operator const char*() const;
    operator char16_t*() const;
    operator char16_t**();
    CBstr& operator=(const CBstr& other);
    CBstr& operator=(char character);
    CBstr& operator=(const char* text);
    CBstr& operator=(const char16_t* wide);
    CBstr& operator=(const unsigned char* text);
    CBstr& operator+=(const CBstr& other);
    CBstr& operator+=(char character);
    CBstr& operator+=(const char* text);

    friend CBstr operator+(const CBstr& left, const CBstr& right);
    friend CBstr operator+(const CBstr& left, char right);
    friend CBstr operator+(char left, const CBstr& right);
    friend CBstr operator+(const CBstr& left, const char* right);
    friend CBstr operator+(const char* left, const CBstr& right);

protected:
    // Send only their id and the handle; the stub does nothing for them.
    void Init();
    void AllocCopy(CBstr & target, int copyLength, int copyIndex, int extraLength) const;
    void AllocOleBuffer(int length);
    void AllocBuffer(int length);
    void AssignCopy(int length, const char* text);
    void ConcatCopy(int firstLength, const char* first, int secondLength, const char* second);
    void ConcatInPlace(int length, const char* text);

private:
    /// Holds the handle of an object that the stub made, without a call.
    explicit CBstr(void* handle);

    // Helpers of the proxy's own, which add-ons do not see.
    /// The result string that the stub made, as the caller's own copy.
    [[gnu::visibility("hidden")]] static CBstr madeBy(const ProxyStubBlock& record);
    /// What names `other` in the record: its handle, or its address when it is the library's own object.
    [[gnu::visibility("hidden")]] static uintptr_t sourceOf(const CBstr& other);

    uintptr_t handle_ = 0;
    uintptr_t reserved_ = 0;
    uintptr_t libraryObject_ = 0;
};

[[gnu::visibility("default")]] CBstr operator+(const CBstr& left, const CBstr& right);
[[gnu::visibility("default")]] CBstr operator+(const CBstr& left, char right);
[[gnu::visibility("default")]] CBstr operator+(char left, const CBstr& right);
[[gnu::visibility("default")]] CBstr operator+(const CBstr& left, const char* right);
[[gnu::visibility("default")]] CBstr operator+(const char* left, const CBstr& right);

// Every comparison is 1 or 0. With a text on the left the string is still the left side of Compare.
#define BSTR_PROXY_COMPARISONS(op)                                                                                     \
    [[gnu::visibility("default")]] int operator op(const CBstr& left, const CBstr& right);                             \
    [[gnu::visibility("default")]] int operator op(const CBstr& left, const char* right);                              \
    [[gnu::visibility("default")]] int operator op(const char* left, const CBstr& right);                              \
    [[gnu::visibility("default")]] int operator op(const CBstr& left, const CString& right);                           \
    [[gnu::visibility("default")]] int operator op(const CString& left, const CBstr& right);
BSTR_PROXY_COMPARISONS(==)
BSTR_PROXY_COMPARISONS(!=)
BSTR_PROXY_COMPARISONS(<)
BSTR_PROXY_COMPARISONS(>)
BSTR_PROXY_COMPARISONS(<=)
BSTR_PROXY_COMPARISONS(>=)
#undef BSTR_PROXY_COMPARISONS
