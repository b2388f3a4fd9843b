#include "run/EncoderFeed.h"

#include "job/FFmpegException.h"

namespace {

// The queue between the caller and the encoder: enough to ride out the uneven pace of either
// side (a few pictures, or many of the small blocks of sound), little enough that memory stays
// flat whatever the picture size. One frame always fits.
constexpr size_t kQueuedFrames = 16;
// Full tests the bytes already queued, so a large frame still gets in: an 8-bit 4:2:0 picture of
// 1920x1080 takes about 3.1 million bytes, over the 2,097,152 here, and the queue then holds one
// at a time.
constexpr size_t kQueuedBytes = 2 << 20;

size_t BytesOf(const AVFrame* frame) {
    size_t bytes = 0;
    if (frame)
        for (const AVBufferRef* buffer : frame->buf)
            if (buffer) bytes += buffer->size;
    return bytes;
}

}  // namespace

TEncoderFeed::TEncoderFeed(AVCodecContext* encoder, AVStream* stream, TPacketSink sink,
                           const char* failure, int64_t frameDuration)
    : encoder_(encoder),
      stream_(stream),
      sink_(std::move(sink)),
      failure_(failure),
      frameDuration_(frameDuration),
      packet_(FF.av_packet_alloc()) {
    if (!packet_) throw FFmpegException("Out of memory");
    // Started last, since Run uses the other members at once.
    thread_ = std::thread([this] { Run(); });
}

TEncoderFeed::~TEncoderFeed() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        closing_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

bool TEncoderFeed::Full() const {
    return !queue_.empty() && (queue_.size() >= kQueuedFrames || queuedBytes_ >= kQueuedBytes);
}

void TEncoderFeed::Send(const AVFrame* frame) {
    TFramePtr entry;
    if (frame) {
        entry.reset(FF.av_frame_alloc());
        if (!entry || FF.av_frame_ref(entry.get(), frame) < 0)
            throw FFmpegException("Out of memory");
    }
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return failed_ || !Full(); });
        if (failed_) throw FFmpegException(error_);
        queuedBytes_ += BytesOf(entry.get());
        queue_.push_back(std::move(entry));
    }
    changed_.notify_all();
    if (!frame) Wait();
}

void TEncoderFeed::Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    // An empty queue is not enough: the last frame may be off the queue and still in the encoder.
    changed_.wait(guard, [this] { return failed_ || (queue_.empty() && !busy_); });
    if (failed_) throw FFmpegException(error_);
}

void TEncoderFeed::Run() {
    for (;;) {
        TFramePtr frame;
        {
            std::unique_lock<std::mutex> guard(lock_);
            changed_.wait(guard, [this] { return closing_ || !queue_.empty(); });
            if (closing_) return;
            frame = std::move(queue_.front());
            queue_.pop_front();
            queuedBytes_ -= BytesOf(frame.get());
            // Set under the same lock as the removal, so Wait cannot see an empty queue and an
            // idle thread in between.
            busy_ = true;
        }
        changed_.notify_all();
        std::string error;
        try {
            Encode(frame.get());
        } catch (const std::exception& failure) {
            // An empty error means success below, so an exception without text gets the fallback
            // message.
            error = *failure.what() ? failure.what() : failure_;
        } catch (...) {
            error = "Unknown error";
        }
        frame.reset();
        {
            std::lock_guard<std::mutex> guard(lock_);
            busy_ = false;
            if (!error.empty()) {
                failed_ = true;
                error_ = error;
                // With failed_ set, a Send waiting for room wakes and throws instead of queueing
                // more.
                queue_.clear();
                queuedBytes_ = 0;
            }
        }
        changed_.notify_all();
    }
}

void TEncoderFeed::Encode(const AVFrame* frame) {
    if (frame && encoder_->codec_type == AVMEDIA_TYPE_VIDEO && frame->sample_aspect_ratio.num)
        encoder_->sample_aspect_ratio = frame->sample_aspect_ratio;
    const int sent = FF.avcodec_send_frame(encoder_, frame);
    // A second end of input finds the encoder already drained.
    if (sent == AVERROR_EOF && !frame) return;
    if (sent < 0) throw FFmpegException(failure_);
    AVPacket* packet = packet_.get();
    for (;;) {
        const int received = FF.avcodec_receive_packet(encoder_, packet);
        // EAGAIN means the encoder wants another frame first, end of file that it is drained.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        if (received < 0) throw FFmpegException(failure_);
        // Has to precede the rescale, as frameDuration_ is in the encoder's time base.
        if (packet->duration == 0 && packet->size > 0) packet->duration = frameDuration_;
        FF.av_packet_rescale_ts(packet, encoder_->time_base, stream_->time_base);
        packet->stream_index = stream_->index;
        sink_(packet);
        FF.av_packet_unref(packet);
    }
}
