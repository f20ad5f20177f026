// SFC 20: copies what one ANY describes to where another one points.
#include "controller/system/system_call.h"

#include <algorithm>
#include <cstring>

namespace controller {
namespace {

// Reads two ANY descriptions, checks both, and follows the pointers inside them to copy either one
// string or a run of bytes. The outcome goes to the result parameter as a code and to the caller
// as a bool.
constexpr uint32_t kSourceSlot = 1;
constexpr uint32_t kResultSlot = 2;
constexpr uint32_t kDestinationSlot = 3;

/// RET_VAL. A failure is negative, and its second digit is the slot of the parameter at fault.
enum class Result : uint16_t { Done = 0, BadSource = 0x8101, BadDestination = 0x8301 };

enum class AnyType : uint8_t {
    Byte = 2,
    Char = 3,
    Word = 4,
    Int = 5,
    Dword = 6,
    Dint = 7,
    Real = 8,
    Date = 9,
    TimeOfDay = 10,
    Time = 11,
    JvTime = 12,
    DateAndTime = 14,
    String = 19,
    Pointer = 20,
    Any = 22,
};

// A view of ten bytes in memory: it copies nothing, so it is valid only as long as those bytes
// are. Callers check isCopyable before they use length or pointer.
class AnyValue {
public:
    explicit AnyValue(const Location& location) : bytes_(location.bytes(kLength)) {}

    // Only a single string qualifies. With another count it is not copyable either, because
    // elementLength is 0 for strings.
    bool isString() const { return type() == AnyType::String && count() == 1; }
    bool isCopyable() const { return bytes_[0] == kSyntaxByte && (isString() || elementLength() != 0); }
    size_t length() const { return count() * elementLength(); }
    const uint8_t* pointer() const { return bytes_ + 4; }

private:
    static constexpr size_t kLength = 10;
    static constexpr uint8_t kSyntaxByte = 0x10;

    AnyType type() const { return static_cast<AnyType>(bytes_[1]); }
    size_t count() const { return host::loadBig<uint16_t>(bytes_ + 2); }

    /// 0 for NIL, and for a type that is not a fixed number of whole bytes.
    size_t elementLength() const
    {
        using enum AnyType;
        switch (type()) {
        case Byte:
        case Char: return 1;
        case Word:
        case Int:
        case Date:
        case JvTime: return 2;
        case Dword:
        case Dint:
        case Real:
        case TimeOfDay:
        case Time: return 4;
        case Pointer: return 6;
        case DateAndTime: return 8;
        case Any: return kLength;
        default: return 0;
        }
    }

    const uint8_t* bytes_;
};

Result copy(const SystemCall& call, const AnyValue& source, const AnyValue& destination)
{
    if (!source.isCopyable())
        return Result::BadSource;
    if (!destination.isCopyable() || source.isString() != destination.isString())
        return Result::BadDestination;

    // Followed only after both descriptions have passed, so a rejected one is never used as a
    // pointer.
    const Location from = call.follow(source.pointer(), Access::Read);
    const Location to = call.follow(destination.pointer(), Access::Write);
    if (source.isString())
        writeString(to, readString(from));
    else if (const size_t length = std::min(source.length(), destination.length()))
        std::memmove(to.bytes(length), from.bytes(length), length);
    return Result::Done;
}

} // namespace

bool blockMove(const SystemCall& call)
{
    const AnyValue source(call.parameter(kSourceSlot, Access::Read));
    const AnyValue destination(call.parameter(kDestinationSlot, Access::Read));
    const Result result = copy(call, source, destination);
    // Written last, so a failed check is reported here too.
    call.parameter(kResultSlot, Access::Write).write(Size::Word, static_cast<uint16_t>(result));
    return result == Result::Done;
}

} // namespace controller
