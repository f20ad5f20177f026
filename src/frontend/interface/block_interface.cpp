// Builds the local data lists and the interfaces of the intermediate code.
#include "frontend/interface/block_interface.h"

#include "frontend/context.h"
#include "frontend/types/type_reference.h"
#include "icode/bcode.h"

#include <unordered_map>

namespace frontend {

namespace {

// Gives blocks, parameters and local variables their place in the intermediate code and the
// operand record through which statements reach them. For a block, rcBuildBlockInterface makes the
// record of the block itself and then lets InterfaceBuilder add the members section by section;
// the number that the interface returns for a member becomes the address in its record. Static and
// temporary variables of the block being compiled get their records from rcAddLocalDataEntry
// instead. In both ways a view refers to its base by number, so the base must have been entered
// first.
struct SectionRow {
    DeclarationClass section;
    PARAM_KIND kind;
    ObjectClass ownFb;
    ObjectClass calledFb;
    ObjectClass ownFc;
    ObjectClass calledFc;
};

// Static variables are reached as local data or as components, and have no record as parameters.
constexpr auto kSectionRows = [] {
    using enum ObjectClass;
    // The order of the rows is the order in which members are numbered and take their positions:
    // inputs, outputs, in-outs, statics.
    return std::array<SectionRow, 4>{{
        {DeclarationClass::Input, PARAM_KIND::Input, OwnFbInput, CalledFbInput, OwnFcInput, CalledFcInput},
        {DeclarationClass::Output, PARAM_KIND::Output, OwnFbOutput, CalledFbOutput, OwnFcOutput, CalledFcOutput},
        {DeclarationClass::InOut, PARAM_KIND::InOut, OwnFbInOut, CalledFbInOut, OwnFcInOut, CalledFcInOut},
        {DeclarationClass::Static, PARAM_KIND::Static, None, None, None, None},
    }};
}();

ObjectClass objectClassOf(RG_BLOCK_KIND kind)
{
    switch (kind) {
    case RG_BLOCK_KIND::FB: return ObjectClass::FB;
    case RG_BLOCK_KIND::SFB: return ObjectClass::SFB;
    case RG_BLOCK_KIND::FC: return ObjectClass::FC;
    case RG_BLOCK_KIND::SFC: return ObjectClass::SFC;
    default: return ObjectClass::OB;
    }
}

class InterfaceBuilder {
public:
    // The block is its own if it is the very identifier in context.block.entry, so that must be
    // set before the interface of the block being compiled is built.
    InterfaceBuilder(Context& context, Identifier& block)
        : context_(context), block_(block), isOwn_(&block == context.block.entry),
          isFunction_(isOneOf(block.blockKind, RG_BLOCK_KIND::FC, RG_BLOCK_KIND::SFC)),
          interface_(context.data.code->getSSBList().newSSB(block.number, block.blockKind))
    {
    }

    void build()
    {
        // newSSB may give null, and nothing may touch interface_ before this test.
        if (!interface_)
            context_.diagnostics.fatal(Message::NoStorage);
        for (const SectionRow& row : kSectionRows)
            rcAddInterfaceEntries(row);
        // Comes after the loop, when all members have their entries.
        if (!isOwn_)
            interface_->calcOffsets();
        // The additions are not checked one by one. An error among them is asked for here once,
        // from the sequence class and not from this interface.
        if (RGSequence<BCSSBEntry*>::takeError())
            context_.diagnostics.fatal(Message::InternalError);
    }

private:
    void rcAddInterfaceEntries(const SectionRow& row)
    {
        const ObjectClass objectClass = rcParamObjectClass(row);
        // membersOf gives null only for sections that are not in kSectionRows, so the result can
        // be dereferenced.
        for (Identifier* member : *membersOf(block_, row.section)) {
            const uint16_t number = interface_->add(makeEntry(*member, row.kind)).getParNo();
            // Statics are noted too, although they get no record here, because a view of a static
            // looks its base up in this map.
            numbers_[member] = number;
            if (objectClass != ObjectClass::None)
                member->operandNumber =
                    context_.streams.addOperand({.objectClass = objectClass,
                                                 .type = member->type->code,
                                                 .isView = member->viewBase != nullptr,
                                                 .number = block_.number,
                                                 .address = number,
                                                 .typeKey = static_cast<uint32_t>(block_.blockKind)});
        }
    }

    ObjectClass rcParamObjectClass(const SectionRow& row) const
    {
        // The input of an FC that is called gives CalledFcInput, and that of an FB being compiled
        // gives OwnFbInput.
        if (isFunction_)
            return isOwn_ ? row.ownFc : row.calledFc;
        return isOwn_ ? row.ownFb : row.calledFb;
    }

    // A view takes no place in the parameter list, but shares that of its base.
    std::unique_ptr<BCSSBEntry> makeEntry(const Identifier& member, PARAM_KIND kind)
    {
        const RGString name(member.name.c_str());
        const RGTypeRef type = rcMakeTypeRef(context_, *member.type);
        std::unique_ptr<BCSSBEntry> entry;
        if (isFunction_)
            entry = std::make_unique<BCFCEntry>(name, type, kind);
        else
            entry = std::make_unique<BCFBEntry>(name, type, kind);

        if (member.viewBase) {
            // The at call throws if the base has no number yet, so a base must stand before its
            // views. With a, a view b of a, and c, the positions are 1, 1 and 2.
            entry->setViewVarNo(numbers_.at(member.viewBase));
            entry->setParListPos(interface_->lookup(entry->getViewVarNo())->getParListPos());
        } else {
            // Counts from 1 and runs on through all sections, as it is not reset between rows.
            entry->setParListPos(++lastPosition_);
        }
        return entry;
    }

    Context& context_;
    Identifier& block_;
    bool isOwn_;
    bool isFunction_;
    // Obtained from the list in context.data.code and not deleted here.
    BCSSB* interface_;
    std::unordered_map<const Identifier*, uint16_t> numbers_;
    uint16_t lastPosition_ = 0;
};

} // namespace

// The pointer leads into the block itself, so what is appended through it becomes a member; the
// interface reader fills blocks that way.
std::vector<Identifier*>* membersOf(Identifier& block, DeclarationClass section)
{
    switch (section) {
    case DeclarationClass::Input: return &block.inputs;
    case DeclarationClass::Output: return &block.outputs;
    case DeclarationClass::InOut: return &block.inOuts;
    case DeclarationClass::Static: return &block.statics;
    default: return nullptr;
    }
}

void rcAddLocalDataEntry(Context& context, Identifier& variable)
{
    auto entry = std::make_unique<BCLDEntry>(variable.name.c_str(), rcMakeTypeRef(context, *variable.type));
    if (variable.viewBase) {
        // The address in the record of a local variable is its number in the data list, which is
        // what the view has to name.
        const OperandRecord base = context.streams.operandRecord(variable.viewBase->operandNumber);
        entry->setViewVarNo(static_cast<uint16_t>(base.address));
    }

    const bool isStatic = variable.declarationClass == DeclarationClass::Static;
    BCLDList& list = isStatic ? context.data.code->getLSDList() : context.data.code->getLDDList();
    // The entry is added to its list while the record is being made, since only the list can tell
    // the variable's number.
    variable.operandNumber =
        context.streams.addOperand({.objectClass = isStatic ? ObjectClass::LocalStatic : ObjectClass::LocalDynamic,
                                    .type = variable.type->code,
                                    .isView = variable.viewBase != nullptr,
                                    .address = list.add(std::move(entry)).getVarNo()});
}

void rcBuildBlockInterface(Context& context, Identifier& block)
{
    block.operandNumber =
        context.streams.addOperand({.objectClass = objectClassOf(block.blockKind), .number = block.number});
    InterfaceBuilder(context, block).build();
}

} // namespace frontend
