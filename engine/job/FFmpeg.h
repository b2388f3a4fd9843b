#pragma once
// One transcoding job. A caller describes it entirely through named options, the way a
// command-line transcoder is driven: options accumulate in the option state, and adding an
// input file, an output file or a stream consumes the options set so far. The job owns
// everything it creates in the media libraries.
//
// The job runs, stops and releases itself (job/) and ties its stages together, each a class
// with a header of its own: the options with their state, option text, records, presets and
// targets (options/OptionStage.h; presets and targets in presets/), the files with their
// streams and codecs (files/JobFiles.h), the setup of a run (setup/RunSetup.h) and its loop
// with writing and progress reports (run/TranscodeLoop.h), and the audio and video output
// paths with their hooks (audio/, video/). The option state is options/JobOptions.h, the
// files' records files/FileRecords.h, a run's tables setup/TranscodeTables.h.
//
// Described on the thread that builds the job, before it starts; then run on its worker or
// on the caller's thread, which reads, decodes and filters, while each encoded stream's
// encoder works on a thread of its own (run/EncoderFeed.h). While it runs, other threads
// only stop, pause and resume it.

#include <memory>
#include <string>
#include <vector>

#include "FFLog.h"
#include "TaskOptions.h"
#include "audio/AudioBlock.h"
#include "files/FileRecords.h"
#include "files/JobFiles.h"
#include "job/JobControl.h"
#include "options/JobOptions.h"
#include "options/OptionStage.h"
#include "run/RunStage.h"
#include "setup/TranscodeTables.h"
#include "video/VideoHooks.h"

class TCustomFFmpeg {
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

    // The files (TJobFiles): false, or -1 for an output, with LastErrorText.
    bool OpenInput(const TPathFileName& fileName) { return files_.OpenInput(fileName); }
    bool OpenProbedInput(TInputFormatPtr probed) {
        return files_.OpenProbedInput(std::move(probed));
    }
    int AddOutput(const TPathFileName& fileName, bool join) {
        return files_.AddOutput(fileName, join);
    }
    const std::string& LastErrorText() const { return files_.LastErrorText(); }
    // The opened inputs and outputs with their streams.
    const TJobFiles& Files() const { return files_; }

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

  private:
    void Log(TLogLevel level, const std::string& text) { GetLogger().Log(this, level, text); }

    // The run: its setup (setup/RunSetup.h) and its loop (run/TranscodeLoop.h), which reach
    // the job's state through TRunStage.
    friend class TRunStage;
    void Fail(const std::string& message);
    void CloseCodecs(std::vector<TOpenCodec>& open);
    void Transcode();

    // The options ask the files for new streams; the files consume the options.
    TOptionStage options_{files_, this};
    TJobFiles files_{options_, this};
    TJobOptions& opt_ = options_.Values();  // the option state, which every later stage reads
    int threadShare_ = 0;

    TJobControl control_;
    TAudioBlockStage audioBlock_;
    TVideoHooks videoHooks_{opt_.VideoHooks, this};
    std::unique_ptr<TTranscodeTables> run_;  // while a run lasts
    std::vector<TOpenCodec> openEncoders_, openDecoders_;
};

// One task: a job that belongs to an encoder.
class TFFmpeg : public TCustomFFmpeg {};
