// The two classes that only carry values, and what all classes of the server share.
#pragma once

#include "compile/interfaces.h"
#include "host/code_page.h"
#include "host/com/object.h"

namespace compile {

// The one lock count of the library, defined in exports.cpp, where it decides whether the library
// may be unloaded.
com::ServerLocks& serverLocks();

/// The bodies of property gets.
template <typename T>
HRESULT give(T* result, std::type_identity_t<T> value)
{
    // T is deduced from the pointer alone, so the value converts to the property's type; that is
    // what lets a caller pass nullptr for a BSTR.
    if (!result)
        return E_POINTER;
    *result = value;
    return S_OK;
}

inline HRESULT giveFlag(VARIANT_BOOL* result, bool value)
{
    // VARIANT_TRUE is -1, not 1, so a bool cannot be stored as it is.
    return give(result, value ? VARIANT_TRUE : VARIANT_FALSE);
}

inline HRESULT giveText(BSTR* result, std::u16string_view text)
{
    // Checked before the string is made: give would also refuse a null pointer, but the released
    // string would then have no owner.
    if (!result)
        return E_POINTER;
    // release() hands the string to the caller, who has to free it.
    return com::guarded([&] { return give(result, host::SystemString(text).release()); });
}

/// The body of a property put.
template <typename T>
HRESULT keep(T& field, std::type_identity_t<T> value)
{
    // Cannot refuse a value, so a property with a limited range checks it before coming here.
    field = value;
    return S_OK;
}

} // namespace compile

class CMrvContext final : public com::Object<IMrvContext> {
public:
    HRESULT get_Quelle(HObject* source) override { return compile::give(source, source_); }
    HRESULT put_Quelle(HObject source) override { return compile::keep(source_, source); }

    HObject source() const { return source_; }

private:
    // Stays 0 until a source is put; Session::open turns 0 away.
    HObject source_ = 0;
};

class CMrvBlock final : public com::Object<IMrvBlock> {
public:
    HRESULT get_BlockNr(uint16_t* number) override { return compile::give(number, number_); }
    HRESULT get_BlockType(TCSRV_BLOCK_TYPE* type) override { return compile::give(type, type_); }
    HRESULT get_Name(BSTR* name) override { return compile::giveText(name, name_); }

    // This setter and the two below are not part of IMrvBlock, so they need the class itself;
    // through the interface a block is read-only.
    HRESULT SetBlockType(TCSRV_BLOCK_TYPE type) { return compile::keep(type_, type); }
    // Only the low 16 bits are kept: 65537 would become 1.
    HRESULT SetBlockNr(int32_t number) { return compile::keep(number_, static_cast<uint16_t>(number)); }
    // Converted once here, so get_Name needs no code page.
    void setName(std::string_view name, UINT codePage) { name_ = host::toWide(name, codePage); }

private:
    uint16_t number_ = 0;
    TCSRV_BLOCK_TYPE type_ = TCSRV_UNDEF;
    std::u16string name_;
};
