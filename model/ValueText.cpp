#include "ValueText.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "PlainText.h"

int NumberOr(const std::string& text, int fallback) {
    return WholeNumber(text).value_or(fallback);
}

int BitrateNumber(const std::string& value, int fallback) {
    auto k = value.find('K');
    if (k == std::string::npos || k == 0) return fallback;
    long long n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + k, n);
    if (end != value.data() + k) return fallback;
    // Digits past every integer range still mean "as much as can be".
    if (ec == std::errc::result_out_of_range)
        return value[0] == '-' ? fallback : kMaxBitrateKilobits;
    if (n < std::numeric_limits<int>::min()) return fallback;
    return int(std::min<long long>(n, kMaxBitrateKilobits));
}

std::optional<TFrameSize> ParseFrameSize(const std::string& value) {
    auto x = value.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto w = WholeNumber(std::string_view(value).substr(0, x));
    auto h = WholeNumber(std::string_view(value).substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    return TFrameSize{*w, *h};
}
