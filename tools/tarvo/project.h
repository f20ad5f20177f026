// The project that a command works on. Names come as the command line gives them, in UTF-8.
#pragma once

#include "suite/objapi/project.h"
#include "tarvo/command.h"

namespace tarvo {

/// Its first program, seen through a set that is current while it lives. What fails throws Failure.
class Project : public objapi::ProgramObjects {
public:
    explicit Project(const std::string& folder);

    /// The source of that name, else the make file. The name may also be that of its file.
    HObject source(const std::string& name) const;
    /// By its address or its symbol.
    HObject block(const std::string& name) const;
    /// Empty for a block without one.
    std::string symbolOf(HObject block) const;

    void save() const;
    /// Throws unless what is compiled into the project can be stored.
    void expectWritable() const;

private:
    std::string folder_;
    HObject project_ = 0;
    objapi::ScopedSet set_;
};

/// Source or make file, by the extension; kAny for every other file.
objapi::ObjectType sourceTypeOf(const std::filesystem::path& file);

/// Throws WrongUsage, with the refusal and the first letter, for a name with a letter that the application code page
/// lacks: stored, it would be a '?', and so reach what another name names. The holder is the kind of thing named.
void refuseLostLetter(const std::string& name, std::string_view refusal, std::string_view holder);

/// "'Ölpümpe' for FB5 and 'ÖLPÜMPE' for FB6": symbols by their names and addresses.
std::string spellingsOf(const std::vector<HObject>& symbols);

/// Throws the reason why the latest call of the object API failed.
[[noreturn]] void failWithStoreReason(ExitStatus status = ExitStatus::Failed);

} // namespace tarvo
