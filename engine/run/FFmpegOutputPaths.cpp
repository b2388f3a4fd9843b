// The output paths of the encoded streams: made before the loop, with the job's hooks, and
// drained of the encoders' last packets at the end.
#include <mutex>
#include <string_view>

#include "TextFormat.h"
#include "run/TranscodeLoop.h"

namespace {

// Matroska notes an Opus encoder's priming as the track's codec delay, which its readers
// take from the timestamps and decoders skip; other containers that take times before zero
// hold them as they are (edit lists, granule positions); the rest cannot.
TPriming PrimingIn(const TOutputFile& file, const AVCodecContext& encoder) {
    const AVOutputFormat* format = file.Context->oformat;
    const std::string_view name = format->name;
    if (encoder.codec_id == AV_CODEC_ID_OPUS && (name == "matroska" || name == "webm"))
        return TPriming::Signalled;
    if (format->flags & (AVFMT_TS_NEGATIVE | AVFMT_NOTIMESTAMPS)) return TPriming::Kept;
    return TPriming::Trimmed;
}

}  // namespace

void TTranscodeLoop::CreateOutputPaths() {
    TTranscodeTables& run = *run_;
    videoHooks_.SetBitsPerPixel(opt_.HookBitsPixel);
    for (TOutputStream& output : run.OutputStreams) {
        if (!output.EncodingNeeded && output.Type == AVMEDIA_TYPE_AUDIO && opt_.LoudnessTarget != 0)
            Log(llWarning, FormatText("Output stream #%d.%d copies its sound: its loudness stays "
                                      "as it is",
                                      output.FileIndex, output.StreamIndex));
        if (!output.EncodingNeeded) continue;
        // On the encoder's thread.
        TPacketSink sink = [this, &output](AVPacket* packet) {
            std::lock_guard<std::mutex> written(run_->WriteLock);
            EncodedPacket(output, packet);
        };
        if (output.Type == AVMEDIA_TYPE_AUDIO) {
            const TAudioSyncOptions audioSync{opt_.AudioSyncMethod, opt_.AudioDriftThreshold,
                                              opt_.Verbose, opt_.ExitOnError,
                                              PrimingIn(*output.File, *output.Encoder())};
            output.Audio =
                std::make_unique<TAudioOutput>(output.Encoder(), output.Stream(), audioSync,
                                               std::move(sink), &job_, output.SyncPts, output.Fifo);
        } else if (output.Type == AVMEDIA_TYPE_VIDEO) {
            const bool variableRate = output.File->Context->oformat->flags & AVFMT_VARIABLE_FPS;
            TVideoSyncOptions videoSync{opt_.VideoSyncMethod, variableRate,
                                        opt_.MaxVideoFrames,  opt_.Verbose,
                                        opt_.TopFieldFirst,   opt_.SameQuality};
            if (opt_.RecordingTime != kNoLimit) videoSync.EndTime = opt_.RecordingTime;
            output.Video = std::make_unique<TVideoOutput>(
                output.Encoder(), output.Stream(), videoSync, std::move(output.Scaler), videoHooks_,
                run.SyncCounts, std::move(sink), [this] { return bool(control_.StopRequested); },
                &job_, output.SyncPts, output.FrameNumber);
            BurnSubtitlesInto(output);
        }
    }
    for (TInputStream& input : run.InputStreams) {
        if (!input.Burns.empty()) ReadBurnedCuesBeforeStart(input);
        if (input.DecodingNeeded && input.Type() == AVMEDIA_TYPE_VIDEO)
            input.Preprocess =
                std::make_unique<TVideoPreprocessor>(videoHooks_, DeinterlaceOf(input), &job_);
        if (input.DecodingNeeded && input.Type() == AVMEDIA_TYPE_AUDIO && opt_.LoudnessTarget != 0)
            input.Loudness = LevellerOf(input);
    }
}

// The first of the two passes: the whole sound that goes out is measured before any of it.
std::unique_ptr<TLoudnessLeveller> TTranscodeLoop::LevellerOf(const TInputStream& input) {
    const std::optional<TLoudness> measured =
        MeasureLoudness(files_.InputFile(input.FileIndex).Context->url, input.StreamIndex,
                        opt_.StartTime, opt_.RecordingTime, [this](int64_t measured) {
                            ReportMeasuring(measured);
                            return !control_.StopRequested;
                        });
    if (!measured) {
        Log(llInfo, FormatText("Input stream #%d.%d holds no sound to even out", input.FileIndex,
                               input.StreamIndex));
        return nullptr;
    }
    Log(llInfo,
        FormatText("Input stream #%d.%d: %.1f LUFS, range %.1f LU, true peak %.1f dBTP; evened "
                   "out to %.1f LUFS",
                   input.FileIndex, input.StreamIndex, measured->Integrated, measured->Range,
                   measured->TruePeak, opt_.LoudnessTarget));
    return std::make_unique<TLoudnessLeveller>(opt_.LoudnessTarget, *measured);
}

// The measure's progress, at the reports' pace, so that the row counts before anything is
// converted.
void TTranscodeLoop::ReportMeasuring(int64_t measured) {
    TTranscodeTables& run = *run_;
    const int64_t now = FF.av_gettime_relative();
    if (!control_.OnProgress || now - run.LastReport <= control_.ReportInterval) return;
    run.LastReport = now;
    TProgressReport report;
    report.InputIndex = 0;
    report.TotalTime = files_.ProgressTotal();
    report.OutputTime = measured;
    report.MeasuringLoudness = true;
    control_.OnProgress(job_, report);
}

// Unless asked otherwise, interlaced sources are deinterlaced on their way to progressive
// outputs: those that the stream's field order calls interlaced all of them, others the
// pictures the decoder reports interlaced.
TDeinterlace TTranscodeLoop::DeinterlaceOf(const TInputStream& input) const {
    if (opt_.Deinterlace >= 0) return opt_.Deinterlace ? TDeinterlace::All : TDeinterlace::Off;
    for (const TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.Video &&
            (output.Encoder()->flags &
             (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)))
            return TDeinterlace::Off;
    const AVFieldOrder order = input.Stream->codecpar->field_order;
    return order == AV_FIELD_UNKNOWN || order == AV_FIELD_PROGRESSIVE ? TDeinterlace::Interlaced
                                                                      : TDeinterlace::All;
}

// The encoders' last packets: what waits in the sample FIFOs, then what the encoders hold.
void TTranscodeLoop::DrainEncoders() {
    for (TOutputStream& output : run_->OutputStreams) {
        // Joined groups share their encoders: the group written last drains them.
        if (joining_ && output.FileIndex != run_->CurrentInput) continue;
        if (output.Audio) output.Audio->Flush();
        if (output.Video) output.Video->Flush();
    }
}
