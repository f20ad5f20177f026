// Constants for times and dates, and their encodings on the controller. All times are milliseconds.
#pragma once

#include "icode/constants/constant.h"

#include <array>

namespace icode {

inline constexpr int32_t kMsPerSecond = 1000;
inline constexpr int32_t kMsPerMinute = 60 * kMsPerSecond;
inline constexpr int32_t kMsPerHour = 60 * kMsPerMinute;
inline constexpr int32_t kMsPerDay = 24 * kMsPerHour;

} // namespace icode

/// The controller's DATE_AND_TIME, in binary-coded decimal: year of the century, month, day, hour, minute and second,
/// a byte each; then three digits of milliseconds and one for the weekday (1 is Sunday).
struct BC_DUNMAR_DT {
    std::array<uint8_t, 8> bytes{};

    bool operator==(const BC_DUNMAR_DT&) const = default;
};

class BCTimeConst final : public icode::ScalarConstant<BCTimeConst, int32_t, ConstantClass::Time> {
public:
    using ScalarConstant::ScalarConstant;
};

class BCJVTimeConst final : public icode::ScalarConstant<BCJVTimeConst, int32_t, ConstantClass::JvTime> {
public:
    using ScalarConstant::ScalarConstant;

    /// The time word holds three decimal digits and, in bits 12 and 13, a base of 10 ms, 100 ms, 1 s or 10 s.
    /// The value is truncated to three digits and clamped to 0..9,990,000 ms.
    uint16_t getDunmarJVTime() const;
    void setDunmarJVTime(uint16_t timeWord);
};

class BCTODConst final : public icode::ScalarConstant<BCTODConst, int32_t, ConstantClass::TimeOfDay> {
public:
    using ScalarConstant::ScalarConstant;
    BCTODConst(uint8_t hour, uint8_t minute, uint8_t second, uint16_t millisecond);

    void calcHMS(uint8_t& hour, uint8_t& minute, uint8_t& second, uint16_t& millisecond) const;
};

class BCDateConst final : public BCConstant {
public:
    BCDateConst() = default;
    BCDateConst(uint8_t day, uint8_t month, uint16_t year) : day_(day), month_(month), year_(year) {}
    explicit BCDateConst(uint16_t dayNumber);

    uint8_t getDay() const { return day_; }
    uint8_t getMonth() const { return month_; }
    uint16_t getYear() const { return year_; }

    /// The days since 1990-01-01. A date that has no such 16-bit number sets BadData and gives 0.
    uint16_t getDunmarDate() const;

    CLASS_TYPE isA() const override { return CLASS_TYPE::Date; }
    bool isEqual(const BCConstant& other) const override;
    std::unique_ptr<BCConstant> newCopy() const override;

private:
    friend class BCDTConst;

    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in) override;

    uint8_t day_ = 0;
    uint8_t month_ = 0;
    uint16_t year_ = 0;
};

class BCDTConst final : public BCConstant {
public:
    BCDTConst() = default;
    BCDTConst(const BCDateConst& date, const BCTODConst& timeOfDay) : date_(date), timeOfDay_(timeOfDay) {}
    /// The years are taken to be 1990 to 2089.
    explicit BCDTConst(const BC_DUNMAR_DT& record);

    const BCDateConst& getDate() const { return date_; }
    const BCTODConst& getTOD() const { return timeOfDay_; }
    BC_DUNMAR_DT getDunmarDT() const;

    CLASS_TYPE isA() const override { return CLASS_TYPE::DateAndTime; }
    bool isEqual(const BCConstant& other) const override;
    std::unique_ptr<BCConstant> newCopy() const override;

private:
    bool saveInstance(std::ostream& out) const override;
    bool loadInstance(std::istream& in) override;

    BCDateConst date_;
    BCTODConst timeOfDay_;
};
