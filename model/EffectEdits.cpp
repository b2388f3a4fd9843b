#include "EffectEdits.h"

#include <charconv>

#include "TextFormat.h"

namespace {

TDurationEft& TrimOf(TMediaInfo& item) {
    if (!item.Duration) item.Duration = std::make_unique<TDurationEft>();
    return *item.Duration;
}

// The whole text must be the number, blanks around it allowed.
template <typename T>
std::optional<T> Parse(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(' ');
    T value{};
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
    if (*begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // In "12px" reading stops at the "p", short of the end, so the text is refused rather than
    // taken as 12.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void MarkTrimStart(TMediaInfo& item, int sliderPosition) {
    TrimOf(item).StartPos = sliderPosition;
}

void MarkTrimEnd(TMediaInfo& item, int sliderPosition) {
    TrimOf(item).EndPos = sliderPosition;
}

bool TrimApplicable(int64_t startUs, int64_t endUs) {
    return startUs < endUs;
}

// Call this only when TrimApplicable holds, or Length turns out zero or negative. From 10 s to 25
// s it stores a Length of 15000000; the slider positions stay as marked.
void ApplyTrim(TMediaInfo& item, int64_t startUs, int64_t endUs) {
    TDurationEft& trim = TrimOf(item);
    trim.Applied = true;
    trim.StartTime = startUs;
    trim.Length = endUs - startUs;
}

void ApplyMargins(TMediaInfo& item, double left, double top, double right, double bottom) {
    if (!item.Crop) item.Crop = std::make_unique<TCropEft>();
    *item.Crop = {true, left, top, right, bottom};
}

void ApplyWatermark(TMediaInfo& item, const std::string& text, double leftPercent,
                    double topPercent, const std::optional<TWatermarkFont>& chosenFont) {
    if (!item.Watermark) item.Watermark = std::make_unique<TWatermarkEffect>();
    TWatermarkEffect& mark = *item.Watermark;
    mark.Applied = true;
    mark.Text = text;
    mark.LeftPercent = leftPercent;
    mark.TopPercent = topPercent;
    if (!chosenFont) return;
    mark.FontName = chosenFont->Name;
    mark.FontSize = chosenFont->Size;
    mark.FontColor = chosenFont->Color;
    mark.FontStyle = chosenFont->Style;
}

std::optional<TWatermarkFont> WatermarkFont(const TWatermarkEffect& mark) {
    if (mark.FontName.empty() || mark.FontSize == 0) return std::nullopt;
    return TWatermarkFont{mark.FontName, mark.FontSize, mark.FontColor, mark.FontStyle};
}

TWatermarkFont DefaultWatermarkFont() {
    TWatermarkFont font{"DejaVu Sans", 18, 0xFFFFFF, {}};
    font.Style.Bold = true;
    return font;
}

TWatermarkFont DrawnWatermarkFont(const TWatermarkEffect& mark) {
    return WatermarkFont(mark).value_or(DefaultWatermarkFont());
}

// A missing effect does not stop the walk, but an attached, unapplied one does: slider marks alone
// hide an applied crop and watermark. The pointers borrow from the item.
TEffectsToRestore EffectsToRestore(const TMediaInfo& item) {
    TEffectsToRestore shown;
    if (item.Duration) {
        if (!item.Duration->Applied) return shown;
        shown.Trim = item.Duration.get();
    }
    if (item.Crop) {
        if (!item.Crop->Applied) return shown;
        shown.Crop = item.Crop.get();
    }
    if (item.Watermark && item.Watermark->Applied) shown.Watermark = item.Watermark.get();
    return shown;
}

// Effects that are attached but not applied count too.
bool HasEffects(const TMediaInfo& item) {
    return item.Duration || item.Crop || item.Watermark;
}

int WholeNumberOrZero(const std::string& text) {
    return Parse<int>(text).value_or(0);
}

std::string ShortestDecimal(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : FormatText("%g", value);
}
