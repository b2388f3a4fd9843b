#pragma once
// One transcoding job. A caller describes it entirely through named options, the way a
// command-line transcoder is driven: options accumulate in the option state, and adding an
// input file, an output file or a stream consumes the options set so far. The job owns
// everything it creates in the media libraries.
//
// The job ties its stages together, each a class with a header of its own: the options with
// their state, option text, records, presets and targets (options/OptionStage.h; presets and
// targets in presets/), the setup of a run (setup/RunSetup.h), and its loop with writing and
// progress reports (run/TranscodeLoop.h); the audio and video output paths with their hooks
// (audio/, video/). The files, streams and codecs (files/), and running and releasing the job
// (job/) are the job's own. The job's state is FFmpegState.h, a run's TranscodeTables.h.
//
// Described on the thread that builds the job, before it starts; then run on its worker or
// on the caller's thread, which reads, decodes and filters, while each encoded stream's
// encoder works on a thread of its own (run/EncoderFeed.h). While it runs, other threads
// only stop, pause and resume it.

#include <memory>
#include <optional>
#include <string>

#include "FFLog.h"
#include "TaskOptions.h"
#include "audio/AudioBlock.h"
#include "job/FFmpegState.h"
#include "job/JobControl.h"
#include "options/OptionStage.h"
#include "run/RunStage.h"
#include "setup/TranscodeTables.h"
#include "video/VideoHooks.h"

class TCustomFFmpeg : private TOptionHost {
  public:
    TCustomFFmpeg() = default;
    TCustomFFmpeg(const TCustomFFmpeg&) = delete;
    TCustomFFmpeg& operator=(const TCustomFFmpeg&) = delete;
    // Stops a running job and waits for its worker. Not from the job's own handlers.
    virtual ~TCustomFFmpeg();

    // Frees whatever a previous use left and restores every option default, with a fresh
    // option context whose scaler uses bicubic scaling. Does nothing while the libraries
    // are not loaded.
    void ResetJob();

    // One option by its exact name (TOptionStage::Set).
    void SetEngineOption(const std::string& name, const std::string& value) {
        options_.Set(name, value);
    }
    // Option text, the component's records, presets and targets.
    TOptionStage& OptionStage() { return options_; }

    // Looks a codec up by name; an empty name succeeds with none. False with
    // LastErrorText for an unknown, mistyped or experimental codec.
    bool FindCodec(const std::string& name, AVMediaType type, bool encoder, int strictness,
                   const AVCodec*& codec);
    // False with LastErrorText when the file cannot be used; raises for misuse.
    bool OpenInput(const TPathFileName& fileName);
    // Takes over a file a probe opened and read the stream facts of (nothing decoded from
    // it since), instead of opening and probing it a second time. Options that act on the
    // opening itself (a forced format or decoder, a program, demuxer options) raise.
    bool OpenProbedInput(TInputFormatPtr probed);
    // The number of output files, or -1 with LastErrorText.
    int AddOutput(const TPathFileName& fileName, bool join);
    void NewVideoStream(int output);
    void NewAudioStream(int output);
    void NewSubtitleStream(int output);

    // Frees every input, output, stream and buffer the job holds; output files that stayed
    // empty are deleted. Does nothing while the libraries are not loaded.
    void ReleaseAll();

    // Running the job. StartJob returns the worker, created suspended for the caller to
    // resume, or null: when not threaded (the job has then run to its end), when the job runs
    // or ran already, and when it has no input or output (it then ends at once with an
    // error). The termination handler runs exactly once per started job.
    TConvertThread* StartJob(bool threaded, TThreadPriority priority = tpNormal);
    // The run ends as at the end of its inputs: the outputs stay valid, only shorter. With
    // `wait` the caller waits for the worker's end, serving the main thread's hand-offs.
    void StopJob(bool wait);
    // Stops a running job; a job that never ran has its end delivered by a thread of its own.
    void FinishJob(bool wait);
    // Hold and release the worker at the top of its loop; a stop ends a held job too.
    void PauseJob();
    void ResumeJob();
    // The worker's body: the run, then the codecs left open are closed, everything is
    // released and the termination handler is called. Every failure ends in the error flag
    // and message.
    void RunJob();
    void NotifyTerminate();
    // Finished, error flag and message, report interval and the handlers.
    TJobControl& Control() { return control_; }
    const TJobControl& Control() const { return control_; }
    // The encoder component's hooks and previews, installed before the job starts: the
    // audio hook, the video input and output hooks, the preview flags and the preview
    // bitmap handler. Previews may be switched while the job runs.
    TAudioBlockStage& AudioBlock() { return audioBlock_; }
    // Threads for each of the job's codecs, set before the job starts by whoever runs
    // several jobs at once; 0 (the default) for as many as the machine has cores.
    void SetThreadShare(int threads) { threadShare_ = threads; }
    TVideoHooks& VideoHooks() { return videoHooks_; }

    const TJobOptions& Options() const { return opt_; }
    const TOptionContext* OptionContext() const { return options_.Context(); }
    const std::string& LastErrorText() const { return lastErrorText_; }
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
    int64_t ProgressTotal() const { return progressTotal_; }

  private:
    void Log(TLogLevel level, const std::string& text) { GetLogger().Log(this, level, text); }

    // What the options ask of the job.
    void AddStream(TStreamKind kind) override;
    int OutputFileCount() const override { return OutputCount(); }
    std::vector<AVRational> InputVideoRates() const override;
    void SetProgressTotal(int64_t total) override { progressTotal_ = total; }

    // Files and streams.
    struct TEncoderChoice {
        const AVCodec* Encoder = nullptr;  // null when the library has none for the codec
        AVCodecID Id = AV_CODEC_ID_NONE;
    };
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

    // The run: its setup (setup/RunSetup.h) and its loop (run/TranscodeLoop.h), which reach
    // the job's state through TRunStage.
    friend class TRunStage;
    void Fail(const std::string& message);
    void CloseCodecs(std::vector<TOpenCodec>& open);
    void Transcode();

    TOptionStage options_{*this, this};
    TJobOptions& opt_ = options_.Values();  // the option state, which every later stage reads
    std::vector<std::unique_ptr<TInputFile>> inputs_;
    std::vector<std::unique_ptr<TOutputFile>> outputs_;
    bool joining_ = false;
    int threadShare_ = 0;
    bool useFilters_ = false;
    int64_t progressTotal_ = -1;
    std::string lastErrorText_;

    TJobControl control_;
    TAudioBlockStage audioBlock_;
    TVideoHooks videoHooks_{opt_.VideoHooks, this};
    std::unique_ptr<TTranscodeTables> run_;  // while a run lasts
    std::vector<TOpenCodec> openEncoders_, openDecoders_;
};

// One task: a job that belongs to an encoder.
class TFFmpeg : public TCustomFFmpeg {};
