// Running a job: on a worker thread or the caller's, with stop, pause and the termination
// record.
#include <mutex>

#include "FFLoad.h"
#include "TextFormat.h"
#include "job/FFmpeg.h"
#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"
#include "setup/RunSetup.h"

// Starts a job, on a worker or on the calling thread, and carries it to a single end: run, close
// the codecs, release everything, notify. Running and Terminated track that life, and StartJob
// refuses a job with either set. Stopping only raises a flag and wakes the worker, while a job
// that never ran gets its end from the notifier thread. Destruction has to finish both threads
// before releasing, since they use the job's state.
TCustomFFmpeg::~TCustomFFmpeg() {
    StopJob(false);
    control_.Worker.reset();
    if (control_.Notifier.joinable()) control_.Notifier.join();
    ReleaseAll();
}

void TCustomFFmpeg::Fail(const std::string& message) {
    Log(llQuiet, message);
    control_.Failed = true;
    control_.ErrorMessage = message;
}

TConvertThread* TCustomFFmpeg::StartJob(bool threaded, TThreadPriority priority) {
    if (control_.Running || control_.Terminated) return nullptr;
    const char* missing = files_.Outputs().empty()  ? "At least one output file must be specified"
                          : files_.Inputs().empty() ? "At least one input file must be specified"
                                                    : nullptr;
    if (missing) {
        Fail(missing);
        ReleaseAll();
        NotifyTerminate();
        return nullptr;
    }
    control_.Running = true;
    control_.StopRequested = false;
    control_.Finished = false;
    if (!threaded) {
        RunJob();
        return nullptr;
    }
    control_.WorkerDone.Reset();
    control_.Worker = std::make_unique<TConvertThread>(
        [this] {
            RunJob();
            control_.WorkerDone.Set();
        },
        priority);
    return control_.Worker.get();
}

void TCustomFFmpeg::StopJob(bool wait) {
    // The request is set before the worker is woken, so a paused worker finds it as it resumes.
    control_.StopRequested = true;
    if (control_.Worker) control_.Worker->Resume();
    if (wait) WaitServingMainThread(control_.WorkerDone);
}

void TCustomFFmpeg::FinishJob(bool wait) {
    if (control_.Running) {
        StopJob(wait);
        return;
    }
    if (control_.Terminated) return;
    // The thread stays joinable until the destructor joins it, so a second call starts no other
    // and can still wait for the first.
    if (!control_.Notifier.joinable()) {
        control_.NotifierDone.Reset();
        // An exception leaving a std::thread ends the whole process, so it becomes the job's error
        // instead.
        control_.Notifier = std::thread([this] {
            try {
                NotifyTerminate();
            } catch (const std::exception& error) {
                Fail(error.what());
            }
            control_.NotifierDone.Set();
        });
    }
    if (wait) control_.NotifierDone.Wait();
}

void TCustomFFmpeg::PauseJob() {
    if (control_.Running && control_.Worker) control_.Worker->Suspend();
}

void TCustomFFmpeg::ResumeJob() {
    if (control_.Worker) control_.Worker->Resume();
}

void TCustomFFmpeg::RunJob() {
    control_.Finished = false;
    // Each step runs even if an earlier one failed. When several fail, the last message is the one
    // kept.
    const auto step = [this](auto&& action) {
        try {
            action();
        } catch (const std::exception& error) {
            Fail(error.what());
        } catch (...) {
            Fail("Unknown error");
        }
    };
    step([this] { Transcode(); });
    // The open lists point to handles inside the files' streams, so they must be emptied before
    // ReleaseAll destroys those files.
    step([this] { CloseCodecs(openEncoders_); });
    step([this] { CloseCodecs(openDecoders_); });
    step([this] { ReleaseAll(); });
    step([this] { NotifyTerminate(); });
}

void TCustomFFmpeg::Transcode() {
    struct TRelease {
        std::unique_ptr<TTranscodeTables>& Run;
        ~TRelease() {
            if (Run) Run->EndOutputPaths();
            Run.reset();
        }
    } release{run_};
    run_ = std::make_unique<TTranscodeTables>();
    run_->Packet.reset(FF.av_packet_alloc());
    run_->Copied.reset(FF.av_packet_alloc());
    run_->Encoded.reset(FF.av_packet_alloc());
    run_->Frame.reset(FF.av_frame_alloc());
    if (!run_->Packet || !run_->Copied || !run_->Encoded || !run_->Frame)
        throw FFmpegException("Out of memory");

    TRunSetup setup(*this, *run_);
    TTranscodeLoop loop(*this, *run_, setup);
    setup.PrepareStreams();
    loop.CreateOutputPaths();
    setup.StartOutputs();
    loop.Run();
    CloseCodecs(openEncoders_);
    CloseCodecs(openDecoders_);
    // A run that reached its end but wrote nothing is no conversion; its file goes.
    for (int k = 0; k < files_.WrittenFileCount() && !control_.StopRequested; ++k)
        if (files_.Outputs()[size_t(k)]->Packets == 0)
            throw FFmpegException(FormatText(
                "Output file #%d received nothing: the source gave nothing to convert", k));
    control_.Finished = !control_.StopRequested;
}

void TCustomFFmpeg::NotifyTerminate() {
    // Terminated first: a FinishJob between the two must not see a job that neither runs nor
    // has ended, or it would deliver the end a second time.
    control_.Terminated = true;
    control_.Running = false;
    if (control_.OnTerminate) control_.OnTerminate(*this);
}

void TCustomFFmpeg::CloseCodecs(std::vector<TOpenCodec>& open) {
    for (TOpenCodec& codec : open) {
        std::lock_guard<std::mutex> lock(CodecLock());
        // Resetting through the pointer empties the owner's handle, so the file's later
        // destruction finds nothing left to free.
        codec.Context->reset();
    }
    open.clear();
}
