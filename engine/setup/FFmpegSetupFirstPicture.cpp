// The output's frames lie on a grid of whole frames from its start, while a source's first
// picture may come part of a frame after it: after the priming of the source's sound, or
// after a start time between two pictures. The pictures would then show part of a frame
// early against the sound. When the file's sound and pictures are all encoded, the output
// starts with its first picture instead, and the sound before it is cut.
#include "setup/RunSetup.h"

namespace {

// Microseconds from the output's start to the stream's first picture in it, at most a frame:
// `start` is where the output starts in the stream's own timeline.
int64_t PictureLead(const AVStream* stream, int64_t start) {
    const AVRational rate = stream->avg_frame_rate;
    if (stream->start_time == AV_NOPTS_VALUE || rate.num <= 0 || rate.den <= 0 ||
        av_cmp_q(rate, stream->r_frame_rate) != 0)
        return 0;
    const int64_t frame = FF.av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
    const int64_t first = FF.av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
    int64_t gap = 0;  // a damaged file's first time may lie beyond any microsecond count
    if (frame <= 0 || first == AV_NOPTS_VALUE || __builtin_sub_overflow(first, start, &gap))
        return 0;
    const int64_t lead = gap % frame;
    return lead < 0 ? lead + frame : lead;
}

}  // namespace

void TRunSetup::StartAtFirstPicture() {
    if (opt_.CopyTs) return;
    for (int f = 0; f < files_.InputCount(); ++f) {
        const TInputStream* pictures = nullptr;
        bool copied = false;
        for (const TOutputStream& output : run_->OutputStreams) {
            if (!output.Source || output.Source->FileIndex != f) continue;
            // Copied subtitles move with the pictures; copied sound or pictures could not.
            copied = copied || (output.Entry->StreamCopy && output.Type != AVMEDIA_TYPE_SUBTITLE);
            if (output.Type == AVMEDIA_TYPE_VIDEO && !pictures) pictures = output.Source;
        }
        if (copied || !pictures) continue;
        TInputFile& file = *inputs_[size_t(f)];
        const int64_t lead = PictureLead(pictures->Stream, opt_.StartTime - file.TSOffset);
        file.TSOffset -= lead;
        run_->Files[size_t(f)].PictureLead = lead;
    }
}
