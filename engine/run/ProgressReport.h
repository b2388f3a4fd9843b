#pragma once
// The values a job hands to its progress handler.

#include <cstdint>
#include <functional>

struct TProgressReport {
    int InputIndex = -1;     // the input about to be read; -1 in the final report
    int64_t TotalTime = -1;  // microseconds; -1 when unknown
    int64_t OutputTime = 0;  // microseconds
    int64_t OutputSize = 0;  // bytes
    double BitrateKbps = 0;
    float Quantizer = -1;      // -1 without video, or for copied video
    int FramesPerSecond = -1;  // -1 without video
    int FrameNo = -1;          // -1 without video
    // Before the conversion, the sound is measured for its loudness: OutputTime counts the
    // sound measured, of TotalTime, and nothing is written yet.
    bool MeasuringLoudness = false;
};

class TCustomFFmpeg;
using TProgressHandler = std::function<void(TCustomFFmpeg& job, const TProgressReport& report)>;
