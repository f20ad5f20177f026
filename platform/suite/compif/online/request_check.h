// The requests that a controller serves, and the check that each passes whole before anything of it is done.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace compif::online {

/// Why the request cannot be served, naming the field at fault; nothing when it can. A request is an object with
/// "op" naming one of the operations, the fields that it needs, and only the fields that it knows.
std::optional<std::string> requestFault(const nlohmann::json& request);

} // namespace compif::online
