// Reads lists and blocks through the library's public functions only.
#include "declarations_fixture.h"

#include "suite/compif/blocks.h"
#include "support/bytes.h"

#include <fmt/format.h>

namespace test {
namespace {

// The fixture owns a parser for the length of a test and turns its results into text. The parser
// hands each message to this callback, which appends it to the fixture's string; compile clears
// that string, runs a source and returns what was gathered. Variable lists come from listOf, and
// itemsOf writes them out item by item, with nested initial values unfolded by recursion.
int32_t record(void* messages, const ParserMessage* message)
{
    auto& text = *static_cast<std::string*>(messages);
    text += fmt::format("{}{}@{}:{}", text.empty() ? "" : " ", message->number, message->line, message->column);
    return 0;
}

// The type decides whether the value is a number or the address of bytes or nodes. A string prints
// its two length bytes and only the characters in use. A node of count 2 over a list of 1 and
// twice 2 gives "2(1(1)2(2))".
std::string describeValue(VarsType type, VarsValue value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(value);
    switch (type) {
    case VarsType::String: return toHex(std::span(bytes, bytes[1] + 2u));
    case VarsType::DateAndTime: return toHex(std::span(bytes, 8));
    case VarsType::Pointer: return toHex(std::span(bytes, 6));
    case VarsType::Any: return toHex(std::span(bytes, 10));
    case VarsType::NestedList: break;
    default: return fmt::format("{:X}", value);
    }
    std::string text;
    for (auto* node = reinterpret_cast<const VarsInitNode*>(value); node; node = node->next)
        text += fmt::format("{}({})", node->count, describeValue(node->kind, node->value));
    return text;
}

std::string describeItem(uint32_t list, uint16_t number)
{
    VarsItem item;
    uint16_t position = 0;
    EXPECT_EQ(vars_read_item(list, number, &item, 0), 0);
    EXPECT_EQ(vars_item_to_para(list, number, &position), 0);
    std::string text =
        fmt::format("s{} p{} {}:{}", static_cast<int>(item.section), position, item.name, static_cast<int>(item.type));
    // The two numbers are added, so the text does not tell which of them was set.
    if (item.blockNumber || item.count)
        text += fmt::format("/{}", item.blockNumber + item.count);

    const VarsDimension* dimension = nullptr;
    for (vars_get_dimensions(list, number, &dimension); dimension; dimension = dimension->next)
        text += fmt::format(" [{} {}]", dimension->low, dimension->high);
    // For a list, item.type is that of the elements, so the value must be passed on as NestedList
    // or its address would be printed as a value.
    const bool isList = item.valueKind == VarsValueKind::List;
    if (item.valueKind != VarsValueKind::None)
        text += " =" + describeValue(isList ? VarsType::NestedList : item.type, item.initialValue);

    VarsAttributeList attributes;
    EXPECT_EQ(vars_item_read_attribute_list(list, number, &attributes), 0);
    for (const VarsAttribute& attribute : std::span(attributes.items, attributes.count))
        text += fmt::format(" <{}={}>", attribute.name, attribute.value);
    // Names and values have been copied into the text by now, so the list can go.
    vars_delete_attribute_list(&attributes);
    return item.comment[0] ? text + " //" + item.comment : text;
}

} // namespace

DeclarationsFixture::DeclarationsFixture()
{
    EXPECT_EQ(parser_new(&parser, kParserModeSecondMnemonics, 0, record, &messages_, log.buffer(), nullptr), 0);
}

// Runs before the members are destroyed, so the log and the message string outlive the parser that
// was given them.
DeclarationsFixture::~DeclarationsFixture()
{
    parser_delete(&parser);
}

// Passes the list on to the caller, who releases it with vars_delete. A failed parse is reported
// with its text but does not stop the test.
uint32_t DeclarationsFixture::listOf(const std::string& text, HObject block) const
{
    uint32_t list = 0;
    EXPECT_EQ(parser_varsection(parser, text.c_str(), &list, nullptr, block), 0) << text;
    return list;
}

std::string DeclarationsFixture::textOf(uint32_t list) const
{
    std::string text(64000, '\0');
    // Goes in as the room in the buffer and comes back as the length written.
    auto length = static_cast<uint32_t>(text.size());
    EXPECT_EQ(parser_varsection_generate(parser, 0, 0, list, text.data(), &length), 0);
    return text.substr(0, length);
}

std::string DeclarationsFixture::compile(const std::string& source)
{
    // A buffer that has filled up would end the messages.
    if (AUTGetNumberOfTraceEntries(log.buffer()) > 500) {
        parser_delete(&parser);
        // The new parser gets no log buffer. Messages still arrive through record, which is all
        // that compile returns.
        parser_new(&parser, kParserModeSecondMnemonics, 0, record, &messages_, 0, nullptr);
    }
    messages_.clear();
    ParserResult result;
    // The length has 16 bits, so a source must stay below 65536 characters.
    const int32_t status = parser_buffer(parser, source.c_str(), static_cast<uint16_t>(source.size()), project.blocks,
                                         project.symbols, 3, &result);
    // Status and error count must agree, and a failure must have left a message. A message without
    // a failure is allowed.
    EXPECT_EQ(status == 0, result.errorCount == 0) << source;
    EXPECT_TRUE(status == 0 || !messages_.empty()) << source;
    return messages_;
}

std::string DeclarationsFixture::imageOf(std::string_view block) const
{
    const auto image = compif::readNetwork(project.block(block), compif::area::kCode);
    return image ? toHex(*image) : "absent";
}

host::TimeStamp DeclarationsFixture::stampOf(std::string_view block, objapi::Attribute attribute) const
{
    return objapi::stampAttribute(project.block(block), attribute).value();
}

std::string itemsOf(uint32_t list)
{
    VarsInfo info;
    EXPECT_EQ(vars_info(list, &info), 0);
    std::string text;
    // Items count from 1. The wide counter lets the loop end even at 65535 items, where a 16-bit
    // one would wrap to 0.
    for (uint32_t number = 1; number <= info.itemCount; ++number)
        text += describeItem(list, static_cast<uint16_t>(number)) + "\n";
    return text;
}

} // namespace test
