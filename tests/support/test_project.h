// A project to test on. Link the library test_project.
#pragma once

#include "suite/objapi/project.h"

namespace test {

/// A new project in the scratch folder, and a set of mode 1 that is current while it lives. The handles are that
/// set's. Whatever fails here throws, which fails the test.
class TestProject : public objapi::ProgramObjects {
public:
    enum class Kind { Project, Library };

    /// A library gets one program, "Program", and has no CPU.
    explicit TestProject(const std::string& name = "Plant", Kind kind = Kind::Project);

    const std::filesystem::path& folder() const { return folder_; }
    HObject project() const { return project_; }
    HObjectSet set() const { return set_.handle(); }
    void save() const;

    // What these add is not saved.

    /// A source whose file holds the text.
    HObject addSource(std::string_view name, std::string_view text = {}) const;
    HObject addSymbol(std::string_view name, std::string_view address) const;
    /// A symbol that the table takes as tables did before a letter beyond ASCII matched its other case: "FÜLLER"
    /// beside "Füller".
    HObject addSymbolInAnotherCase(std::string_view name, std::string_view address) const;
    /// A block such as "FB10", with that interface text if one is given.
    HObject addBlock(std::string_view name, std::string_view interfaceText = {}) const;

    /// 0 when there is none.
    HObject block(std::string_view name) const;

private:
    objapi::ScopedSet set_;
    std::filesystem::path folder_;
    HObject project_;
};

/// All that an object holds, as text: two are equal exactly when their attributes, areas, lists and links are.
std::string contentOf(HObject object);

/// The same as it is saved, or "absent".
std::string savedContentOf(HObject object);

} // namespace test
