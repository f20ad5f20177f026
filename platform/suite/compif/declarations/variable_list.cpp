// Turns written items into declarations, and declarations into items.
#include "suite/compif/declarations/variable_list.h"

#include "suite/compif/declarations/types.h"
#include "suite/compif/status.h"

#include <algorithm>

namespace compif {
namespace {

// A list takes more levels than its text may have, so that the caller learns of them when it asks for the text. This
// limit only protects the stack.
constexpr size_t kMaxOpenStructures = 256;
// The count of a STRING item includes these two bytes: a count of 12 is stored as stringLength 10,
// and countOf adds the two again.
constexpr uint16_t kStringHeaderSize = 2;

// EndStruct is refused, since the list itself adds the closing item of a structure.
bool hasValidType(const VarsItem& item)
{
    if (item.type == VarsType::String)
        return item.count > kStringHeaderSize && item.count <= kMaxStringLength + kStringHeaderSize;
    return simpleTypeBits(item.type) != 0 || isBlockType(item.type) || item.type == VarsType::Array ||
           item.type == VarsType::Struct;
}

bool hasAllBounds(const VariableList::Item& item)
{
    const Declaration& declaration = *item.declaration;
    return !declaration.isArray || (!declaration.dimensions.empty() && declaration.type != VarsType::None);
}

uint16_t countOf(const Declaration& declaration)
{
    if (declaration.type == VarsType::String)
        return declaration.stringLength + kStringHeaderSize;
    return static_cast<uint16_t>(declaration.members.size());
}

} // namespace

// items_ points into declarations_, so the declarations are moved in before they are indexed.
// Their top-level names are recorded so that append notices when a later declaration repeats one.
VariableList::VariableList(host::Handle block, Declarations declarations)
    : block_(block), declarations_(std::move(declarations))
{
    for (Declaration& declaration : declarations_) {
        beginTopLevel(declaration.section);
        topLevelNames_.insert(declaration.name);
        index(declaration);
    }
}

// Must run before the items of the declaration are added, because addItem stamps section_ and
// position_ on them. The first declaration gets position 1.
void VariableList::beginTopLevel(VarsSection section)
{
    section_ = section;
    ++position_;
}

// Numbers a finished tree in the order that append produces: an array of a structure with one
// component gives the array, its element, the component and the closing item.
void VariableList::index(Declaration& declaration)
{
    addItem(declaration, Role::Declared);
    if (declaration.isArray)
        addItem(declaration, Role::Element);
    if (declaration.type != VarsType::Struct)
        return;
    for (Declaration& member : declaration.members)
        index(member);
    addItem(declaration, Role::Closing);
}

// Numbers start at 1. The pointer goes into a vector, so it must not be kept across an append.
const VariableList::Item* VariableList::find(uint32_t number) const
{
    return number >= 1 && number <= items_.size() ? &items_[number - 1] : nullptr;
}

bool VariableList::isComplete() const
{
    return !hasRepeatedName_ && open_.empty() && items_.size() <= kMaxItems &&
           std::ranges::all_of(items_, hasAllBounds);
}

// Through append, only an array is left without a type after its own item, until the next call
// supplies the element.
bool VariableList::awaitsElement() const
{
    return !items_.empty() && items_.back().declaration->type == VarsType::None;
}

int32_t VariableList::append(const VarsItem& item)
{
    if (!hasValidType(item))
        return kBadArgument;
    if (item.type == VarsType::Struct && open_.size() == kMaxOpenStructures)
        return kVarsNestedTooDeep;
    if (!awaitsElement())
        return appendDeclaration(item);
    if (item.type == VarsType::Array)
        return kBadArgument;

    Declaration& array = *items_.back().declaration;
    // The element must get its item before setType runs, because a structure without components is
    // closed there at once and its closing item has to follow.
    addItem(array, Role::Element);
    setType(array, item);
    return kOk;
}

int32_t VariableList::appendDeclaration(const VarsItem& item)
{
    const std::string name(textOf(item.name));
    const bool isTopLevel = open_.empty();
    // Top-level sections may repeat but not go back. Inside a structure the section of the item is
    // ignored and that of the enclosing declaration applies.
    if (!isIdentifier(name) || (isTopLevel && (item.section < section_ || item.section > VarsSection::Temporary)))
        return kBadArgument;

    if (isTopLevel)
        beginTopLevel(item.section);
    // A repeated name, compared without case, is reported but its declaration is still appended,
    // and the list can no longer become complete.
    const bool isNewName = (isTopLevel ? topLevelNames_ : open_.back().names).insert(name).second;
    hasRepeatedName_ |= !isNewName;

    Declaration& declaration = (isTopLevel ? declarations_ : open_.back().declaration->members).emplace_back();
    declaration.section = section_;
    declaration.name = name;
    const std::string_view comment = textOf(item.comment);
    declaration.comment = comment.substr(0, comment.find_first_of("\r\n"));
    declaration.isArray = item.type == VarsType::Array;
    addItem(declaration, Role::Declared);
    // An array gets its type with the next item. Until then setType does not run, so a structure
    // whose last component is the array stays open for the element.
    if (!declaration.isArray)
        setType(declaration, item);
    return isNewName ? kOk : kVarsDuplicateName;
}

// Also closes the structures that are complete with this declaration.
void VariableList::setType(Declaration& declaration, const VarsItem& item)
{
    declaration.type = item.type;
    if (isBlockType(item.type))
        declaration.blockNumber = item.blockNumber;
    else if (item.type == VarsType::String)
        declaration.stringLength = static_cast<uint8_t>(item.count - kStringHeaderSize);
    else if (item.type == VarsType::Struct)
        open_.push_back({&declaration, item.count, {}});

    // One declaration can close several levels: if A holds only B and B holds only x, writing x
    // closes B and then A. A structure with a count of 0 closes as soon as it is opened.
    while (!open_.empty() && open_.back().declaration->members.size() == open_.back().memberCount) {
        addItem(*open_.back().declaration, Role::Closing);
        open_.pop_back();
    }
}

VarsItem VariableList::read(const Item& item)
{
    const Declaration& declaration = *item.declaration;
    VarsItem result;
    result.section = item.section;
    if (item.role == Role::Closing) {
        result.type = VarsType::EndStruct;
        return result;
    }
    if (item.role == Role::Declared) {
        declaration.name.copy(result.name, kVarsNameLength);
        declaration.comment.copy(result.comment, kVarsCommentLength);
    }
    // The declared item of an array says only Array; the type, block number and count of its
    // element are in the item that follows.
    if (item.role == Role::Declared && declaration.isArray) {
        result.type = VarsType::Array;
    } else {
        result.type = declaration.type;
        result.blockNumber = declaration.blockNumber;
        result.count = countOf(declaration);
    }
    lent_.setInitialValue(result, declaration);
    return result;
}

host::HandleTable<VariableList>& variableLists()
{
    static host::HandleTable<VariableList> lists;
    return lists;
}

} // namespace compif
