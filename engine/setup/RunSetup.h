#pragma once
// The setup of a run, in two steps around the making of the output paths: first the stream
// tables, the sources, the encoders' settings and the opened codecs; then the first
// timestamps, metadata, chapters, attachments, headers and the mapping printout. Any failure
// raises and ends the run.

#include <optional>

#include "run/RunStage.h"

class TRunSetup : public TRunStage {
  public:
    TRunSetup(TCustomFFmpeg& job, TTranscodeTables& run) : TRunStage(job, run) {}

    void PrepareStreams();
    void StartOutputs();
    // The inputs' chapters into the outputs; again at the trailer for the chapters that
    // only the run's end bounds.
    void CopyChapters(bool atTrailer);

  private:
    void BuildStreamTables();
    void ChooseSources();
    // The subtitle stream burned into the video is decoded, though no output writes it.
    void ChooseBurnedSubtitles();
    void StartCopiesAtKeyFrames();
    void StartAtFirstPicture();
    TInputStream* FindSource(const TOutputStream& output);
    void CopyStreamMetadata(TOutputStream& output);
    // Players start the sound flagged default: each output keeps one, the first kept sound
    // when the source's default was left out.
    void MarkOneDefaultSound();
    void CopyStreamParameters(TOutputStream& output);
    void PrepareEncoder(TOutputStream& output, int index, bool withLog);
    void PrepareAudioEncoder(TOutputStream& output);
    void PrepareVideoEncoder(TOutputStream& output);
    void OpenTwoPassLog(TOutputStream& output, int index);
    void OpenEncoders();
    void OpenDecoders();
    // Video decoders: as many as keep up with the encoders they feed; others the job's share.
    int DecodingThreads(const TInputStream& input) const;
    void LogDecoderThreads(const TInputStream& input);
    void CopyMetadataMaps();
    void CopyInputChapters(const TInputFile& input, int64_t lead, TOutputFile& file, int64_t end);
    void CopyAttachments();
    void WriteHeaders();
    void PrintStreamMapping();
    // Logs the mapping and `message`; a failure the user can mend raises `userText` instead,
    // the message kept at the verbose level.
    [[noreturn]] void FailSetup(const std::string& message, const std::string& userText = {});
    void InitBitstreamFilters(TOutputStream& output);
    struct TLetterbox {
        int Width, Height, Left, Top;  // the picture inside the frame
        AVRational FrameAspect;        // the sample aspect that the frame states
    };
    std::optional<TLetterbox> LetterboxOf(const TOutputStream& output) const;
    void OpenFilters(TOutputStream& output, const TFilterChain& chain);
    bool ConstantRate(const TOutputStream& output) const;
};
