// Writes the declarations into a variable list of the suite, and hands that to the block store. A user data type is
// written out as a structure, with its initial values; only the value of a function keeps the reference.
#include "frontend/interface/interface_writer.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/declarations/names.h"
#include "frontend/interface/block_interface.h"
#include "frontend/interface/vars_values.h"
#include "host/scope_guard.h"
#include "suite/objapi/objapi.h"

#include <algorithm>

namespace frontend {

namespace {

// Flattens the declarations of a block into numbered items and stores them if the compile has no
// errors. storeInterface creates the list and has InterfaceWriter write the sections in a fixed
// order, recursing into arrays and structures. The numbering carries the nesting, so an item keeps
// its number even when the list refuses it. The answers of the list go through check, which
// reports a refusal by kRefusals and tells the caller whether to go on with the item or ends the
// compile.
constexpr uint8_t kWriteMode = 5;
constexpr uint8_t kAttributeMode = 1;

constexpr int32_t kItemAccepted = host::statusCode(0xFFDE0027);

// What the writer does after the list has refused an item or an attribute.
enum class Then : uint8_t {
    GoOn,           // the refusal is reported
    SkipItem,       // the rest of the item is not written: its attributes, dimensions and initial value
    SkipAttributes, // the item's further attributes are not written
    End,            // the later items would not find their places
};

struct Refusal {
    int32_t status;
    Message message;
    // A row that names no action therefore ends the compile.
    Then then = Then::End;
};

// Marks a refusal for which check writes no message.
constexpr Message kNoMessage{};

constexpr Refusal kRefusals[] = {
    {host::statusCode(0xFFDE000D), kNoMessage, Then::SkipItem},
    {host::statusCode(0xFFDE0028), Message::InvalidType},
    {host::statusCode(0xFFDE002A), Message::AttributeRefused, Then::GoOn},
    {kVarsDuplicateName, Message::InterfaceNameRepeated, Then::SkipItem},
    {host::statusCode(0xFFDE0050), Message::InterfaceNotWritten},
    {kVarsNestedTooDeep, Message::NestedTooDeeply},
    {kVarsInstanceTooLarge, Message::DataTooLarge},
    {host::statusCode(0xFFDE0091), Message::ArrayValuesRefused, Then::GoOn},
    {host::statusCode(0xFFDE0095), Message::AttributesNotAllowed, Then::SkipAttributes},
    {host::statusCode(0xFFDE009E), Message::AttributeUnknown, Then::GoOn},
    {host::statusCode(0xFFDE009F), Message::AttributeValueRefused, Then::GoOn},
    {host::statusCode(0xFFDE00A0), Message::AttributesNotAllowed, Then::SkipAttributes},
    {host::statusCode(0xFFDE00A1), Message::AttributesNotAllowed, Then::SkipAttributes},
    {host::statusCode(0xFFDE00A4), Message::AttributesNotAllowed, Then::SkipAttributes},
    {host::statusCode(0xFFDE00A5), Message::AttributesNotAllowed, Then::SkipAttributes},
};

VarsType varsTypeOf(const Type& type)
{
    // Other types have the same number in both enumerations; an instance must be told apart by the
    // kind of its block, which therefore has to be set.
    if (type.code != TypeCode::Instance)
        return static_cast<VarsType>(type.code);
    return type.block->blockKind == RG_BLOCK_KIND::SFB ? VarsType::SfbInstance : VarsType::FbInstance;
}

// A refusal is reported, and what the list cannot take in its place ends the compile.
class InterfaceWriter {
public:
    InterfaceWriter(Context& context, uint32_t list) : context_(context), list_(list) {}

    void rcWriteVarsSection(VarsSection section, const std::vector<Identifier*>& variables)
    {
        // Set before any item is made, because itemOf and keepsMemberValues read it.
        section_ = section;
        for (const Identifier* variable : variables) {
            // Recognised by identity, not by name. A view gets no item and uses up no number.
            if (variable == context_.block.returnValue)
                writeReturnValue(*variable);
            else if (!variable->viewBase)
                rcMakeVarsItems(*variable, true);
        }
    }

    // Tells whether the writer goes on with the item.
    bool check(int32_t status, Message otherwise, std::string_view name = {}, std::string_view attribute = {}) const
    {
        if (status == 0 || status == kItemAccepted)
            return true;
        // A status that is not in the table is fatal, with the message that the caller passed in.
        const Refusal* refusal = std::ranges::find(kRefusals, status, &Refusal::status);
        if (refusal == std::end(kRefusals))
            context_.diagnostics.fatal(otherwise);
        if (refusal->message != kNoMessage)
            context_.diagnostics.error(refusal->message, name, attribute);
        if (refusal->then == Then::End)
            rcTerminateBlock();
        // SkipItem and SkipAttributes both give false; what is skipped depends on the caller.
        // After an item, write gives up the item, and after an attribute it only leaves its loop.
        return refusal->then == Then::GoOn;
    }

private:
    void writeReturnValue(Identifier value)
    {
        // The parameter is a copy, so the new name does not reach the identifier that the rest of
        // the compile uses.
        value.name = kReturnValueName;
        if (!value.type->userTypeNumber)
            return rcMakeVarsItems(value, true);
        VarsItem item = itemOf(value);
        item.type = VarsType::UserDataType;
        item.blockNumber = *value.type->userTypeNumber;
        // itemOf has counted the components of the structure, but a reference is written without
        // any.
        item.count = 0;
        write(item, value.attributes);
    }

    void rcMakeVarsItems(const Identifier& variable, bool isTopLevel)
    {
        const Type& type = *variable.type;
        // The number is kept, since writing the element and the components moves lastNumber_ on,
        // while the dimensions and the initial value belong to this item. An array of a structure
        // with two components takes 1 for itself, 2 for the element, 3 and 4 for the components
        // and 5 for the end, so the next variable is 6.
        const auto [number, isWritten] = write(itemOf(variable), variable.attributes);
        if (type.code == TypeCode::Array) {
            if (isWritten)
                check(vars_attach_dimensions(list_, number, newDimensionList(type.dimensions)),
                      Message::DimensionsRefused);
            // Written even if the array was refused, so that later items keep their numbers. The
            // element has neither name nor attributes.
            write(itemOf(*type.element), {});
            writeComponents(*type.element);
        } else {
            writeComponents(type);
        }

        const bool isElementaryVariable = isTopLevel && type.code != TypeCode::Array;
        // The value of a variable that is no array is attached in any section. That of an array or
        // a component is attached only where keepsMemberValues allows it.
        if (isWritten && !variable.initialValue.empty() && (isElementaryVariable || keepsMemberValues()))
            check(vars_attach_initvalue(list_, number, newVarsValue(variable.initialValue, type)),
                  Message::InitialValueNotAllowed);
    }

    // The closing item is not written, but takes a number.
    void writeComponents(const Type& type)
    {
        if (type.code != TypeCode::Struct)
            return;
        for (const Identifier* component : type.components)
            rcMakeVarsItems(*component, false);
        nextNumber();
    }

    // An instance holds no more than a pointer for a structured in-out.
    bool keepsMemberValues() const
    {
        // Applies only while an FB is compiled; in-outs of other blocks keep the values of their
        // members.
        const bool isInOutOfInstance = section_ == VarsSection::InOut && context_.data.blockType == TCSRV_FB;
        return section_ != VarsSection::Temporary && !isInOutOfInstance;
    }

    VarsItem itemOf(const Type& type) const
    {
        VarsItem item{.section = section_, .type = varsTypeOf(type)};
        if (type.code == TypeCode::Instance)
            item.blockNumber = type.block->number;
        else if (type.code == TypeCode::Struct)
            item.count = static_cast<uint16_t>(type.components.size());
        else if (type.code == TypeCode::String)
            item.count = static_cast<uint16_t>(type.maxLength + kStringHeadSize);
        return item;
    }

    VarsItem itemOf(const Identifier& variable) const
    {
        VarsItem item = itemOf(*variable.type);
        // Copying cuts off what exceeds the length and writes no terminating zero, so the end of a
        // shorter text depends on the item having been initialised.
        storedName(variable.name).copy(item.name, kVarsNameLength);
        variable.comment.copy(item.comment, kVarsCommentLength);
        return item;
    }

    struct Written {
        uint16_t number;
        bool isWritten; // the list took the item, and its attributes are written
    };

    Written write(const VarsItem& item, const Attributes& attributes)
    {
        // Taken before the list is asked, so a refused item leaves a gap and does not shift those
        // after it.
        const uint16_t number = nextNumber();
        if (!check(vars_write_item(list_, number, &item, kWriteMode), Message::InternalError, item.name))
            return {number, false};
        if (!projectKeepsAttributes(context_))
            return {number, true};
        for (const Attribute& attribute : attributes) {
            const auto record = attribute.as<VarsAttribute>();
            // A refusal that ends the loop leaves the item itself written, so its dimensions and
            // initial value still follow.
            if (!check(vars_item_write_attribute(list_, number, &record, kAttributeMode), Message::InternalError,
                       item.name, attribute.name))
                break;
        }
        return {number, true};
    }

    uint16_t nextNumber()
    {
        // Tested before counting, since 65535 plus 1 would wrap to 0 and numbers would be used
        // twice.
        if (lastNumber_ == UINT16_MAX)
            context_.diagnostics.fatal(Message::DataTooLarge);
        return ++lastNumber_;
    }

    Context& context_;
    uint32_t list_;
    VarsSection section_ = VarsSection::None;
    uint16_t lastNumber_ = 0;
};

uint32_t createList(Context& context)
{
    const objapi::CurrentSetGuard restoreSet;
    uint32_t list = 0;
    if (vars_create(&list, context.data.blockSource->blockObject, nullptr) != 0)
        context.diagnostics.fatal(Message::InternalError);
    return list;
}

} // namespace

void storeInterface(Context& context, const std::vector<Identifier*>& temporaries)
{
    uint32_t list = createList(context);
    // Deletes the list on every way out, also when a refusal ends the compile by an exception.
    const host::ScopeGuard deleteList([&list] { vars_delete(&list); });

    const Identifier& block = *context.block.entry;
    InterfaceWriter writer(context, list);
    // The reader stops at the first temporary, so that section must stay the last.
    writer.rcWriteVarsSection(VarsSection::Input, block.inputs);
    writer.rcWriteVarsSection(VarsSection::Output, block.outputs);
    writer.rcWriteVarsSection(VarsSection::InOut, block.inOuts);
    writer.rcWriteVarsSection(VarsSection::Static, block.statics);
    writer.rcWriteVarsSection(VarsSection::Temporary, temporaries);

    // Tested after all sections, so that the refusals of all of them are reported first. An error
    // from earlier in the compile also keeps the interface from being stored.
    if (context.diagnostics.hasErrors())
        return;
    const RG_GLOBAL_DATA& data = context.data;
    // Goes through the same table as the items, so the block store's refusals can give more exact
    // messages than InterfaceNotWritten. The result is not needed, as nothing follows.
    writer.check(rg_d_write_vars_to_ssb(data.database, data.blockSource, data.symbolServer, list),
                 Message::InterfaceNotWritten);
}

} // namespace frontend
