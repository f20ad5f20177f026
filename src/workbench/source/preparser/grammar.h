// The pre-parser's grammars are trees of nodes, which CMrvPreParser::Match walks over the text.
//
// A node is matched in one of two modes. In test mode keywords and characters are only looked at, and no action runs.
// The loops (scan, repeat, capture) test their children, except those marked as consuming.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMrvPreParser;

namespace workbench::grammar {

using Action = std::function<bool(CMrvPreParser&)>;

enum class Kind : uint8_t {
    Any,
    Alternative,
    Sequence,
    Keyword,
    Word,
    /// Code 0 is the end of the text.
    Character,
    CharacterSet,
    SkipTo,
    Scan,
    Repeat,
    SkipSet,
    If,
    Jump,
    IfSequence,
    Capture,
    Mark,
    EndMark,
    Act,
    Skip,
};

/// A set of upper-case characters, asked for at every place of the text.
class Leading {
public:
    explicit Leading(std::u16string_view characters)
    {
        for (const char16_t character : characters)
            add(character);
    }

    Leading& operator+=(const Leading& other)
    {
        for (size_t word = 0; word < ascii_.size(); ++word) {
            ascii_[word] |= other.ascii_[word];
            askedUpperCased_[word] |= other.askedUpperCased_[word];
        }
        beyondAscii_ += other.beyondAscii_;
        return *this;
    }

    bool contains(char16_t character) const
    {
        if (character < kAscii)
            return (ascii_[character / kWordBits] >> (character % kWordBits) & 1) != 0;
        return beyondAscii_.find(character) != std::u16string::npos;
    }

    /// Whether the character, upper-cased, is in the set.
    bool containsUpperCased(char16_t character) const
    {
        if (character < kAscii)
            return isSet(askedUpperCased_, character);
        return beyondAscii_.find(character) != std::u16string::npos;
    }

private:
    static constexpr char16_t kAscii = 128;
    static constexpr char16_t kWordBits = 64;

    using Bits = std::array<uint64_t, 2>;

    static bool isSet(const Bits& bits, char16_t character)
    {
        return (bits[character / kWordBits] >> (character % kWordBits) & 1) != 0;
    }

    static void set(Bits& bits, char16_t character)
    {
        bits[character / kWordBits] |= uint64_t{1} << (character % kWordBits);
    }

    void add(char16_t character)
    {
        if (character >= kAscii) {
            beyondAscii_ += character;
            return;
        }
        set(ascii_, character);
        // No character upper-cases to a lower-case letter; both cases of a letter upper-case to the capital.
        if (character < u'a' || character > u'z')
            set(askedUpperCased_, character);
        if (character >= u'A' && character <= u'Z')
            set(askedUpperCased_, static_cast<char16_t>(character - u'A' + u'a'));
    }

    Bits ascii_ = {};
    /// The ASCII characters that are in the set once upper-cased.
    Bits askedUpperCased_ = {};
    std::u16string beyondAscii_;
};

class ChildChoice;

struct Node {
    Kind kind;
    std::vector<Node> children = {};
    std::u16string_view text = {};
    Action action = {};
    std::optional<bool> forcedResult = {};
    bool consumes = false;
    size_t jumpTarget = 0;
    /// When known, the node fails at once where the text goes on with none of these (upper-case) characters; it then
    /// leaves the place as it was, and notes a word start when it looks for words.
    std::optional<Leading> leadingCharacters = {};
    /// With leading characters: the node may still succeed at the end of the text, and is tried there.
    bool matchesAtEnd = false;
    bool looksForWords = false;
    /// Of a scan whose every child has leading characters: all of them. Where the text goes on with none of these,
    /// every child fails at once, and the scan steps on without trying them.
    std::optional<Leading> childrenLeading = {};
    bool childrenLookForWords = false;
    /// Of a character set and a skipped set: its characters as given, so that a place is tested without a search.
    std::optional<Leading> members = {};
    /// Of a node that tries its children in turn from where the text stands: which of them can start there.
    std::shared_ptr<const ChildChoice> choice = {};
    /// Of a character node.
    char16_t code = 0;
    /// Of a jump, and of a conditional run; none counts as success.
    std::shared_ptr<const Node> condition = {};

    /// Runs after a match in consume mode. Its result counts, except for keywords and characters.
    Node then(Action next) &&
    {
        action = std::move(next);
        return std::move(*this).consuming();
    }

    /// The result, whatever happens. A sequence then keeps its partial progress.
    Node yielding(bool result) &&
    {
        forcedResult = result;
        return std::move(*this).consuming();
    }

    Node consuming() &&
    {
        consumes = true;
        return std::move(*this);
    }
};

using Nodes = std::vector<Node>;

inline char16_t upperCase(char16_t character)
{
    return character >= u'a' && character <= u'z' ? static_cast<char16_t>(character - u'a' + u'A') : character;
}

/// The children that can start at a place, as bits by their index: those whose leading characters hold the character
/// there, or that may match at the end of the text, and all that have no leading characters or always succeed. Every
/// other child would fail there at once, without moving.
class ChildChoice {
public:
    static constexpr size_t kMaxChildren = 64;
    /// With fewer, passing over them gains less than the table costs to make.
    static constexpr size_t kMinChildren = 4;

    explicit ChildChoice(const Nodes& children)
    {
        for (size_t i = 0; i < children.size(); ++i) {
            const Node& child = children[i];
            const uint64_t bit = uint64_t{1} << i;
            const bool alwaysTried = !child.leadingCharacters || child.forcedResult == true;
            beyondAscii_ |= bit;
            if (alwaysTried || child.matchesAtEnd)
                atEnd_ |= bit;
            if (child.looksForWords)
                wordLookers_ |= bit;
            for (char16_t character = 0; character < kAscii; ++character) {
                if (alwaysTried || child.leadingCharacters->containsUpperCased(character))
                    byCharacter_[character] |= bit;
            }
        }
    }

    uint64_t at(char16_t character) const { return character < kAscii ? byCharacter_[character] : beyondAscii_; }
    uint64_t atEnd() const { return atEnd_; }
    /// Those that note a word start where they fail at once.
    uint64_t wordLookers() const { return wordLookers_; }

private:
    static constexpr char16_t kAscii = 128;

    std::array<uint64_t, kAscii> byCharacter_ = {};
    uint64_t beyondAscii_ = 0;
    uint64_t atEnd_ = 0;
    uint64_t wordLookers_ = 0;
};

/// Gives a node that tries its children in turn the choice among them by place.
inline Node choosingChildren(Node node)
{
    if (node.children.size() >= ChildChoice::kMinChildren && node.children.size() <= ChildChoice::kMaxChildren)
        node.choice = std::make_shared<const ChildChoice>(node.children);
    return node;
}

/// The leading characters of the first choices, when every one of them has some; a child that always succeeds has
/// none.
struct JointLeading {
    Leading characters{u""};
    bool looksForWords = false;
    bool matchesAtEnd = false;
};

inline std::optional<JointLeading> leadingOfAll(const Nodes& children, size_t choices)
{
    JointLeading joint;
    for (size_t i = 0; i < choices; ++i) {
        const Node& child = children[i];
        if (!child.leadingCharacters || child.forcedResult == true)
            return std::nullopt;
        joint.characters += *child.leadingCharacters;
        joint.looksForWords = joint.looksForWords || child.looksForWords;
        joint.matchesAtEnd = joint.matchesAtEnd || child.matchesAtEnd;
    }
    return joint;
}

/// Gives the node its leading characters when every choice has them. The node must fail, without moving, wherever
/// all those choices do.
inline Node leadingLikeAll(Node node, size_t choices)
{
    if (std::optional<JointLeading> joint = leadingOfAll(node.children, choices)) {
        node.leadingCharacters = std::move(joint->characters);
        node.looksForWords = joint->looksForWords;
        node.matchesAtEnd = joint->matchesAtEnd;
    }
    return node;
}

/// The first child that succeeds. What a failed one has consumed stays consumed.
inline Node any(Nodes children)
{
    const size_t count = children.size();
    return choosingChildren(leadingLikeAll({Kind::Any, std::move(children)}, count));
}

/// The same, but each child starts at the same place.
inline Node alternative(Nodes children)
{
    const size_t count = children.size();
    return leadingLikeAll({Kind::Alternative, std::move(children)}, count);
}

/// All children. A failure goes back to the start, unless the text has ended.
inline Node sequence(Nodes children)
{
    // One that is empty or jumps first can start anywhere.
    const bool firstDecides = !children.empty() && children.front().kind != Kind::Jump;
    Node node{Kind::Sequence, std::move(children)};
    return firstDecides ? leadingLikeAll(std::move(node), 1) : node;
}

/// This text, ignoring the case of ASCII letters.
inline Node keyword(std::u16string_view text)
{
    Node node{Kind::Keyword, {}, text};
    if (!text.empty())
        node.leadingCharacters = Leading(std::u16string(1, upperCase(text.front())));
    return node;
}

/// A keyword that a delimiter follows.
inline Node word(std::u16string_view text)
{
    Node node = keyword(text);
    node.kind = Kind::Word;
    node.looksForWords = true;
    return node;
}

inline std::u16string upperCase(std::u16string_view characters)
{
    std::u16string upper(characters);
    for (char16_t& character : upper)
        character = upperCase(character);
    return upper;
}

/// One of these characters, or the end of the text.
inline Node oneOf(std::u16string_view characters)
{
    Node node{Kind::CharacterSet, {}, characters};
    node.leadingCharacters = Leading(upperCase(characters));
    node.members = Leading(characters);
    node.matchesAtEnd = true;
    return node;
}

/// This character; code 0 matches the end of the text only.
inline Node character(char16_t code)
{
    Node node{.kind = Kind::Character, .code = code};
    if (code != 0)
        node.leadingCharacters = Leading(std::u16string(1, upperCase(code)));
    return node;
}

inline Node endOfText()
{
    return character(0);
}

/// Advances until a child succeeds in the incoming mode; one of them must do so at the end of the text.
inline Node skipTo(Nodes children)
{
    return choosingChildren({Kind::SkipTo, std::move(children)});
}

/// Advances, over whole words where a child has looked for one, until a tested child succeeds. Fails at the end.
inline Node scan(Nodes children)
{
    Node node{Kind::Scan, std::move(children)};
    if (std::optional<JointLeading> joint = leadingOfAll(node.children, node.children.size())) {
        node.childrenLeading = std::move(joint->characters);
        node.childrenLookForWords = joint->looksForWords;
    }
    return choosingChildren(std::move(node));
}

/// While a child succeeds. True when that moved.
inline Node repeat(Nodes children)
{
    const size_t count = children.size();
    return choosingChildren(leadingLikeAll({Kind::Repeat, std::move(children)}, count));
}

/// True when that moved.
inline Node skipAll(std::u16string_view characters)
{
    Node node{Kind::SkipSet, {}, characters};
    node.leadingCharacters = Leading(upperCase(characters));
    node.members = Leading(characters);
    return node;
}

/// Always in consume mode. The predicate only looks, so that where neither branch can start it need not be asked.
inline Node ifElse(Action predicate, Node whenTrue, Node whenFalse)
{
    return leadingLikeAll({Kind::If, {std::move(whenTrue), std::move(whenFalse)}, {}, std::move(predicate)}, 2);
}

inline constexpr size_t kSequenceEnd = SIZE_MAX;

/// In a sequence or a conditional run: goes on with its child of that index when the condition succeeds, else with
/// the next. True, whatever the condition gives.
inline Node jumpIf(Node condition, size_t target)
{
    return {.kind = Kind::Jump, .jumpTarget = target, .condition = std::make_shared<const Node>(std::move(condition))};
}

inline Node jump(size_t target)
{
    return {.kind = Kind::Jump, .jumpTarget = target};
}

/// Where the condition fails, true without more; else the run's nodes in turn while they succeed, and the last one's
/// result. Nothing is set back.
inline Node ifSequence(std::optional<Node> condition, Nodes run)
{
    Node node{.kind = Kind::IfSequence, .children = std::move(run)};
    if (condition)
        node.condition = std::make_shared<const Node>(std::move(*condition));
    return node;
}

/// Takes the text up to a tested child that succeeds, or up to the end. It may be empty. What a consuming child
/// takes on the way is not counted.
inline Node capture(Nodes terminators)
{
    return choosingChildren({Kind::Capture, std::move(terminators)});
}

/// Starts a capture here; it has no end until one is marked.
inline Node mark()
{
    return {Kind::Mark};
}

inline Node endMark()
{
    return {Kind::EndMark};
}

/// Steps over one character, in either mode.
inline Node skipOne()
{
    return {Kind::Skip};
}

inline Node act(Action action)
{
    return {Kind::Act, {}, {}, std::move(action)};
}

} // namespace workbench::grammar
