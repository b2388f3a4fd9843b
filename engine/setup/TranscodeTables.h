#pragma once
// The working set of one run: every stream of the inputs and outputs with what the run
// learns about it. Built by the setup, read and written by the loop and the output paths,
// released when the run ends. What writing into the output files counts is written by the
// encoders' threads too: it is marked "under WriteLock".

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "FFHandles.h"
#include "audio/AudioOutput.h"
#include "audio/Loudness.h"
#include "files/FileRecords.h"
#include "run/CopiedVideo.h"
#include "video/PictureTimes.h"
#include "video/VideoFilterGraph.h"
#include "video/VideoOutput.h"
#include "video/VideoPreprocess.h"

struct TFileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileClose>;

struct TRunInputFile {
    bool EndOfFile = false;
    bool NoPacket = false;  // the last read asked to try again
    int FirstStream = 0;    // in the input stream table
    int StreamCount = 0;
    int64_t PictureLead = 0;  // microseconds the output starts late, with the first picture
};

struct TInputStream {
    int FileIndex = 0, StreamIndex = 0;
    AVStream* Stream = nullptr;
    TInputFileStream* Entry = nullptr;  // the decoder context and the forced decoder
    bool Unused = true;                 // packets of unused streams are thrown away
    bool DecodingNeeded = false;
    int64_t Pts = 0;                   // microseconds, of the data just handled
    int64_t NextPts = AV_NOPTS_VALUE;  // predicted for the next data
    bool IsStart = true;
    int64_t StartWallTime = 0;  // for reading at the native rate
    int DecodedFrames = 0;
    bool PastRecordingTime = false;
    bool Flushed = false;  // join: its decoder was flushed at its input's end
    bool MultipleFramesWarned = false;
    TPictureTimes PictureTimes;                      // decoded video, on its way in order
    int64_t LastPictureTime = AV_NOPTS_VALUE;        // microseconds, of the latest sent on
    std::unique_ptr<TVideoPreprocessor> Preprocess;  // decoded video
    std::unique_ptr<TLoudnessLeveller> Loudness;     // decoded audio, when evened out
    std::vector<TBurnedSubtitles*> Burns;  // subtitles: the video outputs that draw them in
    // Microseconds (as moved by the file's offset): the burn-in takes the cues before it from
    // a reading of its own.
    int64_t BurnCuesFrom = INT64_MIN;

    AVCodecContext* Decoder() const { return Entry->Decoder.get(); }
    AVMediaType Type() const { return Stream->codecpar->codec_type; }
};

struct TOutputStream {
    int FileIndex = 0, StreamIndex = 0;  // the output entry (in join mode: the group)
    TOutputFile* File = nullptr;
    TOutputFileStream* Entry = nullptr;
    TInputStream* Source = nullptr;  // feeds it
    TInputStream* Sync = nullptr;    // drives its synchronisation
    AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
    bool EncodingNeeded = false;
    bool Active = true;   // join: a stream of the segment being written
    int FrameNumber = 0;  // frames written, or handed to the encoder
    int64_t SyncPts = 0;  // encoder time-base units produced (video frames, audio samples)
    int64_t Time = 0;     // microseconds: the end of the latest packet written; under WriteLock

    // Video: crop and scale (handed to the output path once the encoder is open), or a
    // filter graph ("vf").
    std::unique_ptr<TVideoScaler> Scaler;
    std::unique_ptr<TVideoFilterGraph> Filters;
    // Where the source picture, less its bands, lies in the encoded frame when a letterbox
    // frames it; a width of 0: the whole frame.
    int PictureLeft = 0, PictureTop = 0, PictureWidth = 0, PictureHeight = 0;
    // Of the last encoded picture, under WriteLock: its quantiser (-1 for copies), plane
    // errors (with the encoder's PSNR flag) and type; and the pictures encoded so far.
    float Quality = -1;
    std::array<uint64_t, 3> PlaneErrors{};
    char PictureType = '?';
    int EncodedPictures = 0;

    // Copied video: on its way to the muxer.
    std::unique_ptr<TCopiedVideo> CopiedVideo;

    // Audio: the samples waiting for a whole encoder frame.
    TAudioFifoPtr Fifo;

    TFilePtr TwoPassLog;              // written in the first pass
    TLibraryBuffer<uint8_t> StatsIn;  // read for the second pass, until the encoder opens

    // The output paths of encoded streams; they keep SyncPts, FrameNumber and Fifo above.
    std::unique_ptr<TAudioOutput> Audio;
    std::unique_ptr<TVideoOutput> Video;

    AVStream* Stream() const { return Entry->Stream; }
    AVCodecContext* Encoder() const { return Entry->Encoder.get(); }
};

struct TTranscodeTables {
    // Ends the encoders' threads, dropping what they have not encoded yet. Before anything
    // else of the run goes: what they encode is written through the job's run.
    void EndOutputPaths() {
        for (TOutputStream& output : OutputStreams) {
            output.Audio.reset();
            output.Video.reset();
        }
    }

    // Held while a packet goes into an output file (and is counted), and while the loop
    // reads what the writing counts or a file's size.
    std::mutex WriteLock;

    std::vector<TRunInputFile> Files;
    std::vector<TInputStream> InputStreams;
    std::vector<TOutputStream> OutputStreams;
    int SegmentSize = 0;          // join: output streams per group
    int CurrentInput = 0;         // join: the segment being written
    bool TimelineBroken = false;  // a stream's timestamps leapt: the run ends before the leap

    // For the progress report; the bytes written under WriteLock.
    int64_t VideoBytes = 0, AudioBytes = 0, HeaderBytes = 0;
    TFrameSyncCounts SyncCounts;
    int64_t TimerStart = 0, LastReport = 0;  // microseconds of the relative clock
    std::array<int, 52> QpHistogram{};
    TFilePtr VideoStats;  // under WriteLock

    TPacketPtr Packet;   // the packet read
    TPacketPtr Copied;   // a copied packet
    TPacketPtr Encoded;  // an encoded packet
    TFramePtr Frame;     // a decoded frame
    std::vector<uint8_t> SubtitleBuffer;

    TOutputStream& Output(int index) { return OutputStreams[size_t(index)]; }
    TInputStream& Input(int file, int stream) {
        return InputStreams[size_t(Files[size_t(file)].FirstStream + stream)];
    }
};
