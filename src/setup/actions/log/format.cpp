#include "setup/actions/log/format.h"

#include <algorithm>
#include <limits>

namespace setup {
namespace {

Text pad(Text text, size_t width, bool left)
{
    if (text.size() >= width)
        return text;
    const Text blanks(width - text.size(), u' ');
    return left ? text + blanks : blanks + text;
}

Text hexadecimal(uint64_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    Text text;
    do {
        text.insert(text.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value);
    return text;
}

} // namespace

Text decimal(int64_t value)
{
    Text text;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    return negative ? u"-" + text : text;
}

Text formatText(TextView format, std::span<const FormatArgument> arguments)
{
    Text result;
    size_t next = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != u'%') {
            result += format[at];
            continue;
        }
        if (++at == format.size())
            throw FormatError("format ends in %");
        if (format[at] == u'%') {
            result += u'%';
            continue;
        }
        bool left = false;
        bool zeros = false;
        for (; at < format.size() &&
               (format[at] == u'-' || format[at] == u'0' || format[at] == u'+' || format[at] == u' ');
             ++at) {
            left |= format[at] == u'-';
            zeros |= format[at] == u'0';
        }
        size_t width = 0;
        for (; at < format.size() && format[at] >= u'0' && format[at] <= u'9'; ++at)
            width = width * 10 + (format[at] - u'0');
        std::optional<size_t> precision;
        if (at < format.size() && format[at] == u'.') {
            precision = 0;
            for (++at; at < format.size() && format[at] >= u'0' && format[at] <= u'9'; ++at)
                *precision = *precision * 10 + (format[at] - u'0');
        }
        while (at < format.size() && (format[at] == u'l' || format[at] == u'h'))
            ++at;
        if (at == format.size())
            throw FormatError("incomplete conversion");
        if (next == arguments.size())
            throw FormatError("too few arguments");
        const FormatArgument& argument = arguments[next++];
        const char16_t conversion = format[at];
        Text piece;
        if (conversion == u's' || conversion == u'S') {
            const Text* text = std::get_if<Text>(&argument);
            if (!text)
                throw FormatError("%s takes a text");
            piece = precision ? text->substr(0, *precision) : *text;
        } else if (conversion == u'd' || conversion == u'i' || conversion == u'u' || conversion == u'x') {
            const int64_t* number = std::get_if<int64_t>(&argument);
            if (!number)
                throw FormatError("%d takes a number");
            if (conversion == u'd' || conversion == u'i')
                piece = decimal(static_cast<int32_t>(*number));
            else if (conversion == u'u')
                piece = decimal(static_cast<uint32_t>(*number));
            else
                piece = hexadecimal(static_cast<uint32_t>(*number));
            if (zeros && !left && piece.size() < width) {
                const bool negative = piece.front() == u'-';
                piece.insert(negative ? 1 : 0, width - piece.size(), u'0');
            }
        } else {
            throw FormatError("unknown conversion");
        }
        result += pad(std::move(piece), width, left);
    }
    return result;
}

std::string latin1(TextView text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t c : text)
        bytes += c <= 0xFF ? static_cast<char>(c) : '?';
    return bytes;
}

int toInt(TextView text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - u'0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
    value = negative ? -value : value;
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

Text toUpperText(TextView text)
{
    Text result(text);
    for (char16_t& c : result) {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
    }
    return result;
}

Text toLowerText(TextView text)
{
    Text result(text);
    for (char16_t& c : result) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
    }
    return result;
}

bool equalsNoCase(TextView left, TextView right)
{
    return toUpperText(left) == toUpperText(right);
}

} // namespace setup
