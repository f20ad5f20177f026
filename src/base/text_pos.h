// A position in a source. Lines and columns count from 1; 0 is no position.
#pragma once

#include <cstdint>

class RGTextPos {
public:
    constexpr RGTextPos() = default;
    constexpr RGTextPos(uint16_t line, uint16_t column) : line_(line), column_(column) {}

    constexpr uint16_t getLineNo() const { return line_; }
    constexpr uint16_t getColumNo() const { return column_; }
    constexpr void setLineNo(uint16_t line) { line_ = line; }
    constexpr void setColumNo(uint16_t column) { column_ = column; }
    constexpr bool isValid() const { return line_ != 0 && column_ != 0; }

    bool operator==(const RGTextPos&) const = default;

private:
    uint16_t line_ = 0;
    uint16_t column_ = 0;
};
