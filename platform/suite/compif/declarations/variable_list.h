// The numbered items of a variable list, as a view of a tree of declarations that grows as they are written.
#pragma once

#include "host/ascii.h"
#include "host/handle_table.h"
#include "suite/compif/declarations/declaration.h"
#include "suite/compif/declarations/item_values.h"

#include <set>

namespace compif {

class VariableList {
public:
    enum class Role { Declared, Element, Closing };

    struct Item {
        Declaration* declaration;
        Role role;
        VarsSection section;
        uint16_t position; // of its top-level declaration
    };

    explicit VariableList(host::Handle block, Declarations declarations = {});
    VariableList(const VariableList&) = delete;

    host::Handle block() const { return block_; }
    const Declarations& declarations() const { return declarations_; }
    size_t size() const { return items_.size(); }
    const Item* find(uint32_t number) const;

    // Every array has its bounds and element, every structure its components, and no name is repeated.
    bool isComplete() const;

    int32_t append(const VarsItem& item);
    VarsItem read(const Item& item);
    const VarsDimension* dimensionsOf(const Item& item) { return lent_.dimensions(*item.declaration); }

private:
    using Names = std::set<std::string, host::LessIgnoringCase>;

    struct OpenStructure {
        Declaration* declaration;
        size_t memberCount;
        Names names;
    };

    void index(Declaration& declaration);
    void addItem(Declaration& declaration, Role role) { items_.push_back({&declaration, role, section_, position_}); }
    void beginTopLevel(VarsSection section);
    bool awaitsElement() const;
    int32_t appendDeclaration(const VarsItem& item);
    void setType(Declaration& declaration, const VarsItem& item);

    host::Handle block_;
    Declarations declarations_;
    std::vector<Item> items_;
    LentValues lent_;

    VarsSection section_ = VarsSection::Input;
    uint16_t position_ = 0;
    std::vector<OpenStructure> open_;
    Names topLevelNames_;
    bool hasRepeatedName_ = false;
};

host::HandleTable<VariableList>& variableLists();

} // namespace compif
