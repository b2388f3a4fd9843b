// Decoded audio and pictures on their way to the output paths that encode them: through the
// deinterlacer and the filter graphs, and what they hold back at the end of a stream.
#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

void TTranscodeLoop::OutputAudio(TInputStream& input, AVFrame* frame) {
    if (input.Type() != AVMEDIA_TYPE_AUDIO) throw FFmpegException("invalid codec_type");
    if (!input.Loudness) {
        OutputAudioBlock(input, frame, input.Pts);
        return;
    }
    input.Loudness->Push(frame, input.Pts);
    OutputLevelled(input, false);
}

void TTranscodeLoop::OutputLevelled(TInputStream& input, bool ending) {
    if (!input.Loudness) return;
    if (ending) input.Loudness->Push(nullptr, 0);
    int64_t pts = 0;
    while (AVFrame* block = input.Loudness->Pull(pts))
        OutputAudioBlock(input, block, pts == AV_NOPTS_VALUE ? input.Pts : pts);
}

void TTranscodeLoop::OutputAudioBlock(TInputStream& input, AVFrame* block, int64_t pts) {
    if (!audioBlock_.Apply(block, opt_.AudioVolume, pts))
        throw FFmpegException("Out of memory in do_audio_out");
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.Audio)
            output.Audio->Out(block, output.Sync == &input ? pts : output.Sync->Pts, opt_.StartTime,
                              input.IsStart);
}

// The decoded pictures whose times are known (all of them when `draining`), in display order.
void TTranscodeLoop::OutputPictures(TInputStream& input, bool draining) {
    int64_t pts = 0;
    while (const AVFrame* picture = input.PictureTimes.Pop(pts, draining)) {
        // A picture decoded before a leap but shown after it (a P picture before its B
        // pictures) would be repeated across the whole gap: it is left out with the rest. So
        // is one whose time is none, where the blocks' times were (the decoder's own).
        const int64_t last = input.LastPictureTime;
        if (LeapsAhead(input, last != AV_NOPTS_VALUE ? last : opt_.StartTime, pts)) continue;
        input.Pts = input.LastPictureTime = pts;
        ++input.DecodedFrames;
        if (opt_.StartTime != 0 && pts < opt_.StartTime) continue;
        input.Preprocess->Process(
            picture, pts, input.DecodedFrames,
            [this, &input](const AVFrame* done, int64_t at) { OutputPicture(input, done, at); });
    }
}

void TTranscodeLoop::OutputPicture(TInputStream& input, const AVFrame* picture, int64_t pts) {
    for (TOutputStream& output : run_->OutputStreams) {
        if (output.Source != &input || !output.Video) continue;
        if (!output.Filters) {
            if (picture)
                output.Video->Out(picture, output.Sync == &input ? pts : output.Sync->Pts,
                                  opt_.StartTime);
            continue;
        }
        if (picture) output.Filters->Push(picture, pts);
        int64_t filteredPts = 0;
        while (const AVFrame* filtered = output.Filters->Pull(filteredPts)) {
            if (filtered->sample_aspect_ratio.num)
                output.Video->SetSampleAspect(filtered->sample_aspect_ratio);
            output.Video->Out(filtered, filteredPts, opt_.StartTime);
        }
    }
}

// At the end of an input stream: the pictures the deinterlacer and the filter graphs held
// back.
void TTranscodeLoop::FlushPictures(TInputStream& input) {
    if (!input.Preprocess) return;
    const auto deliver = [this, &input](const AVFrame* picture, int64_t pts) {
        OutputPicture(input, picture, pts);
    };
    input.Preprocess->Flush(input.DecodedFrames, deliver);
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.Filters) output.Filters->Push(nullptr, 0);
    OutputPicture(input, nullptr, 0);
}
