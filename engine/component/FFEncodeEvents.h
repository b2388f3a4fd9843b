#pragma once
// The encoder component's event records and handler types, and the other small types of its
// interface. The component reuses one record per kind, so a handler copies what it keeps.

#include <cstdint>
#include <functional>
#include <string>

#include "FrameBitmap.h"

class TCustomEncoder;

struct TProgressInfo {
    int TaskIndex = 0;
    int InputIndex = 0;       // the input about to be read; -1 in the final report
    int FrameNo = 0;          // frames encoded into the first video output; -1 without video
    int FramesPerSecond = 0;  // -1 without video
    float Quantizer = 0;      // -1 without video or when copied
    float BitrateKbps = 0;
    int64_t OutputSize = 0;  // bytes
    int64_t OutputTime = 0;  // microseconds
    int64_t TotalTime = 0;   // microseconds, -1 when unknown
    // The sound is measured for its loudness before it is converted: OutputTime counts the
    // sound measured, of TotalTime.
    bool MeasuringLoudness = false;
};
using PProgressInfo = TProgressInfo*;

struct TTerminateInfo {
    int TaskIndex = 0;  // -1 when every task of a start has ended
    bool Completed = false;
    bool Failed = false;
    std::string FailureText;
    // Microseconds, -1 when unknown: where the output's longest video or audio stream ends
    // once its trailer is written, and the length the source stated.
    int64_t OutputTime = -1;
    int64_t TotalTime = -1;
};

struct TPreviewInfo {
    int TaskIndex = 0;
    const TBitmap* Bitmap = nullptr;  // owned by the engine
    int FrameNo = 0;
    int64_t PTS = 0;
};

struct THookInfo {
    int TaskIndex = 0;
    TBitmap* Bitmap = nullptr;  // owned by the engine; the handler may draw on it
    int FrameNo = 0;
    int64_t PTS = 0;
    bool WriteBack = true;    // copy the bitmap back into the picture afterwards
    bool DetachHook = false;  // stop calling this hook for this task
};
using PHookInfo = THookInfo*;

using TSampleFormat = int;  // the media library's sample format number

using TAudioHookEvent =
    std::function<void(TCustomEncoder& sender, int taskIndex, const int64_t& pts, uint8_t* sample,
                       int size, int sampleRate, int channels, TSampleFormat sampleFormat)>;
using TVideoHookEvent = std::function<void(TCustomEncoder& sender, PHookInfo hookInfo)>;
using TPreviewBitmapEvent =
    std::function<void(TCustomEncoder& sender, const TPreviewInfo& previewInfo)>;
using TProgressEvent = std::function<void(TCustomEncoder& sender, PProgressInfo progressInfo)>;
using TTerminateEvent =
    std::function<void(TCustomEncoder& sender, const TTerminateInfo& terminateInfo)>;

// The priority of the workers that run tasks.
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
