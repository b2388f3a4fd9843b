// Decoded audio and pictures on their way to the encoders: the job's hooks, the output paths
// of each encoded stream, the packets they give and the encoders' last packets.
#include "FFmpeg.h"
#include "FFmpegException.h"

void TCustomFFmpeg::CreateOutputPaths() {
    TTranscodeTables& run = *run_;
    videoHooks_.SetBitsPerPixel(opt_.HookBitsPixel);
    const TAudioSyncOptions audioSync{opt_.AudioSyncMethod, opt_.AudioDriftThreshold,
                                      opt_.Verbose, opt_.ExitOnError};
    for (TOutputStream& output : run.OutputStreams) {
        if (!output.EncodingNeeded) continue;
        TPacketSink sink = [this, &output](AVPacket* packet) { EncodedPacket(output, packet); };
        if (output.Type == AVMEDIA_TYPE_AUDIO) {
            output.Audio = std::make_unique<TAudioOutput>(output.Encoder(), output.Stream(),
                                                          audioSync, std::move(sink), this,
                                                          output.SyncPts, output.Fifo);
        } else if (output.Type == AVMEDIA_TYPE_VIDEO) {
            const bool variableRate =
                output.File->Context->oformat->flags & AVFMT_VARIABLE_FPS;
            const TVideoSyncOptions videoSync{opt_.VideoSyncMethod, variableRate,
                                              opt_.MaxVideoFrames,  opt_.Verbose,
                                              opt_.TopFieldFirst,   opt_.SameQuality};
            output.Video = std::make_unique<TVideoOutput>(
                output.Encoder(), output.Stream(), videoSync, std::move(output.Scaler),
                videoHooks_, run.SyncCounts, std::move(sink),
                [this] { return bool(control_.StopRequested); }, this, output.SyncPts,
                output.FrameNumber);
        }
    }
    for (TInputStream& input : run.InputStreams)
        if (input.DecodingNeeded && input.Type() == AVMEDIA_TYPE_VIDEO)
            input.Preprocess =
                std::make_unique<TVideoPreprocessor>(videoHooks_, opt_.Deinterlace, this);
}

void TCustomFFmpeg::OutputFrame(TInputStream& input, AVFrame* frame) {
    if (input.Type() == AVMEDIA_TYPE_VIDEO) {
        input.Preprocess->Process(frame, input.Pts, input.DecodedFrames,
                                  [this, &input](const AVFrame* picture, int64_t pts) {
                                      OutputPicture(input, picture, pts);
                                  });
        return;
    }
    if (input.Type() != AVMEDIA_TYPE_AUDIO) throw FFmpegException("invalid codec_type");
    if (!audioBlock_.Apply(frame, opt_.AudioVolume, input.Pts))
        throw FFmpegException("Out of memory in do_audio_out");
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.Audio)
            output.Audio->Out(frame, output.Sync->Pts, opt_.StartTime, input.IsStart);
}

void TCustomFFmpeg::OutputPicture(TInputStream& input, const AVFrame* picture, int64_t pts) {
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
                output.Encoder()->sample_aspect_ratio = filtered->sample_aspect_ratio;
            output.Video->Out(filtered, filteredPts, opt_.StartTime);
        }
    }
}

// At the end of an input stream: the pictures the deinterlacer and the filter graphs held
// back.
void TCustomFFmpeg::FlushPictures(TInputStream& input) {
    if (!input.Preprocess) return;
    const auto deliver = [this, &input](const AVFrame* picture, int64_t pts) {
        OutputPicture(input, picture, pts);
    };
    input.Preprocess->Flush(input.DecodedFrames, deliver);
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.Filters) output.Filters->Push(nullptr, 0);
    OutputPicture(input, nullptr, 0);
}

void TCustomFFmpeg::EncodedPacket(TOutputStream& output, AVPacket* packet) {
    TTranscodeTables& run = *run_;
    const int size = packet->size;
    const bool video = output.Type == AVMEDIA_TYPE_VIDEO;
    if (video) {
        ReadQualityStats(output, packet);
        run.VideoBytes += size;
        const TOutputStream& owner = joining_ ? run.Output(output.StreamIndex) : output;
        if (owner.TwoPassLog && output.Encoder()->stats_out)
            std::fputs(output.Encoder()->stats_out, owner.TwoPassLog.get());
    } else {
        run.AudioBytes += size;
    }
    WritePacket(output, packet);
    if (video && size > 0) WriteVideoStats(output, size);
}

// The encoders' last packets: what waits in the sample FIFOs, then what the encoders hold.
void TCustomFFmpeg::DrainEncoders() {
    for (TOutputStream& output : run_->OutputStreams) {
        // Joined groups share their encoders: the group written last drains them.
        if (joining_ && output.FileIndex != run_->CurrentInput) continue;
        if (output.Audio) output.Audio->Flush();
        if (output.Video) output.Video->Flush();
    }
}
