#include "StreamFrames.h"

#include <mutex>

#include "FFDecode.h"
#include "FFHandles.h"
#include "FFLoad.h"

TCodecContextPtr OpenStreamDecoder(const AVStream& stream) {
    TCodecContextPtr decoder(FF.avcodec_alloc_context3(nullptr));
    if (!decoder || FF.avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return {};
    decoder->pkt_timebase = stream.time_base;
    std::lock_guard lock(CodecLock());
    if (FF.avcodec_open2(decoder.get(), FF.avcodec_find_decoder(stream.codecpar->codec_id),
                         nullptr) < 0)
        return {};
    return decoder;
}

void DecodeStream(const std::string& path, int index,
                  const std::function<void(const AVFrame*, int64_t)>& each) {
    TFFDecoder probe;
    if (!probe.LoadFile(path)) return;
    AVFormatContext* context = probe.FormatContext();
    const AVStream* stream = context->streams[index];
    const TCodecContextPtr decoder = OpenStreamDecoder(*stream);
    if (!decoder) return;
    TPacketPtr packet(FF.av_packet_alloc());
    TFramePtr frame(FF.av_frame_alloc());
    const auto receive = [&] {
        while (FF.avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            const int64_t pts = frame->best_effort_timestamp;
            each(frame.get(), pts == AV_NOPTS_VALUE
                                  ? AV_NOPTS_VALUE
                                  : FF.av_rescale_q(pts, stream->time_base, AV_TIME_BASE_Q));
            FF.av_frame_unref(frame.get());
        }
    };
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        if (packet->stream_index == index) FF.avcodec_send_packet(decoder.get(), packet.get());
        FF.av_packet_unref(packet.get());
        receive();
    }
    FF.avcodec_send_packet(decoder.get(), nullptr);
    receive();
}
