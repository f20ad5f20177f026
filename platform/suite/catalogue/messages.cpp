// The table of messages, in the order of their numbers (codes last). A text follows "error 4448: " or a position,
// so it begins in lower case and has no full stop. It says what is wrong in the source's own terms.
#include "suite/catalogue/catalogue.h"

#include <algorithm>

namespace catalogue {
namespace {

// Builds an error row whose inserts are all text: formatMessage looks for no position, so even two
// inserts of five digits land in {1} and {2}. The parameter is unsigned so that the codes at the
// end of the table can be written as the hexadecimal values they are known by. 0x8000005C, for
// one, is above the largest int32_t and is stored as -2147483556, which is also the value a caller
// has to pass to findMessage to get the row.
constexpr Message error(uint32_t number, std::string_view text)
{
    // The cast is required, since a braced initializer refuses to narrow a uint32_t parameter to
    // the int32_t member. It keeps all 32 bits, and isOutOfOrder casts back to compare the codes
    // by their unsigned value. The values stand in the order of Message's fields. The row keeps
    // just a view of the text, so the characters must live as long as the table does, which string
    // literals do.
    return {static_cast<int32_t>(number), Group::Error, false, text};
}

constexpr Message errorAt(int32_t number, std::string_view text)
{
    // The `true` is what sets a row like 16489 apart from 16389, which has the same text. The two
    // are separate rows and nothing links them, so a change of wording has to be made in both.
    // Some numbers have no such partner: 16397 has a row and 16497 has none, so formatMessage
    // would answer 16497 with the general "the operation failed with code 16497".
    return {number, Group::Error, true, text};
}

// Builds a warning row without a position, such as 20530. The group has to come from a row,
// because groupOf answers Error for a number that it cannot find: a new warning that is raised
// before it has a row here counts as an error and loses its text as well.
constexpr Message warning(int32_t number, std::string_view text)
{
    // Moving a row between this helper and `error` changes what groupOf returns and leaves the
    // formatted text the same, because formatMessage does not print the group.
    return {number, Group::Warning, false, text};
}

constexpr Message warningAt(int32_t number, std::string_view text)
{
    // With `true`, formatMessage tests the first two inserts and removes them if both are numbers
    // of at least five digits. With `false` they would stay in the list, and a caller that sends a
    // position would see "00040" printed in place of {1}.
    return {number, Group::Warning, true, text};
}

// The numbers in braces are a contract with the callers: {1} is the first insert behind the
// position wherever it stands in the text, so sentences may be reordered but placeholders not
// renumbered. A placeholder that touches the word before it, as in "is not in the symbol table{2}"
// of 4181, can be left out by the caller and the sentence still ends cleanly; an insert for it has
// to bring its own blank or punctuation. Row 4498 is "{1}" alone, so its whole wording comes from
// the caller. The table is constexpr because the order check below reads it while compiling.
constexpr Message kMessages[] = {
    // The front end.
    errorAt(4021, "the project could not be released after the symbol server was asked"),
    error(4022, "a record of the reference data cannot be read or written in the project"),
    warningAt(4096, "'{1}' is too long and is cut (24 characters for a name, 8 for AUTHOR, FAMILY and NAME)"),
    errorAt(4097, "the symbol server '{2}' gave no value for the parameter '{1}'"),
    warningAt(4100, "the destination string is shorter than the source; the value may be cut"),
    errorAt(4112, "malformed number: a letter follows it, or an underscore does not stand between two digits"),
    errorAt(4113, "this character is not allowed here"),
    errorAt(4115,
            "invalid duration; write it like T#1d2h3m4s5ms, larger units first, with a blank before a following '-'"),
    errorAt(4126, "invalid date; write it like D#2000-12-31, in the years 1990 to 2168 (DATE_AND_TIME: to 2089)"),
    errorAt(4129, "February 29 does not exist in this year"),
    errorAt(4130, "invalid time of day; write it like TOD#23:59:59.999, with the seconds"),
    errorAt(4131, "unknown type before '#'"),
    errorAt(4132, "the value does not fit the type before '#'"),
    error(4141, "the reference data of the block are incomplete; the block itself is not affected"),
    errorAt(4147, "the comment that starts here is never closed"),
    errorAt(4148, "'*)' closes a comment that was not opened"),
    errorAt(4149, "the number is too large"),
    errorAt(4150, "invalid or missing digit for the base of this number"),
    errorAt(4152, "the exponent has no digits"),
    errorAt(4154, "a digit must follow the decimal point"),
    errorAt(4156, "the line is longer than 257 characters; the rest is ignored"),
    errorAt(4158, "invalid '$' sequence in a string; write $$ for a dollar sign and $' for a quote"),
    errorAt(4159, "the string is not closed on its line"),
    errorAt(4161, "the string is longer than 254 characters"),
    errorAt(4162, "the source ends in the middle of the block"),
    errorAt(4163, "text follows the end of the block"),
    errorAt(4164, "the number is above the range of REAL (3.402823E38)"),
    errorAt(4166, "a '-' and the time of day must follow the date"),
    errorAt(4167, "the number is too close to zero for a REAL (1.175495E-38)"),
    errorAt(4172, "the number of the block, timer or counter, or the string length, is out of range: a block's "
                  "number is at most 65533, a timer's or counter's at most 65535, and a string's length from 1 to "
                  "254"),
    errorAt(4173, "invalid bit number: only bit addresses have one, and it runs from 0 to 7"),
    errorAt(4175, "the address lies beyond byte 65535"),
    errorAt(4176, "there is no data block 0"),
    errorAt(4181, "the symbol \"{1}\" is not in the symbol table{2}"),
    errorAt(4182, "a symbol has at most 24 characters"),
    errorAt(4185, "the program has no symbol table to look the name up in"),
    errorAt(4186, "the program's symbol table cannot be opened, or the project lets no symbols be made in it"),
    errorAt(4193, "the header must name a block of this kind, by number or by symbol"),
    errorAt(4199,
            "the value of a function must be used, a VOID function has none, and its type cannot be ANY or POINTER"),
    errorAt(4201, "the block '{1}' cannot be called: {2}"),
    errorAt(4231, "this section is not allowed here; an organization block has only VAR_TEMP, CONST and LABEL"),
    errorAt(4234, "an array cannot be named like an address area (such as I, Q, M or MW)"),
    errorAt(4240, "the block's header or its END keyword is missing or does not match"),
    errorAt(4368, "':' expected"),
    errorAt(4369, "';' expected after the declaration"),
    errorAt(4370, "')' expected"),
    errorAt(4372, "a name is expected: the letters A to Z alone (no umlauts or accents), digits and single inner "
                  "underscores, and no keyword or address; a keyword such as BEGIN here means that the section above "
                  "lacks its END_VAR, END_CONST or END_LABEL"),
    errorAt(4373, "':=' expected after the name"),
    errorAt(4376, "a literal or the name of a constant is expected"),
    errorAt(4377, "a statement is expected, or the END keyword of the statement before"),
    errorAt(4378, "':=' expected; a variable alone is no statement"),
    errorAt(4379, "GOTO needs the name of a label"),
    errorAt(4380, "';' expected; every statement ends with one, and an empty block needs one too"),
    errorAt(4381, "{1} expected{2}"),
    errorAt(4385, "OF or END_CASE expected"),
    errorAt(4389, "invalid FOR statement; write FOR variable := start TO end [BY step] DO"),
    errorAt(4393, "{1} expected{2}"),
    errorAt(4395, "UNTIL or END_REPEAT expected"),
    errorAt(4397, "invalid expression; {1}"),
    errorAt(4398, "the name of a component must follow the period"),
    errorAt(4401, "'[' expected"),
    errorAt(4402, "']' expected"),
    errorAt(4403, "OF expected after the bounds of the array"),
    errorAt(4405, "END_STRUCT expected"),
    errorAt(4406, "unknown type, or a type that is not allowed here"),
    errorAt(4408, "'..' expected between the bounds"),
    errorAt(4409, "the name of a component is expected"),
    errorAt(4418, "the flags EN, ENO and OK could not be set up"),
    errorAt(4448, "'{1}' is not declared"),
    errorAt(4450, "the parameter '{1}' is missing in the call"),
    errorAt(4452, "the function never assigns its value; assign it to the function's name"),
    errorAt(4456, "'{1}' is neither a function nor an instance of a function block: a function block is called "
                  "through an instance, as FB10.DB10(...) with its instance data block, or as a static variable of "
                  "its type"),
    errorAt(4457, "a block or type cannot call or contain itself"),
    errorAt(4458, "the constant value is out of range"),
    errorAt(4459, "nested too deeply: at most 8 levels of structures and 9 of subscripts"),
    errorAt(4460, "subscripts are nested more than 9 deep"),
    errorAt(4461, "too many dimensions or subscripts; an array has at most 6 dimensions"),
    errorAt(4463, "':=' expected before the initial value"),
    warningAt(4464, "an initial value in parentheses is ignored"),
    errorAt(4468, "the constant is refused: {1}"),
    errorAt(4470, "the condition must be of type BOOL"),
    errorAt(4471, "the operator cannot be applied: {1}"),
    errorAt(4472, "only a structure, an instance or a data block can be followed by '.'"),
    errorAt(4473, "the data block does not exist or cannot be accessed here"),
    errorAt(4476, "a subscript must be an integer"),
    errorAt(4477, "the block's data is too large; the limit is 64 KB"),
    errorAt(4481, "the view (AT) is larger than its variable, or one of the two has a type that cannot be viewed"),
    errorAt(4482, "AT is not allowed for constants and labels"),
    errorAt(4483, "a parameter type or a function block is not allowed in this section"),
    errorAt(4484, "a string has 1 to 254 characters, and its initial value must fit its length"),
    errorAt(4485, "a constant in the range of INT is expected"),
    errorAt(4486, "the constant subscript is out of range"),
    errorAt(4488, "a built-in type could not be set up"),
    errorAt(4490, "the compiler met an unknown data type"),
    errorAt(4491, "the block has no parameter '{1}' that can be reached here"),
    errorAt(4492, "the REAL constant is not a number"),
    errorAt(4494, "a sign is not allowed before this value, or takes it out of range"),
    errorAt(4495, "the name is not a declared constant, or its value cannot be used here"),
    errorAt(4498, "{1}"),
    errorAt(4499, "the value cannot be assigned: {1}"),
    errorAt(4504, "the parameters give the function no common type, or there are too few of them"),
    errorAt(4511, "the parameter '{1}' is given twice"),
    errorAt(4609, "the constant expression lacks an operand"),
    errorAt(4610, "the operator cannot be applied to a value of this type"),
    errorAt(4612, "division by zero, or a quotient beyond the range of REAL"),
    errorAt(4614, "this address area cannot be indexed"),
    errorAt(4616, "the upper bound is below the lower bound"),
    errorAt(4618, "only an array can have subscripts"),
    errorAt(4619, "the bounds of an array could not be stored in the block's interface"),
    errorAt(4620, "the subscript lies outside the bounds of the array"),
    errorAt(4621, "only a structure has components"),
    errorAt(4622, "there is no component '{1}'{2}"),
    errorAt(4625,
            "this cannot be used here: it is no variable, array or data block address, or no base for this view (AT)"),
    errorAt(4626, "the name '{1}' is already in use{2}"),
    errorAt(4627, "0 cannot be raised to the power of 0 or of a negative number"),
    warningAt(4631, "the instance data block could not be generated"),
    errorAt(4632, "the function block {1} was not found; compile it before the blocks that use it"),
    errorAt(4633, "'{1}' has errors, and this compile did not store it; mend them first"),
    errorAt(4639, "an indexed bit address needs two subscripts, byte and bit"),
    errorAt(4640, "an initial value is not allowed here"),
    errorAt(4641, "a declaration with an initial value or AT can have only one name"),
    errorAt(4642, "invalid initial value; write one literal or constant, or a list of them for an array"),
    errorAt(4643, "there are more initial values than array elements"),
    errorAt(4644, "')' expected at the end of the repeated values"),
    errorAt(4645, "')' without a repetition before it"),
    errorAt(4646, "',' or ';' expected after the initial value"),
    errorAt(4647, "a repetition factor is an integer from 1 to 32767"),
    errorAt(4648, "'=' expected after TITLE"),
    errorAt(4649, "a text in single quotes, of more than one character, is expected"),
    errorAt(4656, "':' expected after the name of the attribute"),
    errorAt(4657, "a name or a text in single quotes is expected"),
    errorAt(4658, "a version is written '1.0', with both numbers from 0 to 15"),
    errorAt(4659, "the attribute is given twice"),
    errorAt(4660, "TITLE must be the first attribute"),
    warningAt(4662, "the data block is not an instance of this function block"),
    errorAt(4663, "'{1}' is declared in this block; a call with an instance data block needs the project's blocks"),
    errorAt(4664,
            "this value cannot be passed to the parameter; copy it to a local variable of the parameter's type first"),
    errorAt(4665, "the value of this function cannot be taken over"),
    errorAt(4672, "the control variable must be INT or DINT, and start, end and step must fit its type"),
    errorAt(4673, "the step of a FOR loop cannot be 0"),
    warningAt(4678, "the loop never runs: its start lies above its end"),
    warningAt(4679, "the loop never runs: its step leads away from its end"),
    errorAt(4685, "the CASE selector must be of type INT"),
    errorAt(4688, "EXIT and CONTINUE are allowed only inside a loop"),
    errorAt(4689, "the label '{1}' is not declared in a LABEL section"),
    errorAt(4690, "GOTO cannot jump back into a statement list that has ended"),
    errorAt(4691, "a GOTO jumps into an inner statement list, or to a label that is never placed"),
    errorAt(4693, "a CASE value must be an INT constant, and a range must rise"),
    errorAt(4695, "the label is placed twice"),
    errorAt(4700, "the control variable of a FOR loop must be writable"),
    errorAt(4738, "the block has more than 65500 operands; split it"),
    errorAt(4739, "the block has too many named types; split it"),
    errorAt(4740, "the block has too many types; split it"),
    errorAt(4741, "calls are nested more than 6 deep"),
    errorAt(4743, "the declaration or expression is too large; split it"),
    errorAt(4744, "the block has more than 1024 labels"),
    errorAt(4745, "the block has too many names; split it"),
    errorAt(4753, "the block has too many constants; split it"),
    errorAt(4754, "the block has too many constant values; split it"),
    errorAt(4755, "the block has more than 5000 array dimensions"),
    errorAt(4756, "the strings of the block take more than 32000 bytes"),
    errorAt(4758, "an ANY or POINTER takes a variable or NIL, not a constant"),
    errorAt(4912, "the user data type '{1}' was not found; compile it before the blocks that use it"),
    errorAt(4913, "the rest of the block was not compiled because of the error before"),
    errorAt(4914, "the compiler cannot go on because of an internal error or a missing file {1}"),
    errorAt(4917, "the name '{1}' occurs twice in the block's interface"),
    errorAt(4919, "an attribute of '{1}' could not be stored"),
    errorAt(4920, "'{1}' cannot have attributes"),
    errorAt(4921, "the initial values of an array could not be stored"),
    errorAt(4923, "'{1}' has the unknown attribute '{2}'"),
    errorAt(4924, "'{1}' has an invalid value for the attribute '{2}'"),
    warningAt(
        4928,
        "the interface of a block used here is out of date or unreadable; compile that block and its instances again"),
    errorAt(4944, "';' or '}' expected after the attribute"),
    errorAt(4945, "the attributes are never closed with '}'"),
    errorAt(4946, "the name of an attribute is expected"),
    errorAt(4948, "':=' expected after the name of the attribute"),
    errorAt(4949, "the value of an attribute is a text in single quotes"),
    errorAt(4950,
            "'{ }' is allowed only for attributes, not among statements or on a view (AT); comments are written (* *)"),
    errorAt(4954, "the compiler ran out of room for this block"),

    // The compile component.
    error(5423, "no code was generated for the block"),
    error(5425, "the text of the block cannot be handed to the compiler"),

    // The structure of sources and make files.
    errorAt(8193, "the limit of {1} errors is reached; the rest of the block is not checked"),

    // The project and the tools themselves.
    errorAt(8194, "the block \"{1}\" has no number{2}"),
    errorAt(8196, "the block's symbol stands for something else, or cannot be created {1}"),
    errorAt(8197, "the text from here to line {1} belongs to no block; a block begins with ORGANIZATION_BLOCK, "
                  "FUNCTION_BLOCK, PROGRAM, FUNCTION, DATA_BLOCK or TYPE"),
    errorAt(8212, "a new block begins, but the one before it has not been ended"),
    errorAt(8213, "this END keyword does not belong to the block that is open"),
    errorAt(8215, "the source ends in the middle of a block: end the block with its end word, such as END_FUNCTION "
                  "or END_ORGANIZATION_BLOCK"),
    errorAt(8216, "the source ends in the middle of a comment"),
    // A block that the source declares again, after its first declaration.
    warningAt(8217, "{1} is declared a second time, first at line {2}: the project stores this later declaration in "
                    "place of the first; delete one of the two"),
    warningAt(8218, "{1} is declared a second time, first at line {2}: this later declaration is not stored; delete "
                    "one of the two"),
    // Beyond the first few, one for all the rest, which would crowd the errors out of the list.
    warningAt(8219, "{1} is declared a second time, and {2} more heading(s) below it declare a block again, without a "
                    "warning of their own: where a later declaration compiles, the project stores it in place of the "
                    "earlier one; keep one declaration of each block"),
    warningAt(8220, "{1} is declared a second time, and {2} more heading(s) below it declare a block again, without a "
                    "warning of their own: a compile that only checks the source stores none of them; keep one "
                    "declaration of each block"),
    errorAt(8447, "there is not enough memory"),
    errorAt(8448, "an internal operation failed; the project or the installation may be damaged"),
    errorAt(8449, "the program has no block folder"),
    errorAt(8450, "the CPU does not have exactly one block folder of its own"),
    errorAt(8451, "the program or its symbol table was not found"),
    errorAt(8452, "the program is not assigned to a CPU"),
    errorAt(8453, "the project did not take the changes: {1}"),
    errorAt(8454, "the contents of the block folder cannot be read"),
    errorAt(8455, "the block cannot be opened or written in the project: {1}"),
    errorAt(8456, "the blocks could not be downloaded to the CPU"),
    errorAt(8457, "there is nothing to download; compile the source first"),
    errorAt(8458, "the text of {1} is saved in its file, but the project did not take its new stamps, so the window "
                  "keeps it as changed; save it again once the project takes changes: {2}"),
    errorAt(8459, "the compile was cancelled"),
    errorAt(8460, "'{1}' has no error, but the project did not take it in this compile; compile again once the "
                  "project takes changes"),
    errorAt(12813, "the block was not found"),
    errorAt(12816, "the block's interface could not be stored"),

    // The optimizer. A message has one number for use without a position, and one 100 above it with a position.
    error(16389, "the constant does not fit the type it is converted to, or a constant index lies below its array"),
    error(16390, "an address in the block could not be resolved"),
    error(16394, "the result of a constant REAL expression is too small or too large for a REAL"),
    error(16395, "the result of a constant expression lies outside the range of its type"),
    error(16396, "the constant lies outside the domain of the function"),
    error(16397, "the block contains an endless loop without a statement"),
    error(16398, "the library function '{1}' is needed, but the symbol table has no function of that name"),
    error(16399, "this actual parameter cannot be passed on; copy it to a local variable first"),
    errorAt(16489, "the constant does not fit the type it is converted to, or a constant index lies below its array"),
    errorAt(16494, "the result of a constant REAL expression is too small or too large for a REAL"),
    errorAt(16495, "the result of a constant expression lies outside the range of its type"),
    errorAt(16496, "the constant lies outside the domain of the function"),
    errorAt(16498, "the library function '{1}' is needed, but the symbol table has no function of that name"),
    errorAt(16499, "this actual parameter cannot be passed on; copy it to a local variable first"),

    // The code generator and the driver.
    error(20482, "internal error: the code generator got inconsistent intermediate code (in {1})"),
    error(20484, "no machine code exists for this operation on this data type (in {1})"),
    error(20485, "internal error: the block addresses instance data but has no instance (in {1})"),
    error(20486, "the block needs too many jump labels; split it"),
    error(20487, "the block needs too many intermediate results; split it"),
    error(20488, "a string literal is longer than the STRING that it is assigned to"),
    error(20496, "internal error: an intermediate result has no size (in {1})"),
    error(20497, "the code of the block cannot be opened for writing"),
    error(20498, "the code of the block cannot be written"),
    error(20499, "the code of the block cannot be stored"),
    error(20502, "internal error: the code generator could not be set up (in {1})"),
    error(20505, "an operand cannot be used in this way, or lies beyond the end of its area (in {1})"),
    error(20512, "internal error: the code generator got an instruction that it cannot translate (in {1})"),
    error(20513, "the code could not be generated, for lack of memory or room, or by an internal error {1}"),
    error(20514, "internal error: the statement list cannot be released (in {1})"),
    error(20515, "the temporary variables and intermediate results need more than 65534 bytes"),
    error(20517, "internal error: the block has no intermediate code"),
    error(20520, "internal error: an intermediate result cannot be saved from its register (in {1})"),
    error(20521, "internal error: an operand cannot be entered into the statement list (in {1})"),
    error(20528, "internal error: an instruction cannot be entered into the statement list (in {1})"),
    error(20529, "the length of the block's local data cannot be stored"),
    warning(20530, "a negative shift count clears OK"),
    error(20531, "internal error: an operand cannot be entered into the debug information (in {1})"),
    error(20532, "the machine code of the block is longer than 65535 bytes; split the block"),
    warning(20533, "the debug information is too large and is not stored; split the block"),
    errorAt(20534, "the block needs too many intermediate results; split it"),
    error(20535, "the block needs too many intermediate results; split it"),
    warningAt(20536, "a structure has more than 254 components; the later ones cannot be watched while testing"),

    // Codes of the suite and the block store.
    error(0x8000005C, "the object is read-only"),
    error(0x820020FF, "there is not enough memory for the block"),
    error(0x82002100, "the block store was asked for a block, area or position that does not exist"),
    error(0xFFDE0001, "there is not enough memory for the block"),
    error(0xFFDE000D, "the block is too large"),
};

// True for a neighbouring pair that breaks the order, which is what adjacent_find searches for.
// Equality counts as a break, so a repeated number is caught too: 4448 followed by 4448 gives
// true, while 4448 followed by 4450 gives false. With a plain "greater than" a second row for the
// same number would compile, and findMessage, which stops at the first match, would never return
// it.
constexpr bool isOutOfOrder(const Message& first, const Message& second)
{
    // The comparison is unsigned so that codes with the top bit set sort behind the ordinary
    // numbers. As signed values the step from 20536 to 0x8000005C would be a step down to
    // -2147483556 and would be reported as a break; as unsigned values it rises from 20536 to
    // 2147483740. The codes also keep their hexadecimal order among themselves, with 0x8000005C
    // before 0x820020FF and 0xFFDE0001 before 0xFFDE000D.
    return static_cast<uint32_t>(first.number) >= static_cast<uint32_t>(second.number);
}

// Stops the build when a row is inserted in the wrong place or its number is already taken.
// adjacent_find returns the end of the table when no neighbouring pair is out of order, and since
// each number is then above the one before it, no two rows anywhere can share a number.
// findMessage searches from the front and does not need the order, but it does rely on there being
// one row for each number. The check looks at the numbers alone: a wrong group, a wrong
// placeholder or a `positioned` flag that does not suit the callers still compiles.
static_assert(std::ranges::adjacent_find(kMessages, isOutOfOrder) == std::end(kMessages),
              "each number has one row, in ascending order");

} // namespace

// The table sits in an unnamed namespace, so code outside reaches its rows through this function.
// The span refers to the table itself and copies nothing. The rows have static storage, so the
// span, the pointers that findMessage takes from it and the views of the texts stay valid for the
// whole run, and callers have nothing to free. The elements are const, so the rows can be read
// from several threads without a lock.
std::span<const Message> allMessages()
{
    // The array converts to a span that takes its length from the array's type, so a new row is
    // included without a count to maintain. As the table is a compile-time constant, it is already
    // complete when other files initialize their own static objects, and messages can be looked up
    // even then.
    return kMessages;
}

} // namespace catalogue
