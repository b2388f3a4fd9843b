// TFFDecoder: decoding the pictures of a video stream one by one.

#include "FFDecode.h"

#include <strings.h>

#include <mutex>
#include <stdexcept>

#include "FFLoad.h"
#include "FFLog.h"
#include "TextFormat.h"

TFFDecoder::~TFFDecoder() {
    TFFDecoder::CloseFile();
}

void TFFDecoder::ReadFileInfo() {
    TCustomDecoder::ReadFileInfo();
    const AVFormatContext* context = FormatContext();
    defaultStream_ = FirstVideoStream() >= 0 ? FirstVideoStream() : FirstAudioStream();
    defaultStartTime_ = 0;
    if (!context) return;
    const int64_t start =
        defaultStream_ >= 0 ? context->streams[defaultStream_]->start_time : context->start_time;
    if (start != AV_NOPTS_VALUE) defaultStartTime_ = start;
}

// Closing takes the same lock as opening. With no codec open it returns before touching the lock.
void TFFDecoder::CloseVideoCodec() {
    if (!openCodec_) return;
    std::lock_guard lock(CodecLock());
    openCodec_.reset();
    openCodecStream_ = -1;
}

// The default stream and its start time follow from ReadFileInfo, which closing calls.
void TFFDecoder::CloseFile() {
    videoStream_ = -1;
    endOfStream_ = false;
    // Must come before the two previous values are cleared: ResetPicture copies the current time
    // and position into them, and in the other order those of the closed file would survive.
    ResetPicture();
    previousPTS_ = AV_NOPTS_VALUE;
    previousPosition_ = -1;
    CloseVideoCodec();
    converter_.InitFrameBitmap(24);
    TCustomDecoder::CloseFile();
}

void TFFDecoder::ResetPicture() {
    if (framePTS_ != AV_NOPTS_VALUE) previousPTS_ = framePTS_;
    if (framePosition_ != -1) previousPosition_ = framePosition_;
    pixelFormat_ = AV_PIX_FMT_NONE;
    frameWidth_ = frameHeight_ = -1;
    keyFrame_ = false;
    pictureType_ = 0;
    framePTS_ = packetDTS_ = packetPTS_ = AV_NOPTS_VALUE;
    packetStream_ = -1;
    framePosition_ = -1;
    pictureReady_ = false;
    if (picture_) FF.av_frame_unref(picture_.get());
}

int TFFDecoder::SelectVideoStream(int index) {
    if (!FormatContext()) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return -1;
    }
    // The one case that raises instead of returning -1: decoding moves the read position, which a
    // context owned by someone else does not allow.
    if (!OwnsContext()) {
        ReportError(AV_LOG_WARNING, "file cannot be seeked, handle is readonly.");
        throw std::runtime_error(LastErrMsg());
    }
    if (index < 0) {
        // A negative index means the stream already in use, or the first video stream if none was
        // chosen yet.
        index = videoStream_ >= 0 ? videoStream_ : FirstVideoStream();
        if (index < 0) {
            ReportError(AV_LOG_ERROR, "no video stream.");
            return -1;
        }
    }
    if (index >= StreamCount()) {
        ReportError(AV_LOG_ERROR, FormatText("stream index #%d is invalid.", index));
        return -1;
    }
    if (FormatContext()->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
        ReportError(AV_LOG_ERROR, FormatText("stream #%d is not video stream.", index));
        return -1;
    }
    // A picture of another stream must not count as ready, so a change of stream discards it;
    // choosing the same stream again keeps it.
    if (index != videoStream_) ResetPicture();
    videoStream_ = index;
    return index;
}

AVCodecContext* TFFDecoder::OpenVideoCodec(int index) {
    const AVStream* stream = FormatContext()->streams[index];
    if (stream->codecpar->width == 0 || stream->codecpar->height == 0) {
        ReportError(AV_LOG_ERROR, "frame size of codec is invalid.");
        return nullptr;
    }
    if (openCodec_ && openCodecStream_ == index) return openCodec_.get();
    CloseVideoCodec();
    const AVCodec* decoder = FF.avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        ReportError(AV_LOG_ERROR, FormatText("Unsupported codec (id=%d) for input file stream #%d",
                                             int(stream->codecpar->codec_id), index));
        return nullptr;
    }
    TCodecContextPtr codec(FF.avcodec_alloc_context3(decoder));
    if (!codec || FF.avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        ReportError(AV_LOG_ERROR,
                    FormatText("Error while opening codec for input file stream #%d", index));
        return nullptr;
    }
    codec->pkt_timebase = stream->time_base;
    // As many threads as cores by default, on the slices of one picture: frame threads would
    // have to be fed a packet each, and decode as many pictures, before the first one came out.
    codec->thread_count = threadCount_;
    codec->thread_type = FF_THREAD_SLICE;
    std::lock_guard lock(CodecLock());
    if (FF.avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        codec.reset();
        ReportError(AV_LOG_ERROR,
                    FormatText("Error while opening codec for input file stream #%d", index));
        return nullptr;
    }
    openCodec_ = std::move(codec);
    openCodecStream_ = index;
    return openCodec_.get();
}

bool TFFDecoder::Decode(int streamIndex) {
    const int stream = SelectVideoStream(streamIndex);
    if (stream < 0) return false;
    // For still images the picture already decoded is given again, so repeated calls do not run
    // into the end of the file. The check follows SelectVideoStream, which clears the flag on a
    // change of stream.
    if (pictureReady_ && strcasecmp(FormatContext()->iformat->name, "image2") == 0) return true;
    if (endOfStream_) {
        ReportError(AV_LOG_INFO, "stream eof reached.");
        return false;
    }
    AVCodecContext* codec = OpenVideoCodec(stream);
    if (!codec) return false;
    if (!frame_) frame_.reset(FF.av_frame_alloc());
    if (!picture_) picture_.reset(FF.av_frame_alloc());
    if (!packet_) packet_.reset(FF.av_packet_alloc());
    if (!frame_ || !picture_ || !packet_) {
        ReportError(AV_LOG_ERROR, "Not enough memory");
        return false;
    }
    if (ReceivePicture(codec, stream)) return true;
    ReportError(AV_LOG_INFO, "stream eof reached.");
    endOfStream_ = true;
    return false;
}

// Feeds the decoder packets of the stream until it gives a picture; at the end of the input
// the decoder is drained, so the last pictures it holds back come out too.
bool TFFDecoder::ReceivePicture(AVCodecContext* codec, int stream) {
    bool draining = false;
    for (;;) {
        const int received = FF.avcodec_receive_frame(codec, frame_.get());
        if (received >= 0) {
            StorePicture(frame_.get());
            GetLogger().LogFmt(
                this, llDebug, "pkt.st_idx=%d, dts=%lld, pts=%lld, flags=%d, pict_type=%d",
                packetStream_, static_cast<long long>(packetDTS_),
                static_cast<long long>(packetPTS_), keyFrame_ ? AV_PKT_FLAG_KEY : 0, pictureType_);
            return true;
        }
        // At the end, or a decoder that fails even when drained: no more pictures.
        if (received == AVERROR_EOF || draining) return false;
        if (FF.av_read_frame(FormatContext(), packet_.get()) < 0) {
            FF.avcodec_send_packet(codec, nullptr);
            draining = true;
            continue;
        }
        // A damaged packet is skipped: the decoder reports it and goes on.
        if (packet_->stream_index == stream) FF.avcodec_send_packet(codec, packet_.get());
        FF.av_packet_unref(packet_.get());
    }
}

void TFFDecoder::StorePicture(AVFrame* frame) {
    pixelFormat_ = AVPixelFormat(frame->format);
    frameWidth_ = frame->width;
    frameHeight_ = frame->height;
    keyFrame_ = frame->key_frame == 1;
    // Picture types run from 0 (none) to 7; a value outside that range is stored as 0.
    pictureType_ = frame->pict_type >= 0 && frame->pict_type <= 7 ? int(frame->pict_type) : 0;

    // The picture's own time: the library's best estimate from the reordered packet stamps.
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) stamp = frame->pts;
    if (stamp == AV_NOPTS_VALUE) stamp = frame->pkt_dts;
    if (framePTS_ != AV_NOPTS_VALUE) previousPTS_ = framePTS_;
    if (stamp == AV_NOPTS_VALUE) {
        framePTS_ = AV_NOPTS_VALUE;
    } else {
        const AVStream* stream = FormatContext()->streams[videoStream_];
        // Times count from the start of the stream: with a time base of 1/90000 and a start of
        // 9000, a stamp of 99000 leaves 90000, which is 1000000 microseconds.
        if (stream->start_time != AV_NOPTS_VALUE) stamp -= stream->start_time;
        framePTS_ = FF.av_rescale_q(stamp, stream->time_base, AV_TIME_BASE_Q);
        FF.av_log(nullptr, AV_LOG_DEBUG, "decode PTS: %0.3f\n", framePTS_ / 1000000.0);
    }
    packetDTS_ = frame->pkt_dts;
    packetPTS_ = frame->pts;
    packetStream_ = videoStream_;
    if (framePosition_ != -1) previousPosition_ = framePosition_;
    framePosition_ = frame->pkt_pos;

    // Kept by reference: the decoder does not reuse a picture buffer that is referenced.
    FF.av_frame_unref(picture_.get());
    // Moving overwrites the target without releasing it, hence the unref before. It also empties
    // `frame`, so its fields have to be read above, and leaves it ready for the next receive.
    FF.av_frame_move_ref(picture_.get(), frame);
    pictureReady_ = true;
}

bool TFFDecoder::CopyToBitmap(TBitmap& bitmap) {
    if (!pictureReady_) {
        ReportError(AV_LOG_ERROR, "picture not ready, please decode first");
        return false;
    }
    // The converter takes the height before the width. On success its bitmap is taken over; on
    // failure the caller's bitmap is still set to the picture's size at 24 bits.
    if (converter_.PictureToBitmap(picture_->data, picture_->linesize, pixelFormat_, frameHeight_,
                                   frameWidth_)) {
        bitmap = converter_.TakeBitmap();
        return true;
    }
    bitmap.SetSize(frameWidth_, frameHeight_, 24);
    ReportError(AV_LOG_ERROR, "Cannot initialize the toRGB conversion context");
    return false;
}
