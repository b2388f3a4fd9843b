// The options that exist once per stream kind, the audio options and "fpre".
#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionStage.h"
#include "options/OptionValues.h"

namespace {

using TStage = TOptionStage;

// Builds a heading and one line per sample format. The depth is the size in bytes times 8, so the
// 2 bytes of s16 show as 16.
std::vector<std::string> SampleFormatTable() {
    std::vector<std::string> lines = {"name   depth"};
    for (int format = 0; format < AV_SAMPLE_FMT_NB; ++format)
        lines.push_back(FormatText("%-6s %5d", FF.av_get_sample_fmt_name(AVSampleFormat(format)),
                                   FF.av_get_bytes_per_sample(AVSampleFormat(format)) * 8));
    return lines;
}

}  // namespace

void TOptionStage::SetCodecName(TStreamKind kind, const std::string& value) {
    TKindOptions& options = opt_.Kinds[kind];
    options.CodecName.clear();
    if (value == "copy")
        options.StreamCopy = true;
    else
        options.CodecName = value;
}

std::span<const TOptionStage::TOptionRow> TOptionStage::StreamOptionRows() {
    static const auto codec = [](TStage& stage, const TOptionCall& o) {
        stage.SetCodecName(o.Kind, o.Value);
    };
    static const auto disable = [](TStage& stage, const TOptionCall& o) {
        stage.opt_.Kinds[o.Kind].Disable = ParseFlag(o.Value);
    };
    static const auto language = [](TStage& stage, const TOptionCall& o) {
        stage.opt_.Kinds[o.Kind].Language = o.Value;
    };
    static const auto tag = [](TStage& stage, const TOptionCall& o) {
        const std::string& v = o.Value;
        if (v.size() != 4)
            throw FFmpegException(
                FormatText("%s tag parameter must be 4 chars", kStreamKindInfo[o.Kind].Word));
        stage.opt_.Kinds[o.Kind].CodecTag = MKTAG(v[0], v[1], v[2], v[3]);
    };
    static const auto filter = [](TStage& stage, const TOptionCall& o) {
        AppendBitstreamFilter(stage.opt_.Kinds[o.Kind].Filters, o.Value);
    };
    static const auto preset = [](TStage& stage, const TOptionCall& o) {
        stage.ApplyPreset(o.Name, o.Value);
    };
    static const auto newStream = [](TStage& stage, const TOptionCall& o) {
        stage.host_.AddStream(o.Kind);
    };
    static const TOptionRow rows[] = {
        {"vcodec", codec, skVideo},
        {"acodec", codec, skAudio},
        {"scodec", codec, skSubtitle},
        {"vn", disable, skVideo},
        {"an", disable, skAudio},
        {"sn", disable, skSubtitle},
        {"vlang", language, skVideo},
        {"alang", language, skAudio},
        {"slang", language, skSubtitle},
        {"vtag", tag, skVideo},
        {"atag", tag, skAudio},
        {"stag", tag, skSubtitle},
        {"vbsf", filter, skVideo},
        {"absf", filter, skAudio},
        {"sbsf", filter, skSubtitle},
        {"vpre", preset, skVideo},
        {"apre", preset, skAudio},
        {"spre", preset, skSubtitle},
        {"fpre", preset},
        {"newvideo", newStream, skVideo},
        {"newaudio", newStream, skAudio},
        {"newsubtitle", newStream, skSubtitle},

        // Audio.
        {"ab",
         [](TStage& stage, const TOptionCall& o) { stage.SetBitrateOption(o.Name, o.Value); }},
        {"aframes",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.MaxAudioFrames = ParseInteger(o.Value);
         }},
        {"aq", [](TStage& stage,
                  const TOptionCall& o) { stage.opt_.AudioQScale = ParseNumber(o.Value); }},
        {"ar",
         [](TStage& stage, const TOptionCall& o) {
             if (const int rate = ParseInteger(o.Value); rate > 0)
                 stage.opt_.AudioSampleRate = rate;
         }},
        {"ac",
         [](TStage& stage, const TOptionCall& o) {
             if (const int channels = ParseInteger(o.Value); channels > 0)
                 stage.opt_.AudioChannels = channels;
         }},
        {"vol", [](TStage& stage,
                   const TOptionCall& o) { stage.opt_.AudioVolume = ParseInteger(o.Value); }},
        {"loudnorm",
         [](TStage& stage, const TOptionCall& o) {
             const double target = ParseNumber(o.Value);
             if (target != 0 && (target < -70 || target > -5))
                 throw FFmpegException(FormatText(
                     "Loudness target %s is not between -70 and -5 LUFS", o.Value.c_str()));
             stage.opt_.LoudnessTarget = target;
         }},
        {"sample_fmt",
         [](TStage& stage, const TOptionCall& o) {
             if (o.Value != "list") {
                 stage.opt_.AudioSampleFmt = FF.av_get_sample_fmt(o.Value.c_str());
                 return;
             }
             for (const std::string& line : SampleFormatTable()) stage.Log(llInfo, line);
         }},
    };
    return rows;
}
