#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a decimal integer from the start of a field's text as the edit
// dialogs do: leading blanks and one sign are allowed and whatever follows
// the digits is ignored. Locale-free. None for a text that does not begin
// with a number (an empty one included) and for a number beyond the 64-bit
// range, so that no text is ever read as 0 or wrapped into a range.
std::optional<std::int64_t> ReadDecimal(std::string_view text);

// ReadDecimal's value when it lies in [low, high], else none.
std::optional<std::int64_t> ReadDecimalIn(std::string_view text, std::int64_t low, std::int64_t high);
