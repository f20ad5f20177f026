// Each operation lists its fields with their kind in the controller's table of requests. A field is checked to its
// leaves: a job is a whole number that fits 32 bits, a code address three of them that name a code block, an
// assignment a text that names memory and a value that fits it. What the machine holds at the time (whether a data
// block is loaded) is the operation's to check.
#include "suite/compif/online/request_check.h"

#include "controller/address_text.h"
#include "controller/machine/call_stack.h"
#include "suite/compif/online/controller_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>
#include <span>
#include <vector>

namespace compif::online {
namespace {

using Json = nlohmann::json;

using Kind = FieldKind;

/// Also a signed number, as an in-process client may give one.
bool isWholeNumberUpTo(const Json& value, uint64_t largest)
{
    // The sign is looked at while the number is still signed: read as uint64_t, -1 would be
    // 18446744073709551615. Fractions such as 5.0 fail below, as they aren't stored as integers.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() < 0)
        return false;
    return value.is_number_integer() && value.get<uint64_t>() <= largest;
}

// The three parts are checked before they are read as uint32_t, which would cut larger numbers.
// Class and number must name a code block together; the offset is checked for its range alone.
bool isCodeAddress(const Json& value)
{
    constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();
    if (!value.is_array() || value.size() != 3 ||
        !std::ranges::all_of(value, [](const Json& part) { return isWholeNumberUpTo(part, kLargest); }))
        return false;
    return blockOfClass(value[0].get<uint32_t>(), value[1].get<uint32_t>()).has_value();
}

bool isStatusItem(const Json& item)
{
    // Exactly two members, so a third key is refused. `contains` stands before each access because
    // [] on a const object needs the key to exist.
    return item.is_object() && item.size() == 2 && item.contains("address") && isCodeAddress(item["address"]) &&
           item.contains("index") && isWholeNumberUpTo(item["index"], std::numeric_limits<uint16_t>::max());
}

/// The fault of a list of texts that the parser reads, such as assignments.
template <typename Parse>
std::optional<std::string> textsFault(std::string_view name, const Json& value, std::string_view what, Parse parse)
{
    // All elements must be texts before the first is parsed, since get_ref throws on other types.
    // An empty list passes.
    if (!value.is_array() || !std::ranges::all_of(value, &Json::is_string))
        return fmt::format("'{}' must be a list of {}", name, what);
    for (const Json& text : value) {
        try {
            parse(text.get_ref<const std::string&>());
        } catch (const controller::AddressError& error) {
            // The first text that can't be read ends the check, and the parser's words reach the
            // client. Exceptions other than AddressError pass through.
            return fmt::format("'{}': {}", name, error.what());
        }
    }
    return std::nullopt;
}

// An empty list passes; kinds that need an element check that themselves.
template <typename Predicate>
bool isListOf(const Json& value, Predicate isElement)
{
    return value.is_array() && std::ranges::all_of(value, isElement);
}

// Checks one value against its field's kind and gives a sentence that begins with the field's
// name, or nothing when the value fits.
std::optional<std::string> fieldFault(const Field& field, const Json& value)
{
    constexpr uint64_t kLargestJob = std::numeric_limits<uint32_t>::max();
    const auto fault = [&](std::string_view what) -> std::optional<std::string> {
        return fmt::format("'{}' must be {}", field.name, what);
    };
    const auto isJob = [](const Json& job) { return isWholeNumberUpTo(job, kLargestJob); };
    switch (field.kind) {
    case Kind::Job: return isJob(value) ? std::nullopt : fault("the number of a job");
    case Kind::Jobs: return isListOf(value, isJob) ? std::nullopt : fault("a list of numbers of jobs");
    case Kind::Limit:
        return isWholeNumberUpTo(value, kLargestJob) ? std::nullopt
                                                     : fault(fmt::format("a whole number from 0 to {}", kLargestJob));
    case Kind::Assignments:
        return textsFault(field.name, value, "assignments such as \"MW2=5\"", controller::parseAssignment);
    case Kind::Addresses: return textsFault(field.name, value, "addresses such as \"MW2\"", controller::parseAddress);
    case Kind::CodeAddress:
        return isCodeAddress(value) ? std::nullopt : fault("the class and number of a code block and an offset");
    case Kind::CallPath:
        // A path longer than calls can nest would match no call.
        return value.size() <= controller::CallStack::kMaxDepth && isListOf(value, isCodeAddress)
                   ? std::nullopt
                   : fault(fmt::format("a list of at most {} code addresses", controller::CallStack::kMaxDepth));
    case Kind::StatusItems:
        // The size is compared before the items, so an overlong list is refused without walking
        // it.
        return !value.empty() && value.size() <= ControllerService::kMaxStatusItems && isListOf(value, isStatusItem)
                   ? std::nullopt
                   : fault(fmt::format("a list of 1 to {} items, each with its \"address\" and \"index\"",
                                       ControllerService::kMaxStatusItems));
    case Kind::Flag: return value.is_boolean() ? std::nullopt : fault("true or false");
    case Kind::BlockNumber:
        return isWholeNumberUpTo(value, std::numeric_limits<uint16_t>::max()) ? std::nullopt
                                                                              : fault("the number of a data block");
    }
    // Reached by a kind without a case above; its field is refused, not let through.
    return fault("known");
}

} // namespace

// Parses a line and notes the first key that an object has twice, where the parser alone would
// silently keep one of the values. A syntax error throws nothing: it gives a discarded value, so
// the caller looks at both that and `fault`.
Json parseRequest(std::string_view line, std::optional<std::string>& fault)
{
    // One set per object still open, innermost last. Thus two items of a list may each have an
    // "index", while {"op": "get", "op": "set"} gives "'op' is given twice".
    std::vector<std::set<std::string>> keysOfOpenObjects;
    const auto noteKey = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keysOfOpenObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            keysOfOpenObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !keysOfOpenObjects.empty() &&
                   !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && !fault) {
            fault = fmt::format("'{}' is given twice", parsed.get<std::string>());
        }
        // True keeps the element; parsing goes on after a repeated key.
        return true;
    };
    return Json::parse(line, noteKey, false);
}

// Checks a request against its operation's fields. It must be an object whose "op" is a text, or
// the first line throws.
std::optional<std::string> requestFault(const Json& request, std::span<const Field> fields)
{
    const std::string& name = request.at("op").get_ref<const std::string&>();
    // Given fields are checked before missing ones, so a misspelt required field is reported under
    // the name that the client wrote.
    for (const auto& [key, value] : request.items()) {
        if (key == "op")
            continue;
        const auto field = std::ranges::find(fields, key, &Field::name);
        if (field == fields.end())
            return fmt::format("'{}' is no field of '{}'", key, name);
        if (auto fault = fieldFault(*field, value))
            return fault;
    }
    for (const Field& field : fields) {
        // Presence is enough here: a null value has already failed its kind's check above.
        if (field.isRequired && !request.contains(field.name))
            return fmt::format("'{}' needs '{}'", name, field.name);
    }
    return std::nullopt;
}

} // namespace compif::online
