// Encoding decoded subtitles.
#include <algorithm>
#include <mutex>

#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

void TTranscodeLoop::SubtitleOut(TOutputStream& output, AVSubtitle& subtitle, int64_t pts) {
    if (pts == AV_NOPTS_VALUE) {
        if (opt_.ExitOnError) throw FFmpegException("Subtitle packets must have a pts");
        Log(llError, "Subtitle packets must have a pts");
        return;
    }
    // Cues move with the start time; the one on screen at the start is cut to it, one
    // already over is left out.
    int64_t shown = pts - opt_.StartTime + int64_t(subtitle.start_display_time) * 1000;
    int64_t length = (int64_t(subtitle.end_display_time) - subtitle.start_display_time) * 1000;
    if (shown < 0) {
        if (shown + length <= 0) return;
        length += shown;
        shown = 0;
    }
    // A damaged cue may state weeks on screen, which some muxers refuse: none outlasts the
    // source.
    if (const int64_t total = files_.ProgressTotal(); total > 0)
        length = std::clamp<int64_t>(total - shown, 0, length);
    subtitle.start_display_time = 0;
    subtitle.end_display_time = uint32_t(length / 1000);
    AVCodecContext* encoder = output.Encoder();
    AVStream* stream = output.Stream();
    std::vector<uint8_t>& buffer = run_->SubtitleBuffer;
    buffer.resize(1 << 20);
    // DVB subtitles are shown by one packet and cleared by another.
    const bool dvb = encoder->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    for (int pass = 0; pass < (dvb ? 2 : 1); ++pass) {
        subtitle.pts = shown;
        const int size =
            FF.avcodec_encode_subtitle(encoder, buffer.data(), int(buffer.size()), &subtitle);
        if (size < 0) throw FFmpegException("Subtitle encoding failed");
        AVPacket* packet = run_->Encoded.get();
        if (FF.av_new_packet(packet, size) < 0) throw FFmpegException("Out of memory");
        std::copy_n(buffer.data(), size, packet->data);
        packet->stream_index = stream->index;
        packet->pts = FF.av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, stream->time_base);
        if (dvb)
            packet->pts +=
                90 * (pass == 0 ? subtitle.start_display_time : subtitle.end_display_time);
        packet->dts = packet->pts;
        packet->duration =
            FF.av_rescale_q(subtitle.end_display_time, AVRational{1, 1000}, stream->time_base);
        {
            std::lock_guard<std::mutex> written(run_->WriteLock);
            WritePacket(output, packet);
        }
        FF.av_packet_unref(packet);
    }
}
