#include "EncoderFeed.h"

#include "FFmpegException.h"

TEncoderFeed::TEncoderFeed(AVCodecContext* encoder, AVStream* stream, TPacketSink sink,
                           const char* failure, int64_t frameDuration)
    : encoder_(encoder),
      stream_(stream),
      sink_(std::move(sink)),
      failure_(failure),
      frameDuration_(frameDuration),
      packet_(FF.av_packet_alloc()) {
    if (!packet_) throw FFmpegException("Out of memory");
}

void TEncoderFeed::Send(const AVFrame* frame) {
    const int sent = FF.avcodec_send_frame(encoder_, frame);
    // A second end of input finds the encoder already drained.
    if (sent == AVERROR_EOF && !frame) return;
    if (sent < 0) throw FFmpegException(failure_);
    AVPacket* packet = packet_.get();
    for (;;) {
        const int received = FF.avcodec_receive_packet(encoder_, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        if (received < 0) throw FFmpegException(failure_);
        if (packet->duration == 0 && packet->size > 0) packet->duration = frameDuration_;
        FF.av_packet_rescale_ts(packet, encoder_->time_base, stream_->time_base);
        packet->stream_index = stream_->index;
        sink_(packet);
        FF.av_packet_unref(packet);
    }
}
