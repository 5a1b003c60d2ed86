#include "ui_logic/number_text.h"

#include <climits>
#include <cstdint>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> ParseWholeInt(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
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
