#include "audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "FFLoad.h"
#include "FFUtils.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "job/FFmpegException.h"

namespace {

constexpr double kTruePeakLimit = -1;  // dBTP, what EBU R128 allows a programme
constexpr double kLeastRange = 7;      // LU: loudnorm's own default
constexpr double kSilence = -70;       // LUFS: the meter's absolute gate

struct TInputClose {
    void operator()(AVFormatContext* context) const { CloseInputURL(&context); }
};

double MetadataValue(const AVFrame* block, const char* key, double otherwise) {
    const AVDictionaryEntry* entry = FF.av_dict_get(block->metadata, key, nullptr, 0);
    return entry ? std::strtod(entry->value, nullptr) : otherwise;
}

// What ebur128 has measured so far, from the metadata of the blocks it let through; the
// gated loudness of silence (and of the meter's own last block) is -70 LUFS.
struct TMeter {
    std::unique_ptr<TAudioFilterGraph> Graph;
    std::optional<TLoudness> Last;

    void Take() {
        int64_t pts = 0;
        while (const AVFrame* block = Graph->Pull(pts)) {
            const double integrated = MetadataValue(block, "lavfi.r128.I", kSilence);
            if (integrated <= kSilence) continue;
            const double peak = MetadataValue(block, "lavfi.r128.true_peak", 0);
            Last = TLoudness{integrated, MetadataValue(block, "lavfi.r128.LRA", 0),
                             peak > 0 ? 20 * std::log10(peak) : kSilence};
        }
    }
};

}  // namespace

std::optional<TLoudness> MeasureLoudness(const std::string& url, int streamIndex, int64_t start,
                                         int64_t duration,
                                         const std::function<bool(int64_t measured)>& goOn) {
    AVFormatContext* opened = nullptr;
    if (const int result = OpenInputURL(&opened, url.c_str(), nullptr, nullptr); result < 0)
        throw FFmpegException(FormatAVError(URLToFileName(url), result));
    std::unique_ptr<AVFormatContext, TInputClose> input(opened);
    if (streamIndex < 0 || unsigned(streamIndex) >= input->nb_streams)
        throw FFmpegException("No such audio stream to measure");
    const AVStream* stream = input->streams[streamIndex];
    const AVCodec* codec = FF.avcodec_find_decoder(stream->codecpar->codec_id);
    TCodecContextPtr decoder(FF.avcodec_alloc_context3(codec));
    if (!codec || !decoder || FF.avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        throw FFmpegException("Cannot decode the audio to measure its loudness");
    {
        std::lock_guard<std::mutex> lock(CodecLock());
        if (FF.avcodec_open2(decoder.get(), codec, nullptr) < 0)
            throw FFmpegException("Cannot decode the audio to measure its loudness");
    }
    struct TCloseDecoder {
        TCodecContextPtr& Decoder;
        ~TCloseDecoder() {
            std::lock_guard<std::mutex> lock(CodecLock());
            Decoder.reset();
        }
    } closing{decoder};

    const int64_t first =
        stream->start_time == AV_NOPTS_VALUE
            ? 0
            : FF.av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
    if (start > 0)
        FF.avformat_seek_file(input.get(), -1, INT64_MIN, first + start, first + start, 0);
    const int64_t end = duration == INT64_MAX ? INT64_MAX : start + duration;
    TMeter meter;
    TPacketPtr packet(FF.av_packet_alloc());
    TFramePtr block(FF.av_frame_alloc());
    if (!packet || !block) throw FFmpegException("Out of memory");
    bool ended = false;
    int64_t measured = 0;
    const auto decode = [&](const AVPacket* sent) {
        if (FF.avcodec_send_packet(decoder.get(), sent) < 0) return;
        while (FF.avcodec_receive_frame(decoder.get(), block.get()) >= 0) {
            const int64_t at = block->best_effort_timestamp == AV_NOPTS_VALUE
                                   ? start
                                   : FF.av_rescale_q(block->best_effort_timestamp,
                                                     stream->time_base, AV_TIME_BASE_Q) -
                                         first;
            if (at >= end) ended = true;
            if (at >= start && at < end) {
                if (!meter.Graph)
                    meter.Graph =
                        std::make_unique<TAudioFilterGraph>(*block, "ebur128=peak=true:metadata=1");
                // Blocks after a change of rate or channels go unmeasured: rare, and short.
                if (meter.Graph->Takes(*block)) meter.Graph->Push(block.get(), at);
                meter.Take();
                measured = std::max(measured, at - start);
            }
            FF.av_frame_unref(block.get());
        }
    };
    while (!ended && FF.av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) decode(packet.get());
        FF.av_packet_unref(packet.get());
        if (goOn && !goOn(measured)) return std::nullopt;
    }
    decode(nullptr);
    if (!meter.Graph) return std::nullopt;
    meter.Graph->Push(nullptr, 0);
    meter.Take();
    return meter.Last;
}

TLoudnessLeveller::TLoudnessLeveller(double target, const TLoudness& measured) {
    // loudnorm scales linearly only when the range it is asked for holds the measured one;
    // the relative gate of the measurement lies 10 LU below its integrated loudness.
    const double range = std::clamp(measured.Range, kLeastRange, 50.0);
    description_ = FormatText(
        "loudnorm=I=%.1f:TP=%.1f:LRA=%.1f:measured_I=%.2f:measured_LRA=%.2f:measured_TP=%.2f:"
        "measured_thresh=%.2f:linear=true",
        target, kTruePeakLimit, range, measured.Integrated, measured.Range, measured.TruePeak,
        measured.Integrated - 10);
}

void TLoudnessLeveller::Push(const AVFrame* block, int64_t pts) {
    if (!block) {
        if (graph_ && !ended_) graph_->Push(nullptr, 0);
        ended_ = true;
        return;
    }
    if (graph_ && !graph_->Takes(*block)) {
        // A new graph for the blocks that changed; the old one gives what it holds first.
        graph_->Push(nullptr, 0);
        draining_ = std::move(graph_);
    }
    // loudnorm works at 192 kHz; the graph gives the blocks back at their own rate.
    if (!graph_) graph_ = std::make_unique<TAudioFilterGraph>(*block, description_);
    graph_->Push(block, pts);
}

AVFrame* TLoudnessLeveller::Pull(int64_t& pts) {
    if (draining_) {
        if (AVFrame* block = draining_->Pull(pts)) return block;
        draining_.reset();
    }
    return graph_ ? graph_->Pull(pts) : nullptr;
}
