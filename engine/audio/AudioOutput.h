#pragma once
// The audio output path of one encoded output stream: keeps the output in step with the
// input timestamps ("async"), resamples or converts the sample format, cuts the samples into
// encoder frames and encodes them. The output's timestamps count the samples produced (the
// sync pts), so they cannot drift from the sample count. Used on the job's worker thread; the
// encoder runs on a thread of its own (EncoderFeed.h), where the sink is called.

#include <cstdint>
#include <vector>

#include "FFHandles.h"
#include "run/EncoderFeed.h"

// What becomes of the audio encoder's priming, the samples it puts before the first one it
// is given, in the output container.
enum class TPriming {
    Kept,       // the first packet starts before zero, and the container tells players so
    Signalled,  // the container tells decoders how much to skip: the first packet starts at zero
    // The container cannot start a stream before zero without moving the others: the priming
    // takes the place of the source's first samples, so that the first packet starts at zero
    // and the sound stays where it was.
    Trimmed,
};

struct TAudioSyncOptions {
    int SyncMethod = 0;           // "async": 0 off, 1 the start only, more: stretch by as much
    double DriftThreshold = 0.1;  // "adrift_threshold", seconds
    int Verbose = 1;
    bool ExitOnError = false;  // "xerror"
    TPriming Priming = TPriming::Kept;
};

class TAudioOutput {
  public:
    // `encoder` is opened; `sender` is whom the log lines name. The stream's sync pts (the
    // samples at the encoder's rate produced so far) and its sample FIFO belong to the
    // caller, so that a joined segment can take them over; an empty FIFO is made here.
    TAudioOutput(AVCodecContext* encoder, AVStream* stream, const TAudioSyncOptions& options,
                 TPacketSink sink, const void* sender, int64_t& syncPts, TAudioFifoPtr& fifo);

    // One decoded block. `syncInputPts` is the sync input stream's pts and `startTime` the
    // job's start time, both microseconds; `isStart` is the input stream's flag, cleared by
    // the first correction.
    void Out(const AVFrame* block, int64_t syncInputPts, int64_t startTime, bool& isStart);
    // At the end of the input: encodes what is left, then drains the encoder; returns once
    // every packet is passed on.
    void Flush();
    // Returns once every frame handed to the encoder is encoded and its packets passed on.
    void Wait() { feed_.Wait(); }

  private:
    struct TBlock {
        const uint8_t* const* Data;
        int Samples;
    };
    void ReserveConversion(int64_t inputSamples, int inputRate);
    void PrepareConverter(const AVFrame* block);
    // Drops the block's head or encodes silence before it; false when nothing is left.
    bool Synchronise(const AVFrame* block, TBlock& samples, int64_t syncInputPts, int64_t startTime,
                     bool& isStart);
    // Drops `count` samples from the block's start; false when nothing is left.
    bool DropHead(const AVFrame* block, TBlock& samples, int64_t count);
    // `count` samples of silence in the block's format, piece by piece. The run ends a
    // conversion at a leap of over an hour, which bounds `count`.
    void PutSilence(const AVFrame* block, int64_t count);
    void ConvertAndEncode(TBlock samples);
    void Encode(const TBlock& samples);
    // Encodes `samples` from the FIFO as one frame, padded with silence to `frameSamples`.
    void EncodeFromFifo(int samples, int frameSamples);
    void Log(int verbosity, const char* format, ...) __attribute__((format(printf, 3, 4)));

    AVCodecContext* encoder_;
    TAudioSyncOptions options_;
    const void* sender_;
    TEncoderFeed feed_;
    int frameSize_;  // samples per encoder frame; 0: any number in one call (PCM and the like)
    bool shortLastFrame_;
    int64_t& syncPts_;
    int64_t firstSample_;  // where the first block goes: after the priming trimmed, or zero
    int64_t ptsShift_;     // of the frames: the priming, when the container signals it
    TAudioFifoPtr& fifo_;

    // Converter from the blocks' format, rate and channels to the encoder's, when they
    // differ or "async" stretches; rebuilt when the blocks change.
    TResamplerPtr converter_;
    bool resampling_ = false;
    int convertedRate_ = 0;
    AVSampleFormat convertedFormat_ = AV_SAMPLE_FMT_NONE;
    AVChannelLayout convertedLayout_{};

    // Grown, never shrunk: converted samples, and a piece of silence.
    struct TSampleBuffer {
        TLibraryBuffer<uint8_t> Memory;
        std::vector<uint8_t*> Planes;
        int Samples = 0;
        int Channels = 0;
        AVSampleFormat Format = AV_SAMPLE_FMT_NONE;
        // False when the memory cannot be had.
        bool Reserve(int samples, int channels, AVSampleFormat format);
    };
    TSampleBuffer conversion_;
    TSampleBuffer silence_;
    std::vector<const uint8_t*> dropView_;  // the planes of a block past its dropped head
    TFramePtr frame_;
};
