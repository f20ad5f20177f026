// The little of COM that the product uses: results, identifiers, the basic interfaces and an owning pointer.
// There is no marshalling and there are no apartments. No exception leaves a method.
#pragma once

#include "host/system_string.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

using HRESULT = int32_t;
using VARIANT_BOOL = int16_t;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = host::statusCode(0x80004002);
inline constexpr HRESULT E_POINTER = host::statusCode(0x80004003);
inline constexpr HRESULT E_FAIL = host::statusCode(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = host::statusCode(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = host::statusCode(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = host::statusCode(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = host::statusCode(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = host::statusCode(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = host::statusCode(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = host::statusCode(0x80040154);
inline constexpr HRESULT CO_E_DLLNOTFOUND = host::statusCode(0x800401F8);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = host::statusCode(0x80040200);

constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}

constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

/// The 32 hexadecimal digits of "{99E2F188-08FA-4F30-BDC1-F55DC6FBE769}", in the order of that text.
struct GUID {
    std::array<uint8_t, 16> bytes{};

    bool operator==(const GUID&) const = default;
};

using IID = GUID;
using CLSID = GUID;

namespace com {

inline constexpr std::string_view kGuidPattern = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";

constexpr std::optional<GUID> parseGuid(std::string_view text)
{
    if (text.size() != kGuidPattern.size())
        return std::nullopt;
    GUID guid;
    for (size_t i = 0, digits = 0; i < text.size(); ++i) {
        const size_t found = std::string_view("0123456789ABCDEF0123456789abcdef").find(text[i]);
        if (kGuidPattern[i] == 'x' ? found == std::string_view::npos : text[i] != kGuidPattern[i])
            return std::nullopt;
        if (kGuidPattern[i] == 'x') {
            uint8_t& byte = guid.bytes[digits++ / 2];
            byte = static_cast<uint8_t>(byte << 4 | found % 16);
        }
    }
    return guid;
}

/// A malformed text does not compile.
consteval GUID guid(std::string_view text)
{
    return parseGuid(text).value();
}

std::string toString(const GUID& guid);

} // namespace com

// Every interface names its identifier `kIid`. One that extends another than IUnknown also names that one `Base`.

struct IUnknown {
    static constexpr IID kIid = com::guid("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(const IID& iid, void** result) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID kIid = com::guid("{00000001-0000-0000-C000-000000000046}");

    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** result) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr IID kIid = com::guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

    virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;
};

struct IEnumConnectionPoints : IUnknown {
    static constexpr IID kIid = com::guid("{B196B285-BAB4-101A-B69C-00AA00341D07}");

    /// S_FALSE when fewer than `count` were left.
    virtual HRESULT Next(ULONG count, IUnknown** points, ULONG* fetched) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID kIid = com::guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** result) = 0;
    virtual HRESULT FindConnectionPoint(const IID& iid, IUnknown** result) = 0;
};

namespace com {

/// Holds one reference.
template <typename Interface>
class Ptr {
public:
    Ptr() = default;
    Ptr(const Ptr& other) : Ptr(other.pointer_) {}
    Ptr(Ptr&& other) noexcept : pointer_(other.detach()) {}

    /// Takes a reference of its own.
    explicit Ptr(Interface* pointer) : pointer_(pointer)
    {
        if (pointer_)
            pointer_->AddRef();
    }

    /// Takes over the caller's reference.
    static Ptr adopt(Interface* pointer)
    {
        Ptr owner;
        owner.pointer_ = pointer;
        return owner;
    }

    ~Ptr()
    {
        if (pointer_)
            pointer_->Release();
    }

    Ptr& operator=(Ptr other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }

    explicit operator bool() const { return pointer_ != nullptr; }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }

    /// Hands the reference to the caller.
    Interface* detach() { return std::exchange(pointer_, nullptr); }

    /// Empty when the object lacks that interface.
    template <typename Other>
    Ptr<Other> as() const
    {
        void* other = nullptr;
        if (pointer_)
            pointer_->QueryInterface(Other::kIid, &other);
        return Ptr<Other>::adopt(static_cast<Other*>(other));
    }

private:
    Interface* pointer_ = nullptr;
};

} // namespace com
