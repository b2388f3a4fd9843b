/*
 * Trims and reads text byte by byte, without regard to locale.
 */
#include "PlainText.h"

#include <charconv>

namespace {

bool IsBlank(char c) {
    // Without the cast, UTF-8 bytes beyond ASCII could be negative and count as blank.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::optional<int> WholeNumber(std::string_view text) {
    int n = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, n);
    // Parsing stops at the a of 12a, so end must reach last; overflow sets error.
    if (text.empty() || error != std::errc() || end != last) return std::nullopt;
    return n;
}

std::string NotAWholeNumberMessage(std::string_view text) {
    return std::string("'").append(text).append("' is not a valid integer value");
}
