// Reads the stream of constants.
#include "compile/converter/tables.h"
#include "host/byte_order.h"

#include <algorithm>

namespace compile {
namespace {

// Walks through the stream from front to back. Each take moves `offset_` on by what it returns and
// throws when the stream ends too early, so callers need no checks of their own.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return offset_ == bytes_.size(); }
    uint32_t offset() const { return offset_; }

    std::string_view take(uint32_t count)
    {
        // `offset_` never passes the end, so the subtraction cannot wrap, whereas adding `count`
        // to `offset_` could. With 10 bytes and offset 8, a request for 3 exceeds the 2 that are
        // left and throws.
        if (count > bytes_.size() - offset_)
            throw MalformedStream();
        return bytes_.substr(std::exchange(offset_, offset_ + count), count);
    }

    template <typename T>
    T take()
    {
        return host::loadLittle<T>(take(sizeof(T)).data());
    }

private:
    std::string_view bytes_;
    uint32_t offset_ = 0;
};

BCDateConst takeDate(Reader& reader)
{
    const auto day = reader.take<uint8_t>();
    const auto month = reader.take<uint8_t>();
    return {day, month, reader.take<uint16_t>()};
}

std::unique_ptr<BCConstant> takeDateAndTime(Reader& reader)
{
    // The stream has the time before the date, but the constructor wants the date first. Arguments
    // are evaluated in no fixed order, so the time is read in a statement of its own.
    const BCTODConst timeOfDay(reader.take<int32_t>());
    return std::make_unique<BCDTConst>(takeDate(reader), timeOfDay);
}

std::unique_ptr<BCConstant> takeString(Reader& reader)
{
    // The value is not needed, but its byte must be consumed, or it would be taken for the actual
    // length that follows. The bytes 10, 3, a, b, c give "abc".
    [[maybe_unused]] const auto maxLength = reader.take<uint8_t>();
    return std::make_unique<BCStringConst>(RGString(reader.take(reader.take<uint8_t>())));
}

std::unique_ptr<BCConstant> takeConstant(Reader& reader, RG_DATA_TYPES tag)
{
    using enum RG_DATA_TYPES;
    switch (tag) {
    case DWord: return std::make_unique<BCDWordConst>(reader.take<uint32_t>());
    case DInt: return std::make_unique<BCDIntConst>(reader.take<int32_t>());
    case Real: return std::make_unique<BCRealConst>(reader.take<float>());
    case Date: return std::make_unique<BCDateConst>(takeDate(reader));
    case TimeOfDay: return std::make_unique<BCTODConst>(reader.take<int32_t>());
    case Time: return std::make_unique<BCTimeConst>(reader.take<int32_t>());
    case JvTime: return std::make_unique<BCJVTimeConst>(reader.take<int32_t>());
    case DateAndTime: return takeDateAndTime(reader);
    case String: return takeString(reader);
    // The length of an unknown constant is unknown too, so reading cannot go on behind it.
    default: throw MalformedStream();
    }
}

template <typename Value>
Value entryAt(const std::vector<std::pair<uint32_t, Value>>& entries, uint32_t offset)
{
    // The binary search relies on ascending offsets, which the constructor ensures by appending in
    // stream order. Only the exact start of an entry is found; an offset into the middle of a
    // constant throws.
    const auto found = std::ranges::lower_bound(entries, offset, {}, &std::pair<uint32_t, Value>::first);
    return found != entries.end() && found->first == offset ? found->second : throw MalformedStream();
}

} // namespace

ConstantTable::ConstantTable(BCode& code, std::string_view stream)
{
    for (Reader reader(stream); !reader.atEnd();) {
        // Taken before the tag is read, because operands refer to a constant by the offset of its
        // tag.
        const uint32_t offset = reader.offset();
        // Characters are kept apart as plain bytes, so asking constantAt for the offset of a
        // character throws, and so does the reverse.
        if (const auto tag = reader.take<RG_DATA_TYPES>(); tag == RG_DATA_TYPES::Char)
            characters_.emplace_back(offset, reader.take<uint8_t>());
        else
            constants_.emplace_back(offset, code.getConstList().add(takeConstant(reader, tag)));
    }
}

BCConstRef ConstantTable::constantAt(uint32_t offset) const
{
    return entryAt(constants_, offset);
}

uint8_t ConstantTable::characterAt(uint32_t offset) const
{
    return entryAt(characters_, offset);
}

} // namespace compile
