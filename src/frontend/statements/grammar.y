// The grammar of the statement part. Its actions compile each construct as it is reduced.
//
// The rules without `error` have no conflict. Those with it say what is wrong and let the parse go on; where two of
// them could take up one error, the longer does. The token that did not fit stays the next one.

%require "3.8"
%language "c++"
%define api.namespace {frontend}
%define api.parser.class {StatementParser}
%define api.value.type variant
%define api.token.prefix {TOKEN_}
%define api.location.type {SourcePosition}
%locations
%expect 4

%param {Context& context}
%parse-param {Actions& actions} {ControlFlow& flow}

%code requires {
#include "frontend/statements/actions.h"
}

%code provides {
namespace frontend {
int yylex(StatementParser::value_type* value, SourcePosition* position, Context& context);
}
}

%code {
#include "frontend/context.h"
#include "frontend/expressions/literals.h"

// A construct stands where it starts.
#define YYLLOC_DEFAULT(current, symbols, count) (current) = YYRHSLOC(symbols, (count) > 0 ? 1 : 0)
}

// The numbers are those of TokenCode.
%token <Token>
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

%nterm <Token> literal function_name
%nterm <Value> expression primary_expression function_call variable assignment_target for_expression
%nterm <VariableAccess> array_id struct_variable structure
%nterm <ElementAccess> array_head array_subscripts component_head component_subscripts
%nterm <Operand> if_condition case_constant case_bound
%nterm <bool> case_element case_elements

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
    : IDENT ":"                         { flow.placeLabel($1); }
    | labels IDENT ":"                  { flow.placeLabel($2); }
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
    | GOTO IDENT                        { flow.jumpTo($2, @1); }
    | GOTO error ";"                    { actions.syntaxError(Message::LabelExpected); actions.resumeAtSemicolon(); }
    ;

assignment
    : assignment_target expression      { actions.assign($1, $2, @1); }
    | variable error ";"                { actions.syntaxError(Message::AssignmentExpected); actions.resumeAtSemicolon(); }
    | variable ";"                      { actions.syntaxError(Message::AssignmentExpected); actions.resumeAtSemicolon(); }
    ;

assignment_target
    : variable ":="                     { $$ = $1; @$ = @2; actions.beginAssignment($1); }
    ;

/* IF */

if_statement
    : if_branches END_IF                { flow.endIf(@2); }
    | if_branches else_branch END_IF    { flow.endIf(@3); }
    | if_branches error                 { actions.syntaxError(Message::MalformedIf); flow.endIf(@2); }
    | if_branches else_branch error     { actions.syntaxError(Message::MalformedIf); flow.endIf(@3); }
    ;

if_branches
    : if_head statement_list
    | if_branches elsif_head statement_list
    ;

if_head
    : IF                                { flow.beginIf(@1); actions.expectExpression(); }
      if_condition                      { flow.ifCondition($3); context.emitter.rcStatementRecord(@3); }
    ;

elsif_head
    : ELSIF                             { flow.nextIfBranch(@1); actions.expectExpression(); }
      if_condition                      { flow.ifCondition($3); }
    ;

if_condition
    : expression THEN                   { $$ = flow.rcCheckCondition($1, @1); @$ = @2; actions.expectStatement(); }
    | expression error                  { actions.syntaxError(Message::MalformedIf); $$ = $1.operand; }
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
    : case_keyword expression OF        { flow.caseSelector($2, @2); actions.expectStatement(); }
    | case_keyword expression error     { actions.syntaxError(Message::MalformedCase); }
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
    : IDENT                             { $$ = flow.rcCaseLabelIdent($1); }
    | case_constant                     { $$ = true; flow.caseValue($1); }
    | case_bound ".." case_bound        { $$ = true; flow.caseRange($1, $3); }
    ;

case_bound
    : case_constant
    | IDENT                             { $$ = flow.rcCaseConstantLabel($1); }
    ;

case_constant
    : INTGCST                           { $$ = flow.caseLiteral($1, false); }
    | "-" INTGCST                       { $$ = flow.caseLiteral($2, true); }
    | "-" DINTCST                       { $$ = flow.caseLiteral($2, true); }
    ;

/* Loops */

for_statement
    : FOR                               { flow.beginFor(@1); actions.beginForHead(); }
      for_head                          { actions.expectStatement(); }
      statement_list END_FOR            { flow.endFor(@6); }
    ;

for_head
    : variable ":=" for_expression TO for_expression DO                     { flow.forHead({$1, $3, $5}, @6); }
    | variable ":=" for_expression TO for_expression BY for_expression DO   { flow.forHead({$1, $3, $5, $7}, @8); }
    | malformed_for_head                { actions.syntaxError(Message::MalformedFor); }
    ;

malformed_for_head
    : error
    | variable error
    | variable ":=" error
    | variable ":=" for_expression TO error
    | variable ":=" for_expression TO for_expression BY error
    ;

for_expression
    : expression
    ;

while_statement
    : while_head statement_list END_WHILE   { flow.endWhile(@3); }
    | while_head statement_list error       { actions.syntaxError(Message::MalformedWhile); flow.endWhile(@3); }
    ;

while_head
    : while_keyword expression DO       { flow.whileCondition(flow.rcCheckCondition($2, @2), @3); actions.expectStatement(); }
    | while_keyword expression error    { actions.syntaxError(Message::MalformedWhile); }
    ;

while_keyword
    : WHILE                             { flow.beginWhile(@1); actions.expectExpression(); }
    ;

repeat_statement
    : repeat_body expression END_REPEAT { flow.endRepeat(flow.rcCheckCondition($2, @2), @3); }
    | repeat_body expression error      { actions.syntaxError(Message::MalformedRepeat); flow.endRepeat($2.operand, @3); }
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
    | call_head expression ")"          { actions.unnamedActual($2, @2); actions.endCallStatement(@3); }
    | instance_db_head parameters error ";"
                                        { actions.syntaxError(Message::RightParenthesisExpected); actions.resumeAtSemicolon(); }
    | call_head parameters error        { actions.syntaxError(Message::RightParenthesisExpected); }
    | call_head expression error        { actions.syntaxError(Message::RightParenthesisExpected); }
    | call_head ";"                     { actions.syntaxError(Message::RightParenthesisExpected); actions.resumeAtSemicolon(); }
    ;

function_call
    : call_head parameters ")"          { $$ = actions.endFunctionCall(@3); }
    | call_head expression ")"          { actions.unnamedActual($2, @2); $$ = actions.endFunctionCall(@3); }
    | call_head parameters error        { $$ = actions.unclosedCall(); }
    | call_head expression error        { $$ = actions.unclosedCall(); }
    ;

call_head
    : function_name "("                 { actions.beginCall($1); }
    ;

instance_db_head
    : function_name MASTERSP DBREL "("  { actions.beginInstanceDbCall($1, $2, $3); }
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
    : formal expression                 { actions.actual($2, @2); }
    ;

formal
    : IDENT ":="                        { actions.formal($1); }
    | IDENT "=>"                        { actions.formal($1); }
    | IDENT error                       { actions.syntaxError(Message::AssignExpected); actions.formal($1); }
    ;

/* Expressions */

expression
    : primary_expression                { $$ = $1; actions.countOperand(); }
    | expression OR expression          { $$ = actions.binary(Operator::Or, $1, $3, @2); }
    | expression XOR expression         { $$ = actions.binary(Operator::Xor, $1, $3, @2); }
    | expression AND expression         { $$ = actions.binary(Operator::And, $1, $3, @2); }
    | expression "=" expression         { $$ = actions.binary(Operator::Equal, $1, $3, @2); }
    | expression "<>" expression        { $$ = actions.binary(Operator::NotEqual, $1, $3, @2); }
    | expression "<" expression         { $$ = actions.binary(Operator::Less, $1, $3, @2); }
    | expression "<=" expression        { $$ = actions.binary(Operator::LessOrEqual, $1, $3, @2); }
    | expression ">" expression         { $$ = actions.binary(Operator::Greater, $1, $3, @2); }
    | expression ">=" expression        { $$ = actions.binary(Operator::GreaterOrEqual, $1, $3, @2); }
    | expression "+" expression         { $$ = actions.binary(Operator::Add, $1, $3, @2); }
    | expression "-" expression         { $$ = actions.binary(Operator::Subtract, $1, $3, @2); }
    | expression "*" expression         { $$ = actions.binary(Operator::Multiply, $1, $3, @2); }
    | expression "/" expression         { $$ = actions.binary(Operator::Divide, $1, $3, @2); }
    | expression DIV expression         { $$ = actions.binary(Operator::IntegerDivide, $1, $3, @2); }
    | expression MOD expression         { $$ = actions.binary(Operator::Modulo, $1, $3, @2); }
    | expression "**" expression        { $$ = actions.binary(Operator::Power, $1, $3, @2); }
    | "-" expression %prec NOT          { $$ = actions.unary(Operator::Negate, $2, @1); }
    | "+" expression %prec NOT          { $$ = $2; }
    | NOT expression                    { $$ = actions.unary(Operator::Not, $2, @1); }
    | "(" expression ")"                { $$ = $2; }
    | "(" expression error              { actions.syntaxError(Message::RightParenthesisExpected); $$ = $2; }
    | error                             { actions.syntaxError(Message::InvalidExpression); $$ = erroneousValue(context); }
    ;

primary_expression
    : literal                           { $$ = literalValue(context, $1); }
    | variable
    | function_call
    | TDECL                             { $$ = actions.address($1); }
    | ZDECL                             { $$ = actions.address($1); }
    ;

literal
    : INTGCST | DINTCST | REALCST | CHARCST | STRGCST | DATECST | TIMECST | TODCST | DATCST
    ;

/* Variables */

variable
    : array_id                          { $$ = completeVariable(context, $1); }
    | struct_variable                   { $$ = completeVariable(context, $1); }
    | DIRCT                             { $$ = actions.address($1); }
    | DBABS                             { $$ = actions.address($1); }
    ;

array_id
    : IDENT                             { $$ = actions.variable($1); }
    | DBREL                             { $$ = actions.variable($1); }
    | array_subscripts "]"              { $$ = actions.endSubscripts($1); }
    | array_subscripts error            { $$ = actions.unclosedSubscripts(); }
    ;

array_head
    : IDENT "["                         { $$ = actions.beginSubscripts($1); }
    | INDIC "["                         { $$ = actions.beginSubscripts($1); }
    | DBREL "["                         { $$ = actions.beginSubscripts($1); }
    ;

array_subscripts
    : array_head expression                 { $$ = actions.subscript($1, $2, @2); }
    | array_subscripts "," expression       { $$ = actions.subscript($1, $3, @3); }
    ;

struct_variable
    : structure IDENT                   { $$ = rcComponentAccess(context, $1, $2); }
    | component_subscripts "]"          { $$ = actions.endSubscripts($1); }
    | struct_variable "." INTGCST       { $$ = bitAccess(context, $1, $3); }
    | component_subscripts error        { $$ = actions.unclosedSubscripts(); }
    | array_id "." error                { actions.syntaxError(Message::IdentifierExpected); $$ = erroneousAccess(context); }
    | struct_variable "." error         { actions.syntaxError(Message::ComponentExpected); $$ = erroneousAccess(context); }
    | struct_variable error             { actions.syntaxError(Message::IdentifierExpected); $$ = $1; }
    ;

structure
    : array_id "."                      { $$ = $1; }
    | struct_variable "."               { $$ = $1; }
    | function_call "."                 { $$ = {$1, @1}; }
    ;

component_head
    : structure IDENT "["               { $$ = actions.beginSubscripts($1, $2); }
    ;

component_subscripts
    : component_head expression             { $$ = actions.subscript($1, $2, @2); }
    | component_subscripts "," expression   { $$ = actions.subscript($1, $3, @3); }
    ;
