// The fields of the controller's requests, and the check that each request passes whole before anything of it is
// done.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace compif::online {

enum class FieldKind {
    Job,
    Jobs,
    Limit,
    Assignments,
    Addresses,
    CodeAddress,
    CallPath,
    StatusItems,
    Flag,
    BlockNumber
};

struct Field {
    std::string_view name;
    FieldKind kind;
    bool isRequired = true;
};

/// A request as a line of JSON, where a later value of a key would hide the earlier unseen: a key that one object gives
/// twice is named in `fault`. Discarded when the line is no JSON.
nlohmann::json parseRequest(std::string_view line, std::optional<std::string>& fault);

/// Why the request cannot be served, naming the field at fault; nothing when it can. A request is an object with
/// "op" naming the operation, the fields that it needs, and only the fields that it knows.
std::optional<std::string> requestFault(const nlohmann::json& request, std::span<const Field> fields);

} // namespace compif::online
