#include "audio/AudioOutput.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>

#include "FFLog.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"

namespace {

constexpr int kInitialFifoSamples = 1024;
// Silence goes out in pieces of this many samples: a gap of hours in a damaged file would
// otherwise take gigabytes at once.
constexpr int kSilencePiece = 16384;
// Seconds: Matroska keeps block times in milliseconds, and a decoder's blocks do not end on
// them.
constexpr double kTimestampJitter = 0.02;

bool SameLayout(const AVChannelLayout& a, const AVChannelLayout& b) {
    return FF.av_channel_layout_compare(&a, &b) == 0;
}

}  // namespace

// Makes room for `samples` samples, reallocating only when the buffer is too small or its channels
// or format differ. Old contents are not carried over. After a failure the size is 0, so that the
// next call with samples allocates again.
bool TAudioOutput::TSampleBuffer::Reserve(int samples, int channels, AVSampleFormat format) {
    if (samples <= Samples && channels == Channels && format == Format) return true;
    Planes.assign(size_t(std::max(channels, 1)), nullptr);
    if (FF.av_samples_alloc(Planes.data(), nullptr, channels, samples, format, 0) < 0) {
        Memory.reset();
        Samples = 0;
        return false;
    }
    // All planes lie in one allocation that starts at the first, so owning that pointer frees them
    // all.
    Memory.reset(Planes[0]);
    Samples = samples;
    Channels = channels;
    Format = format;
    return true;
}

TAudioOutput::TAudioOutput(AVCodecContext* encoder, AVStream* stream,
                           const TAudioSyncOptions& options, TPacketSink sink, const void* sender,
                           int64_t& syncPts, TAudioFifoPtr& fifo)
    : encoder_(encoder),
      options_(options),
      sender_(sender),
      feed_(encoder, stream, std::move(sink), "Audio encoding failed", 0),
      frameSize_(encoder->frame_size > 1 &&
                         !(encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
                     ? encoder->frame_size
                     : 0),
      shortLastFrame_(encoder->codec->capabilities &
                      (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME)),
      syncPts_(syncPts),
      firstSample_(options.Priming == TPriming::Trimmed ? encoder->initial_padding : 0),
      ptsShift_(options.Priming == TPriming::Signalled ? encoder->initial_padding : 0),
      fifo_(fifo),
      frame_(FF.av_frame_alloc()) {
    if (!fifo_)
        fifo_.reset(FF.av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels,
                                           kInitialFifoSamples));
    if (!fifo_) throw FFmpegException("av_fifo_alloc fail");
    if (!frame_) throw FFmpegException("Out of memory in do_audio_out");
    if (syncPts_ == 0) syncPts_ = firstSample_;
}

void TAudioOutput::Log(int verbosity, const char* format, ...) {
    // A message of level 2 therefore appears from a verbosity of 3.
    if (options_.Verbose <= verbosity) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatTextV(format, args);
    va_end(args);
    GetLogger().Log(sender_, llVerbose, text);
}

// Sizes the conversion buffer with ample room for samples the resampler held back or adds by
// stretching. For 1024 samples from 44100 to 48000 Hz the estimate is 1115, and 12230 are
// reserved.
void TAudioOutput::ReserveConversion(int64_t inputSamples, int inputRate) {
    int64_t samples = (inputSamples * encoder_->sample_rate + inputRate) / inputRate;
    samples = std::max<int64_t>(samples * 2 + 10000, encoder_->frame_size);
    const int channels = encoder_->ch_layout.nb_channels;
    const int64_t bytes = samples * FF.av_get_bytes_per_sample(encoder_->sample_fmt) * channels;
    // The library takes buffer sizes as int, so the 64-bit product is tested before it is
    // narrowed.
    if (bytes > INT_MAX) throw FFmpegException("Buffer sizes too large in do_audio_out");
    if (!conversion_.Reserve(int(samples), channels, encoder_->sample_fmt))
        throw FFmpegException("Out of memory in do_audio_out");
}

// Keeps, rebuilds or drops the converter so that it fits this block. There is none when the block
// already matches the encoder and no stretching is asked for.
void TAudioOutput::PrepareConverter(const AVFrame* block) {
    const AVSampleFormat format = AVSampleFormat(block->format);
    // A sync method above 1 forces a resampler even for matching audio, because Synchronise sets
    // its compensation on the converter.
    const bool resample = block->sample_rate != encoder_->sample_rate ||
                          !SameLayout(block->ch_layout, encoder_->ch_layout) ||
                          options_.SyncMethod > 1;
    const bool convert = resample || format != encoder_->sample_fmt;
    if (!convert) {
        converter_.reset();
        return;
    }
    if (converter_ && block->sample_rate == convertedRate_ && format == convertedFormat_ &&
        SameLayout(block->ch_layout, convertedLayout_))
        return;
    SwrContext* made = nullptr;
    // The library only reads the layouts.
    AVChannelLayout* inputLayout = const_cast<AVChannelLayout*>(&block->ch_layout);
    const bool ready = FF.swr_alloc_set_opts2(&made, &encoder_->ch_layout, encoder_->sample_fmt,
                                              encoder_->sample_rate, inputLayout, format,
                                              block->sample_rate, 0, nullptr) >= 0;
    // The converter owns the context from here on, so the failure path below frees it. The options
    // must be set before swr_init, which is what applies them.
    converter_.reset(made);
    if (ready && resample) {
        FF.av_opt_set_int(made, "filter_size", 16, 0);
        FF.av_opt_set_int(made, "phase_shift", 10, 0);
        FF.av_opt_set_int(made, "linear_interp", 0, 0);
        FF.av_opt_set(made, "cutoff", "0.8", 0);
        // Stretching needs the resampler even at equal rates.
        if (options_.SyncMethod > 1) FF.av_opt_set_int(made, "flags", SWR_FLAG_RESAMPLE, 0);
    }
    if (!ready || FF.swr_init(made) < 0) {
        converter_.reset();
        if (resample)
            throw FFmpegException(
                FormatText("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                           block->ch_layout.nb_channels, block->sample_rate,
                           encoder_->ch_layout.nb_channels, encoder_->sample_rate));
        throw FFmpegException(FormatText("Cannot convert %s sample format to %s sample format",
                                         FF.av_get_sample_fmt_name(format),
                                         FF.av_get_sample_fmt_name(encoder_->sample_fmt)));
    }
    resampling_ = resample;
    convertedRate_ = block->sample_rate;
    convertedFormat_ = format;
    // The layout is kept as a copy of its own, to be compared with later blocks after this one is
    // gone.
    FF.av_channel_layout_uninit(&convertedLayout_);
    FF.av_channel_layout_copy(&convertedLayout_, &block->ch_layout);
}

// Silence is made in the block's format and sent through the converter like real sound, so `count`
// is in the block's samples. A count of 40000 goes out as 16384, 16384 and 7232.
void TAudioOutput::PutSilence(const AVFrame* block, int64_t count) {
    const int channels = block->ch_layout.nb_channels;
    const AVSampleFormat format = AVSampleFormat(block->format);
    const int piece = int(std::min<int64_t>(count, kSilencePiece));
    if (!silence_.Reserve(piece, channels, format))
        throw FFmpegException("Out of memory in do_audio_out");
    FF.av_samples_set_silence(silence_.Planes.data(), 0, piece, channels, format);
    // The buffer is never made shorter here, so the room Out reserved for the block itself
    // remains.
    ReserveConversion(piece, block->sample_rate);
    for (int64_t left = count; left > 0; left -= piece)
        ConvertAndEncode({silence_.Planes.data(), int(std::min<int64_t>(left, piece))});
}

// Cuts samples off the front by moving plane pointers, without touching the block. The view lives
// in dropView_ and is valid until the next call. False means that nothing of the block is left.
bool TAudioOutput::DropHead(const AVFrame* block, TBlock& samples, int64_t count) {
    const int dropped = int(std::min<int64_t>(count, samples.Samples));
    if (dropped == samples.Samples) return false;
    const AVSampleFormat format = AVSampleFormat(block->format);
    const int channels = block->ch_layout.nb_channels;
    const bool planar = FF.av_sample_fmt_is_planar(format);
    // Dropping 100 samples of 16-bit stereo skips 400 bytes when packed, or 200 in each plane when
    // planar.
    const int skipped = dropped * FF.av_get_bytes_per_sample(format) * (planar ? 1 : channels);
    dropView_.resize(size_t(planar ? channels : 1));
    for (size_t p = 0; p < dropView_.size(); ++p) dropView_[p] = samples.Data[p] + skipped;
    samples = {dropView_.data(), samples.Samples - dropped};
    return true;
}

bool TAudioOutput::Synchronise(const AVFrame* block, TBlock& samples, int64_t syncInputPts,
                               int64_t startTime, bool& isStart) {
    const double syncTime = double(syncInputPts - startTime) / 1000000.0;
    const int rate = encoder_->sample_rate;
    const int buffered = FF.av_audio_fifo_size(fifo_.get());
    const double delta = syncTime * rate - double(syncPts_) - buffered;
    // In the block's samples.
    const int64_t inputDelta = int64_t(delta * block->sample_rate / rate);
    if (options_.SyncMethod == 0) {
        // The blocks' timestamps lead, but only jumps beyond the container's rounding count:
        // the first block stands exactly where it belongs (silence before sound that starts
        // late, samples before the output's start dropped), a joined segment goes on from
        // the samples the one before produced, and later holes are filled and overlaps cut.
        const bool first = syncPts_ == firstSample_ && buffered == 0;
        if (first ? inputDelta == 0 : std::fabs(delta) <= kTimestampJitter * rate) return true;
    } else {
        if (std::fabs(delta) <= 50) return true;
        if (!isStart && std::fabs(delta) <= options_.DriftThreshold * rate) {
            if (options_.SyncMethod > 1) {
                const int compensation =
                    std::clamp(int(delta), -options_.SyncMethod, options_.SyncMethod);
                Log(2, "compensating audio timestamp drift:%f compensation:%d in:%d", delta,
                    compensation, rate);
                FF.swr_set_compensation(converter_.get(), compensation, rate);
            }
            return true;
        }
        isStart = false;
    }
    if (inputDelta < 0) {
        Log(2, "discarding %" PRId64 " audio samples", int64_t(-delta));
        return DropHead(block, samples, -inputDelta);
    }
    Log(2, "adding %" PRId64 " audio samples of silence", int64_t(delta));
    PutSilence(block, inputDelta);
    return true;
}

void TAudioOutput::Out(const AVFrame* block, int64_t syncInputPts, int64_t startTime,
                       bool& isStart) {
    if (block->nb_samples <= 0) return;
    // Buffer and converter must be ready before Synchronise, which may set the compensation or
    // send silence through both.
    ReserveConversion(block->nb_samples, block->sample_rate);
    PrepareConverter(block);
    TBlock samples{block->extended_data, block->nb_samples};
    if (Synchronise(block, samples, syncInputPts, startTime, isStart)) ConvertAndEncode(samples);
}

// Without a converter the samples go to the FIFO as they are. A failed conversion that is not
// fatal loses only these samples.
void TAudioOutput::ConvertAndEncode(TBlock samples) {
    if (converter_) {
        const int converted =
            FF.swr_convert(converter_.get(), conversion_.Planes.data(), conversion_.Samples,
                           const_cast<const uint8_t**>(samples.Data), samples.Samples);
        if (converted < 0) {
            if (options_.ExitOnError) throw FFmpegException("av_audio_convert() failed");
            GetLogger().Log(sender_, llError, "av_audio_convert() failed");
            return;
        }
        // The resampler may hold everything back and return 0, which Encode ignores.
        samples = {conversion_.Planes.data(), converted};
    }
    Encode(samples);
}

void TAudioOutput::Encode(const TBlock& samples) {
    if (samples.Samples <= 0) return;
    void** data = reinterpret_cast<void**>(const_cast<uint8_t**>(samples.Data));
    // A write that stores fewer samples than given counts as a failure too.
    if (FF.av_audio_fifo_write(fifo_.get(), data, samples.Samples) < samples.Samples)
        throw FFmpegException("av_fifo_realloc2() failed");
    if (frameSize_ == 0) {  // the whole block in one call
        EncodeFromFifo(samples.Samples, samples.Samples);
        return;
    }
    while (FF.av_audio_fifo_size(fifo_.get()) >= frameSize_) EncodeFromFifo(frameSize_, frameSize_);
}

void TAudioOutput::EncodeFromFifo(int samples, int frameSamples) {
    AVFrame* frame = frame_.get();
    const bool fits =
        frame->data[0] && frameSamples <= frame->nb_samples && FF.av_frame_is_writable(frame);
    if (!fits || frame->format != encoder_->sample_fmt) {
        FF.av_frame_unref(frame);
        frame->format = encoder_->sample_fmt;
        frame->sample_rate = encoder_->sample_rate;
        FF.av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
        frame->nb_samples = std::max(frameSamples, frameSize_);
        if (FF.av_frame_get_buffer(frame, 0) < 0)
            throw FFmpegException("Out of memory in do_audio_out");
    }
    frame->nb_samples = frameSamples;
    FF.av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), samples);
    if (samples < frameSamples)
        FF.av_samples_set_silence(frame->extended_data, samples, frameSamples - samples,
                                  encoder_->ch_layout.nb_channels, encoder_->sample_fmt);
    frame->pts = syncPts_ + ptsShift_;
    syncPts_ += frameSamples;
    feed_.Send(frame);
}

void TAudioOutput::Flush() {
    // With frames of 1024, 300 leftover samples go out as they are if the encoder accepts a short
    // last frame, else with 724 of silence. This must precede the null frame, which ends the
    // input.
    if (const int left = FF.av_audio_fifo_size(fifo_.get()); left > 0)
        EncodeFromFifo(left, shortLastFrame_ ? left : frameSize_);
    // Encoders with fixed frames or a delay may still hold sound, and the null frame makes them
    // hand it out.
    if (frameSize_ > 0 || (encoder_->codec->capabilities & AV_CODEC_CAP_DELAY))
        feed_.Send(nullptr);
    else
        feed_.Wait();
}
