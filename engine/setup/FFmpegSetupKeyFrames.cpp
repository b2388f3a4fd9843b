// A copied picture stream can only begin at a key frame. When the start time falls between
// two, the input's start moves back to the key frame before it, so that sound, subtitles and
// chapters stay with the pictures and the end stays where it was asked for.
#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "setup/RunSetup.h"

namespace {

constexpr int kPacketsLookedAt = 2000;

// The time of the first key frame of the stream from the file's current position.
int64_t NextKeyFrame(AVFormatContext* context, int stream) {
    TPacketPtr packet(FF.av_packet_alloc());
    if (!packet) throw FFmpegException("Out of memory");
    int64_t time = AV_NOPTS_VALUE;
    for (int n = 0; n < kPacketsLookedAt && FF.av_read_frame(context, packet.get()) >= 0; ++n) {
        const bool found = packet->stream_index == stream && (packet->flags & AV_PKT_FLAG_KEY);
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (found && pts != AV_NOPTS_VALUE)
            time = FF.av_rescale_q(pts, context->streams[stream]->time_base, AV_TIME_BASE_Q);
        FF.av_packet_unref(packet.get());
        if (found) break;
    }
    return time;
}

}  // namespace

void TRunSetup::StartCopiesAtKeyFrames() {
    if (opt_.CopyTs || joining_) return;
    for (int f = 0; f < files_.InputCount(); ++f) {
        TInputFile& file = *inputs_[size_t(f)];
        AVFormatContext* context = file.Context.get();
        const int64_t origin = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
        const int64_t start = opt_.InputTSOffset - file.TSOffset;
        if (start <= origin) continue;
        const TOutputStream* copy = nullptr;
        for (const TOutputStream& output : run_->OutputStreams)
            if (output.Entry->StreamCopy && output.Type == AVMEDIA_TYPE_VIDEO &&
                output.Source->FileIndex == f)
                copy = &output;
        if (!copy) continue;
        const int64_t key = NextKeyFrame(context, copy->Source->StreamIndex);
        // Back to where the input was opened, for the run to read from.
        FF.av_seek_frame(context, -1, start, AVSEEK_FLAG_BACKWARD);
        if (key == AV_NOPTS_VALUE || key >= start) continue;
        const int64_t lead = start - key;
        file.TSOffset += lead;
        if (opt_.RecordingTime != kNoLimit) options_.SetRecordingTime(opt_.RecordingTime + lead);
        Log(llWarning,
            FormatText("Stream #%d.%d is copied from the key frame at %.3f s, %.3f s "
                       "before the start time",
                       copy->Source->FileIndex, copy->Source->StreamIndex, key / 1e6, lead / 1e6));
    }
}
