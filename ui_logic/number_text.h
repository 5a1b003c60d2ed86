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

// An orbital position in degrees as tenths of a degree, read from the number
// the text begins with as the satellite dialog reads it: its first ',' stands
// for the decimal point ("19,2"), an exponent is read ("1.92e1"), the sign is
// dropped, digits after the first decimal one are cut off and whatever
// follows the number is ignored ("19,2,5" is 19,2). Read exactly in decimal,
// so no digit is lost to rounding. None for a text that does not begin with a
// number and for a value beyond max_tenths.
std::optional<unsigned> ReadDegreeTenths(std::string_view text, unsigned max_tenths);

// A position in tenths of a degree as the dialogs show it: "0,5", "19,2", "116,0".
std::string FormatDegreeTenths(unsigned tenths);
