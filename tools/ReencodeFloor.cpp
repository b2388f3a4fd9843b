#include "ReencodeFloor.h"

#include <stdexcept>
#include <vector>

#include "files/EncoderSpeed.h"
#include "job/FFmpeg.h"

namespace {

void Check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(what);
}

// One output stream with the input stream that feeds it.
struct TLane {
    // The pointers are borrowed from the job, which must outlive the lane.
    AVCodecContext* Decoder = nullptr;
    AVCodecContext* Encoder = nullptr;
    AVStream* Stream = nullptr;
    int InputIndex = -1;
    int64_t Next = 0;  // pts of the next frame, encoder time base
    // Set for audio lanes only; a null queue is how Decoded recognises pictures.
    TAudioFifoPtr Fifo;
};

class TFloor {
  public:
    explicit TFloor(TCustomFFmpeg& job) : job_(job) {}
    void Run();

  private:
    void Open();
    void Decoded(TLane& lane, AVFrame* frame);
    void Encode(TLane& lane, AVFrame* frame);
    void Drain(TLane& lane);

    TCustomFFmpeg& job_;
    AVFormatContext* input_ = nullptr;
    AVFormatContext* output_ = nullptr;
    std::vector<TLane> lanes_;
    // Allocated through FF, so the libraries must be loaded before a TFloor is constructed.
    TPacketPtr packet_{FF.av_packet_alloc()};
    TFramePtr frame_{FF.av_frame_alloc()}, samples_{FF.av_frame_alloc()};
};

void TFloor::Open() {
    const TInputFile& input = job_.Files().InputFile(0);
    const TOutputFile& output = job_.Files().OutputFile(0);
    input_ = input.Context.get();
    output_ = output.Context.get();
    for (const TOutputFileStream& entry : output.Streams) {
        TLane& lane = lanes_.emplace_back();
        lane.Encoder = entry.Encoder.get();
        lane.Stream = entry.Stream;
        lane.InputIndex =
            FF.av_find_best_stream(input_, lane.Encoder->codec_type, -1, -1, nullptr, 0);
        Check(lane.InputIndex, "no input stream of the kind");
        lane.Decoder = input.Streams[size_t(lane.InputIndex)].Decoder.get();
        // The threads the engine gives a job that runs alone.
        const AVCodec* decoder = FF.avcodec_find_decoder(lane.Decoder->codec_id);
        SetCodecThreads(lane.Decoder, decoder, 0);
        SetCodecThreads(lane.Encoder, entry.Codec, 0);
        Check(FF.avcodec_open2(lane.Decoder, decoder, nullptr), "opening a decoder");
        Check(FF.avcodec_open2(lane.Encoder, entry.Codec, nullptr), "opening an encoder");
        Check(FF.avcodec_parameters_from_context(lane.Stream->codecpar, lane.Encoder),
              "encoder parameters");
        lane.Stream->time_base = lane.Encoder->time_base;
        if (lane.Encoder->codec_type == AVMEDIA_TYPE_AUDIO)
            lane.Fifo.reset(FF.av_audio_fifo_alloc(lane.Encoder->sample_fmt,
                                                   lane.Encoder->ch_layout.nb_channels, 4096));
    }
    Check(FF.avformat_write_header(output_, nullptr), "writing the header");
}

void TFloor::Encode(TLane& lane, AVFrame* frame) {
    // A null frame starts the encoder's flush, after which it accepts no more frames.
    Check(FF.avcodec_send_frame(lane.Encoder, frame), "encoding");
    AVPacket* packet = packet_.get();
    while (FF.avcodec_receive_packet(lane.Encoder, packet) >= 0) {
        if (packet->duration == 0 && lane.Encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        // Writing the header may have changed the stream's time base, so it is read here for each
        // packet. From 1/25 to 1/12800, pts 3 becomes 1536.
        FF.av_packet_rescale_ts(packet, lane.Encoder->time_base, lane.Stream->time_base);
        packet->stream_index = lane.Stream->index;
        // Takes over the packet's reference, leaving it blank for the next receive.
        Check(FF.av_interleaved_write_frame(output_, packet), "writing");
    }
}

// The decoders give the encoders' formats here; sound still needs whole encoder frames.
void TFloor::Decoded(TLane& lane, AVFrame* frame) {
    if (!lane.Fifo) {
        frame->pts = lane.Next++;
        // Clears the source's picture type, which the encoder could otherwise take as a request
        // for the same type.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        Encode(lane, frame);
        return;
    }
    FF.av_audio_fifo_write(lane.Fifo.get(), reinterpret_cast<void**>(frame->extended_data),
                           frame->nb_samples);
    const int size = lane.Encoder->frame_size;
    AVFrame* samples = samples_.get();
    // With a frame size of 1024 and 2500 samples queued, two frames leave with pts 0 and 1024 on a
    // fresh lane, and 452 samples wait.
    while (FF.av_audio_fifo_size(lane.Fifo.get()) >= size) {
        FF.av_frame_unref(samples);
        samples->format = lane.Encoder->sample_fmt;
        samples->sample_rate = lane.Encoder->sample_rate;
        samples->nb_samples = size;
        FF.av_channel_layout_copy(&samples->ch_layout, &lane.Encoder->ch_layout);
        Check(FF.av_frame_get_buffer(samples, 0), "samples");
        FF.av_audio_fifo_read(lane.Fifo.get(), reinterpret_cast<void**>(samples->extended_data),
                              size);
        samples->pts = lane.Next;
        lane.Next += size;
        Encode(lane, samples);
    }
}

void TFloor::Drain(TLane& lane) {
    // A null packet makes the decoder release the frames it still holds; they must reach the
    // encoder before its own flush below.
    FF.avcodec_send_packet(lane.Decoder, nullptr);
    while (FF.avcodec_receive_frame(lane.Decoder, frame_.get()) >= 0) {
        Decoded(lane, frame_.get());
        FF.av_frame_unref(frame_.get());
    }
    Encode(lane, nullptr);
}

void TFloor::Run() {
    Open();
    AVPacket* packet = packet_.get();
    AVFrame* frame = frame_.get();
    while (FF.av_read_frame(input_, packet) >= 0) {
        for (TLane& lane : lanes_) {
            if (lane.InputIndex != packet->stream_index) continue;
            Check(FF.avcodec_send_packet(lane.Decoder, packet), "decoding");
            while (FF.avcodec_receive_frame(lane.Decoder, frame) >= 0) {
                Decoded(lane, frame);
                FF.av_frame_unref(frame);
            }
        }
        FF.av_packet_unref(packet);
    }
    for (TLane& lane : lanes_) Drain(lane);
    // Comes after every lane has drained, since it also writes out packets still queued for
    // interleaving.
    Check(FF.av_write_trailer(output_), "writing the trailer");
}

}  // namespace

std::string RunFloor(TCustomFFmpeg& job) {
    try {
        TFloor(job).Run();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}
