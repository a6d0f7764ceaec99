// Integers written as text, as the settings file and the user's input boxes hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qp {

// Optional sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or
// "0X". false when the text is not one, or does not fit 32 bits.
bool ParseInteger(std::string_view text, int32_t& value);

// The value in decimal or upper-case hexadecimal with zeros before it up to width digits
// ("07", "0000A1F3"): the letters' dates and the system's error codes, written without
// printf, whose formatting code weighs as much as a window of the program.
std::string PaddedDecimal(uint32_t value, int width);
std::string PaddedHex(uint32_t value, int width);

}  // namespace qp
