// The grammar of the statement part. Its actions compile each construct as it is reduced.
//
// The values of the symbols lie in ParserValues; each action takes those that it consumes, and the destructor those
// that the parser discards, so that none is left behind.
//
// The rules without `error` have no conflict. Those with it say what is wrong and let the parse go on; where two of
// them could take up one error, the longer does. The token that did not fit stays the next one.

%require "3.8"
%language "c++"
%define api.namespace {frontend}
%define api.parser.class {StatementParser}
%define api.token.prefix {TOKEN_}
%define api.location.type {SourcePosition}
%locations
%expect 4

%param {Context& context} {ParserValues& values}
%parse-param {Actions& actions} {ControlFlow& flow}

%code requires {
#include "frontend/statements/actions.h"
#include "frontend/statements/parser_values.h"
}

%code provides {
namespace frontend {
int yylex(StatementParser::value_type* value, SourcePosition* position, Context& context, ParserValues& values);
}
}

%union {
    Held<Token> token;
    Held<Value> value;
    Held<VariableAccess> access;
    Held<ElementAccess> element;
    Held<Operand> operand;
    bool flag;
}

%code {
#include "frontend/context.h"
#include "frontend/expressions/literals.h"

// A construct stands where it starts.
#define YYLLOC_DEFAULT(current, symbols, count) (current) = YYRHSLOC(symbols, (count) > 0 ? 1 : 0)

namespace frontend {
namespace {

// After a condition either word may stand; the message names the one missing there.
constexpr std::string_view kThenOrEndIf = "THEN or END_IF";
constexpr std::string_view kThenAfterCondition = ": THEN, after the condition";
constexpr std::string_view kDoOrEndWhile = "DO or END_WHILE";
constexpr std::string_view kDoAfterCondition = ": DO, after the condition";

// Actions that several rules share, with the values that they take and keep.
Held<Value> binary(ParserValues& values, Actions& actions, Operator op, Held<Value> left, Held<Value> right,
                   SourcePosition position)
{
    return values.keep(actions.binary(op, values.take(left), values.take(right), position));
}

Held<ElementAccess> subscript(ParserValues& values, Actions& actions, Held<ElementAccess> element,
                              Held<Value> subscript, SourcePosition position)
{
    return values.keep(actions.subscript(values.take(element), values.take(subscript), position));
}

} // namespace
} // namespace frontend
}

// The numbers are those of TokenCode.
%token <token>
    IDENT 2  DIRCT 3  DBREL 4  DBABS 5  TDECL 7  ZDECL 8  INDIC 98  MASTERSP 104
    CHARCST 9  STRGCST 10  INTGCST 11  DINTCST 12  REALCST 14  DATECST 15  TIMECST 16  TODCST 17  DATCST 18
%token
    SEMIC 19 ";"  ASSOP 20 ":="  COMMA 21 ","  RANGE 22 ".."  LPARN 23 "("  RPARN 24 ")"  LBRACK 25 "["  RBRACK 26 "]"
    PERIOD 27 "."  COLON 28 ":"  EQUOP 29 "="  NEQOP 30 "<>"  LSSOP 31 "<"  LEQOP 32 "<="  GRTOP 33 ">"  GEQOP 34 ">="
    ADDOP 35 "+"  SUBOP 36 "-"  MULOP 37 "*"  DIVOP 38 "/"  POWOP 39 "**"  OUT_FC_ASSOP 108 "=>"
    AND 41  BY 44  CASE 45  CONTINUE 47  DIV 49  DO 50  ELSE 51  ELSIF 52  END_CASE 53  END_FOR 55  END_FUNCTION 56
    END_FUNCTION_BLOCK 57  END_IF 58  END_PROGRAM 60  END_REPEAT 61  END_WHILE 65  EXIT 67  FOR 68  GOTO 71  IF 72
    MOD 74  NOT 75  OF 76  OR 77  REPEAT 79  RETURN 80  THEN 83  TO 84  UNTIL 86  WHILE 92  XOR 94
    END_ORGANIZATION_BLOCK 102

%nterm <token> literal function_name
%nterm <value> expression primary_expression function_call variable assignment_target for_expression
%nterm <access> array_id struct_variable structure
%nterm <element> array_head array_subscripts component_head component_subscripts
%nterm <operand> if_condition case_constant case_bound
%nterm <flag> case_element case_elements

%destructor { values.release($$); } <token> <value> <access> <element> <operand>

%left OR
%left XOR
%left AND
%left "=" "<>"
%left "<" "<=" ">" ">="
%left "+" "-"
%left "*" "/" DIV MOD
%precedence NOT
%left "**"

%%

statement_part
    : statement_list block_end          { YYACCEPT; }
    | statement_list function_end       { YYACCEPT; }
    | block_end                         { actions.syntaxError(Message::StatementSemicolonExpected); YYACCEPT; }
    | function_end                      { YYACCEPT; }
    ;

block_end
    : END_FUNCTION_BLOCK
    | END_ORGANIZATION_BLOCK
    | END_PROGRAM
    ;

function_end
    : END_FUNCTION
    ;

statement_list
    : statement semicolon
    | statement error                   { actions.syntaxError(Message::StatementSemicolonExpected); }
    | statement_list statement semicolon
    | statement_list statement error    { actions.syntaxError(Message::StatementSemicolonExpected); }
    | statement_list semicolon          { context.emitter.rcStatementRecord(@2); }
    | semicolon                         { context.emitter.rcStatementRecord(@1); }
    | error                             { actions.syntaxError(Message::StatementExpected); }
    ;

semicolon
    : ";"                               { actions.expectStatement(); }
    ;

statement
    : unlabelled_statement
    | labels unlabelled_statement
    | labels
    ;

labels
    : IDENT ":"                         { flow.placeLabel(values.take($1)); }
    | labels IDENT ":"                  { flow.placeLabel(values.take($2)); }
    ;

unlabelled_statement
    : assignment
    | call_statement
    | if_statement
    | case_statement
    | for_statement
    | while_statement
    | repeat_statement
    | CONTINUE                          { flow.continueLoop(@1); }
    | EXIT                              { flow.exitLoop(@1); }
    | RETURN                            { flow.rcReturnStatement(@1); }
    | GOTO IDENT                        { flow.jumpTo(values.take($2), @1); }
    | GOTO error ";"                    { actions.syntaxError(Message::LabelExpected); actions.resumeAtSemicolon(); }
    ;

assignment
    : assignment_target expression      { actions.assign(values.take($1), values.take($2), @1); }
    | variable error ";"                { values.release($1); actions.syntaxError(Message::AssignmentExpected);
                                          actions.resumeAtSemicolon(); }
    | variable ";"                      { values.release($1); actions.syntaxError(Message::AssignmentExpected);
                                          actions.resumeAtSemicolon(); }
    ;

assignment_target
    : variable ":="                     { $$ = $1; @$ = @2; actions.beginAssignment(values.at($1)); }
    ;

/* IF */

if_statement
    : if_branches END_IF                { flow.endIf(@2); }
    | if_branches else_branch END_IF    { flow.endIf(@3); }
    | if_branches error                 { actions.missingEndWord(Message::MalformedIf, "END_IF", "IF", @1);
                                          yyerrok; flow.endIf(@2); }
    | if_branches else_branch error     { actions.missingEndWord(Message::MalformedIf, "END_IF", "IF", @1);
                                          yyerrok; flow.endIf(@3); }
    ;

if_branches
    : if_head statement_list
    | if_branches elsif_head statement_list
    ;

if_head
    : IF                                { flow.beginIf(@1); actions.expectExpression(); }
      if_condition                      { flow.ifCondition(values.take($3)); context.emitter.rcStatementRecord(@3); }
    ;

elsif_head
    : ELSIF                             { flow.nextIfBranch(@1); actions.expectExpression(); }
      if_condition                      { flow.ifCondition(values.take($3)); }
    ;

if_condition
    : expression THEN                   { $$ = values.keep(flow.rcCheckCondition(values.take($1), @1)); @$ = @2;
                                          actions.expectStatement(); }
    | expression error                  { actions.syntaxError(Message::MalformedIf, kThenOrEndIf, kThenAfterCondition);
                                          $$ = values.keep(values.take($1).operand); }
    ;

else_branch
    : ELSE                              { flow.nextIfBranch(@1); }
      statement_list
    ;

/* CASE */

case_statement
    : case_head case_branches END_CASE              { flow.endCase(@3); }
    | case_head case_branches case_else END_CASE    { flow.endCase(@4); }
    | case_head case_branches error                 { actions.syntaxError(Message::MalformedCase); flow.endCase(@3); }
    ;

case_head
    : case_keyword expression OF        { flow.caseSelector(values.take($2), @2); actions.expectStatement(); }
    | case_keyword expression error     { values.release($2); actions.syntaxError(Message::MalformedCase); }
    ;

case_keyword
    : CASE                              { flow.beginCase(@1); actions.expectExpression(); }
    ;

case_else
    : case_else_keyword ":" statement_list
    | case_else_keyword statement_list
    ;

case_else_keyword
    : ELSE                              { flow.caseElse(); }
    ;

case_branches
    : case_list case_branch_statement
    | case_branches case_branch_statement
    | case_branches case_list case_branch_statement
    | error                             { actions.syntaxError(Message::StatementExpected); }
    ;

case_branch_statement
    : unlabelled_statement semicolon
    | semicolon
    ;

/* A name alone may also be a jump label; these two tell whether they are values. */
case_list
    : case_elements ":"                 { if ($1) flow.beginCaseBranch(); }
    ;

case_elements
    : case_element
    | case_elements "," case_element    { $$ = $3; if (!$1) context.diagnostics.error(Message::InvalidCaseValue, @1); }
    ;

case_element
    : IDENT                             { $$ = flow.rcCaseLabelIdent(values.take($1)); }
    | case_constant                     { $$ = true; flow.caseValue(values.take($1)); }
    | case_bound ".." case_bound        { $$ = true; flow.caseRange(values.take($1), values.take($3)); }
    ;

case_bound
    : case_constant
    | IDENT                             { $$ = values.keep(flow.rcCaseConstantLabel(values.take($1))); }
    ;

case_constant
    : INTGCST                           { $$ = values.keep(flow.caseLiteral(values.take($1), false)); }
    | "-" INTGCST                       { $$ = values.keep(flow.caseLiteral(values.take($2), true)); }
    | "-" DINTCST                       { $$ = values.keep(flow.caseLiteral(values.take($2), true)); }
    ;

/* Loops */

for_statement
    : FOR                               { flow.beginFor(@1); actions.beginForHead(); }
      for_head                          { actions.expectStatement(); }
      statement_list END_FOR            { flow.endFor(@6); }
    ;

for_head
    : variable ":=" for_expression TO for_expression DO
                                        { flow.forHead({values.take($1), values.take($3), values.take($5)}, @6); }
    | variable ":=" for_expression TO for_expression BY for_expression DO
                                        { flow.forHead({values.take($1), values.take($3), values.take($5),
                                                        values.take($7)}, @8); }
    | malformed_for_head                { actions.syntaxError(Message::MalformedFor); }
    ;

malformed_for_head
    : error
    | variable error                    { values.release($1); }
    | variable ":=" error               { values.release($1); }
    | variable ":=" for_expression TO error
                                        { values.release($1); values.release($3); }
    | variable ":=" for_expression TO for_expression BY error
                                        { values.release($1); values.release($3); values.release($5); }
    ;

for_expression
    : expression
    ;

while_statement
    : while_head statement_list END_WHILE   { flow.endWhile(@3); }
    | while_head statement_list error       { actions.missingEndWord(Message::MalformedWhile, "END_WHILE", "WHILE", @1);
                                              yyerrok; flow.endWhile(@3); }
    ;

while_head
    : while_keyword expression DO       { flow.whileCondition(flow.rcCheckCondition(values.take($2), @2), @3);
                                          actions.expectStatement(); }
    | while_keyword expression error    { values.release($2);
                                          actions.syntaxError(Message::MalformedWhile, kDoOrEndWhile, kDoAfterCondition); }
    ;

while_keyword
    : WHILE                             { flow.beginWhile(@1); actions.expectExpression(); }
    ;

repeat_statement
    : repeat_body expression END_REPEAT { flow.endRepeat(flow.rcCheckCondition(values.take($2), @2), @3); }
    | repeat_body expression error      { actions.syntaxError(Message::MalformedRepeat);
                                          flow.endRepeat(values.take($2).operand, @3); }
    ;

repeat_body
    : repeat_keyword statement_list UNTIL   { flow.beginUntil(@3); actions.expectExpression(); }
    | repeat_keyword statement_list error   { actions.syntaxError(Message::MalformedRepeat); }
    ;

repeat_keyword
    : REPEAT                            { flow.beginRepeat(@1); }
    ;

/* Calls */

call_statement
    : instance_db_head parameters ")"   { actions.endCallStatement(@3); }
    | call_head parameters ")"          { actions.endCallStatement(@3); }
    | call_head expression ")"          { actions.unnamedActual(values.take($2), @2); actions.endCallStatement(@3); }
    | instance_db_head parameters error ";"
                                        { actions.syntaxError(Message::RightParenthesisExpected); actions.resumeAtSemicolon(); }
    | call_head parameters error        { actions.syntaxError(Message::RightParenthesisExpected); }
    | call_head expression error        { values.release($2); actions.syntaxError(Message::RightParenthesisExpected); }
    | call_head ";"                     { actions.syntaxError(Message::RightParenthesisExpected); actions.resumeAtSemicolon(); }
    ;

function_call
    : call_head parameters ")"          { $$ = values.keep(actions.endFunctionCall(@3)); }
    | call_head expression ")"          { actions.unnamedActual(values.take($2), @2);
                                          $$ = values.keep(actions.endFunctionCall(@3)); }
    | call_head parameters error        { $$ = values.keep(actions.unclosedCall()); }
    | call_head expression error        { values.release($2); $$ = values.keep(actions.unclosedCall()); }
    ;

call_head
    : function_name "("                 { actions.beginCall(values.take($1)); }
    ;

instance_db_head
    : function_name MASTERSP DBREL "("  { actions.beginInstanceDbCall(values.take($1), values.take($2), values.take($3)); }
    ;

function_name
    : IDENT
    | DIRCT
    ;

parameters
    : %empty
    | parameter
    | parameters "," parameter
    ;

parameter
    : formal expression                 { actions.actual(values.take($2), @2); }
    ;

formal
    : IDENT ":="                        { actions.formal(values.take($1)); }
    | IDENT "=>"                        { actions.formal(values.take($1)); }
    | IDENT error                       { actions.syntaxError(Message::AssignExpected); actions.formal(values.take($1)); }
    ;

/* Expressions */

expression
    : primary_expression                { $$ = $1; actions.countOperand(); }
    | expression OR expression          { $$ = binary(values, actions, Operator::Or, $1, $3, @2); }
    | expression XOR expression         { $$ = binary(values, actions, Operator::Xor, $1, $3, @2); }
    | expression AND expression         { $$ = binary(values, actions, Operator::And, $1, $3, @2); }
    | expression "=" expression         { $$ = binary(values, actions, Operator::Equal, $1, $3, @2); }
    | expression "<>" expression        { $$ = binary(values, actions, Operator::NotEqual, $1, $3, @2); }
    | expression "<" expression         { $$ = binary(values, actions, Operator::Less, $1, $3, @2); }
    | expression "<=" expression        { $$ = binary(values, actions, Operator::LessOrEqual, $1, $3, @2); }
    | expression ">" expression         { $$ = binary(values, actions, Operator::Greater, $1, $3, @2); }
    | expression ">=" expression        { $$ = binary(values, actions, Operator::GreaterOrEqual, $1, $3, @2); }
    | expression "+" expression         { $$ = binary(values, actions, Operator::Add, $1, $3, @2); }
    | expression "-" expression         { $$ = binary(values, actions, Operator::Subtract, $1, $3, @2); }
    | expression "*" expression         { $$ = binary(values, actions, Operator::Multiply, $1, $3, @2); }
    | expression "/" expression         { $$ = binary(values, actions, Operator::Divide, $1, $3, @2); }
    | expression DIV expression         { $$ = binary(values, actions, Operator::IntegerDivide, $1, $3, @2); }
    | expression MOD expression         { $$ = binary(values, actions, Operator::Modulo, $1, $3, @2); }
    | expression "**" expression        { $$ = binary(values, actions, Operator::Power, $1, $3, @2); }
    | "-" expression %prec NOT          { $$ = values.keep(actions.unary(Operator::Negate, values.take($2), @1)); }
    | "+" expression %prec NOT          { $$ = $2; }
    | NOT expression                    { $$ = values.keep(actions.unary(Operator::Not, values.take($2), @1)); }
    | "(" expression ")"                { $$ = $2; }
    | "(" expression error              { actions.syntaxError(Message::RightParenthesisExpected); $$ = $2; }
    | error                             { actions.missingOperand(); $$ = values.keep(erroneousValue(context)); }
    ;

primary_expression
    : literal                           { $$ = values.keep(literalValue(context, values.take($1))); }
    | variable
    | function_call
    | TDECL                             { $$ = values.keep(actions.address(values.take($1))); }
    | ZDECL                             { $$ = values.keep(actions.address(values.take($1))); }
    ;

literal
    : INTGCST | DINTCST | REALCST | CHARCST | STRGCST | DATECST | TIMECST | TODCST | DATCST
    ;

/* Variables */

variable
    : array_id                          { $$ = values.keep(completeVariable(context, values.take($1))); }
    | struct_variable                   { $$ = values.keep(completeVariable(context, values.take($1))); }
    | DIRCT                             { $$ = values.keep(actions.address(values.take($1))); }
    | DBABS                             { $$ = values.keep(actions.address(values.take($1))); }
    ;

array_id
    : IDENT                             { $$ = values.keep(actions.variable(values.take($1))); }
    | DBREL                             { $$ = values.keep(actions.variable(values.take($1))); }
    | array_subscripts "]"              { $$ = values.keep(actions.endSubscripts(values.take($1))); }
    | array_subscripts error            { values.release($1); $$ = values.keep(actions.unclosedSubscripts()); }
    ;

array_head
    : IDENT "["                         { $$ = values.keep(actions.beginSubscripts(values.take($1))); }
    | INDIC "["                         { $$ = values.keep(actions.beginSubscripts(values.take($1))); }
    | DBREL "["                         { $$ = values.keep(actions.beginSubscripts(values.take($1))); }
    ;

array_subscripts
    : array_head expression                 { $$ = subscript(values, actions, $1, $2, @2); }
    | array_subscripts "," expression       { $$ = subscript(values, actions, $1, $3, @3); }
    ;

struct_variable
    : structure IDENT                   { $$ = values.keep(rcComponentAccess(context, values.take($1), values.take($2))); }
    | component_subscripts "]"          { $$ = values.keep(actions.endSubscripts(values.take($1))); }
    | struct_variable "." INTGCST       { $$ = values.keep(bitAccess(context, values.take($1), values.take($3))); }
    | component_subscripts error        { values.release($1); $$ = values.keep(actions.unclosedSubscripts()); }
    | array_id "." error                { values.release($1); actions.syntaxError(Message::IdentifierExpected);
                                          $$ = values.keep(erroneousAccess(context)); }
    | struct_variable "." error         { values.release($1); actions.syntaxError(Message::ComponentExpected);
                                          $$ = values.keep(erroneousAccess(context)); }
    | struct_variable error             { actions.syntaxError(Message::IdentifierExpected); $$ = $1; }
    ;

structure
    : array_id "."                      { $$ = $1; }
    | struct_variable "."               { $$ = $1; }
    | function_call "."                 { $$ = values.keep(VariableAccess{values.take($1), @1}); }
    ;

component_head
    : structure IDENT "["               { $$ = values.keep(actions.beginSubscripts(values.take($1), values.take($2))); }
    ;

component_subscripts
    : component_head expression             { $$ = subscript(values, actions, $1, $2, @2); }
    | component_subscripts "," expression   { $$ = subscript(values, actions, $1, $3, @3); }
    ;
