//   CONST  { name ":=" constant expression ";" }                          END_CONST
//   LABEL  { name { "," name } ";" }                                      END_LABEL
//   VAR    { names [AT name] ":" type [initial value] ";" }               END_VAR, and likewise the other VAR sections
//   names  name [attributes] { "," name [attributes] }
#include "frontend/declarations/sections.h"

#include "frontend/constants/constant_expression.h"
#include "frontend/declarations/declaration_end.h"
#include "frontend/declarations/initial_value_parser.h"
#include "frontend/declarations/names.h"
#include "frontend/declarations/type_parser.h"
#include "frontend/declarations/type_size.h"
#include "frontend/interface/block_interface.h"
#include "frontend/interface/interface_writer.h"

#include <algorithm>
#include <ranges>

namespace frontend {

namespace {

using enum TokenCode;

constexpr size_t kMaxNamesOfDeclaration = 1000;
constexpr size_t kMaxConstants = 2000;
// Counted in from the start: constantCount_ begins at 4, so a block can declare 1996 constants and
// the next one is fatal.
constexpr size_t kBuiltinConstants = 4;

struct Section {
    TokenCode keyword;
    TokenCode end;
    DeclarationClass declarationClass;
};

// Found by the opening keyword. TYPE has no row although kSectionStarts contains it, so such a
// section is refused in rcDeclSection().
constexpr Section kSections[] = {
    {CONST_, END_CONST, DeclarationClass::Constant},  {LABEL, END_LABEL, DeclarationClass::Label},
    {VAR_INPUT, END_VAR, DeclarationClass::Input},    {VAR_OUTPUT, END_VAR, DeclarationClass::Output},
    {VAR_IN_OUT, END_VAR, DeclarationClass::InOut},   {VAR, END_VAR, DeclarationClass::Static},
    {VAR_TEMP, END_VAR, DeclarationClass::Temporary},
};

using Names = std::vector<Identifier*>;

// Reads the sections in a loop, with section_ telling the shared steps which kind they are in.
// Names enter the identifier table as soon as they are read; only after type, view, initial value
// and semicolon are they placed among the block's members or in temporaries_. A mistake is thrown
// as MalformedDeclaration and caught in rcDeclSection(), so that later declarations are still
// checked.
class DeclarationPart {
public:
    DeclarationPart(Context& context, TypeParser& types) : context_(context), tokens_(context.tokens), types_(types) {}

    void parse()
    {
        // Stops at the first token that starts no section and leaves it as the next one.
        while (kSectionStarts.rcIsInSet(tokens_.peek().code))
            rcDeclSection(tokens_.rcFetchToken().code);
        // One error, even from before the declaration part, keeps the interface from being stored.
        if (!context_.diagnostics.hasErrors())
            storeInterface(context_, temporaries_);
    }

private:
    void rcDeclSection(TokenCode keyword)
    {
        const Section* section = std::ranges::find(kSections, keyword, &Section::keyword);
        // The test for the end of the table must come first, since the second operand dereferences
        // the row.
        if (section == std::end(kSections) || !isAllowed(*section)) {
            context_.diagnostics.error(Message::SectionNotAllowed);
            // Passes over the whole refused section, so that its declarations cause no further
            // messages.
            tokens_.rcSkipTo(kBetweenSections);
            return;
        }

        // A function's VAR section is treated as VAR_TEMP: its variables go to temporaries_ and
        // may have no initial value.
        const bool isTemporary = keyword == VAR && context_.data.blockType == TCSRV_FC;
        section_ = isTemporary ? DeclarationClass::Temporary : section->declarationClass;
        while (!tokens_.accept(section->end)) {
            try {
                declaration();
            } catch (const MalformedDeclaration&) {
                if (!skipDeclaration())
                    return;
            }
        }
    }

    bool isAllowed(const Section& section) const
    {
        // An organization block is limited to constants, labels and temporaries; other block types
        // may have all sections of the table.
        return context_.data.blockType != TCSRV_OB || isOneOf(section.keyword, CONST_, LABEL, VAR_TEMP);
    }

    // False if the section has ended meanwhile, with whichever keyword.
    bool skipDeclaration()
    {
        tokens_.rcSkipTo(kDeclarationEnds);
        if (kBetweenSections.rcIsInSet(tokens_.current().code))
            return false;
        return tokens_.rcFetchToken().code == SEMIC;
    }

    void declaration()
    {
        if (section_ == DeclarationClass::Constant)
            constant();
        else if (section_ == DeclarationClass::Label)
            labels();
        else
            variables();
    }

    Identifier& name()
    {
        Identifier& entry = declareName(context_, require(tokens_, IDENT, Message::IdentifierExpected).text, section_);
        // A type is set before anything behind the name can fail. If the declaration is abandoned,
        // the identifier stays in the table, and code such as checkView() dereferences its type.
        entry.type = context_.types.rcTypeOfCode(TypeCode::Erroneous);
        return entry;
    }

    Names names()
    {
        Names entries;
        do {
            // Tested before the next name is read: a declaration of 1000 names passes, the 1001st
            // is fatal.
            if (entries.size() == kMaxNamesOfDeclaration)
                context_.diagnostics.fatal(Message::StackFull);
            entries.push_back(&name());
            // Attributes belong to the single name before them, unlike the type and the comment,
            // which all names of the declaration share.
            entries.back()->attributes = rcReadAttributeBlock(context_);
        } while (tokens_.accept(COMMA));
        return entries;
    }

    void refuseView()
    {
        if (tokens_.peek().code == AT)
            reject(context_.diagnostics, Message::ViewNotAllowed);
    }

    // A constant has a value, and can be used, once it has its access.
    void constant()
    {
        Identifier& entry = name();
        if (++constantCount_ > kMaxConstants)
            context_.diagnostics.fatal(Message::TooManyConstants);
        refuseView();
        require(tokens_, ASSOP, Message::AssignExpected);

        // The access is set only after this call, so the constant is not yet usable inside its own
        // expression.
        entry.constant = rcConstExpression(context_);
        entry.access = Access::ReadOnly;
        // A string constant gets a STRING type exactly as long as its text: 'abc' has the maximum
        // length 3.
        entry.type = entry.constant.type == TypeCode::String
                         ? context_.types.rcNewStringType(static_cast<uint8_t>(entry.constant.text.size()))
                         : context_.types.rcTypeOfCode(entry.constant.type);
        endOfDeclaration(context_);
    }

    void labels()
    {
        // The labels are declared before the check for AT, so a refused view still leaves them
        // known to the statements.
        for (Identifier* entry : names())
            context_.labels.rcDeclareLabel(*entry);
        refuseView();
        endOfDeclaration(context_);
    }

    void variables()
    {
        const Names entries = names();
        // names() returns at least one entry or throws, so there is a front. Only this entry can
        // be a view or have an initial value.
        Identifier& first = *entries.front();
        // The base is looked up here, but the sizes can be compared only in checkView(), once the
        // type of the view has been read.
        if (tokens_.accept(AT))
            viewBase(entries);
        require(tokens_, COLON, Message::ColonExpected);

        // Has to happen while ARRAY is still the next token; the type parser takes it.
        if (tokens_.peek().code == ARRAY)
            checkArrayNames(entries);
        // All names of the declaration point to this one type.
        const Type* type = types_.rcTypeDeclaration(section_);
        for (Identifier* entry : entries) {
            entry->type = type;
            entry->declaredLength = types_.declaredLength();
            entry->access = section_ == DeclarationClass::Input ? Access::ReadOnly : Access::ReadWrite;
        }
        // A view lies on the storage of its base and therefore adds nothing to the declared size.
        if (first.viewBase)
            checkView(first);
        else
            checkRoom(*type, entries.size());
        // Comes after the loop above because the value is checked against the type of the entry.
        if (startsInitialValue(context_))
            initialValue(entries);

        // Requires the semicolon before any name is placed, so a declaration without its proper
        // end adds nothing to the block.
        const std::string comment = endOfDeclaration(context_);
        // The names of one declaration are placed in reverse.
        for (Identifier* entry : entries | std::views::reverse) {
            entry->comment = comment;
            addToBlock(*entry);
        }
    }

    // MW[i] is always an address.
    void checkArrayNames(const Names& entries)
    {
        for (const Identifier* entry : entries) {
            // Reported without a throw, so that every offending name in the list gets its message.
            if (parseAreaPrefix(entry->name, context_.scanner.mnemonics()))
                context_.diagnostics.error(Message::ArrayNamedLikeArea);
        }
    }

    void viewBase(const Names& entries)
    {
        Identifier& view = *entries.front();
        const std::string_view baseName = require(tokens_, IDENT, Message::IdentifierExpected).text;
        const Identifier* base = context_.identifiers.rcLookupIdentifier(baseName);
        // The view was declared before its base is looked up, so x AT x finds x itself and has to
        // be excluded here. The branches below also refuse a view of a view, a base from another
        // kind of section and the OK flag, which has the class of a temporary and would otherwise
        // pass in VAR_TEMP. viewBase is set only when all tests have passed.
        if (!base || base == &view)
            context_.diagnostics.error(Message::NotDeclared, baseName);
        else if (base->viewBase || base->declarationClass != section_ || base == context_.block.ok)
            context_.diagnostics.error(Message::InvalidUseOfName);
        else if (entries.size() > 1)
            context_.diagnostics.error(Message::SingleNameExpected);
        else
            view.viewBase = base;
        if (!view.attributes.empty())
            context_.diagnostics.error(Message::MisplacedBraces);
    }

    void checkView(const Identifier& view)
    {
        const Type& type = *view.type;
        const Type& base = *view.viewBase->type;
        // An erroneous type has been reported where it arose; a second message would say nothing
        // new.
        if (type.code == TypeCode::Erroneous || base.code == TypeCode::Erroneous)
            return;
        // The view may be as large as its base or smaller: 16 bits over 32 are accepted, 32 over
        // 16 are not.
        if (!isStorable(type.code) || !isStorable(base.code) || sizeInBits(type) > sizeInBits(base))
            context_.diagnostics.error(Message::InvalidView);
    }

    // Later phases have much lower limits, but must be able to compute the offsets that they check.
    void checkRoom(const Type& type, size_t count)
    {
        if (context_.diagnostics.hasErrors())
            return;
        // Adds up over all sections of the block: three names of a 16-bit type add 48. The sum
        // grows only while there are no errors, so the sizes come from sound types.
        declaredBits_ += sizeInBits(type) * count;
        if (declaredBits_ >= kUnaddressableBits)
            context_.diagnostics.error(Message::DataTooLarge);
    }

    void initialValue(const Names& entries)
    {
        Identifier& entry = *entries.front();
        // The reject() calls here leave the whole declaration, so none of its names gets a comment
        // or is placed.
        if (entry.viewBase || !rcInitValueAllowed(context_, section_, *entry.type))
            reject(context_.diagnostics, Message::InitialValueNotAllowed);
        if (entries.size() > 1)
            reject(context_.diagnostics, Message::SingleNameExpected);
        entry.initialValue = rcParseInitValue(context_, *entry.type);
    }

    void addToBlock(Identifier& entry)
    {
        // After an error the block is not compiled further, so its members need not be complete.
        if (context_.diagnostics.hasErrors())
            return;
        // membersOf() gives null for a section without a list in the block's entry; those names
        // are collected apart and handed to storeInterface().
        Names* members = membersOf(*context_.block.entry, section_);
        (members ? *members : temporaries_).push_back(&entry);
        // Statics and temporaries also get an entry in the local data; parameters do not.
        if (isOneOf(section_, DeclarationClass::Static, DeclarationClass::Temporary))
            rcAddLocalDataEntry(context_, entry);
    }

    Context& context_;
    TokenStream& tokens_;
    TypeParser& types_;
    // Set by rcDeclSection() before the first declaration of a section is read; access, view and
    // initial value rules depend on it.
    DeclarationClass section_{};
    Names temporaries_;
    size_t constantCount_ = kBuiltinConstants;
    uint64_t declaredBits_ = 0;
};

} // namespace

void rcDeclarationPart(Context& context, TypeParser& types)
{
    DeclarationPart(context, types).parse();
    // Tested only after all sections have been read, so one compile reports the mistakes of the
    // whole declaration part.
    if (context.diagnostics.hasErrors())
        rcTerminateBlock();
}

} // namespace frontend
