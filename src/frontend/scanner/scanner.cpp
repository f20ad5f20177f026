// Chooses the kind of token by its first character, and tells the period of a call from that of a component.
#include "frontend/scanner/scanner.h"

#include "frontend/scanner/characters.h"
#include "frontend/scanner/numbers.h"

#include <algorithm>
#include <utility>

namespace frontend {

namespace {

using enum TokenCode;

struct Punctuation {
    std::string_view text;
    TokenCode code;
};

// A longer text stands before the one that it begins with.
constexpr Punctuation kPunctuation[] = {
    {";", SEMIC},         {":=", ASSOP}, {":", COLON},  {"(", LPARN},     {")", RPARN},
    {",", COMMA},         {"..", RANGE}, {".", PERIOD}, {"[", LBRACK},    {"]", RBRACK},
    {"+", ADDOP},         {"-", SUBOP},  {"**", POWOP}, {"*", MULOP},     {"/", DIVOP},
    {"<>", NEQOP},        {"<=", LEQOP}, {"<", LSSOP},  {">=", GEQOP},    {">", GRTOP},
    {"=>", OUT_FC_ASSOP}, {"=", EQUOP},  {"&", AND_},   {"{", LEFTCURLY}, {"}", RIGHTCURLY},
};

bool startsWord(int c)
{
    return isLetter(c) || c == '_' || c == '#' || isUmlaut(c);
}

} // namespace

// Nothing is read yet: the reader stands at the end of an empty line numbered startLine - 1.
Scanner::Scanner(SourceReader::ReadChunk read, const ScannerOptions& options, Diagnostics& diagnostics,
                 ScannerHost& host)
    : options_(options), diagnostics_(diagnostics), host_(host),
      reader_(std::move(read), options.startLine, diagnostics)
{
}

Token Scanner::rcNextToken()
{
    // The exchange empties the slot, so a token read ahead is handed out once. It cannot start a
    // second lookahead, since last_ is then the period before it, which is not in the list below.
    Token token = lookahead_ ? *std::exchange(lookahead_, std::nullopt) : scanToken();
    if (token.code == PERIOD && isOneOf(last_.code, IDENT, DIRCT, DBREL, RPARN, RBRACK))
        rcPeriodLookahead(token);
    last_ = token;
    return token;
}

// Gives the next token without regard to its neighbours; rcNextToken adds the context. At the end
// of the source no branch changes the token, so its default code END_OF_SOURCE is returned.
Token Scanner::scanToken()
{
    for (;;) {
        rcSkipBlanks();
        Token token{.position = reader_.position()};
        const int first = reader_.peek();
        if (startsWord(first)) {
            rcScanWord(token);
        } else if (isDigit(first)) {
            scanNumber(reader_, diagnostics_, token);
        } else if (first == '\'') {
            scanString(token);
        } else if (first == '"') {
            rcScanQuotedIdent(token);
        } else if (first == '%') {
            scanPercentWord(token);
        } else if (reader_.accept("*)")) {
            diagnostics_.error(Message::CommentNotOpened, token.position);
            continue;
        } else if (first != SourceReader::kEndOfSource && !scanOperator(token)) {
            // Skipping the character guarantees progress, and the loop then looks for a real
            // token, so callers never see the invalid one.
            reader_.skip(1);
            diagnostics_.error(Message::InvalidCharacter, token.position);
            continue;
        }
        return token;
    }
}

bool Scanner::scanOperator(Token& token)
{
    const int first = reader_.peek();
    for (const Punctuation& punctuation : kPunctuation) {
        if (punctuation.text[0] == first && reader_.accept(punctuation.text)) {
            token.code = punctuation.code;
            return true;
        }
    }
    return false;
}

// Only the parenthesis two tokens ahead tells FB10.DB20( from a component access.
void Scanner::rcPeriodLookahead(Token& period)
{
    // For FB10.DB20( last_ is FB10, the period is in hand and this reads DB20. The source then
    // stands behind DB20, and the blanks are skipped so that DB20 ( counts as a call too.
    Token next = scanToken();
    rcSkipBlanks();
    // After a closing bracket the period always belongs to a component, as in a[1].b(.
    if (reader_.peek() == '(' && last_.code != RBRACK) {
        period.code = MASTERSP;
        // A symbol that was not found stands for a flag bit of the erroneous type; it has been reported.
        const bool isReported = last_.code != IDENT && last_.address.type == TypeCode::Erroneous;
        period.address = last_.code == IDENT ? resolveCallName(last_, false)
                         : isReported        ? AbsoluteOperand{}
                                             : last_.address;
        // A bare name before the parenthesis is the instance data block, so it continues as a
        // DBREL, even if it could not be resolved; its address then has the class None.
        if (next.code == IDENT) {
            next.address = resolveCallName(next, true);
            next.code = DBREL;
        }
    } else if (isOneOf(next.code, DBREL, INDIC)) {
        next.code = IDENT;
    }
    lookahead_ = next;
}

// Resolves one of the two names of a call. A local declaration is reported here and the project is
// not asked; a name the project lacks is reported by the host. Either way the empty operand, with
// class None, tells later steps that a message is out.
AbsoluteOperand Scanner::resolveCallName(const Token& name, bool isInstance)
{
    if (host_.isDeclared(name.text)) {
        diagnostics_.error(Message::CallNameIsLocal, name.position, name.text);
        return {};
    }
    const auto operand =
        isInstance ? host_.instanceSymbol(name.text, name.position) : host_.calledBlockSymbol(name.text, name.position);
    return operand.value_or(AbsoluteOperand{});
}

// Copies text out of the reader's line, which the next line overwrites. The copies are freed only
// together with the scanner, so token texts must not outlive it.
std::string_view Scanner::keep(std::string_view text)
{
    if (text.empty())
        return {};
    auto* copy = static_cast<char*>(texts_.allocate(text.size(), 1));
    std::ranges::copy(text, copy);
    return {copy, text.size()};
}

} // namespace frontend
