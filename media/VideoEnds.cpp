#include "VideoEnds.h"

#include <algorithm>
#include <mutex>

#include "FFDecode.h"
#include "FFLoad.h"
#include "TextFormat.h"

namespace {

constexpr int kStartPackets = 50;               // two seconds of most videos
constexpr int64_t kEndSpan = 2 * AV_TIME_BASE;  // the last part begins this long before the end
constexpr int kEndPackets = 1000;               // however far before the end a seek lands

// Gives the decoder up to `most` packets of the stream from where the file is read, then
// drains it; the decoder is ready for another part after. After a seek, which may land before
// pictures that need others, the part begins at a key frame; none at all is no picture.
TDecodedShare DecodePart(AVFormatContext* context, int index, AVCodecContext* codec, int most,
                         bool fromKeyFrame) {
    TDecodedShare share;
    TPacketPtr packet(FF.av_packet_alloc());
    TFramePtr frame(FF.av_frame_alloc());
    if (!packet || !frame) return share;
    const auto receive = [&] {
        while (FF.avcodec_receive_frame(codec, frame.get()) >= 0) {
            // A decoder hides the damage it meets; such a picture is not the one stored.
            if (!(frame->flags & AV_FRAME_FLAG_CORRUPT) && !frame->decode_error_flags)
                ++share.Pictures;
            FF.av_frame_unref(frame.get());
        }
    };
    int skipped = 0;
    while (share.Packets + skipped < most && FF.av_read_frame(context, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            fromKeyFrame = fromKeyFrame && !(packet->flags & AV_PKT_FLAG_KEY);
            if (fromKeyFrame) {
                ++skipped;
            } else {
                ++share.Packets;
                FF.avcodec_send_packet(codec, packet.get());  // a damaged packet gives nothing
                receive();
            }
        }
        FF.av_packet_unref(packet.get());
    }
    FF.avcodec_send_packet(codec, nullptr);
    receive();
    FF.avcodec_flush_buffers(codec);
    if (share.Packets == 0) share.Packets = skipped;
    return share;
}

}  // namespace

bool DecodeVideoEnds(const std::string& fileName, int streamIndex, TVideoEnds& ends,
                     std::string& error) {
    ends = {};
    TFFDecoder probe;
    if (!probe.LoadFile(fileName)) {
        error = probe.LastErrMsg();
        return false;
    }
    AVFormatContext* context = probe.FormatContext();
    if (streamIndex < 0 || unsigned(streamIndex) >= context->nb_streams) {
        error = FormatText("%s: no stream #%d", fileName.c_str(), streamIndex);
        return false;
    }
    const AVStream* stream = context->streams[streamIndex];
    const AVCodec* decoder = FF.avcodec_find_decoder(stream->codecpar->codec_id);
    TCodecContextPtr codec(decoder ? FF.avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || FF.avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        error = FormatText("%s: no decoder for %s", fileName.c_str(),
                           FF.avcodec_get_name(stream->codecpar->codec_id));
        return false;
    }
    codec->pkt_timebase = stream->time_base;
    codec->thread_type = FF_THREAD_SLICE;  // frame threads would hold pictures back
    {
        std::lock_guard lock(CodecLock());
        if (FF.avcodec_open2(codec.get(), decoder, nullptr) < 0) {
            codec.reset();
            error = FormatText("%s: the %s decoder does not open", fileName.c_str(), decoder->name);
            return false;
        }
    }
    ends.Start = DecodePart(context, streamIndex, codec.get(), kStartPackets, false);
    const int64_t first = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
    // Without a known length there is no end to seek to: the start tells what there is.
    if (context->duration > 0 &&
        FF.av_seek_frame(context, -1, first + std::max<int64_t>(0, context->duration - kEndSpan),
                         AVSEEK_FLAG_BACKWARD) >= 0)
        ends.End = DecodePart(context, streamIndex, codec.get(), kEndPackets, true);
    std::lock_guard lock(CodecLock());
    codec.reset();
    return true;
}
