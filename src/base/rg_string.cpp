#include "base/rg_string.h"

#include "base/stream_io.h"

#include <algorithm>
#include <cstring>

RGString::RGString(const char* text, uint16_t count) : text_(count, '\0')
{
    if (text)
        std::copy_n(text, strnlen(text, count), text_.begin());
}

RGString& RGString::operator=(const RGString& other)
{
    if (!hasError())
        text_ = other.text_;
    return *this;
}

bool RGString::isUsable(bool inRange)
{
    if (!hasError() && !inRange)
        setError(ERRORS::OutOfRange);
    return !hasError();
}

RGString RGString::resultOf(std::string_view text)
{
    return hasError() ? RGString('-', static_cast<uint16_t>(text.size())) : RGString(text);
}

bool RGString::isEqual(const RGString& other) const
{
    return !hasError() && terminated() == other.terminated();
}

bool RGString::isLessThan(const RGString& other) const
{
    return !hasError() && terminated() < other.terminated();
}

char* RGString::get(char* buffer) const
{
    const std::string_view text = hasError() ? "" : terminated();
    *std::ranges::copy(text, buffer).out = '\0';
    return buffer;
}

char RGString::characterAt(size_t position) const
{
    return isUsable(position < text_.size()) ? text_[position] : '\0';
}

RGString RGString::left(uint16_t count) const
{
    return resultOf(view().substr(0, count));
}

RGString RGString::right(uint16_t count) const
{
    return resultOf(view().substr(text_.size() - std::min<size_t>(count, text_.size())));
}

RGString RGString::mid(uint16_t position, uint16_t count) const
{
    if (position < text_.size())
        return resultOf(view().substr(position, count));
    setError(ERRORS::OutOfRange);
    return {};
}

RGString RGString::concat(const RGString& other) const
{
    if (text_.size() + other.text_.size() > UINT16_MAX) {
        setError(ERRORS::OutOfRange);
        return {};
    }
    return hasError() ? resultOf(text_ + other.text_) : RGString(*this).append(other);
}

RGString& RGString::append(const RGString& other)
{
    if (hasError())
        return *this;
    std::string joined = std::string(terminated()).append(other.terminated());
    joined.resize(text_.size() + other.text_.size());
    text_ = std::move(joined);
    return *this;
}

void RGString::cut(uint16_t position, uint16_t count)
{
    if (isUsable(size_t{position} + count <= text_.size()))
        text_.erase(position, count);
}

void RGString::insert(uint16_t position, const RGString& other)
{
    if (isUsable(position <= text_.size()))
        text_.insert(position, other.text_);
}

void RGString::insert(uint16_t position, char character)
{
    insert(position, RGString(character, 1));
}

void RGString::replace(uint16_t position, const RGString& other)
{
    if (isUsable(position < text_.size()))
        text_.replace(position, other.text_.size(), other.text_);
}

void RGString::replace(uint16_t position, char character)
{
    replace(position, RGString(character, 1));
}

uint16_t RGString::hashValue() const
{
    if (text_.empty())
        return 0;
    const int first = static_cast<int8_t>(text_.front());
    const int last = text_.size() > 1 ? static_cast<int8_t>(text_.back()) : 0;
    return static_cast<uint16_t>(256 * last + first);
}

void RGString::save(std::ostream& stream) const
{
    if (!hasError() && !(writeLittle<uint32_t>(stream, length()) && writeBytes(stream, text_)))
        setError(ERRORS::Stream);
}

void RGString::load(std::istream& stream)
{
    uint32_t count = 0;
    if (!hasError() && !(readLittle(stream, count) && readBytes(stream, count, text_)))
        setError(ERRORS::Stream);
}

void RGString::printOn(std::ostream& stream) const
{
    stream << (hasError() ? "RGStringError" : terminated());
}
