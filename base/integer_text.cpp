// Integers written as text.
#include "base/integer_text.h"

#include "base/text_codec.h"

namespace qp {

bool ParseInteger(std::string_view text, int32_t& value) {
  bool negative = false;
  // The sign comes before any hexadecimal prefix, so "-$10" gives -16; a sign on its own leaves
  // empty text and gives false.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X")) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : text) {
    int digit = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // The bound is checked after every digit; since magnitude is at most 0xFFFFFFFF before a step,
    // times 16 plus 15 still fits in 64 bits.
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    // A negative decimal may reach one more than a positive one: "-2147483648" parses,
    // "2147483648" does not.
    const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (magnitude > limit) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  } else {
    // Hexadecimal covers the full 32 bits, so "$FFFFFFFF" is -1 as in the system's own reader.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // Negation modulo 2^32: "-$1" gives bits 0xFFFFFFFF, that is -1.
    if (negative) bits = 0u - bits;
    value = static_cast<int32_t>(bits);
  }
  return true;
}

namespace {

std::string Padded(uint32_t value, unsigned base, int width) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    // Digits are made least significant first and inserted at the front; the do-while writes "0"
    // for zero.
    text.insert(text.begin(), kDigits[value % base]);
    value /= base;
  } while (value != 0);
  // A text longer than width is kept whole: PaddedHex(0xA1F3, 2) is "A1F3".
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string PaddedDecimal(uint32_t value, int width) { return Padded(value, 10, width); }

std::string PaddedHex(uint32_t value, int width) { return Padded(value, 16, width); }

}  // namespace qp
