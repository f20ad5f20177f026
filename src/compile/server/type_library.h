// The type library of the compile component: what it offers, as a constant table.
#pragma once

#include "compile/interfaces.h"

#include <span>

namespace compile::type_library {

inline constexpr std::string_view kName = "compile_serverLib";
inline constexpr std::string_view kHelp = "compile_server 1.0 Typbibliothek";
inline constexpr std::string_view kVersion = "1.0";
inline constexpr std::string_view kLocale = "409";

struct Enumeration {
    std::string_view name;
    GUID guid;
    std::span<const std::pair<std::string_view, int32_t>> members;
};

struct Member {
    enum class Kind { Property, Method };

    std::string_view name;
    Kind kind = Kind::Property;

    std::string help() const { return (kind == Kind::Method ? "Methode " : "Eigenschaft ") + std::string(name); }
};

struct Interface {
    static constexpr int32_t kFirstDispatchId = 0x60010000;

    std::string_view name;
    IID iid;
    std::span<const Member> members; ///< in the order of their slots

    std::string help() const { return std::string(name) + "-Schnittstelle"; }
    /// The get and the put of a property share one.
    static int32_t dispatchId(size_t member) { return kFirstDispatchId + static_cast<int32_t>(member); }
};

struct Coclass {
    std::string_view name; ///< without "Co"
    CLSID clsid;
    std::span<const IID> interfaces; ///< the first is the default
    bool isCreatable;

    std::string help() const { return std::string(name) + " Class"; }
};

std::span<const Enumeration> enumerations();
std::span<const Interface> interfaces();
std::span<const Coclass> coclasses();

} // namespace compile::type_library
