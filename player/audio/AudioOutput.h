#pragma once
// The audio device of one playback: its callback, on SDL's audio thread, decodes the audio
// queue's packets without waiting, converts them to signed 16-bit for the device and mixes
// them at the player's volume. It keeps the audio clock, the master clock of the playback,
// and the recent samples that the wave form draws.

#include <atomic>
#include <cstdint>
#include <vector>

#include "FFHandles.h"
#include "PacketQueue.h"

class TPlayback;
class TPlayerDisplay;
class TPreviewPlayer;

class TAudioOutput {
  public:
    TAudioOutput(TPreviewPlayer& player, const TPlayback& playback);
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // Read thread. Takes the opened decoder of `stream` and starts the device; false, with the
    // decoder released, when no device opens.
    bool Open(TCodecContextPtr codec, AVStream* stream);
    // Stops the device and releases the decoder.
    void Close();

    TPacketQueue& Queue() { return queue_; }
    const TPacketQueue& Queue() const { return queue_; }
    // Microseconds, -1 when the stream does not say.
    int64_t Duration() const { return duration_; }
    // Seconds: the time of the sound being heard.
    double Clock() const;

    // Play thread: the recent samples, one band per channel (WaveForm.cpp).
    void DrawWaveForm(TPlayerDisplay& display, int width, int height);

  private:
    bool OpenDevice();
    void CloseDevice();
    static void Callback(void* output, uint8_t* stream, int length);
    void Fill(uint8_t* stream, int length);
    int DecodeChunk();  // bytes in buffer_, -1 for none
    bool ConvertFrame(AVFrame* frame);
    void RunHook(double pts, uint8_t* samples, int size);

    TPreviewPlayer& player_;
    const TPlayback& playback_;
    TCodecContextPtr codec_;
    AVStream* stream_ = nullptr;
    TPacketQueue queue_;
    int64_t duration_ = -1;

    uint32_t device_ = 0;
    bool started_ = false;  // SDL's audio subsystem started for this output
    int deviceChannels_ = 2;
    int sampleRate_ = 0;
    int bytesPerSecond_ = 0;
    int deviceBufferBytes_ = 0;
    double deviceBufferSeconds_ = 0;
    TResamplerPtr resampler_;
    AVSampleFormat resamplerFormat_ = AV_SAMPLE_FMT_NONE;
    int resamplerRate_ = 0;
    AVChannelLayout resamplerLayout_{};
    std::vector<uint8_t> buffer_;
    std::atomic<int> bufferSize_{0};
    std::atomic<int> bufferIndex_{0};
    int convertedBytes_ = 0;
    TFramePtr frame_;
    TPacketPtr packet_;

    // Seconds: the time of the end of what was decoded, and that clock when the last callback
    // began (microseconds, 0 before the first).
    std::atomic<double> clock_{0};
    std::atomic<double> heardClock_{0};
    std::atomic<int64_t> callbackTime_{0};

    // The wave form's samples, written by the callback.
    static constexpr int kSampleRingSize = 131072;
    std::vector<int16_t> sampleRing_ = std::vector<int16_t>(kSampleRingSize);
    std::atomic<int> sampleRingIndex_{0};
    int lastWaveStart_ = 0;  // play thread
};
