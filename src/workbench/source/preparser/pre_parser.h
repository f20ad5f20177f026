// The engine of the pre-parsers. They do not parse the language: they find what a compile needs to begin, which is the
// blocks of a source or the sources of a make file, and the options that pragmas put in force for each.
#pragma once

#include "workbench/app/compile_options.h"
#include "workbench/source/preparser/grammar.h"

#include <string>

class CMrvPreParser {
public:
    using Options = std::optional<CMrvCompileOptions>;

    CMrvPreParser(const CMrvPreParser&) = delete;
    CMrvPreParser& operator=(const CMrvPreParser&) = delete;
    virtual ~CMrvPreParser() = default;

    /// With `report`, faults are logged. A zero character ends the text.
    void Parse(std::u16string_view text, bool report);
    /// Nothing means the application's options.
    void SetOptions(const Options& options) { options_ = options; }

    // The actions that both grammars use.
    bool CountLine();
    bool OpenComment();
    bool CloseComment();
    bool isInComment() const { return commentDepth_ > 0; }
    bool SetFlagValue(bool on);
    /// Why the last number read was refused.
    enum ReadStatus : int32_t { kNumberRead = 0, kNumberOutOfRange = 1, kNotANumber = 2 };
    /// The capture as a decimal number; an empty one is 0. The value keeps a number out of range too.
    virtual bool ReadNumber(int32_t min, int32_t max, int32_t& status);
    /// The same, with the status kept for GetReadStatus.
    bool ReadNumber(int32_t min, int32_t max) { return ReadNumber(min, max, readStatus_); }
    int32_t GetReadStatus() const { return readStatus_; }
    /// Both take the value that was read last.
    bool SetOption(bool CMrvCompileOptions::*option);
    bool setMaxStringLength();

protected:
    explicit CMrvPreParser(const workbench::grammar::Node& root) : root_(root) {}

    /// Before the walk of a text that is not empty.
    virtual void OnBegin(std::u16string_view /*text*/) {}
    virtual void OnEnd(bool /*ok*/) {}

    void LogError(int32_t message) const;
    bool isReporting() const { return report_; }
    bool isAtEnd() const { return place_.position >= text_.size(); }
    int32_t line() const { return place_.line; }
    int32_t position() const { return static_cast<int32_t>(place_.position); }
    int32_t lastMatchStart() const { return static_cast<int32_t>(lastMatchStart_); }
    int32_t value() const { return value_; }
    const Options& options() const { return options_; }
    /// In the application code page.
    std::string capturedText() const;

private:
    using Node = workbench::grammar::Node;

    struct Place {
        size_t position = 0;
        size_t lineStart = 0;
        int32_t line = 1;
    };

    // Scans try every rule at every word, and most rules are ruled out by the first character. This test is made
    // where the rule is tried, without a call.
    bool Match(const Node& node, bool consume)
    {
        const bool triedAtEnd = node.matchesAtEnd && isAtEnd();
        if (node.leadingCharacters && !triedAtEnd && !startsOneOf(*node.leadingCharacters)) {
            if (node.looksForWords)
                wordStart_ = place_.position;
            return node.forcedResult.value_or(false);
        }
        return node.forcedResult.value_or(matchKind(node, consume));
    }
    bool matchKind(const Node& node, bool consume);
    bool matchAny(const Node& node, bool consume);
    template <typename Step>
    bool tryInTurn(const Node& node, Step step);
    bool startsOneOf(const workbench::grammar::Leading& upperCaseCharacters) const
    {
        return !isAtEnd() && upperCaseCharacters.containsUpperCased(text_[place_.position]);
    }
    bool matchAlternative(const Node& node, bool consume);
    bool matchSequence(const Node& node, bool consume);
    bool walk(const workbench::grammar::Nodes& nodes, bool consume);
    /// Whether a jump is taken, or a conditional run entered.
    bool jumps(const Node& node, bool consume);
    bool matchWord(const Node& node, bool consume);
    bool matchScan(const Node& node);
    void stepOver(bool word);
    bool matchRepeat(const Node& node);
    bool matchCapture(const Node& node, bool consume);
    /// Empty while the capture has no end.
    std::u16string_view capture() const;
    bool matchInOwnMode(const Node& node);
    bool skipAll(const workbench::grammar::Leading& characters);
    bool accept(const Node& node, size_t length, bool consume);
    bool runAction(const Node& node, bool consume);
    bool lookingAt(std::u16string_view keyword) const;
    void advance();
    CMrvCompileOptions& ownOptions();

    const Node& root_;
    std::u16string_view text_;
    int32_t readStatus_ = kNumberRead;
    bool report_ = false;
    Options options_;
    int32_t value_ = -1;
    int32_t commentDepth_ = 0;
    Place place_;
    size_t lastMatchStart_ = 0;
    size_t captureStart_ = 0;
    /// None until it is marked.
    std::optional<size_t> captureEnd_;
    /// Where a Word node looked last. A scan that stands there steps over the whole word, so that no keyword is found
    /// inside a name.
    std::optional<size_t> wordStart_;
};
