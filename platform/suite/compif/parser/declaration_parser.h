// Parses declarations, for interface texts and for the sources of data blocks and user data types.
#pragma once

#include "suite/compif/parser/initial_values.h"

#include <set>

namespace compif {

inline constexpr uint32_t kMaxBlockNumber = 65533;

// What a source has and an interface text lacks: a project to refer to, and a user to tell.
class SourceContext {
public:
    virtual void report(const SourceError& error) = 0;
    // The block that a symbol names. The type is None when it names something that is no type.
    virtual std::optional<BlockType> findType(std::string_view symbol) = 0;
    // What 4181 says of a symbol that findType did not find.
    virtual std::string whyNoType(std::string_view symbol) = 0;
    // Throws unless the block exists and may be used here.
    virtual void checkUse(BlockType block, Position position) = 0;

protected:
    ~SourceContext() = default;
};

// In a source, a faulty member is reported and left out. Any other fault is thrown as a SourceError.
class DeclarationParser {
public:
    // Without a context the text is an interface text.
    DeclarationParser(Scanner& scanner, SourceContext* context) : scanner_(scanner), context_(context) {}

    // Sections, up to the end of the text.
    Declarations interface();
    // What follows STRUCT, with the END_STRUCT.
    Declarations members();
    // FBn, SFBn, UDTn or a symbol of one.
    BlockType blockType();
    // { name := 'value'; ... }, if that comes next.
    std::vector<Attribute> attributes();
    // The current token, which is a name, in its significant length.
    std::string name();

    // Runs `parse`. In a source a fault is reported, and the text skipped to behind the next semicolon.
    template <typename Parse>
    void recovering(Parse parse)
    {
        try {
            parse();
        } catch (const SourceError& error) {
            if (!context_ || scanner_.atEnd())
                throw;
            context_->report(error);
            skipFaultyText();
        }
    }

    // The token ends every list of members or assignments.
    bool atEndOfList() const;

private:
    using Names = std::set<std::string, host::LessIgnoringCase>;

    Dialect dialect() const { return context_ ? Dialect::Source : Dialect::Interface; }
    Declaration declaration(Names& taken);
    std::string newName(Names& taken);
    Attribute attribute();
    void type(Declaration& declaration);
    void dimensions(Declaration& declaration);
    void namedType(Declaration& declaration);
    uint8_t stringLength();
    std::string commentBehind(const Token& semicolon) const;
    void skipFaultyText();

    Scanner& scanner_;
    SourceContext* context_;
    int level_ = 0;
    bool isInAttributes_ = false;
};

// The declarations of an interface text, or none when it cannot be parsed.
std::optional<Declarations> parseInterface(std::string_view text);

// The number in a word such as DB10, if that is `prefix` and digits. Throws when no block can have it.
std::optional<uint16_t> blockNumberOf(const Token& token, std::string_view prefix, Dialect dialect);

} // namespace compif
