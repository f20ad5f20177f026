// Runs the statement parser over the token stream.
#include "frontend/statements/statement_part.h"

#include "frontend/context.h"
#include "frontend/statements/grammar.h"

namespace frontend {

namespace {

bool carriesValue(TokenCode code)
{
    return (code >= TokenCode::IDENT && code <= TokenCode::DATCST) ||
           isOneOf(code, TokenCode::INDIC, TokenCode::MASTERSP);
}

} // namespace

int yylex(StatementParser::value_type* value, SourcePosition* position, Context& context, ParserValues& values)
{
    const Token& token = context.tokens.rcFetchToken();
    if (token.code == TokenCode::END_OF_SOURCE)
        context.block.inStatementPart = false;
    if (carriesValue(token.code))
        value->token = values.keep(token);
    *position = token.position;
    return static_cast<int>(token.code);
}

void StatementParser::error(const SourcePosition& position, const std::string&)
{
    actions.noteSyntaxError(position);
}

void rcParseStatements(Context& context)
{
    Actions actions(context);
    ControlFlow flow(context);
    ParserValues values(context.diagnostics);
    context.block.inStatementPart = true;
    StatementParser(context, values, actions, flow).parse();
    context.block.inStatementPart = false;

    actions.finish();
    flow.endBlock();
    context.emitter.rcStatementRecord(context.tokens.current().position);
    context.tokens.pushBack();
}

void emitEnoFromOk(Context& context)
{
    Operand eno = operandOf(*context.block.eno);
    Operand ok = operandOf(*context.block.ok);
    context.emitter.rcEmit(INSTR_CODE::Move, &eno, &ok);
}

} // namespace frontend
