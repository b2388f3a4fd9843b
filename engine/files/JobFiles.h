#pragma once
// The files of a job: the opened inputs with their stream facts, the output files with their
// streams and encoders, and what opening them learned (the length of the run, whether video
// goes through filter graphs, the last refusal). Adding a file or a stream consumes the options
// set so far; the options ask it for new streams (TOptionHost).
//
// Used on the thread that describes the job; a run reads and writes the files on its own
// thread afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FFLog.h"
#include "files/FileRecords.h"
#include "options/OptionStage.h"

class TJobFiles : public TOptionHost {
  public:
    // Log lines name `logSender`, the job.
    TJobFiles(TOptionStage& options, const void* logSender)
        : options_(options), opt_(options.Values()), logSender_(logSender) {}
    TJobFiles(const TJobFiles&) = delete;
    TJobFiles& operator=(const TJobFiles&) = delete;

    // False with LastErrorText when the file cannot be used; raises for misuse.
    bool OpenInput(const TPathFileName& fileName);
    // Takes over a file a probe opened and read the stream facts of (nothing decoded from
    // it since), instead of opening and probing it a second time. Options that act on the
    // opening itself (a forced format or decoder, a program, demuxer options) raise.
    bool OpenProbedInput(TInputFormatPtr probed);
    // The number of output files, or -1 with LastErrorText.
    int AddOutput(const TPathFileName& fileName, bool join);

    // Frees every input and output; output files still under their temporary names (their
    // run failed before the end, or they stayed empty) are deleted.
    void Release();
    // Forgets what opening files learned.
    void Reset();

    int InputCount() const { return int(inputs_.size()); }
    const TInputFile& InputFile(int index) const { return *inputs_[size_t(index)]; }
    // In join mode one file stands for every input: entry k belongs to input k.
    int OutputCount() const { return joining_ ? InputCount() : int(outputs_.size()); }
    const TOutputFile& OutputFile(int index) const {
        return *outputs_[joining_ ? 0 : size_t(index)];
    }
    bool Joining() const { return joining_; }
    // The output files a run writes: joined inputs all go into the first.
    int WrittenFileCount() const { return joining_ ? 1 : OutputCount(); }
    bool UseFilters() const { return useFilters_; }
    // Microseconds that progress is reported against; -1 when unknown.
    int64_t ProgressTotal() const { return progressTotal_; }
    const std::string& LastErrorText() const { return lastErrorText_; }
    // The files themselves, for the run.
    std::vector<std::unique_ptr<TInputFile>>& Inputs() { return inputs_; }
    std::vector<std::unique_ptr<TOutputFile>>& Outputs() { return outputs_; }

    // What the options ask of the files.
    void AddStream(TStreamKind kind) override;
    int OutputFileCount() const override { return OutputCount(); }
    std::vector<AVRational> InputVideoRates() const override;
    void SetProgressTotal(int64_t total) override { progressTotal_ = total; }

  private:
    struct TEncoderChoice {
        const AVCodec* Encoder = nullptr;  // null when the library has none for the codec
        AVCodecID Id = AV_CODEC_ID_NONE;
    };
    void Log(TLogLevel level, const std::string& text) const {
        GetLogger().Log(logSender_, level, text);
    }
    // Looks a codec up by name; an empty name succeeds with none. False with
    // LastErrorText for an unknown, mistyped or experimental codec.
    bool FindCodec(const std::string& name, AVMediaType type, bool encoder, int strictness,
                   const AVCodec*& codec);
    void CleanUpInput();
    bool OpeningOptionsSet(const AVFormatContext& opened) const;
    // The opened and probed input joins the job: start seek, stream properties, offsets.
    bool AcceptInput(std::unique_ptr<TInputFile> input, const TPathFileName& fileName,
                     const std::string& url, const AVCodec* const (&decoders)[kStreamKinds]);
    void ReadStreamProperties(TInputFile& input, int index,
                              const AVCodec* const (&decoders)[kStreamKinds]);
    int Strictness(TStreamKind kind) const;
    // The encoder named for the kind, or the format's default for it.
    TEncoderChoice ChooseEncoder(const TOutputFile& file, TStreamKind kind);
    bool CreateDefaultStreams(TOutputFile& file, bool join);
    void NewStream(TOutputFile& file, TStreamKind kind);
    void SetUpVideoStream(const TOutputFile& file, TOutputFileStream& entry);
    void SetUpAudioStream(const TOutputFile& file, TOutputFileStream& entry);
    void JoinInputs();

    TOptionStage& options_;
    TJobOptions& opt_;
    const void* logSender_;
    std::vector<std::unique_ptr<TInputFile>> inputs_;
    std::vector<std::unique_ptr<TOutputFile>> outputs_;
    bool joining_ = false;
    bool useFilters_ = false;
    int64_t progressTotal_ = -1;
    std::string lastErrorText_;
};
