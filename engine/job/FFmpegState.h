#pragma once
// The state of one job: the option state that the options write, the opened input files
// and the output files with their streams. Later stages (setup, loop, output paths) read
// these records; their own per-run tables refer to them.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FFHandles.h"
#include "MatroskaChapters.h"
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

    // Audio.
    int MaxAudioFrames = std::numeric_limits<int>::max();
    double AudioQScale = -99999;
    int AudioSampleRate = 44100;
    int AudioChannels = 2;
    uint64_t AudioChannelMask = 0;  // channel layout of the last input; 0: unknown
    int AudioVolume = 256;
    AVSampleFormat AudioSampleFmt = AV_SAMPLE_FMT_NONE;

    std::vector<TPrivateOption> PrivateOptions;

    // Hooks of the encoder component, and the depth of the bitmaps they and previews take.
    bool AudioHook = false;
    bool VideoInputHook = false;
    bool VideoOutputHook = false;
    int HookBitsPixel = 24;
};

// Closes an input opened through the unicode-aware opener.
struct TInputFormatClose {
    void operator()(AVFormatContext* context) const;
};
using TInputFormatPtr = std::unique_ptr<AVFormatContext, TInputFormatClose>;

// Codec contexts are opened and closed by the setup and the loop, under CodecLock.
struct TInputFileStream {
    TCodecContextPtr Decoder;                // the stream's parameters; opened by the setup
    const AVCodec* ForcedDecoder = nullptr;  // named by "vcodec", "acodec" or "scodec"
};

struct TInputFile {
    TInputFormatPtr Context;
    int64_t TSOffset = 0;  // added to every timestamp read, microseconds
    std::array<double, kMaxStreams> TSScale{};
    std::vector<TInputFileStream> Streams;
};

struct TOutputFileStream {
    AVStream* Stream = nullptr;  // owned by the file's context
    // Made for Codec, whose own options (libx264's "partitions" ...) are already set on it:
    // it opens with avcodec_open2(Encoder, Codec, ...). For copies it only carries settings.
    TCodecContextPtr Encoder;
    // The encoder named or the format's default; null for copies and for a codec the
    // library has no encoder for.
    const AVCodec* Codec = nullptr;
    bool StreamCopy = false;
    TBsfChain Filters;
};

// The muxer's own options ("muxrate", "preload") are set on Context->priv_data, which the
// header writing keeps.
struct TOutputFile {
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile();  // closes the file, then frees the context

    TFormatContextPtr Context;
    TPathFileName FileName;
    std::vector<TOutputFileStream> Streams;
    // The header is written but the file is no output yet: its trailer is missing, or no
    // packet went into it.
    bool Unfinished = false;
    int64_t Packets = 0;           // written into the file (while a run lasts, under its WriteLock)
    bool CopyAttachments = false;  // the inputs' attached files go into it
    // Matroska outputs: the names of each chapter in every language, in chapter order;
    // written into the file after its trailer.
    std::vector<TChapterNames> ChapterNames;
};
