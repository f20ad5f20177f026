// The frame of a block: header, attributes, declarations, statements and the END keyword.
#include "frontend/declarations/block_drivers.h"

#include "frontend/context.h"
#include "frontend/declarations/block_attributes.h"
#include "frontend/declarations/names.h"
#include "frontend/declarations/recovery.h"
#include "frontend/declarations/sections.h"
#include "frontend/declarations/system_flags.h"
#include "frontend/declarations/type_parser.h"
#include "frontend/interface/block_interface.h"
#include "frontend/statements/statement_part.h"
#include "icode/bcode.h"

namespace frontend {

namespace {

using enum TokenCode;

struct BlockFrame {
    TCSRV_BLOCK_TYPE type;
    ObjectClass objectClass;
    RG_BLOCK_KIND kind;
    DeclarationClass declarationClass;
};

constexpr BlockFrame kFunctionBlock{TCSRV_FB, ObjectClass::FB, RG_BLOCK_KIND::FB, DeclarationClass::OwnFunctionBlock};
constexpr BlockFrame kFunction{TCSRV_FC, ObjectClass::FC, RG_BLOCK_KIND::FC, DeclarationClass::Function};
constexpr BlockFrame kOrganizationBlock{TCSRV_OB, ObjectClass::OB, RG_BLOCK_KIND::OB,
                                        DeclarationClass::OrganizationBlock};

class BlockDriver {
public:
    BlockDriver(Context& context, const BlockFrame& frame)
        : context_(context), tokens_(context.tokens), frame_(frame), types_(context), eno_(context), en_(context),
          ok_(context)
    {
    }

    void compile(TokenCode endKeyword)
    {
        for (RCSystemFlag* flag : flags())
            flag->reserveIdent();
        header();
        rcCompileBlockBody();

        if (tokens_.rcFetchToken().code != endKeyword)
            context_.diagnostics.fatal(Message::WrongBlockFrame);
        if (context_.block.returnValue && !context_.block.returnValue->assigned)
            context_.diagnostics.error(Message::FunctionValueNotAssigned);
    }

private:
    std::array<RCSystemFlag*, 3> flags() { return {&eno_, &en_, &ok_}; }

    void header()
    {
        Identifier& block = *context_.identifiers.rcNewIdentifier({}, frame_.declarationClass);
        block.blockKind = frame_.kind;
        block.number = context_.data.blockNumber;
        block.type = context_.types.rcTypeOfCode(TypeCode::Void);
        context_.block.entry = &block;
        try {
            const Token written = tokens_.peek();
            block.name = rcReadBlockIdentifier();
            // A function named by a quoted symbol keeps that symbol, quoted, as the name of its value.
            const bool isQuoted = written.code == DIRCT && written.address.symbolic;
            if (frame_.type == TCSRV_FC)
                functionValue(block, isQuoted ? "\"" + std::string(written.text) + "\"" : block.name);
        } catch (const MalformedDeclaration&) {
            tokens_.rcSkipTo(kBetweenSections);
        }
    }

    // The caller has resolved a bare symbol; the header must name the block that it asks for.
    std::string rcReadBlockIdentifier()
    {
        const RG_GLOBAL_DATA& data = context_.data;
        const Token name = tokens_.peek();
        if (name.code == IDENT && context_.identifiers.rcLookupIdentifier(name.text)) {
            context_.diagnostics.error(Message::NameInUse, name.text, rcHolderOf(context_, name.text, true));
            throw MalformedDeclaration{};
        }
        const bool isBareSymbol = name.code == IDENT && data.blockType == frame_.type;
        if (!isBareSymbol && (name.code != DIRCT || name.address.objectClass != frame_.objectClass))
            reject(context_.diagnostics, Message::WrongBlockName);
        tokens_.rcFetchToken();

        const uint32_t number = isBareSymbol ? data.blockNumber : name.address.number;
        if (number > kLargestBlockNumber)
            context_.diagnostics.error(Message::BlockNumberTooLarge);
        if (number != data.blockNumber || data.blockType != frame_.type)
            context_.diagnostics.fatal(Message::WrongBlockFrame);
        return isBareSymbol ? std::string(name.text) : rcAbsoluteText(name.address, context_.scanner.mnemonics());
    }

    // The value of a function is its first output, and has the function's name.
    void functionValue(Identifier& function, const std::string& valueName)
    {
        Attributes attributes = rcReadAttributeBlock(context_);
        require(tokens_, COLON, Message::ColonExpected);

        const Token& first = tokens_.peek();
        const Type* named = first.code == IDENT ? context_.types.rcLookupType(first.text) : nullptr;
        if (named && named->code == TypeCode::Void) {
            tokens_.rcFetchToken();
            return;
        }
        if (!isOneOf(first.code, IDENT, DIRCT, STRING) ||
            (named && isOneOf(named->code, TypeCode::Any, TypeCode::Pointer)))
            reject(context_.diagnostics, Message::FunctionValueMisused);
        function.type = types_.functionType();

        Identifier* value = context_.identifiers.rcDeclareIdentifier(valueName, DeclarationClass::Output, Scope::Block);
        value->type = function.type;
        value->access = Access::ReadWrite;
        value->attributes = std::move(attributes);
        function.outputs.push_back(value);
        context_.block.returnValue = value;
    }

    void rcCompileBlockBody()
    {
        rcReadBlockAttributes(context_);
        rcDeclarationPart(context_, types_);
        rg_d_bst_desc& source = *context_.data.blockSource;
        source.currentReferences = source.statementReferences.get();

        rcBuildBlockInterface(context_, *context_.block.entry);
        for (RCSystemFlag* flag : flags())
            flag->init();
        context_.data.code->calcOffsets();
        if (BCode::takeError())
            context_.diagnostics.fatal(Message::InternalError);

        context_.scanner.stopBraceTokens();
        tokens_.accept(BEGIN);
        statements();
    }

    void statements()
    {
        Emitter& emitter = context_.emitter;
        Operand block = Operand::record(TypeCode::Void, context_.block.entry->operandNumber);
        emitter.rcEmit(INSTR_CODE::Enter, nullptr, &block);
        emitter.rcStatementRecord(tokens_.current().position);
        for (const Identifier* flag : {context_.block.eno, context_.block.ok}) {
            Operand target = operandOf(*flag);
            Operand set = Operand::immediate(TypeCode::Bool, 1);
            emitter.rcEmit(INSTR_CODE::Move, &target, &set);
        }

        rcParseStatements(context_);
        emitEnoFromOk(context_);
        emitter.rcEmit(INSTR_CODE::Exit, nullptr, &block);
    }

    Context& context_;
    TokenStream& tokens_;
    const BlockFrame& frame_;
    TypeParser types_;
    RCEnoFlag eno_;
    RCEnFlag en_;
    RCOkFlag ok_;
};

} // namespace

void rcCompileFunctionBlock(Context& context, TokenCode keyword)
{
    BlockDriver(context, kFunctionBlock).compile(keyword == PROGRAM ? END_PROGRAM : END_FUNCTION_BLOCK);
}

void rcCompileFunction(Context& context)
{
    BlockDriver(context, kFunction).compile(END_FUNCTION);
}

void rcCompileOrganizationBlock(Context& context)
{
    BlockDriver(context, kOrganizationBlock).compile(END_ORGANIZATION_BLOCK);
}

} // namespace frontend
