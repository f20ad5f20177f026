// A place in a text, with its line and column.
#pragma once

#include "host/ascii.h"
#include "suite/compif/declarations/source_error.h"
#include "suite/compif/declarations/types.h"

namespace compif {

class Cursor {
public:
    Cursor(std::string_view text, uint32_t firstLine) : rest_(text), position_{firstLine, 1} {}

    Position position() const { return position_; }
    bool atEnd() const { return rest_.empty(); }
    // 0 beyond the end.
    char peek(size_t ahead = 0) const { return ahead < rest_.size() ? rest_[ahead] : '\0'; }
    bool sees(std::string_view text) const { return host::startsWithIgnoringCase(rest_, text); }

    std::string_view take(size_t count = 1)
    {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        for (const char character : taken) {
            const bool endsLine = character == '\n' || character == '\f';
            position_ = endsLine ? Position{position_.line + 1, 1} : Position{position_.line, position_.column + 1};
        }
        return taken;
    }

    // Takes the text if it comes next, in any case.
    bool accept(std::string_view text) { return sees(text) && !take(text.size()).empty(); }

    template <typename Predicate>
    std::string_view takeWhile(Predicate belongs)
    {
        size_t count = 0;
        while (count < rest_.size() && belongs(rest_[count]))
            ++count;
        return take(count);
    }

    std::string_view takeWord() { return takeWhile(isWordCharacter); }

private:
    std::string_view rest_;
    Position position_;
};

inline bool isLineEnd(char character)
{
    return character == '\r' || character == '\n';
}

} // namespace compif
