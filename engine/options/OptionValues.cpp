#include "options/OptionValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "FFApi.h"
#include "TextFormat.h"
#include "ValueText.h"
#include "job/FFmpegException.h"

namespace {

// Reads a number off the front of the text (an optional "+" first) and moves past it.
template <class T>
bool ReadFront(std::string_view& text, T& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Covers missing digits and overflow alike: 3000000000 fails for a 32-bit int. The view is
    // left untouched.
    if (error != std::errc()) return false;
    // Counted from the start of the view, so a skipped plus is removed as well: "+5:7" leaves
    // ":7".
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

template <class T>
bool ParseWhole(const std::string& value, T& result) {
    // Needs a name of its own, because the view below only refers to its characters.
    const std::string trimmed = Trimmed(value);
    std::string_view text = trimmed;
    return ReadFront(text, result) && text.empty();
}

int64_t ParseTime(const std::string& name, const std::string& value, bool duration) {
    int64_t microseconds = 0;
    // With 1 the text is a length, so "00:01:30" gives 90000000; with 0 it is a date, counted from
    // the Unix epoch.
    if (FF.av_parse_time(&microseconds, value.c_str(), duration ? 1 : 0) < 0)
        throw FFmpegException(FormatText("Invalid %s specification for %s: %s",
                                         duration ? "duration" : "date", name.c_str(),
                                         value.c_str()));
    return microseconds;
}

}  // namespace

bool ParseFlag(const std::string& value) {
    return value != "0";
}

int ParseInteger(const std::string& value) {
    int result = 0;
    if (!ParseWhole(value, result)) RefuseInteger(value);
    return result;
}

void RefuseInteger(const std::string& value) {
    throw FFmpegException(NotAWholeNumberMessage(value));
}

int64_t ParseInt64(const std::string& value) {
    int64_t result = 0;
    if (!ParseWhole(value, result)) RefuseInteger(value);
    return result;
}

double ParseNumber(const std::string& value) {
    double result = 0;
    if (!ParseWhole(value, result))
        throw FFmpegException(
            FormatText("'%s' is not a valid floating point value", value.c_str()));
    return result;
}

int64_t ParseDuration(const std::string& name, const std::string& value) {
    return ParseTime(name, value, true);
}

int64_t ParseDate(const std::string& name, const std::string& value) {
    return ParseTime(name, value, false);
}

std::string FrameSizeRefusal(int width, int height) {
    if (width >= 0 && height >= 0 && width <= kMaxFrameSide && height <= kMaxFrameSide) return {};
    return FormatText("Frame size %dx%d is out of range: at most %d pixels a side", width, height,
                      kMaxFrameSide);
}

std::string NormaliseLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
            continue;
        }
        result += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return result;
}

std::vector<std::string> SplitLines(std::string_view text) {
    const std::string rest = NormaliseLineBreaks(text);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < rest.size()) {
        // A last line without a break runs to the end of the text. Empty lines in between are
        // kept, so two breaks between "a" and "b" give three lines.
        const size_t end = std::min(rest.find('\n', start), rest.size());
        lines.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string LowerCase(std::string text) {
    // tolower is undefined for a negative char, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool SameText(std::string_view a, std::string_view b) {
    // The sizes are compared first, since std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool TValueReader::ReadInteger(int& value) {
    return ReadFront(rest_, value);
}

bool TValueReader::ReadNumber(double& value) {
    return ReadFront(rest_, value);
}

void TValueReader::SkipSeparator() {
    if (!rest_.empty()) rest_.remove_prefix(1);
}
