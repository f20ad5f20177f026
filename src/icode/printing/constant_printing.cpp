// The dump and the listing of constants.
#include "icode/constants/time_constants.h"
#include "icode/printing/listing_line.h"

using namespace icode;

namespace {

template <class Constant>
auto valueOf(const BCConstant& constant)
{
    return static_cast<const Constant&>(constant).getValue();
}

std::string dumpOf(const BCDateConst& date)
{
    return fmt::format("DateConst   {:2}.{:2}.{:2}", date.getDay(), date.getMonth(), date.getYear());
}

std::string dumpOf(const BCConstant& constant)
{
    switch (constant.isA()) {
    case ConstantClass::DWord:
        return fmt::format("DWordConst   {:7}", static_cast<int32_t>(valueOf<BCDWordConst>(constant)));
    case ConstantClass::DInt: return fmt::format("DIntConst   {:7}", valueOf<BCDIntConst>(constant));
    case ConstantClass::Real: return fmt::format("RealConst   {:7g}", valueOf<BCRealConst>(constant));
    case ConstantClass::Time: return fmt::format("TimeConst   {:7}", valueOf<BCTimeConst>(constant));
    case ConstantClass::JvTime: return fmt::format("JVTimeConst   {:7}", valueOf<BCJVTimeConst>(constant));
    case ConstantClass::TimeOfDay: return fmt::format("TODConst   {:7}", valueOf<BCTODConst>(constant));
    case ConstantClass::Date: return dumpOf(static_cast<const BCDateConst&>(constant));
    case ConstantClass::String: return fmt::format("StringConst '{}'", valueOf<BCStringConst>(constant).view());
    case ConstantClass::DateAndTime: break;
    }
    const auto& dateAndTime = static_cast<const BCDTConst&>(constant);
    return fmt::format("DTConst   {:7}  {}", dateAndTime.getTOD().getValue(), dumpOf(dateAndTime.getDate()));
}

std::string clockText(fmt::format_string<int32_t, int32_t, int32_t, int32_t> form, int32_t time)
{
    return fmt::format(form, time / kMsPerHour, time % kMsPerHour / kMsPerMinute, time % kMsPerMinute / kMsPerSecond,
                       time % kMsPerSecond);
}

std::string timeText(int32_t time)
{
    return fmt::format("T#{}d{}", time / kMsPerDay, clockText("{}h{}m{}s{}ms", time % kMsPerDay));
}

std::string timeOfDayText(int32_t time)
{
    return clockText("TOD#{}:{}:{}.{}", time);
}

std::string dateText(const BCDateConst& date)
{
    return fmt::format("D#{}-{}-{}", date.getYear(), date.getMonth(), date.getDay());
}

struct Listed {
    std::string_view typeWord;
    std::string value;
};

Listed listingOf(const BCConstant& constant)
{
    switch (constant.isA()) {
    case ConstantClass::DWord: return {"DWORD", fmt::format("0x{:08x}", valueOf<BCDWordConst>(constant))};
    case ConstantClass::DInt: return {"DINT", fmt::to_string(valueOf<BCDIntConst>(constant))};
    case ConstantClass::Real: return {"REAL", fmt::format("{:e}", valueOf<BCRealConst>(constant))};
    case ConstantClass::Time: return {"TIME", timeText(valueOf<BCTimeConst>(constant))};
    case ConstantClass::JvTime: return {"JVTIME", clockText("TJV#{}h{}m{}s{}ms", valueOf<BCJVTimeConst>(constant))};
    case ConstantClass::TimeOfDay: return {"TOD", timeOfDayText(valueOf<BCTODConst>(constant))};
    case ConstantClass::Date: return {"DATE", dateText(static_cast<const BCDateConst&>(constant))};
    case ConstantClass::String: return {"STRING", fmt::format("'{}'", valueOf<BCStringConst>(constant).view())};
    case ConstantClass::DateAndTime: break;
    }
    return {"DT", dateText(static_cast<const BCDTConst&>(constant).getDate())};
}

constexpr size_t kValueColumn = 10;
constexpr size_t kContinuationColumn = 7;

} // namespace

void BCConstant::printOn(std::ostream& out) const
{
    out << dumpOf(*this) << '\n';
}

void BCConstant::printOn(std::ostream& out, char* at, char* buffer) const
{
    const Listed listed = listingOf(*this);
    const size_t textLength = isA() == ConstantClass::String ? valueOf<BCStringConst>(*this).length() : 0;

    ListingLine line(out, at, buffer);
    line.put(0, listed.typeWord).put(kValueColumn, listed.value);
    line.shiftUnprintable(kValueColumn + textLength);
    line.store();

    if (isA() != ConstantClass::DateAndTime)
        return;
    ListingLine(out, buffer, buffer)
        .put(0, kNone)
        .put(kContinuationColumn, "TOD")
        .put(kContinuationColumn + kValueColumn,
             timeOfDayText(static_cast<const BCDTConst*>(this)->getTOD().getValue()))
        .store();
}
