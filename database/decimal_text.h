#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

namespace db {

// The number a text begins with, read as the C library's atoi reads it:
// leading white space is skipped, then an optional sign and decimal digits;
// a text that does not begin with a number gives 0. The tree's transponder
// items and the search texts are read this way. Unlike atoi, a number beyond
// the range of int saturates at INT_MAX or INT_MIN instead of being undefined,
// so that no text of the user can end in undefined behaviour.
inline int leading_decimal(std::string_view text) {
  std::size_t i = 0;
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int>(negative ? -value : value);
}

// A text as the C functions see it: up to its first zero byte.
inline std::string_view terminated(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace db
