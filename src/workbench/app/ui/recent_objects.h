// The sources and make files opened last, most recent first, as the File menu lists them. Each entry holds the
// object's identity and its parent path; the menu's texts are derived from the entries, so the two never part. The
// workbench saves each change of the list in the profile at once, so that one that does not shut down keeps it.
#pragma once

#include "suite/objapi/object_model.h"

#include <string>
#include <vector>

namespace workbench {

/// One entry of the list.
struct CTODListElement {
    objapi::Identity identity;
    /// Project\Program\Sources\Name
    std::string name;
};

class RecentObjects {
public:
    static constexpr size_t kLimit = 4;
    static constexpr size_t kDisplayLength = 50;

    const std::vector<CTODListElement>& entries() const { return entries_; }
    /// At the head; an entry of the same name in the same project moves there, and the last one goes when the list is
    /// full.
    void add(const objapi::Identity& identity, const std::string& name);
    void remove(size_t index);
    /// After the user renamed an object: the first of the first four entries of that object that ends with
    /// `oldName`. Sources of other projects may have the same name.
    void rename(const objapi::Identity& object, std::string_view oldName, std::string_view newName);

    /// The profile section "Object Param List".
    void load();
    void save() const;

    /// The text of the menu entry: a long name keeps its start and its end.
    static std::string displayText(std::string_view name);
    /// "1,2,3,4,5,6,Name"; the name is all behind the sixth number, commas included.
    static std::string storedForm(const CTODListElement& entry);
    static CTODListElement fromStoredForm(std::string_view text);

private:
    std::vector<CTODListElement> entries_;
};

RecentObjects& recentObjects();

} // namespace workbench
