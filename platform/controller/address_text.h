// Variables and values as the command line writes them, in any case.
//   addresses  I0.0  QB1  MW2  MD4  DB10.DBX0.1  DB10.DBB2  DB10.DBW4  DB10.DBD8
//   values     TRUE  FALSE  -3  16#FF
#pragma once

#include "controller/machine/address.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace controller {

class Machine;

/// What every function here throws. The text is a message for the user.
struct AddressError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Assignment {
    Address address;
    uint32_t value = 0;
};

Address parseAddress(std::string_view text);
/// The value must fit the size, signed or unsigned; a negative one is cut to it.
uint32_t parseValue(std::string_view text, Size size);
/// "MW2=16#FF"
Assignment parseAssignment(std::string_view text);

std::string addressText(const Address& address);
/// "TRUE", "16#0A", "16#0037", "16#3FC00000"
std::string valueText(uint32_t value, Size size);

uint32_t readVariable(const Machine& machine, const Address& address);
void writeVariable(Machine& machine, const Assignment& assignment);
/// "MW0 = 16#0037"
std::string variableText(const Machine& machine, const Address& address);

} // namespace controller
