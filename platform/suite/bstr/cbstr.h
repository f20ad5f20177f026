// The suite's string class: a system string that holds 8-bit text.
#pragma once

#include "host/system_string.h"

namespace bstr {

class CBstr {
public:
    CBstr() = default;
    CBstr(const char* text);
    CBstr(const char* text, int32_t length);
    CBstr(const CBstr& other);
    ~CBstr();

    CBstr& operator=(const CBstr& other);
    CBstr& operator=(const char* text);

    /// From now on works on the caller's variable. With `takeOver` the string in it is freed at the end.
    void Attach(BSTR* variable, BOOL takeOver);

    int32_t GetLength() const;
    BOOL IsEmpty() const;
    void Empty();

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
