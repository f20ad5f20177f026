// The suite's string class: a system string that holds 8-bit text.
#pragma once

#include "host/system_string.h"

#include <cstdarg>

namespace bstr {

class CBstr {
public:
    CBstr() = default;
    CBstr(const char* text);
    CBstr(const char* text, int32_t length);
    CBstr(const CBstr& other);
    CBstr(char character, int32_t repeat);
    /// Each wide character below 256 becomes its byte, every other one '?'.
    CBstr(const char16_t* wide);
    CBstr(const unsigned char* text);
    ~CBstr();

    CBstr& operator=(const CBstr& other);
    CBstr& operator=(const char* text);

    /// From now on works on the caller's variable. With `takeOver` the string in it is freed at the end.
    void Attach(BSTR* variable, BOOL takeOver);

    int32_t GetLength() const;
    BOOL IsEmpty() const;
    void Empty();

    // Positions count from 0; a failed search gives -1; extraction clamps to the text.
    char GetAt(int32_t index) const;
    char operator[](int32_t index) const { return GetAt(index); }
    void SetAt(int32_t index, char character);
    int32_t Compare(const char* text) const;
    int32_t CompareNoCase(const char* text) const;
    int32_t Collate(const char* text) const;
    CBstr Mid(int32_t first, int32_t count) const;
    CBstr Mid(int32_t first) const;
    CBstr Left(int32_t count) const;
    CBstr Right(int32_t count) const;
    CBstr SpanIncluding(const char* characters) const;
    CBstr SpanExcluding(const char* characters) const;
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimRight();
    void TrimLeft();
    int32_t Find(char character) const;
    int32_t Find(const char* text) const;
    int32_t ReverseFind(char character) const;
    int32_t FindOneOf(const char* characters) const;
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list arguments);
    /// There are no string resources here: FALSE, and the text stays.
    BOOL LoadStringA(uint32_t id, void* module);
    /// Room for at least `minLength` bytes and a zero; ReleaseBuffer ends the text at its zero or at `length`.
    char* GetBuffer(int32_t minLength);
    void ReleaseBuffer(int32_t length = -1);
    char* GetBufferSetLength(int32_t length);
    void FreeExtra();
    int32_t GetAllocLength() const;
    /// The text is 8-bit throughout, so it cannot become wide text in place: each says once on stderr that it is not
    /// supported and leaves the text as it is.
    void T2Ole();
    void Ole2T();
    /// From the application code page to the OEM code page, and back. A character that the other lacks becomes '?'.
    void CharToOemA();
    void OemToCharA();

    CBstr& operator=(char character);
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

    /// Never null.
    operator const char*() const;
    operator BSTR() const { return *variable_; }
    /// The argument for a text slot of the project object API. Before an out-text, call Empty.
    operator BSTR*() { return variable_; }

    bool operator==(const CBstr& other) const;
    bool operator==(const char* text) const;

private:
    /// Never 0: the bridges tell our objects from their own by the third word.
    enum class Ownership : uintptr_t { Owned = 1, Borrowed = 2 };

    std::string_view bytes() const;
    void assign(std::string_view text);
    void release();

    BSTR own_ = nullptr;
    BSTR* variable_ = &own_;
    Ownership ownership_ = Ownership::Owned;
};

} // namespace bstr
