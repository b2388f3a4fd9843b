#pragma once
// The value syntax shared by the engine's options: flags, numbers, times and the small
// composite values such as "0.1:1.0". Every refusal raises FFmpegException.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PlainText.h"  // Trimmed, for the option texts too

bool ParseFlag(const std::string& value);  // "0" is false, anything else (empty too) true
int ParseInteger(const std::string& value);
// Raises the refusal of a value that is not a whole number.
[[noreturn]] void RefuseInteger(const std::string& value);
int64_t ParseInt64(const std::string& value);
double ParseNumber(const std::string& value);
// Microseconds, through the format library's time parser.
int64_t ParseDuration(const std::string& name, const std::string& value);
int64_t ParseDate(const std::string& name, const std::string& value);

// The refusal of a frame size larger than any conversion makes, or negative: every buffer and
// count is sized from it. Empty when the size is within.
std::string FrameSizeRefusal(int width, int height);

// CR LF and lone CR become LF.
std::string NormaliseLineBreaks(std::string_view text);
// The lines of a text, broken at LF, CR LF or a lone CR; a break at the very end starts no
// empty last line.
std::vector<std::string> SplitLines(std::string_view text);
std::string LowerCase(std::string text);
bool SameText(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);

// Reads numbers off the front of a composite value; each Read returns false when no number
// stands at the current position.
class TValueReader {
  public:
    explicit TValueReader(std::string_view text) : rest_(text) {}
    bool ReadInteger(int& value);
    bool ReadNumber(double& value);
    void SkipSeparator();  // any one character
    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }

  private:
    std::string_view rest_;
};
