// Tokens that begin like a name: keywords, identifiers, the prefixes of typed literals, addresses and symbols.
#include "frontend/scanner/scanner.h"

#include "frontend/scanner/characters.h"
#include "frontend/scanner/keywords.h"
#include "frontend/scanner/typed_literals.h"
#include "suite/compif/symbol_tables/symbol_lookup.h"

#include <algorithm>

namespace frontend {

namespace {

using enum TokenCode;

// Turns text that begins like a name into one token. The word is taken, cut to its significant
// length and tried in a fixed order: keyword, prefix of a literal before a '#', absolute address,
// area before a '[', and last a plain identifier. A word after a percent sign goes the same way
// but has to end as an address. Quoted names skip these steps and are looked up as symbols.
// Addresses may read on past the word, for a bit number or a component of a data block.
constexpr size_t kSignificantLength = 24;
constexpr unsigned kLastBit = 7;

// Stands for a symbol in error, so that parsing goes on; its value has the error type, which every check accepts.
constexpr AbsoluteOperand kSubstituteSymbol{.objectClass = ObjectClass::Memory, .type = TypeCode::Erroneous};

std::string_view leadingWord(std::string_view text)
{
    const auto end = std::ranges::find_if_not(text, [](char c) { return isWordCharacter(c); });
    return {text.begin(), end};
}

bool startsWithBitNumber(std::string_view text)
{
    return text.size() >= 2 && text[0] == '.' && isDigit(text[1]);
}

} // namespace

void Scanner::rcScanWord(Token& token)
{
    token.text = takeWord(token.position);
    if (const auto keyword = rcLookupName(token.text))
        token.code = *keyword;
    else if (reader_.accept("#"))
        scanPrefixedLiteral(token);
    else if (!scanAddress(token) && !scanIndexedArea(token))
        token.code = IDENT;
}

std::string_view Scanner::takeWord(SourcePosition position)
{
    // Remembered before the mark is taken, so that the word can cover '#' and name together, while
    // isWellFormed sees the name alone.
    const std::string_view start = reader_.restOfLine();
    const size_t markLength = reader_.accept("#") ? 1 : 0;
    const std::string_view name = reader_.takeWhile([](int c) { return isWordCharacter(c) || isUmlaut(c); });
    const std::string_view word = start.substr(0, markLength + name.size());
    if (!isWellFormed(name))
        diagnostics_.error(Message::IdentifierExpected, position);
    // The mark counts too: '#' with a name of 24 characters makes 25, so the last character is
    // cut.
    if (word.size() > kSignificantLength)
        diagnostics_.warning(Message::NameCut, position, word);
    return keep(word.substr(0, kSignificantLength));
}

void Scanner::scanPrefixedLiteral(Token& token)
{
    const std::optional<TypeCode> type = literalPrefixType(token.text);
    // With an unknown prefix, or one such as T, a quote is left unread for scanTypedLiteral to
    // deal with.
    if (type && reader_.peek() == '\'' && takesCharacter(*type)) {
        scanString(token);
        typeCharacterLiteral(*type, diagnostics_, token);
    } else {
        scanTypedLiteral(type, reader_, diagnostics_, token);
    }
}

void Scanner::scanPercentWord(Token& token)
{
    reader_.skip(1);
    // Compared below, so that a word already reported gets no second message for not being an
    // address.
    const uint16_t errorsBefore = diagnostics_.errorCount();
    rcScanWord(token);
    if (!isOneOf(token.code, DIRCT, DBREL, DBABS, TDECL, ZDECL, INDIC) && diagnostics_.errorCount() == errorsBefore)
        diagnostics_.error(Message::IdentifierExpected, token.position);
}

bool Scanner::scanAddress(Token& token)
{
    const auto word = parseAddressWord(token.text, options_.mnemonics);
    if (!word)
        return false;
    // Stored before the bit number is read, because scanBitNumber writes into it. If that fails,
    // the address stays behind in the token, and its code alone tells that it is none.
    token.address = word->operand;
    if (word->operand.type == TypeCode::Bool && !scanBitNumber(token))
        return false;
    if (word->rangeError)
        diagnostics_.error(*word->rangeError, token.position);
    if (word->operand.objectClass == ObjectClass::DB && reader_.peek() == '.')
        scanDataBlockAddress(token);
    token.code = tokenCodeOf(token.address);
    return true;
}

bool Scanner::scanBitNumber(Token& token)
{
    if (!startsWithBitNumber(reader_.restOfLine()))
        return false;
    reader_.skip(1);
    unsigned bit = 0;
    // Holding the value at 8 keeps a long row of digits from overflowing. For .12 it goes from 1
    // to 12, cut to 8; that is reported, and bit 7 is stored.
    for (char digit : reader_.takeWhile(isDigit))
        bit = std::min(bit * 10 + digitValue(digit), kLastBit + 1);
    // Letters that stick to the number are taken with it and make the result false, so scanAddress
    // does not accept the word.
    const bool endsHere = reader_.takeWhile(isLetter).empty();
    if (bit > kLastBit || !endsHere)
        diagnostics_.error(Message::InvalidBitNumber, token.position);
    token.address.bit = static_cast<uint8_t>(std::min(bit, kLastBit));
    return endsHere;
}

// A component that is no address is left, with its period, for the next tokens.
void Scanner::scanDataBlockAddress(Token& token)
{
    // The reader must stand at the period, which is dropped from this view. The reader itself does
    // not move until the component is known to be an address.
    const std::string_view rest = reader_.restOfLine().substr(1);
    const std::string_view component = leadingWord(rest);
    if (token.address.number == 0)
        diagnostics_.error(Message::DataBlockZero, token.position);

    const auto word = parseDataBlockWord(component);
    const bool isBit = word && word->operand.type == TypeCode::Bool;
    if (!word || (isBit && !startsWithBitNumber(rest.substr(component.size()))))
        return;

    reader_.skip(1 + component.size());
    // Saved first, since the component's operand replaces the whole address: DB10.DBW4 becomes the
    // operand of DBW4 with data block 10.
    const auto dataBlock = static_cast<uint16_t>(token.address.number);
    token.address = word->operand;
    token.address.dataBlock = dataBlock;
    if (isBit)
        scanBitNumber(token);
    if (word->rangeError)
        diagnostics_.error(*word->rangeError, token.position);
}

bool Scanner::scanIndexedArea(Token& token)
{
    const std::string_view rest = reader_.restOfLine();
    // Looks past blanks without taking them. The '[' must be on the same line and stays for the
    // next token.
    const size_t next = rest.find_first_not_of(" \t");
    if (next == std::string_view::npos || rest[next] != '[')
        return false;
    const auto area = parseAreaPrefix(token.text, options_.mnemonics);
    if (!area)
        return false;
    token.code = INDIC;
    token.address = *area;
    return true;
}

void Scanner::rcScanQuotedIdent(Token& token)
{
    reader_.skip(1);
    token.text = keep(reader_.takeWhile([](int c) { return c != '"'; }));
    token.address = kSubstituteSymbol;
    // In each failure the substitute set above remains, so the token still gets the code of an
    // operand. A long name is an error here and is not looked up, where takeWord would cut it with
    // a warning.
    if (!reader_.accept("\""))
        diagnostics_.error(Message::SymbolNotFound, token.position, token.text, compif::kSymbolNowhere);
    else if (token.text.size() > kSignificantLength)
        diagnostics_.error(Message::SymbolTooLong, token.position);
    else
        token.address = host_.quotedSymbol(token.text, token.position).value_or(kSubstituteSymbol);
    token.code = tokenCodeOf(token.address);
}

} // namespace frontend
