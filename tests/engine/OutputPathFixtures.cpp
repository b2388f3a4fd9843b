#include "OutputPathFixtures.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "FFLoad.h"
#include "StreamFrames.h"

namespace {

TCodecContextPtr Open(AVCodecContext* context, const AVCodec* codec, const TCodecOptions& options) {
    TCodecContextPtr owned(context);
    TDictionary dictionary;
    for (const auto& [key, value] : options)
        FF.av_dict_set(&dictionary.Items, key.c_str(), value.c_str(), 0);
    int result;
    {
        std::lock_guard lock(CodecLock());
        result = FF.avcodec_open2(context, codec, &dictionary.Items);
    }
    EXPECT_GE(result, 0) << codec->name;
    if (result < 0) owned.reset();
    return owned;
}

}  // namespace

TCodecContextPtr OpenVideoEncoder(const char* name, int width, int height, AVRational rate,
                                  AVPixelFormat format, int flags, const TCodecOptions& options) {
    const AVCodec* codec = FF.avcodec_find_encoder_by_name(name);
    EXPECT_NE(codec, nullptr) << name;
    if (!codec) return nullptr;
    AVCodecContext* context = FF.avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = format;
    // One tick lasts one frame: a rate of 25/1 gives a time base of 1/25, so pts can simply count
    // pictures.
    context->time_base = av_inv_q(rate);
    context->framerate = rate;
    context->thread_count = 0;
    context->flags |= flags;
    context->bit_rate = 800000;
    return Open(context, codec, options);
}

TCodecContextPtr OpenAudioEncoder(const char* name, int sampleRate, int channels,
                                  AVSampleFormat format) {
    const AVCodec* codec = FF.avcodec_find_encoder_by_name(name);
    EXPECT_NE(codec, nullptr) << name;
    if (!codec) return nullptr;
    AVCodecContext* context = FF.avcodec_alloc_context3(codec);
    context->sample_rate = sampleRate;
    FF.av_channel_layout_default(&context->ch_layout, channels);
    context->sample_fmt = format;
    // One tick is one sample, so a block of 1024 samples advances pts by 1024.
    context->time_base = {1, sampleRate};
    context->bit_rate = 128000;
    context->thread_count = 0;
    return Open(context, codec, {});
}

// Writes one byte value per plane, so it suits 8-bit formats that keep Y, U and V in planes of
// their own. The values must lie in 0 to 255, and a fourth plane is left unfilled.
TFramePtr MakePicture(int width, int height, AVPixelFormat format, int y, int u, int v) {
    TFramePtr frame(FF.av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = format;
    EXPECT_GE(FF.av_frame_get_buffer(frame.get(), 0), 0);
    const AVPixFmtDescriptor* descriptor = FF.av_pix_fmt_desc_get(format);
    const int values[3] = {y, u, v};
    for (int plane = 0; plane < 3 && frame->data[plane]; ++plane) {
        // Chroma rows are rounded up: a 4:2:0 picture 5 rows high has 3 chroma rows, and plain
        // division would miss the last.
        const int rows = plane ? AV_CEIL_RSHIFT(height, descriptor->log2_chroma_h) : height;
        for (int row = 0; row < rows; ++row)
            std::fill_n(frame->data[plane] + size_t(row) * frame->linesize[plane],
                        frame->linesize[plane], uint8_t(values[plane]));
    }
    return frame;
}

// The phase depends on first + i, so blocks made with first = k * samples join without a jump.
// Sample 0 of the tone is exactly zero, which matters to tests that look for the first audible
// sample.
TFramePtr MakeToneBlock(int sampleRate, int channels, AVSampleFormat format, int samples,
                        int64_t first) {
    TFramePtr block(FF.av_frame_alloc());
    block->format = format;
    block->sample_rate = sampleRate;
    block->nb_samples = samples;
    FF.av_channel_layout_default(&block->ch_layout, channels);
    EXPECT_GE(FF.av_frame_get_buffer(block.get(), 0), 0);
    const bool planar = FF.av_sample_fmt_is_planar(format);
    const AVSampleFormat packed = FF.av_get_packed_sample_fmt(format);
    for (int i = 0; i < samples; ++i) {
        const double value = 0.5 * std::sin(2 * M_PI * 440 * double(first + i) / sampleRate);
        for (int c = 0; c < channels; ++c) {
            uint8_t* plane = block->extended_data[planar ? c : 0];
            // Interleaved stereo puts sample 3 of channel 1 at index 3 * 2 + 1 = 7; in a planar
            // block it is index 3 of plane 1.
            const size_t index = planar ? size_t(i) : size_t(i) * channels + c;
            if (packed == AV_SAMPLE_FMT_S16)
                reinterpret_cast<int16_t*>(plane)[index] = int16_t(value * 32767);
            else
                reinterpret_cast<float*>(plane)[index] = float(value);
        }
    }
    return block;
}

TTestOutput::TTestOutput(const std::string& path, const char* format) : writes_(!path.empty()) {
    FF.avformat_alloc_output_context2(&context_, nullptr, writes_ ? format : "matroska",
                                      writes_ ? path.c_str() : nullptr);
    EXPECT_NE(context_, nullptr) << path;
    if (writes_ && context_) {
        EXPECT_GE(FF.avio_open2(&context_->pb, path.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr), 0);
    }
}

TTestOutput::~TTestOutput() {
    if (!context_) return;
    // Does nothing after Finish, which has already closed the file and cleared pb. Without Finish
    // the file is closed with no trailer.
    if (writes_) FF.avio_closep(&context_->pb);
    FF.avformat_free_context(context_);
}

AVStream* TTestOutput::AddStream(const AVCodecContext* encoder) {
    AVStream* stream = FF.avformat_new_stream(context_, nullptr);
    FF.avcodec_parameters_from_context(stream->codecpar, encoder);
    // Only a request: writing the header may replace it with a time base the muxer prefers.
    stream->time_base = encoder->time_base;
    return stream;
}

TPacketSink TTestOutput::Sink() {
    // The sink captures this, so the object must stay in place for as long as the sink is used.
    return [this](AVPacket* packet) {
        if (!started_ && writes_) {
            EXPECT_GE(FF.avformat_write_header(context_, nullptr), 0);
        }
        started_ = true;
        // Recorded before writing, because av_interleaved_write_frame takes over the packet's data
        // and leaves the packet blank.
        Packets.push_back({packet->pts, packet->dts, packet->duration, packet->size,
                           bool(packet->flags & AV_PKT_FLAG_KEY),
                           std::vector<uint8_t>(packet->data, packet->data + packet->size)});
        if (writes_) {
            EXPECT_GE(FF.av_interleaved_write_frame(context_, packet), 0);
        }
    };
}

void TTestOutput::Finish() {
    if (!writes_ || finished_) return;
    // An output that received no packet still needs its header before the trailer can be written.
    if (!started_) {
        EXPECT_GE(FF.avformat_write_header(context_, nullptr), 0);
    }
    EXPECT_GE(FF.av_write_trailer(context_), 0);
    FF.avio_closep(&context_->pb);
    finished_ = true;
}

namespace {

struct TInputClose {
    void operator()(AVFormatContext* context) const { FF.avformat_close_input(&context); }
};
using TInputPtr = std::unique_ptr<AVFormatContext, TInputClose>;

TInputPtr OpenFile(const std::string& path) {
    AVFormatContext* context = nullptr;
    EXPECT_GE(FF.avformat_open_input(&context, path.c_str(), nullptr, nullptr), 0) << path;
    TInputPtr owned(context);
    if (context) {
        EXPECT_GE(FF.avformat_find_stream_info(context, nullptr), 0);
    }
    return owned;
}

}  // namespace

void DecodeFile(const std::string& path, AVMediaType type,
                const std::function<void(const AVFrame* frame, int64_t pts)>& each) {
    int index = -1;
    {
        // The inner scope closes this input before DecodeStream is given the same path.
        TInputPtr input = OpenFile(path);
        if (!input) return;
        index = FF.av_find_best_stream(input.get(), type, -1, -1, nullptr, 0);
    }
    ASSERT_GE(index, 0) << path;
    DecodeStream(path, index, each);
}

TStreamSpan StreamSpan(const std::string& path, AVMediaType type) {
    TInputPtr input = OpenFile(path);
    if (!input) return {};
    const int index = FF.av_find_best_stream(input.get(), type, -1, -1, nullptr, 0);
    if (index < 0) return {};
    const AVRational base = input->streams[index]->time_base;
    // The seeds lose to any real timestamp; if first keeps its seed, no packet of the stream had a
    // pts.
    int64_t first = INT64_MAX, end = INT64_MIN;
    TPacketPtr packet(FF.av_packet_alloc());
    while (FF.av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            first = std::min(first, packet->pts);
            // Packets arrive in decoding order, so with pts 0, 3, 1, 2 the end comes from the
            // second packet, not the last.
            end = std::max(end, packet->pts + packet->duration);
        }
        FF.av_packet_unref(packet.get());
    }
    if (first == INT64_MAX) return {};
    return {FF.av_rescale_q(first, base, {1, 1000000}), FF.av_rescale_q(end, base, {1, 1000000})};
}
