// Cues still on screen at a trimmed start that began before the point the input is read from:
// the input is sought to the key frame before the start, and its demuxer goes back from there
// for subtitles only a little way, if at all (Matroska files without cue points for them). A
// reading of its own, from well before the start, hands them to the burn-in; the loop burns
// only the cues from the point sought to on, so none is drawn twice.
#include "FFLoad.h"
#include "UnicodeProtocol.h"
#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

namespace {

// How far before the start a cue may begin and still be found.
constexpr int64_t kLongestCue = 60 * int64_t(AV_TIME_BASE);
// How far past the point sought to the reading goes on, for packets stored a little out of
// order.
constexpr int64_t kInterleaving = 2 * int64_t(AV_TIME_BASE);

}  // namespace

void TTranscodeLoop::ReadBurnedCuesBeforeStart(TInputStream& input) {
    const TInputFile& file = files_.InputFile(input.FileIndex);
    if (file.SoughtTo == AV_NOPTS_VALUE) return;
    const int64_t soughtTo = file.SoughtTo;

    AVFormatContext* opened = nullptr;
    if (OpenInputURL(&opened, file.Context->url, nullptr, nullptr) < 0) {
        Log(llWarning,
            "Could not read the subtitles before the start: cues that began before "
            "it are not burned in");
        return;
    }
    TInputFormatPtr reading(opened);
    const int index = input.StreamIndex;
    if (unsigned(index) >= reading->nb_streams) return;
    // The cues, and the video for knowing how far the reading has come.
    for (unsigned i = 0; i < reading->nb_streams; ++i)
        reading->streams[i]->discard =
            int(i) == index || reading->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                ? AVDISCARD_DEFAULT
                : AVDISCARD_ALL;
    const AVStream* stream = reading->streams[index];
    const AVCodec* codec = FF.avcodec_find_decoder(stream->codecpar->codec_id);
    TCodecContextPtr decoder(FF.avcodec_alloc_context3(codec));
    if (!codec || !decoder || FF.avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return;
    decoder->pkt_timebase = stream->time_base;
    {
        std::lock_guard<std::mutex> lock(CodecLock());
        if (FF.avcodec_open2(decoder.get(), codec, nullptr) < 0) return;
    }
    struct TCloseDecoder {
        TCodecContextPtr& Decoder;
        ~TCloseDecoder() {
            std::lock_guard<std::mutex> lock(CodecLock());
            Decoder.reset();
        }
    } closing{decoder};

    // Where the seek fails, the reading starts at the beginning.
    if (soughtTo > kLongestCue)
        FF.av_seek_frame(reading.get(), -1, soughtTo - kLongestCue, AVSEEK_FLAG_BACKWARD);
    TPacketPtr packet(FF.av_packet_alloc());
    if (!packet) throw FFmpegException("Out of memory");
    input.BurnCuesFrom = soughtTo + file.TSOffset;
    while (!control_.StopRequested && FF.av_read_frame(reading.get(), packet.get()) >= 0) {
        const AVStream* read = reading->streams[packet->stream_index];
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const int64_t time = stamp == AV_NOPTS_VALUE
                                 ? AV_NOPTS_VALUE
                                 : FF.av_rescale_q(stamp, read->time_base, AV_TIME_BASE_Q);
        if (time != AV_NOPTS_VALUE && time >= soughtTo + kInterleaving) break;
        AVSubtitle subtitle{};
        int got = 0;
        if (packet->stream_index == index && time != AV_NOPTS_VALUE && time < soughtTo &&
            FF.avcodec_decode_subtitle2(decoder.get(), &subtitle, &got, packet.get()) >= 0 && got) {
            const int64_t duration =
                FF.av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q);
            for (TBurnedSubtitles* burn : input.Burns)
                burn->Add(subtitle, time + file.TSOffset, duration);
            FF.avsubtitle_free(&subtitle);
        }
        FF.av_packet_unref(packet.get());
    }
}
