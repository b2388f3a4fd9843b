// Encoding decoded data: audio through the sample FIFO into whole encoder frames, pictures
// scaled to the encoder's size and format, subtitles; and the encoders' last packets.
#include <cmath>

#include "FFmpeg.h"
#include "FFmpegException.h"
#include "TextFormat.h"

namespace {

// Turns a negative library result into an exception. Allocations that report failure by a null
// pointer are passed as 0 or -1 to fit the same test.
void Check(int result, const char* message) {
    if (result < 0) throw FFmpegException(message);
}

}  // namespace

// Converts one decoded block to the encoder's format and queues it in the FIFO, from which
// EncodeAudioFrame takes whole frames. The resampler is built from the first block's layout,
// format and rate, then reused for the blocks after it.
void TCustomFFmpeg::AudioOut(TOutputStream& output, TInputStream& input, AVFrame* frame) {
    AVCodecContext* encoder = output.Encoder();
    if (!output.Resampler) {
        SwrContext* resampler = nullptr;
        const int made = FF.swr_alloc_set_opts2(
            &resampler, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate,
            &frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        // Ownership is taken before the result is tested, so the throw below still frees the
        // context.
        output.Resampler.reset(resampler);
        if (made < 0 || FF.swr_init(resampler) < 0)
            throw FFmpegException(
                FormatText("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                           frame->ch_layout.nb_channels, frame->sample_rate,
                           encoder->ch_layout.nb_channels, encoder->sample_rate));
        // The output starts where its source's first samples stand; a joined segment goes
        // on from the one before.
        const double start = double(input.Pts - opt_.StartTime) / AV_TIME_BASE;
        // A block 0.5 seconds after the start gives 24000 at 48000 Hz, and one before the start is
        // held at 0. A count that is no longer 0 means that samples were already produced, and it
        // stays.
        if (output.SyncPts == 0)
            output.SyncPts = std::max<int64_t>(0, std::llround(start * encoder->sample_rate));
    }
    TFramePtr converted(FF.av_frame_alloc());
    Check(converted ? 0 : -1, "Out of memory in do_audio_out");
    converted->format = encoder->sample_fmt;
    converted->sample_rate = encoder->sample_rate;
    Check(FF.av_channel_layout_copy(&converted->ch_layout, &encoder->ch_layout),
          "Out of memory in do_audio_out");
    // This is an upper bound that includes samples the resampler still holds. The count that
    // swr_convert returns is the one to queue.
    converted->nb_samples = FF.swr_get_out_samples(output.Resampler.get(), frame->nb_samples);
    Check(FF.av_frame_get_buffer(converted.get(), 0), "Out of memory in do_audio_out");
    const int samples =
        FF.swr_convert(output.Resampler.get(), converted->data, converted->nb_samples,
                       const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    Check(samples, "av_audio_convert() failed");
    Check(FF.av_audio_fifo_write(output.Fifo.get(), reinterpret_cast<void**>(converted->data),
                                 samples),
          "av_fifo_realloc2() failed");
    // An encoder without a fixed frame size gets the converted block as one frame. The resampler
    // may return 0 samples, and the loop's first test then keeps it from running forever.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : samples;
    while (frameSize > 0 && FF.av_audio_fifo_size(output.Fifo.get()) >= frameSize)
        EncodeAudioFrame(output, frameSize);
}

// Moves `samples` samples from the FIFO into a frame and encodes it; the caller makes sure that
// the FIFO holds that many. A new frame is allocated each time because the encoder may keep a
// reference to the one it was sent.
void TCustomFFmpeg::EncodeAudioFrame(TOutputStream& output, int samples) {
    AVCodecContext* encoder = output.Encoder();
    TFramePtr frame(FF.av_frame_alloc());
    Check(frame ? 0 : -1, "Out of memory in do_audio_out");
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    frame->nb_samples = samples;
    Check(FF.av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout),
          "Out of memory in do_audio_out");
    Check(FF.av_frame_get_buffer(frame.get(), 0), "Out of memory in do_audio_out");
    FF.av_audio_fifo_read(output.Fifo.get(), reinterpret_cast<void**>(frame->data), samples);
    // Audio pts count samples: with frames of 1024 they run 0, 1024, 2048 from a start of 0.
    frame->pts = output.SyncPts;
    output.SyncPts += samples;
    Check(FF.avcodec_send_frame(encoder, frame.get()), "Audio encoding failed");
    ReceivePackets(output);
}

// Crops and scales one picture as the output needs and encodes it. Timestamps come from the
// output's own count, not from the picture, so each call that gets through advances the video by
// exactly one tick.
void TCustomFFmpeg::VideoOut(TOutputStream& output, TInputStream& input, AVFrame* frame) {
    if (output.FrameNumber >= opt_.MaxVideoFrames) return;
    AVCodecContext* encoder = output.Encoder();
    // Other outputs of the same source still need the whole picture.
    TFramePtr cropped;
    if (output.CropNeeded) {
        // The clone has its own size and data pointers but shares the pixels, so cropping it
        // copies nothing and leaves the caller's frame whole.
        cropped.reset(FF.av_frame_clone(frame));
        Check(cropped ? 0 : -1, "Out of memory");
        frame = cropped.get();
        frame->crop_top = size_t(output.Bands.Top);
        frame->crop_bottom = size_t(output.Bands.Bottom);
        frame->crop_left = size_t(output.Bands.Left);
        frame->crop_right = size_t(output.Bands.Right);
        // The flag makes the crop exact; without it the left edge could be rounded to keep the
        // data pointers aligned. When the error is not fatal the picture is skipped and neither
        // counter moves.
        if (FF.av_frame_apply_cropping(frame, AV_FRAME_CROP_UNALIGNED) < 0) {
            if (opt_.ExitOnError) throw FFmpegException("error cropping picture");
            Log(llError, "error cropping picture");
            return;
        }
    }
    // With scaling the picture must match what the scaler was built for, without it what the
    // encoder expects. A source that goes from 1280x720 to 1920x1080 midway gets a new scaler,
    // while the encoded size stays the same.
    if (frame->width != (output.ResampleNeeded ? output.ScalerWidth : encoder->width) ||
        frame->height != (output.ResampleNeeded ? output.ScalerHeight : encoder->height) ||
        frame->format != (output.ResampleNeeded ? output.ScalerFormat : encoder->pix_fmt)) {
        Log(llQuiet, FormatText("Input Stream #%d.%d frame size changed to %dx%d, %s",
                                input.FileIndex, input.StreamIndex, frame->width, frame->height,
                                FF.av_get_pix_fmt_name(AVPixelFormat(frame->format))));
        if (!output.ResampleNeeded)
            throw FFmpegException("Assertion failure: the stream was set up without scaling");
        output.Scaler.reset(FF.sws_getContext(
            frame->width, frame->height, AVPixelFormat(frame->format), encoder->width,
            encoder->height, encoder->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!output.Scaler) throw FFmpegException("Cannot get resampling context");
        output.ScalerWidth = frame->width;
        output.ScalerHeight = frame->height;
        output.ScalerFormat = AVPixelFormat(frame->format);
    }
    AVFrame* picture = frame;
    if (output.ResampleNeeded) {
        // The encoder may still hold the last picture.
        Check(FF.av_frame_make_writable(output.Picture.get()), "Out of memory");
        FF.sws_scale(output.Scaler.get(), frame->data, frame->linesize, 0, frame->height,
                     output.Picture->data, output.Picture->linesize);
        picture = output.Picture.get();
    }
    // With neither cropping nor scaling this is the caller's own frame, and its pts is
    // overwritten.
    picture->pts = output.SyncPts;
    // A decoded picture still carries its source's I, P or B type, which the encoder would take as
    // a request. Clearing it leaves the choice to the encoder.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    Check(FF.avcodec_send_frame(encoder, picture), "Video encoding failed");
    ReceivePackets(output);
    ++output.SyncPts;
    ++output.FrameNumber;
}

// Encodes a subtitle into a packet directly, since subtitles have a one-call interface and do not
// pass through ReceivePackets. `pts` is in microseconds, the display times in milliseconds.
void TCustomFFmpeg::SubtitleOut(TOutputStream& output, AVSubtitle& subtitle, int64_t pts) {
    if (pts == AV_NOPTS_VALUE) {
        if (opt_.ExitOnError) throw FFmpegException("Subtitle packets must have a pts");
        Log(llError, "Subtitle packets must have a pts");
        return;
    }
    AVCodecContext* encoder = output.Encoder();
    AVStream* stream = output.Stream();
    std::vector<uint8_t>& buffer = run_->SubtitleBuffer;
    // The buffer is kept between calls, so only the first one pays for the megabyte.
    buffer.resize(1 << 20);
    // DVB subtitles are shown by one packet and cleared by another.
    const bool dvb = encoder->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    for (int pass = 0; pass < (dvb ? 2 : 1); ++pass) {
        // The start delay moves into the pts: a start of 500 and an end of 2500 give a pts 500000
        // later, a start of 0 and an end of 2000.
        subtitle.pts = pts + int64_t(subtitle.start_display_time) * 1000;
        subtitle.end_display_time -= subtitle.start_display_time;
        subtitle.start_display_time = 0;
        const int size =
            FF.avcodec_encode_subtitle(encoder, buffer.data(), int(buffer.size()), &subtitle);
        Check(size, "Subtitle encoding failed");
        AVPacket* packet = run_->Encoded.get();
        Check(FF.av_new_packet(packet, size), "Out of memory");
        std::copy_n(buffer.data(), size, packet->data);
        packet->stream_index = stream->index;
        packet->pts = FF.av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, stream->time_base);
        // The factor 90 turns milliseconds into ticks of a 90 kHz clock. The first pass adds
        // nothing because the start was just set to 0; the second adds the display length, so 2000
        // ms become 180000 ticks.
        if (dvb)
            packet->pts +=
                90 * (pass == 0 ? subtitle.start_display_time : subtitle.end_display_time);
        packet->dts = packet->pts;
        packet->duration =
            FF.av_rescale_q(subtitle.end_display_time, AVRational{1, 1000}, stream->time_base);
        WritePacket(output, packet);
        FF.av_packet_unref(packet);
    }
}

// Every packet the encoder has ready.
void TCustomFFmpeg::ReceivePackets(TOutputStream& output) {
    TTranscodeTables& run = *run_;
    AVCodecContext* encoder = output.Encoder();
    AVStream* stream = output.Stream();
    AVPacket* packet = run.Encoded.get();
    const bool video = output.Type == AVMEDIA_TYPE_VIDEO;
    int result;
    // One frame may yield no packet or several, so the loop runs until the encoder wants more
    // input (EAGAIN) or, after draining, has nothing left (EOF). Other negative results are
    // errors.
    while ((result = FF.avcodec_receive_packet(encoder, packet)) >= 0) {
        // Kept apart because av_packet_unref resets the packet's size before the statistics are
        // written.
        const int size = packet->size;
        if (video) {
            // A picture lasts one tick of the encoder's time base, the frame rate's inverse.
            if (packet->duration <= 0) packet->duration = 1;
            ReadQualityStats(output, packet);
            run.VideoBytes += size;
            // In join mode the log is looked up by stream index alone, so that segments with the
            // same index write to the same one.
            const TOutputStream& owner = joining_ ? run.Output(output.StreamIndex) : output;
            if (owner.TwoPassLog && encoder->stats_out)
                std::fputs(encoder->stats_out, owner.TwoPassLog.get());
        } else {
            run.AudioBytes += size;
        }
        packet->stream_index = stream->index;
        // Encoder ticks become stream ticks: pts 3 at 1/25 is 10800 at 1/90000. The default
        // duration above must be set before this, as it counts encoder ticks.
        FF.av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        WritePacket(output, packet);
        FF.av_packet_unref(packet);
        if (video && size > 0) WriteVideoStats(output, size);
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        throw FFmpegException(video ? "Video encoding failed" : "Audio encoding failed");
}

// The encoders' last packets: what waits in the sample FIFO, then what the encoder holds.
void TCustomFFmpeg::DrainEncoders() {
    for (TOutputStream& output : run_->OutputStreams) {
        // Subtitle encoders return their data within the call and hold nothing back.
        if (!output.EncodingNeeded || output.Type == AVMEDIA_TYPE_SUBTITLE) continue;
        // Joined groups share their encoders: the group written last drains them.
        if (joining_ && output.FileIndex != run_->CurrentInput) continue;
        // With fixed frames AudioOut leaves less than one frame behind: 2500 queued samples at
        // 1024 each leave 452. They must go out as a short frame before the null frame, after
        // which the encoder accepts no more.
        if (output.Fifo)
            if (const int rest = FF.av_audio_fifo_size(output.Fifo.get()); rest > 0)
                EncodeAudioFrame(output, rest);
        // A null frame starts draining, so ReceivePackets now runs until EOF.
        Check(FF.avcodec_send_frame(output.Encoder(), nullptr), output.Type == AVMEDIA_TYPE_VIDEO
                                                                    ? "Video encoding failed"
                                                                    : "Audio encoding failed");
        ReceivePackets(output);
    }
}
