#include "ui_logic/number_text.h"

#include <climits>
#include <limits>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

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

std::optional<int> ParseWholeInt(std::string_view text) {
  text = Trimmed(text);
  std::size_t end = 0;
  const std::optional<std::int64_t> value = ReadLeading(text, end);
  if (!value || end != text.size() || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<unsigned> ParseDegreeTenths(std::string_view text, unsigned max_tenths) {
  text = Trimmed(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  std::uint64_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    whole = whole * 10 + static_cast<unsigned>(text[i] - '0');
    if (whole > max_tenths) return std::nullopt;
  }
  const bool has_whole = i > 0;
  unsigned tenth = 0;
  bool has_fraction = false;
  if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
    ++i;
    for (std::size_t first = i; i < text.size() && IsDigit(text[i]); ++i) {
      if (i == first) tenth = static_cast<unsigned>(text[i] - '0');
      has_fraction = true;
    }
  }
  if (i != text.size() || (!has_whole && !has_fraction)) return std::nullopt;
  const std::uint64_t tenths = whole * 10 + tenth;
  if (tenths > max_tenths) return std::nullopt;
  return static_cast<unsigned>(tenths);
}

std::string FormatDegreeTenths(unsigned tenths) {
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}
