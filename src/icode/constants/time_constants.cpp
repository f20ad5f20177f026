// Times and dates, and their encodings on the controller.
#include "icode/constants/time_constants.h"

#include "base/dates.h"
#include "base/no_heap.h"

#include <algorithm>

using namespace icode;

namespace {

constexpr int32_t kLongestJvTime = 9'990'000;
constexpr int32_t kJvTimeUnits[] = {10, 100, 1000, 10'000};
constexpr int32_t kLargestJvTimeCount = 999;
constexpr int kTimeBaseShift = 12;

constexpr uint16_t kFirstYear = 1990;

// Of the three lowest decimal digits.
uint16_t toBcd(unsigned number)
{
    return static_cast<uint16_t>((number / 100 % 10) << 8 | (number / 10 % 10) << 4 | number % 10);
}

// Of the three lowest nibbles.
uint16_t fromBcd(unsigned digits)
{
    return static_cast<uint16_t>((digits >> 8 & 0xF) * 100 + (digits >> 4 & 0xF) * 10 + (digits & 0xF));
}

uint8_t toBcdByte(unsigned number)
{
    return static_cast<uint8_t>(toBcd(number));
}

uint8_t fromBcdByte(uint8_t digits)
{
    return static_cast<uint8_t>(fromBcd(digits));
}

} // namespace

uint16_t BCJVTimeConst::getDunmarJVTime() const
{
    const int32_t time = std::clamp(getValue(), 0, kLongestJvTime);
    unsigned base = 0;
    while (time / kJvTimeUnits[base] > kLargestJvTimeCount)
        ++base;
    return static_cast<uint16_t>(base << kTimeBaseShift | toBcd(time / kJvTimeUnits[base]));
}

void BCJVTimeConst::setDunmarJVTime(uint16_t timeWord)
{
    setValue(fromBcd(timeWord) * kJvTimeUnits[timeWord >> kTimeBaseShift & 3]);
}

BCTODConst::BCTODConst(uint8_t hour, uint8_t minute, uint8_t second, uint16_t millisecond)
    : ScalarConstant(hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond + millisecond)
{
}

void BCTODConst::calcHMS(uint8_t& hour, uint8_t& minute, uint8_t& second, uint16_t& millisecond) const
{
    hour = static_cast<uint8_t>(getValue() / kMsPerHour);
    minute = static_cast<uint8_t>(getValue() % kMsPerHour / kMsPerMinute);
    second = static_cast<uint8_t>(getValue() % kMsPerMinute / kMsPerSecond);
    millisecond = static_cast<uint16_t>(getValue() % kMsPerSecond);
}

BCDateConst::BCDateConst(uint16_t dayNumber)
{
    uint16_t day = 0;
    uint16_t month = 0;
    rgDunmarDateToDate(dayNumber, day, month, year_);
    day_ = static_cast<uint8_t>(day);
    month_ = static_cast<uint8_t>(month);
}

uint16_t BCDateConst::getDunmarDate() const
{
    const uint32_t dayNumber = rgDateToDunmarDate(day_, month_, year_);
    if (year_ >= kFirstYear && dayNumber <= UINT16_MAX)
        return static_cast<uint16_t>(dayNumber);
    setError(ConstantError::BadData);
    return 0;
}

bool BCDateConst::isEqual(const BCConstant& other) const
{
    const auto& date = static_cast<const BCDateConst&>(other);
    return day_ == date.day_ && month_ == date.month_ && year_ == date.year_;
}

std::unique_ptr<BCConstant> BCDateConst::newCopy() const
{
    return newCopyOf<BCConstant>(*this);
}

bool BCDateConst::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, day_, month_, year_);
}

bool BCDateConst::loadInstance(std::istream& in)
{
    return icode::readFields(in, day_, month_, year_);
}

BCDTConst::BCDTConst(const BC_DUNMAR_DT& record)
{
    const auto [shortYear, month, day, hour, minute, second, highMs, lowMsAndWeekday] = record.bytes;
    const uint16_t century = 1900 + fromBcd(shortYear) >= kFirstYear ? 1900 : 2000;
    date_ = BCDateConst(fromBcdByte(day), fromBcdByte(month), century + fromBcd(shortYear));
    timeOfDay_ = BCTODConst(fromBcdByte(hour), fromBcdByte(minute), fromBcdByte(second),
                            fromBcd(highMs << 4 | lowMsAndWeekday >> 4));
}

BC_DUNMAR_DT BCDTConst::getDunmarDT() const
{
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint16_t millisecond = 0;
    timeOfDay_.calcHMS(hour, minute, second, millisecond);
    const auto weekday = static_cast<unsigned>(rgWeekday(date_.getDay(), date_.getMonth(), date_.getYear()));

    return {{toBcdByte(date_.getYear()), toBcdByte(date_.getMonth()), toBcdByte(date_.getDay()), toBcdByte(hour),
             toBcdByte(minute), toBcdByte(second), toBcdByte(millisecond / 10),
             static_cast<uint8_t>(millisecond % 10 << 4 | (weekday & 0xF))}};
}

bool BCDTConst::isEqual(const BCConstant& other) const
{
    const auto& dateAndTime = static_cast<const BCDTConst&>(other);
    return date_.isEqual(dateAndTime.date_) && timeOfDay_.isEqual(dateAndTime.timeOfDay_);
}

std::unique_ptr<BCConstant> BCDTConst::newCopy() const
{
    return newCopyOf<BCConstant>(*this);
}

bool BCDTConst::saveInstance(std::ostream& out) const
{
    return date_.saveInstance(out) && icode::writeFields(out, timeOfDay_.getValue());
}

bool BCDTConst::loadInstance(std::istream& in)
{
    int32_t time = 0;
    if (!date_.loadInstance(in) || !icode::readFields(in, time))
        return false;
    timeOfDay_ = BCTODConst(time);
    return true;
}
