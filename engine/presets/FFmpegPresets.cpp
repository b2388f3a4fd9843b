// Encoder presets: the built-in table and preset files.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionStage.h"
#include "options/OptionValues.h"
#include "presets/PresetTable.h"
#include "presets/PresetTranslation.h"

namespace {

// Binary mode leaves CR characters in place; PresetLines deals with them when it splits the text.
// A file that cannot be opened gives an empty text.
std::string ReadWholeFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether the encoder's own options take the pair, tried on a context of that encoder.
bool EncoderTakes(const AVCodec* encoder, const std::string& name, const std::string& value) {
    // A scratch context, so trying the value changes no real stream. Without a context or private
    // data the encoder takes nothing. Finding the name is not enough: av_opt_set must accept the
    // value too.
    const TCodecContextPtr context(FF.avcodec_alloc_context3(encoder));
    void* options = context ? context->priv_data : nullptr;
    return options && FF.av_opt_find(options, name.c_str(), nullptr, 0, 0) &&
           FF.av_opt_set(options, name.c_str(), value.c_str(), 0) >= 0;
}

// The trimmed lines of a preset text, empty ones left out.
std::vector<std::string> PresetLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(Trimmed(text)))
        if (std::string trimmed = Trimmed(line); !trimmed.empty())
            lines.push_back(std::move(trimmed));
    return lines;
}

}  // namespace

void TOptionStage::ApplyPreset(const std::string& kind, const std::string& value) {
    if (value.empty()) return;
    const char letter = kind.empty() ? 'f' : kind[0];
    std::string key = value;
    const TOptionsPreset* preset = nullptr;
    if (letter != 'f') {
        preset = FindBuiltInPreset(key);
        const std::string& video = opt_.Kinds[skVideo].CodecName;
        const std::string& audio = opt_.Kinds[skAudio].CodecName;
        const std::string& subtitle = opt_.Kinds[skSubtitle].CodecName;
        const std::string& codec = letter == 'v' && !video.empty()   ? video
                                   : letter == 'a' && !audio.empty() ? audio
                                                                     : subtitle;
        if (!preset && !codec.empty()) {
            key = codec + "-" + value;
            preset = FindBuiltInPreset(key);
        }
    }
    std::string text;
    if (preset) {
        text = preset->Text;
    } else {
        std::error_code error;
        if (!std::filesystem::is_regular_file(value, error))
            throw FFmpegException(FormatText("Preset \"%s\" not found", value.c_str()));
        text = ReadWholeFile(value);
    }

    for (const std::string& line : PresetLines(text)) {
        const size_t equals = line.find('=');
        if (equals == 0 || equals == std::string::npos || equals + 1 == line.size())
            throw FFmpegException(
                FormatText("%s: Invalid syntax: \"%s\"", key.c_str(), line.c_str()));
        const TOptionPair pair{line.substr(0, equals), line.substr(equals + 1)};
        if (!preset) {
            ApplyPresetLine(key, line, pair, letter, false);
            continue;
        }
        std::string skipReason;
        const std::vector<TOptionPair> current =
            TranslatePresetLine(pair.Name, pair.Value, skipReason);
        if (current.empty())
            Log(llInfo, FormatText("%s: \"%s\" skipped: %s", key.c_str(), line.c_str(),
                                   skipReason.c_str()));
        for (const TOptionPair& translated : current)
            ApplyPresetLine(key, line, translated, letter, true);
    }
}

void TOptionStage::ApplyPresetLine(const std::string& key, const std::string& line,
                                   const TOptionPair& pair, char letter, bool builtIn) {
    for (int kind = 0; kind < kStreamKinds; ++kind)
        if (SameText(pair.Name, std::string(1, kStreamKindInfo[kind].Prefix) + "codec")) {
            SetCodecName(TStreamKind(kind), pair.Value);
            return;
        }
    if (optionContext_ && optionContext_->SetOption(pair.Name, pair.Value)) return;
    // An option of the encoder itself: kept for the streams of that kind.
    for (int kind = 0; kind < kStreamKinds; ++kind) {
        if (letter != 'f' && letter != kStreamKindInfo[kind].Prefix) continue;
        const std::string& name = opt_.Kinds[kind].CodecName;
        const AVCodec* encoder =
            name.empty() ? nullptr : FF.avcodec_find_encoder_by_name(name.c_str());
        if (!encoder && builtIn) encoder = FF.avcodec_find_encoder_by_name(kBuiltInPresetEncoder);
        if (encoder && EncoderTakes(encoder, pair.Name, pair.Value)) {
            opt_.PrivateOptions.push_back(
                {pair.Name, pair.Value, PrivateTarget(MediaTypeOf(TStreamKind(kind)))});
            return;
        }
    }
    throw FFmpegException(
        FormatText("%s: Invalid option or argument: \"%s\", parsed as \"%s\" = \"%s\"", key.c_str(),
                   line.c_str(), pair.Name.c_str(), pair.Value.c_str()));
}
