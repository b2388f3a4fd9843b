#pragma once
// The option state of a job: what the options write and adding a file or a stream consumes.
// Later stages (files, setup, loop, output paths) read it.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FFHandles.h"
#include "TaskOptions.h"
#include "job/StreamKinds.h"
#include "run/BitstreamFilters.h"
#include "video/VideoHookLibrary.h"

inline constexpr int kMaxFiles = 20;    // inputs, and outputs, per job
inline constexpr int kMaxStreams = 20;  // per file ("MAX_STREAMS")
inline constexpr int kMaxStreamMaps = kMaxFiles * kMaxStreams;
inline constexpr int kMaxMetaDataMaps = 20;
inline constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();  // no recording time

struct TStreamMap {
    int FileIndex, StreamIndex, SyncFileIndex, SyncStreamIndex;
};

struct TMetaDataMap {
    int OutputFile, InputFile;
};

using TMetadataList = std::vector<std::pair<std::string, std::string>>;
using TQuantMatrix = std::array<uint16_t, 64>;

// Bits of TPrivateOption::Targets: one per media type, and the muxers.
constexpr unsigned PrivateTarget(AVMediaType type) {
    return 1u << type;
}
inline constexpr unsigned kMuxerTarget = 1u << AVMEDIA_TYPE_NB;
inline constexpr unsigned kAllPrivateTargets = (kMuxerTarget << 1) - 1;

// A library option that no generic context takes: an option of a particular encoder or
// muxer. It is set on every encoder or muxer of its targets that knows it, when its stream
// or file is created.
struct TPrivateOption {
    std::string Name, Value;
    unsigned Targets;
};

// What the options of one stream kind leave for the next stream of that kind.
struct TKindOptions {
    std::string CodecName;  // consumed by the next input (as decoder) or stream
    bool StreamCopy = false;
    bool Disable = false;  // "vn", "an", "sn"
    std::string Language;
    uint32_t CodecTag = 0;  // kept for every later stream
    TBsfChain Filters;      // pending bitstream filters
};

struct TJobOptions {
    // Files and timing.
    std::string ForceFormat;  // for the next input or output file
    bool PgmyuvCompat = false;
    int64_t StartTime = 0;
    int64_t RecordingTime = kNoLimit;
    int64_t InputTSOffset = 0;
    std::array<double, kMaxStreams> InputTSScale{};  // of the next input; 0: none
    int64_t RecordingTimestamp = 0;                  // seconds since 1970, 0: none
    TMetadataList Metadata;                          // of the next output file
    bool CopyAttachments = false;                    // into the next output file
    bool CopyChapters = true;                        // the inputs' chapters into the next one
    std::vector<TStreamMap> StreamMaps;
    std::vector<TMetaDataMap> MetaDataMaps;
    int64_t LimitFileSize = 0;
    int ProgramID = 0;
    bool LoopInput = false;
    int LoopOutput = -1;
    bool RateEmulation = false;
    bool PacketDump = false;
    bool HexDump = false;
    int Verbose = 1;
    double MuxMaxDelay = 0.7;
    double MuxPreload = 0.5;
    std::array<int, kMaxStreams> StreamIds{};  // of the next output file; 0: the format's

    // Synchronisation.
    int VideoSyncMethod = -1;
    int AudioSyncMethod = 0;
    double AudioDriftThreshold = 0.1;
    double DtsDeltaThreshold = 10;
    bool CopyTs = false;
    bool Shortest = false;
    bool InputSync = false;
    bool ExitOnError = false;
    int CopyInitialNonKeyframes = 0;
    int VideoGlobalHeader = 0;

    std::array<TKindOptions, kStreamKinds> Kinds;

    // Video.
    int VideoDiscard = 0;
    int MaxVideoFrames = std::numeric_limits<int>::max();
    int MaxDataFrames = std::numeric_limits<int>::max();
    AVRational FrameRate{0, 0};
    int FrameWidth = 0;
    int FrameHeight = 0;
    float FrameAspectRatio = 0;
    bool FrameAspectChosen = false;  // by "aspect", not taken from the input
    AVPixelFormat FramePixFmt = AV_PIX_FMT_NONE;
    bool FramePixFmtChosen = false;  // by "pix_fmt", not taken from the input
    int FrameTopBand = 0;
    int FrameBottomBand = 0;
    int FrameLeftBand = 0;
    int FrameRightBand = 0;
    int SourceWidth = 0, SourceHeight = 0;  // of the input's pictures, which the bands cut
    bool IntraOnly = false;
    double VideoQScale = 0;
    bool SameQuality = false;
    std::string RcOverride;
    int DoPass = 0;
    std::string PassLogFileName;
    int Deinterlace = -1;  // 0 off, 1 on, -1 interlaced sources into progressive outputs
    bool DoPsnr = false;
    std::string VStatsFileName;
    std::vector<std::unique_ptr<TVideoHookLibrary>> VideoHooks;
    std::string VideoFilters;
    std::optional<TQuantMatrix> IntraMatrix;
    std::optional<TQuantMatrix> InterMatrix;
    int TopFieldFirst = -1;
    int IntraDcPrecision = 8;
    bool QpHistogram = false;
    bool ForceFps = false;
    int VideoChannel = 0;
    std::string VideoStandard;
    bool QualityFirst = false;  // encoders of the next output at their quality-first settings
    // The subtitle stream drawn into the pictures ("burn_subtitles"), and whether only its
    // cues flagged forced are ("burn_forced_cues"); -1: none.
    int BurnFileIndex = -1, BurnStreamIndex = -1;
    bool BurnForcedCuesOnly = false;

    // Audio.
    int MaxAudioFrames = std::numeric_limits<int>::max();
    double AudioQScale = -99999;
    int AudioSampleRate = 44100;
    int AudioChannels = 2;
    uint64_t AudioChannelMask = 0;  // channel layout of the last input; 0: unknown
    int AudioVolume = 256;
    double LoudnessTarget = 0;  // "loudnorm": LUFS the sound is evened out to; 0: as it is
    AVSampleFormat AudioSampleFmt = AV_SAMPLE_FMT_NONE;

    std::vector<TPrivateOption> PrivateOptions;

    // Hooks of the encoder component, and the depth of the bitmaps they and previews take.
    bool AudioHook = false;
    bool VideoInputHook = false;
    bool VideoOutputHook = false;
    int HookBitsPixel = 24;
};
