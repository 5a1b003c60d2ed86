#include "ui_logic/number_text.h"

#include <limits>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of text (after blanks and a sign); end is where
// its digits stop.
std::optional<std::int64_t> ReadLeading(std::string_view text, std::size_t& end) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
  // Accumulated as a negative number, whose range holds the largest magnitude.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  end = i;
  if (negative) return value;
  if (value == kMin) return std::nullopt;
  return -value;
}

}  // namespace

std::optional<std::int64_t> ReadDecimal(std::string_view text) {
  std::size_t end = 0;
  return ReadLeading(text, end);
}

std::optional<std::int64_t> ReadDecimalIn(std::string_view text, std::int64_t low, std::int64_t high) {
  const std::optional<std::int64_t> value = ReadDecimal(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

std::optional<unsigned> ReadDegreeTenths(std::string_view text, unsigned max_tenths) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // The significant digits of the number, and how many of them stand after
  // the decimal point.
  std::string digits;
  std::size_t fraction_digits = 0;
  bool any_digit = false;
  bool point_seen = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      any_digit = true;
      if (!digits.empty() || c != '0') digits.push_back(c);
      if (point_seen) ++fraction_digits;
    } else if (!point_seen && (c == '.' || c == ',')) {
      // Only the first ',' becomes the decimal point; a later one, or one
      // after a '.', ends the number.
      point_seen = true;
    } else {
      break;
    }
  }
  if (!any_digit) return std::nullopt;
  // An exponent counts only with at least one digit ("1e" is 1).
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        // Far beyond any position either way; kept from overflowing.
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negative) exponent = -exponent;
    }
  }
  if (digits.empty()) return 0u;
  // tenths = digits * 10^shift, cut toward zero.
  const long shift = exponent + 1 - static_cast<long>(fraction_digits);
  const long whole_digits = static_cast<long>(digits.size()) + shift;
  if (whole_digits <= 0) return 0u;
  // More digits than any position has: beyond max_tenths.
  if (whole_digits > 19) return std::nullopt;
  std::uint64_t tenths = 0;
  for (long k = 0; k < whole_digits; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    const unsigned digit = at < digits.size() ? static_cast<unsigned>(digits[at] - '0') : 0;
    tenths = tenths * 10 + digit;
    if (tenths > max_tenths) return std::nullopt;
  }
  return static_cast<unsigned>(tenths);
}

std::string FormatDegreeTenths(unsigned tenths) {
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}
