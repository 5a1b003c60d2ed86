#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers typed into the edit dialogs. Every text is read whole and without
// the C library's locale: blanks around the number are allowed, anything
// else next to it makes the text no number at all, so "12abc" is refused
// instead of being taken for 12.

// A decimal integer with an optional sign; nothing when the text holds
// anything else or the number lies outside the range of int.
std::optional<int> ParseWholeInt(std::string_view text);

// An orbital position in degrees ("19,2" or "19.2"; a sign is dropped, digits
// after the first decimal one are cut off) as tenths of a degree; nothing when
// the text is no such number or the value exceeds max_tenths.
std::optional<unsigned> ParseDegreeTenths(std::string_view text, unsigned max_tenths);

// A position in tenths of a degree as the dialogs show it: "0,5", "19,2", "116,0".
std::string FormatDegreeTenths(unsigned tenths);
