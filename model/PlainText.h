#pragma once
// The plain-text rules every layer shares: what counts as blank at the ends of a text, and
// what reads as a whole number.

#include <optional>
#include <string>
#include <string_view>

// Spaces and control characters off both ends.
std::string Trimmed(std::string_view text);
// The text as a whole number, or nothing when anything else stands in it (blanks and a
// leading "+" too).
std::optional<int> WholeNumber(std::string_view text);
// The refusal of a text that was to be a whole number, in every layer's words.
std::string NotAWholeNumberMessage(std::string_view text);
