#pragma once
// The loop of a run: the output paths of the encoded streams, the packets read from the
// inputs, decoded, copied or encoded and written, the end of each joined segment, the
// trailers and the progress reports. Each encoded stream's encoder works on a thread of its
// own (run/EncoderFeed.h); its packets come back through EncodedPacket under the run's
// WriteLock.

#include "run/RunStage.h"
#include "setup/RunSetup.h"

class TTranscodeLoop : public TRunStage {
  public:
    TTranscodeLoop(TCustomFFmpeg& job, TTranscodeTables& run, TRunSetup& setup)
        : TRunStage(job, run), setup_(setup) {}

    // Between the two steps of the setup: the encoded streams' audio and video paths, and
    // the pre-processing of the decoded video.
    void CreateOutputPaths();
    // The packets up to the inputs' end or a stop, the decoders and encoders drained, the
    // trailers and the final report.
    void Run();

  private:
    void MainLoop();
    int ChooseInput();
    bool FrameLimitReached(const TOutputStream& output) const;
    void AdjustTimestamps(TInputStream& input, AVPacket* packet);
    // Whether the stream's time leaps so far ahead, or to no time, that the run ends there
    // (then marked so).
    bool LeapsAhead(const TInputStream& input, const AVPacket* packet);
    bool LeapsAhead(const TInputStream& input, int64_t from, int64_t to);
    bool EndSegment();
    bool HandlePacket(int fileIndex, AVPacket* packet);
    bool ProcessPacket(TInputStream& input, const AVPacket* packet);
    bool DecodePacket(TInputStream& input, const AVPacket* packet);
    void OutputAudio(TInputStream& input, AVFrame* frame);
    // A block after the loudness leveller, if any, with its pts in microseconds.
    void OutputAudioBlock(TInputStream& input, AVFrame* block, int64_t pts);
    // The blocks the leveller has ready; at the end of the input all it holds.
    void OutputLevelled(TInputStream& input, bool ending);
    std::unique_ptr<TLoudnessLeveller> LevellerOf(const TInputStream& input);
    void OutputPictures(TInputStream& input, bool draining);
    bool DecodeSubtitle(TInputStream& input, const AVPacket* packet);
    void CopyPacket(TOutputStream& output, TInputStream& input, const AVPacket* packet);
    // Writes the copied pictures of the input stream held back for their times.
    void FlushCopiedVideo(const TInputStream& input);
    void DrainEncoders();
    void WritePacket(TOutputStream& output, AVPacket* packet);
    void WriteFiltered(TOutputStream& output, AVPacket* packet);
    void WriteTrailers();
    // Raises the write failure of `code` on the file, the library call's line kept verbose.
    [[noreturn]] void FailWrite(const std::string& fileName, const char* call, int code);
    void WriteChapterNames(const TOutputFile& file);
    void CompleteFile(TOutputFile& file);
    // Raises when a copied video stream of the closed file does not decode at its ends.
    void CheckCopiedVideo(const TOutputFile& file);
    void SubtitleOut(TOutputStream& output, AVSubtitle& subtitle, int64_t pts);
    TDeinterlace DeinterlaceOf(const TInputStream& input) const;
    // The burned subtitles' drawing, for a video output of their file.
    void BurnSubtitlesInto(TOutputStream& output);
    void ReadBurnedCuesBeforeStart(TInputStream& input);
    // A picture after its input stream's pre-processing; null pulls what filter graphs hold.
    void OutputPicture(TInputStream& input, const AVFrame* picture, int64_t pts);
    void FlushPictures(TInputStream& input);
    void EncodedPacket(TOutputStream& output, AVPacket* packet);
    void ReadQualityStats(TOutputStream& output, const AVPacket* packet);
    void Report(bool final, int inputIndex);
    // A report of the loudness measure before the conversion, `measured` microseconds in.
    void ReportMeasuring(int64_t measured);
    void ReportSummary(int64_t outputSize);
    void WriteVideoStats(const TOutputStream& output, int frameSize);

    TRunSetup& setup_;
};
