// The counted byte string in which names, symbols and string constants travel through the compiler.
#pragma once

#include "base/error_state.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

enum class RGStringErrors { None = 0, OutOfRange = 2, Stream = 3 };

/// Misuse sets the error state of the class, which disables every string until it is reset: edits, assignment, `save`
/// and `load` do nothing, comparisons give fixed answers, and substrings come out as '-' characters.
///
/// The length is counted, but comparing and appending stop at a zero byte.
class RGString : public RGErrorState<RGString, RGStringErrors> {
public:
    RGString(const char* text = "") : text_(text ? text : "") {}

    /// The length is `count` also when the text is shorter; the rest is zero bytes.
    RGString(const char* text, uint16_t count);
    RGString(char fill, uint16_t count) : text_(count, fill) {}

    /// Takes exactly these bytes, zero bytes included.
    explicit RGString(std::string_view bytes) : text_(bytes) {}

    RGString(const RGString&) = default;
    RGString& operator=(const RGString& other);

    bool isEqual(const RGString& other) const;
    bool isLessThan(const RGString& other) const;
    bool operator==(const RGString& other) const { return isEqual(other); }
    bool operator==(const char* other) const { return isEqual(other); }
    bool operator<(const RGString& other) const { return isLessThan(other); }
    bool operator<=(const RGString& other) const { return isLessThan(other) || isEqual(other); }
    bool operator>(const RGString& other) const { return !(*this <= other); }
    bool operator>=(const RGString& other) const { return !isLessThan(other); }

    operator const char*() const { return text_.c_str(); }

    /// All `length()` bytes.
    std::string_view view() const { return text_; }

    /// Copies the text and its terminator into a buffer of `length()` + 1 bytes.
    char* get(char* buffer) const;
    uint32_t length() const { return static_cast<uint32_t>(text_.size()); }

    char left() const { return characterAt(0); }
    char right() const { return characterAt(text_.size() - 1); }
    char mid(uint16_t position) const { return characterAt(position); }

    RGString left(uint16_t count) const;
    RGString right(uint16_t count) const;
    RGString mid(uint16_t position, uint16_t count) const;
    RGString concat(const RGString& other) const;

    RGString& append(const RGString& other);
    void cut(uint16_t position, uint16_t count);
    void insert(uint16_t position, const RGString& other);
    void insert(uint16_t position, char character);

    /// Overwrites from the position on, and grows when the other text reaches past the end.
    void replace(uint16_t position, const RGString& other);
    void replace(uint16_t position, char character);

    /// Of the first and the last character alone. Stored symbol maps are laid out by it.
    uint16_t hashValue() const;

    /// A 32-bit little-endian length and the bytes.
    void save(std::ostream& stream) const;
    void load(std::istream& stream);
    void printOn(std::ostream& stream) const;

private:
    static bool isUsable(bool inRange);
    static RGString resultOf(std::string_view text);
    std::string_view terminated() const { return text_.c_str(); }
    char characterAt(size_t position) const;

    std::string text_;
};
