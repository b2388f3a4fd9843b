// The subtitle stream burned into the video: checked, and decoded for the drawing.
#include "TextFormat.h"
#include "UiLanguage.h"
#include "job/FFmpegException.h"
#include "setup/RunSetup.h"

void TRunSetup::ChooseBurnedSubtitles() {
    if (opt_.BurnStreamIndex < 0) return;
    TTranscodeTables& run = *run_;
    const int file = opt_.BurnFileIndex, stream = opt_.BurnStreamIndex;
    if (file < 0 || file >= int(run.Files.size()) || stream >= run.Files[size_t(file)].StreamCount)
        throw FFmpegException(
            FormatText("Could not find subtitle stream #%d.%d to burn in", file, stream));
    TInputStream& input = run.Input(file, stream);
    if (input.Type() != AVMEDIA_TYPE_SUBTITLE)
        throw FFmpegException(FormatText(
            "Stream #%d.%d is no subtitle stream: it cannot be burned in", file, stream));
    bool drawn = false;
    for (const TOutputStream& output : run.OutputStreams) {
        if (output.Type != AVMEDIA_TYPE_VIDEO || output.Source->FileIndex != file) continue;
        if (output.Entry->StreamCopy)
            throw FFmpegException(
                Say("subtitles are burned into re-encoded video only: choose "
                    "a profile that re-encodes the video",
                    "烧录字幕要重新编码视频, 复制视频的配置无法做到: "
                    "请选择一个重新编码的配置."));
        drawn = true;
    }
    if (!drawn || joining_) {
        Log(llWarning,
            FormatText("No video stream to burn subtitle stream #%d.%d into", file, stream));
        return;
    }
    Log(llVerbose, FormatText("Burning subtitle stream #%d.%d (%s) into the video", file, stream,
                              FF.avcodec_get_name(input.Stream->codecpar->codec_id)));
    input.Unused = false;
    input.DecodingNeeded = true;
    // Text decoders take the cues' lengths from the packets.
    input.Decoder()->pkt_timebase = input.Stream->time_base;
}
