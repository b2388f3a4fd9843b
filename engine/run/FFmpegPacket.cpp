// One packet of one input stream: decoded for the outputs that encode, copied for those that
// copy; timestamps predicted along the way.
#include <chrono>
#include <mutex>
#include <thread>

#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

namespace {

// Microseconds a packet or frame of the stream lasts: the container's duration (in the
// stream's time base), else one audio frame or one picture at the stream's rate.
int64_t Duration(const TInputStream& input, int64_t duration) {
    // A packet of 1024 samples at 48000 Hz without a duration of its own gives 1000000 * 1024 /
    // 48000 = 21333.
    const AVStream* stream = input.Stream;
    if (duration > 0) return FF.av_rescale_q(duration, stream->time_base, AV_TIME_BASE_Q);
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->sample_rate > 0)
        return int64_t(AV_TIME_BASE) * parameters->frame_size / parameters->sample_rate;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        // An average rate with a zero numerator is unset, so the stream's base rate stands in. At
        // 25/1 one picture lasts 40000.
        const AVRational rate =
            stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) return FF.av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
    }
    // With nothing to go by the answer is 0, and the predicted time stands still until a timestamp
    // comes.
    return 0;
}

}  // namespace

bool TTranscodeLoop::ProcessPacket(TInputStream& input, const AVPacket* packet) {
    if (input.NextPts == AV_NOPTS_VALUE) input.NextPts = input.Pts;
    if (packet && packet->dts != AV_NOPTS_VALUE)
        input.Pts = input.NextPts =
            FF.av_rescale_q(packet->dts, input.Stream->time_base, AV_TIME_BASE_Q);
    if (input.DecodingNeeded && !DecodePacket(input, packet)) return false;
    if (!packet) return true;
    if (!input.DecodingNeeded) {
        input.Pts = input.NextPts;
        if (input.Type() == AVMEDIA_TYPE_AUDIO || input.Type() == AVMEDIA_TYPE_VIDEO)
            input.NextPts += Duration(input, packet->duration);
    }
    if (opt_.RateEmulation) {
        const int64_t ahead = input.Pts - (FF.av_gettime_relative() - input.StartWallTime);
        if (ahead > 1000) std::this_thread::sleep_for(std::chrono::milliseconds(ahead / 1000));
    }
    // Subtitle cues may still be on screen at the start: their outputs cut them.
    if (opt_.StartTime != 0 && input.Pts < opt_.StartTime && input.Type() != AVMEDIA_TYPE_SUBTITLE)
        return true;
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && !output.EncodingNeeded) CopyPacket(output, input, packet);
    return true;
}

bool TTranscodeLoop::DecodePacket(TInputStream& input, const AVPacket* packet) {
    AVCodecContext* decoder = input.Decoder();
    if (input.Type() == AVMEDIA_TYPE_SUBTITLE) return DecodeSubtitle(input, packet);
    if (const int sent = FF.avcodec_send_packet(decoder, packet); sent < 0 && sent != AVERROR_EOF)
        return false;
    AVFrame* frame = run_->Frame.get();
    int result;
    while ((result = FF.avcodec_receive_frame(decoder, frame)) >= 0) {
        const int64_t time = frame->best_effort_timestamp;
        if (time != AV_NOPTS_VALUE)
            input.Pts = FF.av_rescale_q(time, input.Stream->time_base, AV_TIME_BASE_Q);
        else
            input.Pts = input.NextPts;
        if (input.Type() == AVMEDIA_TYPE_VIDEO) {
            input.NextPts = input.Pts + Duration(input, frame->pkt_duration);
            input.PictureTimes.Push(frame, input.Pts);
        } else {
            if (frame->sample_rate > 0)
                input.NextPts =
                    input.Pts + int64_t(AV_TIME_BASE) * frame->nb_samples / frame->sample_rate;
            if (opt_.StartTime == 0 || input.Pts >= opt_.StartTime) OutputAudio(input, frame);
        }
        FF.av_frame_unref(frame);
    }
    if (input.Type() == AVMEDIA_TYPE_VIDEO) OutputPictures(input, !packet);
    if (!packet) FlushPictures(input);
    if (!packet) OutputLevelled(input, true);
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

bool TTranscodeLoop::DecodeSubtitle(TInputStream& input, const AVPacket* packet) {
    if (!packet) return true;
    AVSubtitle subtitle{};
    int got = 0;
    if (FF.avcodec_decode_subtitle2(input.Decoder(), &subtitle, &got,
                                    const_cast<AVPacket*>(packet)) < 0)
        return false;
    if (!got) return true;
    struct TFree {
        AVSubtitle& Subtitle;
        ~TFree() { FF.avsubtitle_free(&Subtitle); }
    } release{subtitle};
    const AVRational timeBase = input.Stream->time_base;
    const int64_t pts = packet->pts == AV_NOPTS_VALUE
                            ? AV_NOPTS_VALUE
                            : FF.av_rescale_q(packet->pts, timeBase, AV_TIME_BASE_Q);
    if (pts >= input.BurnCuesFrom)
        for (TBurnedSubtitles* burn : input.Burns)
            burn->Add(subtitle, pts, FF.av_rescale_q(packet->duration, timeBase, AV_TIME_BASE_Q));
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.EncodingNeeded) SubtitleOut(output, subtitle, pts);
    return true;
}

// Until the first key frame nothing is copied: a decoder could not start from it.
void TTranscodeLoop::CopyPacket(TOutputStream& output, TInputStream& input,
                                const AVPacket* packet) {
    if (output.FrameNumber == 0 && !(packet->flags & AV_PKT_FLAG_KEY) &&
        !opt_.CopyInitialNonKeyframes)
        return;
    TTranscodeTables& run = *run_;
    std::lock_guard<std::mutex> written(run.WriteLock);
    if (output.Type == AVMEDIA_TYPE_VIDEO) {
        run.VideoBytes += packet->size;
        ++output.SyncPts;
    } else if (output.Type == AVMEDIA_TYPE_AUDIO) {
        run.AudioBytes += packet->size;
    }
    AVPacket* copy = run.Copied.get();
    if (FF.av_packet_ref(copy, packet) < 0) throw FFmpegException("Out of memory");
    const AVRational from = input.Stream->time_base, to = output.Stream()->time_base;
    const int64_t start = FF.av_rescale_q(opt_.StartTime, AV_TIME_BASE_Q, to);
    copy->stream_index = output.Stream()->index;
    copy->pts = packet->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                              : FF.av_rescale_q(packet->pts, from, to) - start;
    copy->dts = (packet->dts == AV_NOPTS_VALUE ? FF.av_rescale_q(input.Pts, AV_TIME_BASE_Q, to)
                                               : FF.av_rescale_q(packet->dts, from, to)) -
                start;
    // Muxers such as MP4 need every packet's duration to place the last one.
    copy->duration = packet->duration > 0
                         ? FF.av_rescale_q(packet->duration, from, to)
                         : FF.av_rescale_q(input.NextPts - input.Pts, AV_TIME_BASE_Q, to);
    copy->pos = -1;
    if (output.Type == AVMEDIA_TYPE_VIDEO) {
        if (!output.CopiedVideo)
            output.CopiedVideo = std::make_unique<TCopiedVideo>(input.Stream->codecpar, to);
        output.CopiedVideo->Push(copy, [&](AVPacket* ready) { WritePacket(output, ready); });
        ++output.FrameNumber;
        return;
    }
    // The cue on screen at the start is cut to it; one already over is left out.
    if (output.Type == AVMEDIA_TYPE_SUBTITLE && copy->pts != AV_NOPTS_VALUE && copy->pts < 0) {
        if (copy->pts + copy->duration <= 0) {
            FF.av_packet_unref(copy);
            return;
        }
        copy->duration += copy->pts;
        copy->pts = copy->dts = 0;
    }
    WritePacket(output, copy);
    FF.av_packet_unref(copy);
    ++output.FrameNumber;
}

void TTranscodeLoop::FlushCopiedVideo(const TInputStream& input) {
    std::lock_guard<std::mutex> written(run_->WriteLock);
    for (TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.CopiedVideo)
            output.CopiedVideo->Flush([&](AVPacket* ready) { WritePacket(output, ready); });
}
