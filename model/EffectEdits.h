#pragma once
// What the effects editor writes into a task item: its trim, crop and watermark effects, and
// which of them the editor shows again when it opens.

#include <cstdint>
#include <optional>
#include <string>

#include "MediaInfo.h"

// A watermark's font as the font dialog chose it.
struct TWatermarkFont {
    std::string Name;
    int Size = 0;   // points
    int Color = 0;  // 0x00BBGGRR
    TFontStyles Style;
};

// A trim point marked on the slider: the trim effect is attached, not applied, when the
// item has none.
void MarkTrimStart(TMediaInfo& item, int sliderPosition);
void MarkTrimEnd(TMediaInfo& item, int sliderPosition);
// Only a start before the end may be applied.
bool TrimApplicable(int64_t startUs, int64_t endUs);
void ApplyTrim(TMediaInfo& item, int64_t startUs, int64_t endUs);

void ApplyMargins(TMediaInfo& item, double left, double top, double right, double bottom);

// Without a chosen font the watermark's font fields keep what they held.
void ApplyWatermark(TMediaInfo& item, const std::string& text, double leftPercent,
                    double topPercent, const std::optional<TWatermarkFont>& chosenFont);
// The font the watermark was applied with; none while it has no name or size.
std::optional<TWatermarkFont> WatermarkFont(const TWatermarkEffect& mark);
// What a watermark without a font of its own is drawn with: bold white "DejaVu Sans", 18 points.
TWatermarkFont DefaultWatermarkFont();
// The font the output is drawn with: the applied one, else the default.
TWatermarkFont DrawnWatermarkFont(const TWatermarkEffect& mark);

// The effects shown again when the editor opens, in the order trim, crop, watermark. An
// effect that exists but was never applied stops the walk: nothing after it is shown.
struct TEffectsToRestore {
    const TDurationEft* Trim = nullptr;
    const TCropEft* Crop = nullptr;
    const TWatermarkEffect* Watermark = nullptr;
};
TEffectsToRestore EffectsToRestore(const TMediaInfo& item);

bool HasEffects(const TMediaInfo& item);

// The number an editor's box holds: a whole number; anything else is 0.
int WholeNumberOrZero(const std::string& text);
// The shortest decimal that reads back as the value, as the boxes show percentages.
std::string ShortestDecimal(double value);
