#include "ValueText.h"

#include "PlainText.h"

int NumberOr(const std::string& text, int fallback) {
    return WholeNumber(text).value_or(fallback);
}

int BitrateNumber(const std::string& value, int fallback) {
    auto k = value.find('K');
    if (k == std::string::npos) return fallback;
    return WholeNumber(std::string_view(value).substr(0, k)).value_or(fallback);
}

std::optional<TFrameSize> ParseFrameSize(const std::string& value) {
    auto x = value.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto w = WholeNumber(std::string_view(value).substr(0, x));
    auto h = WholeNumber(std::string_view(value).substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    return TFrameSize{*w, *h};
}
