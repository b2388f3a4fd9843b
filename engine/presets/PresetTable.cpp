#include "presets/PresetTable.h"

#include <array>

#include "options/OptionValues.h"

namespace {

// These are written out because they do not fit the table below: they lack the lines the others
// have in common, such as g=250, and the ipod ones set level, maxrate and bufsize, for which there
// is no column. Lines are parted by LF with none at the end, the same form PresetText gives.
const std::vector<TOptionsPreset> kShortPresets = {
    {"libx264-baseline", "coder=0\nbf=0\nflags2=-wpred-dct8x8\nwpredp=0"},
    {"libx264-ipod320",
     "coder=0\nbf=0\nflags2=-wpred-dct8x8\nlevel=13\nmaxrate=768000\nbufsize=3000000\nwpredp=0"},
    {"libx264-ipod640",
     "coder=0\nbf=0\nrefs=1\nflags2=-wpred-dct8x8\nlevel=30\nmaxrate=10000000\n"
     "bufsize=10000000\nwpredp=0"},
    {"libx264-main", "flags2=-dct8x8"},
};

// The other presets share one order of names; eight lines are the same in all of them and
// the rest vary per preset (null: the line is absent).
enum TColumn {
    cCoder,
    cFlags,
    cPartitions,
    cMeMethod,
    cSubq,
    cMeRange,
    cScThreshold,
    cBStrategy,
    cBf,
    cRefs,
    cDirectPred,
    cTrellis,
    cFlags2,
    cCqp,
    cWPredP,
    kColumnCount
};

struct TLine {
    const char* Name;
    int Column;         // -1: a line common to all
    const char* Value;  // for common lines
};

const TLine kLineOrder[] = {
    {"coder", cCoder, nullptr},
    {"flags", cFlags, nullptr},
    {"cmp", -1, "+chroma"},
    {"partitions", cPartitions, nullptr},
    {"me_method", cMeMethod, nullptr},
    {"subq", cSubq, nullptr},
    {"me_range", cMeRange, nullptr},
    {"g", -1, "250"},
    {"keyint_min", -1, "25"},
    {"sc_threshold", cScThreshold, nullptr},
    {"i_qfactor", -1, "0.71"},
    {"b_strategy", cBStrategy, nullptr},
    {"qcomp", -1, "0.6"},
    {"qmin", -1, "10"},
    {"qmax", -1, "51"},
    {"qdiff", -1, "4"},
    {"bf", cBf, nullptr},
    {"refs", cRefs, nullptr},
    {"directpred", cDirectPred, nullptr},
    {"trellis", cTrellis, nullptr},
    {"flags2", cFlags2, nullptr},
    {"cqp", cCqp, nullptr},
    {"wpredp", cWPredP, nullptr},
};

struct TLongPreset {
    const char* Name;
    // A row with too few values compiles: the missing ones at the end become null and their lines
    // vanish from the text. A gap in the middle needs an explicit nullptr, as for cqp in the
    // presets that are not lossless, or the later values slide into the wrong columns.
    std::array<const char*, kColumnCount> Values;
};

// clang-format off
const TLongPreset kLongPresets[] = {
    {"libx264-default", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "7", "16", "40", "1", "3", "3", "1", "1", "+mixed_refs+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-fast", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "6", "16", "40", "1", "3", "2", "1", "1", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-fast_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-faster", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "4", "16", "40", "1", "3", "2", "1", "1", "+bpyramid-mixed_refs+wpred+dct8x8+fastpskip", nullptr, "1"}},
    {"libx264-faster_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", nullptr, "1"}},
    {"libx264-fastfirstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "3", "0", "-bpyramid-wpred-mixed_refs-dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-hq", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "umh", "8", "16", "40", "2", "3", "4", "3", "1", "+wpred+mixed_refs+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-lossless_fast", {"0", "+loop", "-parti8x8+parti4x4+partp8x8-partp4x4-partb8x8", "hex", "3", "16", "40", "1", nullptr, nullptr, "1", nullptr, "+fastpskip", "0", "0"}},
    {"libx264-lossless_max", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "esa", "8", "16", "40", "1", nullptr, "16", "1", nullptr, "+mixed_refs+dct8x8+fastpskip", "0", "2"}},
    {"libx264-lossless_medium", {"1", "+loop", "-parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "hex", "5", "16", "40", "1", nullptr, nullptr, "1", nullptr, "+fastpskip", "0", "2"}},
    {"libx264-lossless_slow", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "umh", "6", "16", "40", "1", nullptr, "2", "1", nullptr, "+dct8x8+fastpskip", "0", "2"}},
    {"libx264-lossless_slower", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "umh", "8", "16", "40", "1", nullptr, "4", "1", nullptr, "+mixed_refs+dct8x8+fastpskip", "0", "2"}},
    {"libx264-lossless_ultrafast", {"0", "+loop", "-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8", "dia", "0", "16", "40", "1", nullptr, nullptr, "1", nullptr, "+fastpskip", "0", nullptr}},
    {"libx264-max", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "tesa", "10", "24", "40", "2", "3", "16", "3", "2", "+wpred+mixed_refs+dct8x8-fastpskip", nullptr, "2"}},
    {"libx264-medium", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "7", "16", "40", "1", "3", "3", "1", "1", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-medium_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-normal", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "6", "16", "40", "1", "3", "2", "3", "0", "+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-placebo", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "tesa", "10", "24", "40", "2", "16", "16", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8-fastpskip", nullptr, "2"}},
    {"libx264-placebo_firstpass", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "tesa", "10", "24", "40", "2", "16", "16", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8-fastpskip", nullptr, "2"}},
    {"libx264-slow", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "umh", "8", "16", "40", "2", "3", "5", "3", "1", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-slow_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "2", "3", "1", "3", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-slower", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "umh", "9", "16", "40", "2", "3", "8", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-slower_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "2", "3", "1", "3", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-slowfirstpass", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "6", "16", "40", "2", "3", "1", "3", "0", "+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-superfast", {"1", "+loop", "+parti8x8+parti4x4-partp8x8-partb8x8", "dia", "1", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred+dct8x8+fastpskip-mbtree", nullptr, "0"}},
    {"libx264-superfast_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "1", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree", nullptr, "0"}},
    {"libx264-ultrafast", {"0", "-loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "0", "16", "0", "0", "0", "1", "1", "0", "-bpyramid-mixed_refs-wpred-dct8x8+fastpskip-mbtree", nullptr, "0"}},
    {"libx264-ultrafast_firstpass", {"0", "-loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "0", "16", "0", "0", "0", "1", "1", "0", "-bpyramid-mixed_refs-wpred-dct8x8+fastpskip-mbtree", nullptr, "0"}},
    {"libx264-veryfast", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred+dct8x8+fastpskip-mbtree", nullptr, "0"}},
    {"libx264-veryfast_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree", nullptr, "0"}},
    {"libx264-veryslow", {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "umh", "10", "24", "40", "2", "8", "16", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", nullptr, "2"}},
    {"libx264-veryslow_firstpass", {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "24", "40", "2", "8", "1", "3", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", nullptr, "2"}},
};
// clang-format on

std::string PresetText(const TLongPreset& preset) {
    // libx264-default has a null only for cqp, so 22 of the 23 lines come out, from coder=1 to
    // wpredp=2; libx264-lossless_ultrafast lacks bf, refs, trellis and wpredp and gets 19.
    std::string text;
    for (const TLine& line : kLineOrder) {
        // The sign is tested before the column serves as an index, because -1 cast to size_t would
        // lie far outside the array.
        const char* value = line.Column < 0 ? line.Value : preset.Values[size_t(line.Column)];
        // A null drops the whole line, name included, so the option stays unset; "0" is a real
        // value and is written, as in cqp=0.
        if (!value) continue;
        // The separator goes in front of a line once there is text, so skipped lines leave no
        // blank ones and the text does not end in LF.
        if (!text.empty()) text += '\n';
        text += std::string(line.Name) + "=" + value;
    }
    return text;
}

std::vector<TOptionsPreset> BuildTable() {
    std::vector<TOptionsPreset> table = kShortPresets;
    for (const TLongPreset& preset : kLongPresets)
        table.push_back({preset.Name, PresetText(preset)});
    return table;
}

}  // namespace

const std::vector<TOptionsPreset>& BuiltInPresets() {
    // Concurrent first calls are fine: C++ lets one thread build the table while the others wait.
    // The vector does not change afterwards, so references and pointers into it stay valid until
    // the program's statics are destroyed.
    static const std::vector<TOptionsPreset> table = BuildTable();
    return table;
}

// The result points into the shared table, so the caller must not free it.
const TOptionsPreset* FindBuiltInPreset(std::string_view name) {
    for (const TOptionsPreset& preset : BuiltInPresets())
        if (SameText(preset.Name, name)) return &preset;
    return nullptr;
}
