// Reading and setting attributes, and the attributes that are derived from their object.
#include "suite/objapi/store/attributes.h"

#include "host/ascii.h"
#include "host/byte_order.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/project_file.h"
#include "suite/objapi/store/symbol_table.h"
#include "suite/objapi/store/texts.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

namespace objapi {
namespace {

using OptionalBytes = std::optional<std::string>;

// Time stamps are stored as their raw bytes, so this is also the length that a stored stamp must
// have.
constexpr size_t kStampSize = sizeof(host::TimeStamp::bytes);

// Numbers are stored lowest byte first, in the width of their type: a uint16_t of 300 becomes the
// bytes 2C 01.
template <typename Number>
std::string bytesOf(Number number)
{
    std::string bytes;
    host::appendLittle<Number>(bytes, number);
    return bytes;
}

// Fits the value to the width asked for: missing high bytes become zero and surplus ones are cut.
// No bytes give 0, and 2C 01 reads as 300 in four bytes but as 44 in one.
template <typename Number>
Number numberFrom(std::string bytes)
{
    bytes.resize(sizeof(Number));
    return host::loadLittle<Number>(bytes.data());
}

// The number lies in the block's id and not in a stored value, so it can be told without reading
// one.
OptionalBytes derivedFromBlock(const Object& block, Attribute attribute)
{
    const uint16_t number = blockNameFromId(block.id()).number;
    switch (attribute) {
    case attribute::kBlockNumber: return bytesOf(number);
    case attribute::kBlockNumberText: return fmt::format("{:05}", number);
    case attribute::kInterfaceTextLength: {
        const std::string* text = block.value(attribute::kInterfaceText);
        return bytesOf(static_cast<uint32_t>(text ? text->size() : 0));
    }
    default: return std::nullopt;
    }
}

// Nothing means that the attribute does not follow from the object, and the caller goes on to the
// stored values.
OptionalBytes derived(const Object& object, Attribute attribute)
{
    // Has to come before the next test, which answers kFileName with the plain name.
    if (attribute == attribute::kFileName && hasFile(object.type()))
        return object.project().fileOf(object.record()).string();
    if (attribute == attribute::kName || attribute == attribute::kFileName)
        return object.name();
    if (attribute == attribute::kProjectAccess && isEnvironment(object.type()))
        return bytesOf(object.project().isWritable() ? kProjectWritable : 0);
    if (attribute == attribute::kSymbolFaults && object.type() == type::kSymbol)
        return bytesOf(SymbolTable::of(object).faultsOf(object));
    return isBlockType(object.type()) ? derivedFromBlock(object, attribute) : std::nullopt;
}

/// It holds the CPU's id, and is read and set as a handle.
bool isCpuReference(const Object& object, Attribute attribute)
{
    return attribute == attribute::kCpuOfProgram && object.type() == type::kProgram;
}

void writeAttribute(HObject handle, Attribute attribute, std::string value)
{
    const Object object = Object::from(handle);
    // Setting a derived attribute to the value it already has is accepted and stores nothing.
    // Bytes are compared, so the width counts too: a block number, held in two bytes, does not
    // equal the same number given in four.
    if (const OptionalBytes fixed = derived(object, attribute)) {
        if (*fixed != value)
            throw Failure("this attribute follows from the object and cannot be changed");
    } else if (isCpuReference(object, attribute)) {
        // The caller gives a handle, which must name a CPU; its id is what gets stored.
        object.setValue(attribute, bytesOf(Object::from(numberFrom<HObject>(value), type::kCpu).id()));
    } else if (object.type() == type::kSymbol) {
        SymbolTable::of(object).setAttribute(object, attribute, std::move(value));
    } else {
        object.setValue(attribute, std::move(value));
    }
}

// For callers that must tell an unset attribute from an empty one; getNumber and
// AUTGetStringAttribute read it as 0 or an empty text instead.
std::string requiredAttribute(HObject object, Attribute attribute)
{
    OptionalBytes value = readAttribute(Object::from(object), attribute);
    if (!value)
        throw Failure("the attribute is not set");
    return std::move(*value);
}

template <typename Number>
int32_t getNumber(HObject object, Attribute attribute, Number* value)
{
    return callForStatus(
        [&] { required(value) = numberFrom<Number>(readAttribute(Object::from(object), attribute).value_or("")); });
}

// The type of the number decides how many bytes are stored, and numberFrom evens out the
// difference when another width is read.
template <typename Number>
int32_t setNumber(HObject object, Attribute attribute, Number value)
{
    return callForStatus([&] { writeAttribute(object, attribute, bytesOf(value)); });
}

// A number is free when no block of the type has it and no symbol beside the folder uses its
// address. If block 1 exists and a symbol names the address of block 2, the answer is 3.
int32_t freeBlockNumber(const Object& folder, ObjectType type)
{
    if (!isBlockType(type))
        throw Failure("the type is not that of a block");
    std::set<uint16_t> taken;
    for (const Object& block : folder.children(type))
        taken.insert(blockNameFromId(block.id()).number);
    const std::optional<SymbolTable> symbols = SymbolTable::besideBlockFolder(folder);
    // After 65535 the uint16_t wraps to 0, which ends the loop; 0 itself is not given out.
    for (uint16_t number = 1; number != 0; ++number) {
        if (!taken.contains(number) && !(symbols && symbols->findAddress(toText({blockKindOf(type), number}))))
            return number;
    }
    throw Failure("all block numbers are taken");
}

/// The user attributes of an object lie in one value: zero-terminated names and values, in turn.
using UserAttributes = std::map<std::string, std::string, host::LessIgnoringCase>;

UserAttributes userAttributesOf(const Object& object)
{
    const std::string bytes = object.text(kUserAttributesSlot);
    size_t offset = 0;
    // Takes the text up to the next zero and steps over that zero. Past the end it gives an empty
    // text, so a last name without a value gets an empty one. With "Unit", zero, "bar", zero the
    // offset goes from 0 to 5 to 9, the size, and reading stops.
    const auto next = [&] {
        std::string text = offset < bytes.size() ? bytes.c_str() + offset : "";
        offset += text.size() + 1;
        return text;
    };
    UserAttributes attributes;
    while (offset < bytes.size()) {
        // The name is read in a statement of its own, because an assignment evaluates its right
        // side first and would otherwise take the value before the name.
        std::string name = next();
        attributes[std::move(name)] = next();
    }
    return attributes;
}

// The texts are cut at a zero inside them by c_str(), as such a zero would shift the names and
// values that follow.
std::string encode(const UserAttributes& attributes)
{
    std::string bytes;
    for (const auto& [name, value] : attributes)
        bytes += fmt::format("{}{}{}{}", name.c_str(), '\0', value.c_str(), '\0');
    return bytes;
}

} // namespace

// Looks first at what is derived, then at what is stored. Nothing is given for an unset attribute,
// and each caller decides whether that is a failure.
OptionalBytes readAttribute(const Object& object, Attribute attribute)
{
    // What follows from the object alone, as a block's number, is read also from a damaged record.
    object.storedRecord();
    if (OptionalBytes value = derived(object, attribute))
        return value;
    const std::string* stored = object.value(attribute);
    if (stored && isCpuReference(object, attribute)) {
        // The stored id becomes a handle in the object's own view. A CPU that is no longer found
        // there reads as not set.
        const std::optional<Object> cpu = Object::find(object.view(), numberFrom<ObjectId>(*stored));
        return cpu ? OptionalBytes(bytesOf(cpu->handle())) : std::nullopt;
    }
    // An object with a file but no stored stamp reads as blanks of the full length, so that the
    // size check in AUTGetTimestampAttribute passes.
    if (!stored && attribute == attribute::kChangedStamp && hasFile(object.type()))
        return std::string(kStampSize, ' ');
    return stored ? OptionalBytes(*stored) : std::nullopt;
}

// An unset attribute and a failure both come back as nothing.
OptionalBytes binaryAttribute(HObject object, Attribute attribute)
{
    return call(OptionalBytes(), [&] { return readAttribute(Object::from(object), attribute); });
}

} // namespace objapi

using namespace objapi;

int32_t AUTGetStringAttribute(HObject object, uint32_t attribute, BSTR* value)
{
    return callForStatus([&] { textOut(value, readAttribute(Object::from(object), attribute).value_or("")); });
}

int32_t AUTGetLongAttribute(HObject object, uint32_t attribute, int32_t* value)
{
    if (attribute != attribute::kFreeBlockNumber)
        return getNumber(object, attribute, value);
    // For this attribute the value goes both ways: on entry it holds the block type, on return the
    // free number. The right side runs first, so required has checked the pointer before it is
    // written through.
    return callForStatus([&] { *value = freeBlockNumber(Object::from(object, type::kBlockFolder), required(value)); });
}

int32_t AUTGetShortAttribute(HObject object, uint32_t attribute, uint16_t* value)
{
    return getNumber(object, attribute, value);
}

int32_t AUTGetByteAttribute(HObject object, uint32_t attribute, uint8_t* value)
{
    return getNumber(object, attribute, value);
}

int32_t AUTGetTimestampAttribute(HObject object, uint32_t attribute, host::TimeStamp* value)
{
    return callForStatus([&] {
        const std::string bytes = requiredAttribute(object, attribute);
        if (bytes.size() != kStampSize)
            throw Failure("the attribute is not a time stamp");
        std::ranges::copy(bytes, required(value).bytes.begin());
    });
}

// Gives the number of bytes copied, at most size, and adds no terminating zero: ten bytes read
// into a buffer of four give 4. A size of 0 or less gives 0 without touching the buffer, yet the
// attribute must be set even then.
int32_t AUTGetLongBinaryAttribute(HObject object, uint32_t attribute, void* buffer, int32_t size)
{
    return call(kFailed, [&] {
        const std::string bytes = requiredAttribute(object, attribute);
        return size <= 0 ? 0 : static_cast<int32_t>(bytes.copy(&required(static_cast<char*>(buffer)), size));
    });
}

int32_t AUTSetStringAttribute(HObject object, uint32_t attribute, BSTR* value)
{
    return callForStatus([&] { writeAttribute(object, attribute, std::string(textIn(value))); });
}

int32_t AUTSetLongAttribute(HObject object, uint32_t attribute, int32_t value)
{
    return setNumber(object, attribute, value);
}

int32_t AUTSetShortAttribute(HObject object, uint32_t attribute, uint16_t value)
{
    return setNumber(object, attribute, value);
}

int32_t AUTSetByteAttribute(HObject object, uint32_t attribute, uint8_t value)
{
    return setNumber(object, attribute, value);
}

int32_t AUTSetTimestampAttribute(HObject object, uint32_t attribute, const host::TimeStamp* value)
{
    return AUTSetLongBinaryAttribute(object, attribute, value, kStampSize);
}

int32_t AUTSetLongBinaryAttribute(HObject object, uint32_t attribute, const void* data, int32_t size)
{
    return callForStatus([&] {
        if (size < 0)
            throw Failure("the size is negative");
        // With a size of 0 the data pointer is not looked at, so it may be null.
        writeAttribute(object, attribute,
                       size == 0 ? std::string() : std::string(&required(static_cast<const char*>(data)), size));
    });
}

// Names are matched ignoring case. An unset one is a failure here, not an empty text.
int32_t AUTGetUserAttribute(HObject object, BSTR* name, BSTR* value)
{
    return callForStatus([&] {
        const UserAttributes attributes = userAttributesOf(Object::from(object));
        const auto found = attributes.find(textIn(name));
        if (found == attributes.end())
            throw Failure("the attribute is not set");
        textOut(value, found->second);
    });
}

// The attributes share one value, so they are decoded, changed and written back together. A name
// that differs from a present one just in case replaces its value and keeps the old spelling.
int32_t AUTSetUserAttribute(HObject handle, BSTR* name, BSTR* value)
{
    return callForStatus([&] {
        const Object object = Object::from(handle);
        UserAttributes attributes = userAttributesOf(object);
        attributes[std::string(textIn(name))] = textIn(value);
        object.setValue(kUserAttributesSlot, encode(attributes));
    });
}
