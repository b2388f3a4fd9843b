// The options that exist once per stream kind, the audio options and "fpre".
#include "TextFormat.h"
#include "job/FFmpeg.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

namespace {

using TJob = TCustomFFmpeg;

std::vector<std::string> SampleFormatTable() {
    std::vector<std::string> lines = {"name   depth"};
    for (int format = 0; format < AV_SAMPLE_FMT_NB; ++format)
        lines.push_back(FormatText("%-6s %5d", FF.av_get_sample_fmt_name(AVSampleFormat(format)),
                                   FF.av_get_bytes_per_sample(AVSampleFormat(format)) * 8));
    return lines;
}

}  // namespace

void TCustomFFmpeg::SetCodecName(TStreamKind kind, const std::string& value) {
    TKindOptions& options = opt_.Kinds[kind];
    options.CodecName.clear();
    if (value == "copy")
        options.StreamCopy = true;
    else
        options.CodecName = value;
}

std::span<const TCustomFFmpeg::TOptionRow> TCustomFFmpeg::StreamOptionRows() {
    static const auto codec = [](TJob& job, const TOptionCall& o) {
        job.SetCodecName(o.Kind, o.Value);
    };
    static const auto disable = [](TJob& job, const TOptionCall& o) {
        job.opt_.Kinds[o.Kind].Disable = ParseFlag(o.Value);
    };
    static const auto language = [](TJob& job, const TOptionCall& o) {
        job.opt_.Kinds[o.Kind].Language = o.Value;
    };
    static const auto tag = [](TJob& job, const TOptionCall& o) {
        const std::string& v = o.Value;
        if (v.size() != 4)
            throw FFmpegException(
                FormatText("%s tag parameter must be 4 chars", kStreamKindInfo[o.Kind].Word));
        job.opt_.Kinds[o.Kind].CodecTag = MKTAG(v[0], v[1], v[2], v[3]);
    };
    static const auto filter = [](TJob& job, const TOptionCall& o) {
        AppendBitstreamFilter(job.opt_.Kinds[o.Kind].Filters, o.Value);
    };
    static const auto preset = [](TJob& job, const TOptionCall& o) {
        job.ApplyPreset(o.Name, o.Value);
    };
    static const auto newStream = [](TJob& job, const TOptionCall& o) {
        if (job.outputs_.empty())
            throw FFmpegException("At least one output file must be specified");
        static void (TJob::*const create[kStreamKinds])(int) = {
            &TJob::NewVideoStream, &TJob::NewAudioStream, &TJob::NewSubtitleStream};
        (job.*create[o.Kind])(job.OutputCount() - 1);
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
        {"ab", [](TJob& job, const TOptionCall& o) { job.SetBitrateOption(o.Name, o.Value); }},
        {"aframes",
         [](TJob& job, const TOptionCall& o) { job.opt_.MaxAudioFrames = ParseInteger(o.Value); }},
        {"aq",
         [](TJob& job, const TOptionCall& o) { job.opt_.AudioQScale = ParseNumber(o.Value); }},
        {"ar",
         [](TJob& job, const TOptionCall& o) {
             if (const int rate = ParseInteger(o.Value); rate > 0) job.opt_.AudioSampleRate = rate;
         }},
        {"ac",
         [](TJob& job, const TOptionCall& o) {
             if (const int channels = ParseInteger(o.Value); channels > 0)
                 job.opt_.AudioChannels = channels;
         }},
        {"vol",
         [](TJob& job, const TOptionCall& o) { job.opt_.AudioVolume = ParseInteger(o.Value); }},
        {"sample_fmt",
         [](TJob& job, const TOptionCall& o) {
             if (o.Value != "list") {
                 job.opt_.AudioSampleFmt = FF.av_get_sample_fmt(o.Value.c_str());
                 return;
             }
             for (const std::string& line : SampleFormatTable()) job.Log(llInfo, line);
         }},
    };
    return rows;
}
