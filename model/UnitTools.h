#pragma once
// Text, time, naming and folder helpers shared by the views and the headless converter.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TaskOptions.h"

// Seconds, "M:SS" or "HH:MM:SS", each with an optional fraction of a second, in microseconds;
// none for any other text.
std::optional<int64_t> ParseClockTime(const std::string& text);

class TPFTools {
  public:
    // "hh:mm:ss.mmm", hours not wrapped at 24.
    static std::string TimeText(int64_t microseconds);
    // Text after the first key up to the first end mark after it; empty when either is missing.
    static std::string ExtractField(const std::string& text, const std::string& key,
                                    const std::string& endMark);
    static std::string RandomLetters16();
    static std::string RandomLetters4();
    // "1.00KB" ... "1.00TB"; empty below 1024 bytes.
    static std::string SizeText(int64_t bytes);
    static void ResetInputOptions(TInputOptions& options) { ::ResetInputOptions(options); }
    static void ResetOutputOptions(TOutputOptions& options) { ::ResetOutputOptions(options); }
    // Every file below folder whose upper-cased extension occurs in the upper-cased
    // extension text, subfolders' results in place.
    static std::vector<std::string> ScanFolder(const std::string& folder,
                                               const std::string& extensionText);
};
