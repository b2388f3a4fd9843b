#pragma once
// What happens to every decoded audio block before the output streams see it: the audio
// hook, then the volume. Used on the job's worker thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "FFHandles.h"

// The encoder component's audio hook: the block's samples, interleaved, which it may change
// in place; its size in bytes, rate, channels and (interleaved) sample format, and its pts
// in microseconds.
using TAudioHookHandler = std::function<void(uint8_t* samples, int size, int sampleRate,
                                             int channels, AVSampleFormat format, int64_t pts)>;

// Multiplies every sample by volume / 256, limited to the format's range: a 16-bit sample s
// becomes (s * volume + 128) >> 8. 64-bit integer samples are left alone. The block must be
// writable.
void ApplyVolume(AVFrame* block, int volume);

class TAudioBlockStage {
  public:
    TAudioHookHandler Hook;  // empty: none installed

    // Makes the block writable first when the hook or the volume (not 256) changes it;
    // false when it cannot be.
    bool Apply(AVFrame* block, int volume, int64_t pts);

  private:
    void CallHook(AVFrame* block, int64_t pts);

    std::vector<uint8_t> interleaved_;  // planar blocks reach the hook interleaved
};
