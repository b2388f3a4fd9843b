#include "presets/PresetTranslation.h"

#include <string_view>

namespace {

// An old flag and the options that switch its feature on or off today.
struct TFlagOption {
    const char* Flag;
    TOptionPair On, Off;
};

const TFlagOption kFlags[] = {
    // Deblocking is on by default; only x264's own parameters switch it off.
    {"loop", {"deblock", "0:0"}, {"x264-params", "no-deblock=1"}},
};

const TFlagOption kFlags2[] = {
    {"mixed_refs", {"mixed-refs", "1"}, {"mixed-refs", "0"}},
    {"wpred", {"weightb", "1"}, {"weightb", "0"}},
    {"dct8x8", {"8x8dct", "1"}, {"8x8dct", "0"}},
    {"fastpskip", {"fast-pskip", "1"}, {"fast-pskip", "0"}},
    {"bpyramid", {"b-pyramid", "normal"}, {"b-pyramid", "none"}},
    {"mbtree", {"mbtree", "1"}, {"mbtree", "0"}},
};

// Old partition flags and the names of today's comma-separated list.
const std::pair<std::string_view, std::string_view> kPartitions[] = {
    {"parti8x8", "i8x8"}, {"parti4x4", "i4x4"}, {"partp8x8", "p8x8"},
    {"partp4x4", "p4x4"}, {"partb8x8", "b8x8"},
};

// The old direct prediction numbers, in order.
const char* const kDirectPred[] = {"none", "spatial", "temporal", "auto"};

struct TFlagPart {
    bool Set;
    std::string Name;
};

// "+a-b+c" into its parts; a part without a sign counts as set.
std::vector<TFlagPart> SplitFlags(const std::string& value) {
    std::vector<TFlagPart> parts;
    size_t start = 0;
    while (start < value.size()) {
        const bool set = value[start] != '-';
        if (value[start] == '+' || value[start] == '-') ++start;
        const size_t end = std::min(value.find_first_of("+-", start), value.size());
        if (end > start) parts.push_back({set, value.substr(start, end - start)});
        start = end;
    }
    return parts;
}

// Each known flag becomes its option; unknown ones stay on the generic flag option.
template <size_t N>
std::vector<TOptionPair> TranslateFlags(const std::string& name, const std::string& value,
                                        const TFlagOption (&table)[N]) {
    std::vector<TOptionPair> result;
    for (const TFlagPart& part : SplitFlags(value)) {
        const TFlagOption* known = nullptr;
        for (const TFlagOption& option : table)
            if (part.Name == option.Flag) known = &option;
        if (known)
            result.push_back(part.Set ? known->On : known->Off);
        else
            result.push_back({name, (part.Set ? "+" : "-") + part.Name});
    }
    return result;
}

// Only the partitions switched on are listed today.
TOptionPair TranslatePartitions(const std::string& value) {
    std::string list;
    for (const TFlagPart& part : SplitFlags(value)) {
        if (!part.Set) continue;
        std::string_view current = part.Name;
        for (const auto& [old, now] : kPartitions)
            if (part.Name == old) current = now;
        if (!list.empty()) list += ',';
        list += current;
    }
    return {"partitions", list.empty() ? "none" : list};
}

TOptionPair TranslateDirectPred(const std::string& value) {
    for (size_t mode = 0; mode < std::size(kDirectPred); ++mode)
        if (value == std::to_string(mode)) return {"direct-pred", kDirectPred[mode]};
    return {"direct-pred", value};
}

}  // namespace

std::vector<TOptionPair> TranslatePresetLine(const std::string& name, const std::string& value,
                                             std::string& skipReason) {
    if (name == "cmp" && value == "+chroma") {
        skipReason = "chroma motion estimation is always on in libx264";
        return {};
    }
    if (name == "flags") return TranslateFlags(name, value, kFlags);
    if (name == "flags2") return TranslateFlags(name, value, kFlags2);
    if (name == "partitions") return {TranslatePartitions(value)};
    if (name == "directpred") return {TranslateDirectPred(value)};
    if (name == "cqp") return {{"qp", value}};
    return {{name, value}};
}
