#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers typed into the edit dialogs, read without the C library's locale.

// Reads a decimal integer from the start of a field's text as the edit
// dialogs do: leading blanks and one sign are allowed and whatever follows
// the digits is ignored. Locale-free. None for a text that does not begin
// with a number (an empty one included) and for a number beyond the 64-bit
// range, so that no text is ever read as 0 or wrapped into a range.
std::optional<std::int64_t> ReadDecimal(std::string_view text);

// ReadDecimal's value when it lies in [low, high], else none.
std::optional<std::int64_t> ReadDecimalIn(std::string_view text, std::int64_t low, std::int64_t high);

// The whole text as a decimal integer with an optional sign and blanks
// around it; nothing when anything else stands next to the number ("12abc")
// or the number lies outside the range of int.
std::optional<int> ParseWholeInt(std::string_view text);

// An orbital position in degrees ("19,2" or "19.2"; a sign is dropped, digits
// after the first decimal one are cut off) as tenths of a degree; nothing when
// the text is no such number or the value exceeds max_tenths.
std::optional<unsigned> ParseDegreeTenths(std::string_view text, unsigned max_tenths);

// A position in tenths of a degree as the dialogs show it: "0,5", "19,2", "116,0".
std::string FormatDegreeTenths(unsigned tenths);
