// Turns the source text of one block into tokens.
#pragma once

#include "frontend/scanner/address.h"
#include "frontend/scanner/source_reader.h"
#include "frontend/scanner/token.h"

#include <memory_resource>
#include <optional>

namespace frontend {

// What the scanner must know of the block and its project to tell what a name stands for.
class ScannerHost {
public:
    virtual bool isDeclared(std::string_view name) = 0;

    // The operand of a project symbol. A name that is none is reported at the position.
    virtual std::optional<AbsoluteOperand> quotedSymbol(std::string_view name, SourcePosition position) = 0;

    // The same for the two bare names of a call with an instance data block.
    virtual std::optional<AbsoluteOperand> calledBlockSymbol(std::string_view name, SourcePosition position) = 0;
    virtual std::optional<AbsoluteOperand> instanceSymbol(std::string_view name, SourcePosition position) = 0;

    virtual void lineStarted(int32_t line) = 0;

protected:
    ~ScannerHost() = default;
};

struct ScannerOptions {
    int32_t startLine = 1;
    MnemonicSet mnemonics = MnemonicSet::International;
    bool balancedComments = true;
};

class Scanner {
public:
    Scanner(SourceReader::ReadChunk read, const ScannerOptions& options, Diagnostics& diagnostics, ScannerHost& host);

    // Gives END_OF_SOURCE again and again at the end.
    Token rcNextToken();

    // Braces are tokens in the declaration part. Among the statements they are an error and skipped like a comment.
    void stopBraceTokens() { bracesAreTokens_ = false; }

    struct LineComment {
        int32_t line;
        std::string_view text; // valid until the scanner is called again
    };

    // Takes the // comment that comes before the next token, if there is one.
    std::optional<LineComment> rcReadRestOfLine();

    // The same, but only a comment on the line of the last token is given.
    std::optional<std::string_view> readCommentOnThisLine();

    // Takes a semicolon that comes before the next // comment.
    void skipSemicolon();

    // The line on which the last token ended.
    int32_t line() const { return reader_.position().line; }

    MnemonicSet mnemonics() const { return options_.mnemonics; }

private:
    enum class LineComments { Skip, Keep };

    Token scanToken();
    bool scanOperator(Token& token);
    void rcPeriodLookahead(Token& period);
    AbsoluteOperand resolveCallName(const Token& name, bool isInstance);

    // blanks.cpp
    void rcSkipBlanks(LineComments lineComments = LineComments::Skip);
    void rcSkipComment(std::string_view opening, std::string_view closing, bool nests);
    void skipBlockComment();
    void newLine();

    // words.cpp
    void rcScanWord(Token& token);
    void scanPrefixedLiteral(Token& token);
    void scanPercentWord(Token& token);
    void rcScanQuotedIdent(Token& token);
    std::string_view takeWord(SourcePosition position);
    bool scanAddress(Token& token);
    bool scanIndexedArea(Token& token);
    void scanDataBlockAddress(Token& token);
    bool scanBitNumber(Token& token);

    // strings.cpp
    void scanString(Token& token);
    std::string scanStringParts(SourcePosition start);
    void scanEscape(std::string& text);
    bool skipToStringContinuation();

    std::string_view keep(std::string_view text);

    ScannerOptions options_;
    Diagnostics& diagnostics_;
    ScannerHost& host_;
    SourceReader reader_;
    std::pmr::monotonic_buffer_resource texts_;
    size_t stringPoolSize_ = 1;
    Token last_;
    std::optional<Token> lookahead_;
    bool bracesAreTokens_ = true;
};

} // namespace frontend
