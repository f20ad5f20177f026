// A unit whose instructions are written and listed as text: "t1 := x + 3; y := t1". The forms of the instructions and
// the variables that they may name are the tables in text_unit.cpp and declarations.cpp.
//
// Operands
//   3  1.5  TRUE  'ab'  NIL  DINT#3  TIME#1000  D#2000-01-31  DT#2000-01-31+1000    times are in milliseconds
//   t1      a temporary; where it is born, t1:REAL gives a type other than the obvious one
//   l1      the same in the local data area
//   x?      shown by the test view; "show - 4 -" gives the test operands of Z, Q1 and Q2
//
// A temporary is born where it first occurs and dies where it last does. The listing marks every other status, as in
// t1(live), so that each expected listing also checks the lives of all temporaries.
#pragma once

#include "icode/bcode.h"

#include <map>
#include <string>

namespace test {

using NamedOperands = std::map<std::string, BCOpRef, std::less<>>;

NamedOperands declareOperands(BCode& code);

class TextUnit {
public:
    /// An operand's source position is the number of its instruction and that of its word, both from 1.
    explicit TextUnit(std::string_view instructions);

    std::string listing() const;
    std::string textOf(const BCInstructionOp& operand) const;

    BCode code{1, RG_BLOCK_KIND::FB};
    uint32_t tmpCounter = 1;

private:
    void parseInstruction(const std::vector<std::string>& words, uint16_t line);
    std::unique_ptr<BCInstructionOp> parseOperand(const std::string& word);
    BCTMP defineTemporary(const std::string& word, const BCInstruction& definition);
    std::map<const BCTMP*, STATUS_TYPE> statusesByOrder() const;

    NamedOperands operands_;
    std::map<uint32_t, BCTMP> temporaries_;
};

} // namespace test
