#include "component/FFEncode.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "FFDecode.h"
#include "FFLoad.h"
#include "MainThread.h"
#include "ProcessCores.h"
#include "TextFormat.h"
#include "job/FFmpeg.h"

// With 16 cores, 4 running tasks get 4 threads each; 8 tasks on 4 cores divide to 0 and are raised
// to 2. A core count of 0, which the standard library may report, also gives 2.
int TaskThreadShare(int running, int cores) {
    return running <= 1 ? 0 : std::max(2, cores / running);
}

TFFmpegList::TFFmpegList() = default;
TFFmpegList::~TFFmpegList() = default;

void TFFmpegList::Clear() {
    tasks_.clear();
}

void TFFmpegList::Delete(int index) {
    tasks_.erase(tasks_.begin() + CheckedIndex(index));
}

int TFFmpegList::Add(std::unique_ptr<TFFmpeg> task) {
    tasks_.push_back(std::move(task));
    return Count() - 1;
}

int TFFmpegList::CheckedIndex(int index) const {
    // The negative test comes first because Item converts the result to size_t, where -1 would
    // become a huge index.
    if (index < 0 || index >= Count())
        throw std::out_of_range(FormatText("List index out of bounds (%d)", index));
    return index;
}

// Events look the index up when they are raised, since deleting an earlier task shifts the later
// ones down. A job that is not in the list gives -1.
int TFFmpegList::IndexOf(const TCustomFFmpeg* task) const {
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].get() == task) return int(i);
    return -1;
}

void TFFmpegList::SuspendAll() {
    for (auto& task : tasks_) task->PauseJob();
}

void TFFmpegList::ResumeAll() {
    for (auto& task : tasks_) task->ResumeJob();
}

void TFFmpegList::StopAll(bool wait) {
    // Every task hears the stop before any is waited for: waiting serves the hand-offs of
    // the others, which would otherwise run on, and even finish, in the meantime.
    for (auto& task : tasks_) task->FinishJob(false);
    if (wait)
        for (auto& task : tasks_) task->FinishJob(true);
}

void TFFmpegList::SetPreviewFlags(int flags) {
    for (auto& task : tasks_) task->VideoHooks().Preview.SetFlags(flags);
}

TCustomEncoder::TCustomEncoder() : TFFBaseComponent("3.5") {}

TCustomEncoder::~TCustomEncoder() {
    // Stop and drain with the handlers in place: a hand-off on its way must still find its
    // handler, or its worker fails before the trailer and loses the output.
    if (working_ && !allDone_) StopAll(true);
    JoinDeliveries(true);
    ClearHandlers();
    tasks_.Clear();
}

void TCustomEncoder::ClearHandlers() {
    {
        std::lock_guard lock(handlerLock_);
        OnTerminate = nullptr;
    }
    {
        std::lock_guard lock(progressLock_);
        OnProgress = nullptr;
    }
    {
        std::lock_guard lock(previewLock_);
        OnPreviewBitmap = nullptr;
    }
    {
        std::lock_guard lock(audioHookLock_);
        OnAudioHook = nullptr;
    }
    std::lock_guard lock(videoHookLock_);
    OnVideoInputHook = OnVideoOutputHook = nullptr;
}

int TCustomEncoder::PreviewFlags() const {
    return (preview_ ? kPreviewWindowFlag : 0) | (previewBitmap_ ? kPreviewBitmapFlag : 0);
}

void TCustomEncoder::SetPreview(bool value) {
    preview_ = value;
    // This reaches the tasks already in the list; AddTask gives later ones the same flags.
    tasks_.SetPreviewFlags(PreviewFlags());
}

void TCustomEncoder::SetPreviewBitmap(bool value) {
    previewBitmap_ = value;
    tasks_.SetPreviewFlags(PreviewFlags());
}

void TCustomEncoder::SetProgressInterval(int milliseconds) {
    // StartNext copies the interval into a task as it starts, so a change does not reach tasks
    // already running. A value of 50 becomes 100.
    progressInterval_ = std::max(milliseconds, 100);
}

bool TCustomEncoder::AVLibLoaded() const {
    return FFLoader().AreLibrariesLoaded(EncoderLibraries);
}

bool TCustomEncoder::LoadAVLib(const std::string& folder) {
    FFLoader().SetLibraryPath(folder);
    if (FFLoader().LoadLibraries(EncoderLibraries)) return true;
    lastErrMsg_ = FFLoader().LastError();
    return false;
}

void TCustomEncoder::CheckNotWorking(const char* operation) const {
    // The flag stays set after the last task has ended, until ClearTasks resets it, so a finished
    // list cannot be extended or restarted as it is.
    if (working_) throw std::runtime_error(FormatText("Cannot %s while working.", operation));
}

int TCustomEncoder::AddTask(const TPathFileName& inputName, TInputOptions* options,
                            TCustomDecoder* probe) {
    CheckNotWorking("AddTask");
    auto task = std::make_unique<TFFmpeg>();
    if (!OpenTaskInput(*task, inputName, options, probe)) return -1;
    task->Control().OnProgress = [this](TCustomFFmpeg& job, const TProgressReport& report) {
        RelayProgress(job, report);
    };
    task->Control().OnTerminate = [this](TCustomFFmpeg& job) { TaskEnded(job); };
    TTaskFiles& files = taskFiles_[task.get()];
    files.Input = inputName;
    if (options) files.InputOptions = *options;
    return tasks_.Add(std::move(task));
}

bool TCustomEncoder::OpenTaskInput(TFFmpeg& task, const TPathFileName& inputName,
                                   TInputOptions* options, TCustomDecoder* probe) {
    try {
        task.ResetJob();
        task.SetEngineOption("v", std::to_string(reportVerbosity_));
        task.VideoHooks().Preview.SetFlags(PreviewFlags());
        task.VideoHooks().Preview.BitmapHandler =
            [this, job = &task](const TBitmap& bitmap, int64_t pts, int frameNumber) {
                RelayPreviewBitmap(*job, bitmap, pts, frameNumber);
            };
        if (options) task.OptionStage().ApplyInputOptions(*options, inputName);
        const bool opened =
            probe ? task.OpenProbedInput(TInputFormatPtr(probe->ReleaseFormatContext()))
                  : task.OpenInput(inputName);
        if (!opened) {
            lastErrMsg_ = task.LastErrorText();
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        lastErrMsg_ = error.what();
        return false;
    }
}

bool TCustomEncoder::SetOutputFile(int taskIndex, const TPathFileName& outputName,
                                   TOutputOptions* options) {
    CheckNotWorking("SetOutputFile");
    TFFmpeg& task = tasks_.Item(taskIndex);
    if (task.Files().OutputCount() >= kMaxFiles) {
        lastErrMsg_ = FormatText("max output files %d reached", kMaxFiles);
        return false;
    }
    if (!OpenTaskOutput(task, outputName, options)) return false;
    taskFiles_[&task].Outputs.push_back(
        {outputName, options ? std::optional<TOutputOptions>(*options) : std::nullopt});
    return true;
}

bool TCustomEncoder::OpenTaskOutput(TFFmpeg& task, const TPathFileName& outputName,
                                    TOutputOptions* options) {
    try {
        bool join = false;
        if (options) {
            task.OptionStage().ApplyOutputOptions(*options, outputName);
            InstallHooks(task, *options);
            join = options->Join;
        }
        if (task.AddOutput(outputName, join) < 0) {
            lastErrMsg_ = task.LastErrorText();
            return false;
        }
        if (options) task.OptionStage().AddRecordStreams(*options);
        return true;
    } catch (const std::exception& error) {
        lastErrMsg_ = error.what();
        return false;
    }
}

void TCustomEncoder::CloseUntilStart(int taskIndex) {
    CheckNotWorking("CloseUntilStart");
    TFFmpeg& task = tasks_.Item(taskIndex);
    task.ReleaseAll();
    taskFiles_[&task].ClosedUntilStart = true;
}

bool TCustomEncoder::ReopenFiles(TFFmpeg& task, std::string& error) {
    TTaskFiles& files = taskFiles_[&task];
    files.ClosedUntilStart = false;
    // LastErrMsg belongs to the main thread's calls; a start's failure goes to the task's end.
    const std::string kept = lastErrMsg_;
    bool opened = OpenTaskInput(task, files.Input,
                                files.InputOptions ? &*files.InputOptions : nullptr, nullptr);
    for (size_t k = 0; opened && k < files.Outputs.size(); ++k) {
        TTaskFiles::TOutput& output = files.Outputs[k];
        opened = OpenTaskOutput(task, output.Name, output.Options ? &*output.Options : nullptr);
    }
    if (!opened) {
        error = lastErrMsg_;
        task.ReleaseAll();
    }
    lastErrMsg_ = kept;
    return opened;
}

// Hooks belong to the task, not to one output: an output that asks for none leaves those installed
// for an earlier output in place.
void TCustomEncoder::InstallHooks(TFFmpeg& task, const TOutputOptions& options) {
    if (options.AudioHook)
        task.AudioBlock().Hook = [this, &task](uint8_t* samples, int size, int sampleRate,
                                               int channels, AVSampleFormat format, int64_t pts) {
            RelayAudioHook(task, samples, size, sampleRate, channels, format, pts);
        };
    // The event is captured by reference to the encoder's member, so a handler assigned or cleared
    // after this call is still noticed at the next picture.
    const auto relay = [this, &task](const TVideoHookEvent& event) {
        return [this, &task, &event](TBitmap& bitmap, bool& detach, bool& writeBack, int64_t pts,
                                     int frameNumber) {
            RelayVideoHook(event, task, bitmap, detach, writeBack, pts, frameNumber);
        };
    };
    if (options.VideoInputHook) task.VideoHooks().InputHook = relay(OnVideoInputHook);
    if (options.VideoOutputHook) task.VideoHooks().OutputHook = relay(OnVideoOutputHook);
}

void TCustomEncoder::RemoveTask(int taskIndex) {
    CheckNotWorking("RemoveTask");
    taskFiles_.erase(&tasks_.Item(taskIndex));
    tasks_.Delete(taskIndex);
}

void TCustomEncoder::ClearTasks() {
    if (working_ && !allDone_) throw std::runtime_error("Cannot ClearTasks while working.");
    tasks_.Clear();
    taskFiles_.clear();
    JoinDeliveries(false);
    lastErrMsg_.clear();
    nextIndex_ = -1;
    remaining_ = 0;
    working_ = false;
    allDone_ = false;
}

void TCustomEncoder::StartTask(int threadCount) {
    CheckNotWorking("StartTask");
    std::lock_guard lock(terminateLock_);
    finishedCount_ = 0;
    nextIndex_ = 0;
    remaining_ = tasks_.Count();
    allDone_ = false;
    threaded_ = threadCount > 0;
    threadShare_ =
        TaskThreadShare(threaded_ ? std::min(threadCount, remaining_) : 1, CoresOfThisProcess());
    working_ = true;
    if (remaining_ == 0) {
        NotifyAllDone();
        return;
    }
    while (remaining_ > 0) {
        StartNext();
        if (threaded_ && --threadCount == 0) break;
    }
}

void TCustomEncoder::StartNext() {
    std::lock_guard lock(terminateLock_);
    if (remaining_ <= 0) return;
    --remaining_;
    TFFmpeg& task = tasks_.Item(nextIndex_++);
    task.Control().ReportInterval = int64_t(progressInterval_) * 1000;
    task.SetThreadShare(threadShare_);
    if (taskFiles_[&task].ClosedUntilStart) {
        std::string error;
        if (!ReopenFiles(task, error)) {
            // Ends like a task whose run failed: its end comes from a thread of its own.
            task.Control().Failed = true;
            task.Control().ErrorMessage = error;
            task.FinishJob(false);
            return;
        }
    }
    if (TConvertThread* worker = task.StartJob(threaded_, threadPriority_)) worker->Resume();
}

bool TCustomEncoder::TaskStarted(int taskIndex) const {
    const TJobControl& control = tasks_.Item(taskIndex).Control();
    return control.Running || control.Terminated;
}

void TCustomEncoder::StopAll(bool wait) {
    {
        std::lock_guard lock(terminateLock_);
        // Cleared before the tasks are stopped, so that an ending task does not start the next
        // one. The lock is released before the wait, because the ending tasks need it in
        // TaskEnded.
        remaining_ = 0;
    }
    if (working_) tasks_.StopAll(wait);
}

void TCustomEncoder::TaskEnded(TCustomFFmpeg& job) {
    std::lock_guard lock(terminateLock_);
    if (TerminateHandler()) {
        const TJobControl& control = job.Control();
        terminateInfo_ = {tasks_.IndexOf(&job), control.Finished, control.Failed,
                          control.ErrorMessage};
        terminateInfo_.OutputTime = control.OutputTime;
        terminateInfo_.TotalTime = control.TotalTime;
        DeliverTerminate(terminateInfo_, !threaded_ && working_, false);
    }
    ++finishedCount_;
    if (remaining_ > 0) {
        if (threaded_) StartNext();
    } else if (finishedCount_ >= tasks_.Count()) {
        NotifyAllDone();
    }
}

void TCustomEncoder::NotifyAllDone() {
    // Done before the event goes out: its handler may clear the tasks at once.
    allDone_ = true;
    if (TerminateHandler()) {
        terminateInfo_ = {-1, true, false, {}};
        DeliverTerminate(terminateInfo_, !threaded_, true);
    }
}

void TCustomEncoder::DeliverTerminate(const TTerminateInfo& info, bool direct, bool afterOthers) {
    if (direct) {
        if (const TTerminateEvent handler = TerminateHandler()) handler(*this, info);
        return;
    }
    {
        std::lock_guard count(inFlightLock_);
        // Counted before the thread exists, so a waiter cannot see zero while a delivery is about
        // to start. The count includes the delivery itself, which is why the final one waits for 1
        // and not 0.
        ++deliveriesInFlight_;
    }
    // Shared between the thread and its list entry, because the entry may move when the vector
    // grows. The record is captured by value, as terminateInfo_ is reused for the next ending.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(deliveryLock_);
    ReapDeliveries();
    deliveries_.push_back({std::thread([this, info, afterOthers, done] {
                               // The end of a whole start follows every task's end.
                               if (afterOthers) {
                                   std::unique_lock count(inFlightLock_);
                                   deliveryEnded_.wait(count,
                                                       [this] { return deliveriesInFlight_ <= 1; });
                               }
                               // Read at delivery time, so a record still queued when the
                               // destructor clears the handler is dropped quietly.
                               const TTerminateEvent handler = TerminateHandler();
                               try {
                                   if (handler) handler(*this, info);
                               } catch (...) {
                                   // A failing handler must not hold up the next event.
                               }
                               *done = true;
                               {
                                   std::lock_guard count(inFlightLock_);
                                   --deliveriesInFlight_;
                               }
                               // Both a final delivery and the destructor may be waiting on this
                               // condition, each for a different count.
                               deliveryEnded_.notify_all();
                           }),
                           done});
}

// Returns a copy, so the handler runs after handlerLock_ is released and may take as long as it
// likes without blocking other readers.
TTerminateEvent TCustomEncoder::TerminateHandler() {
    std::lock_guard lock(handlerLock_);
    return OnTerminate;
}

void TCustomEncoder::JoinDeliveries(bool all) {
    // Waiting on the main thread serves the hand-offs a handler may be blocked in.
    if (all) {
        std::unique_lock count(inFlightLock_);
        while (deliveriesInFlight_ > 0) {
            // Unlocked while messages are served, so that deliveries can lower the count. The wait
            // below is cut to 5 ms because a new hand-off to the main thread does not signal this
            // condition.
            count.unlock();
            ProcessPendingMessages();
            count.lock();
            deliveryEnded_.wait_for(count, std::chrono::milliseconds(5),
                                    [this] { return deliveriesInFlight_ == 0; });
        }
    }
    std::lock_guard lock(deliveryLock_);
    if (!all) {
        ReapDeliveries();
        return;
    }
    // Every handler has returned; the threads only have to leave.
    for (TDelivery& delivery : deliveries_) delivery.Thread.join();
    deliveries_.clear();
}

void TCustomEncoder::ReapDeliveries() {
    for (auto it = deliveries_.begin(); it != deliveries_.end();) {
        // A handler that gets here on its own delivery thread has not set its flag yet, so the
        // thread does not try to join itself.
        if (!*it->Done) {
            ++it;
            continue;
        }
        it->Thread.join();
        it = deliveries_.erase(it);
    }
}

void TCustomEncoder::Raise(const std::function<void()>& call) {
    if (triggerEventInMainThread_)
        RunInMainThread(call);
    else
        call();
}

void TCustomEncoder::RelayProgress(TCustomFFmpeg& job, const TProgressReport& report) {
    std::lock_guard lock(progressLock_);
    if (!OnProgress) return;
    progressInfo_ = {tasks_.IndexOf(&job),    report.InputIndex, report.FrameNo,
                     report.FramesPerSecond,  report.Quantizer,  float(report.BitrateKbps),
                     report.OutputSize,       report.OutputTime, report.TotalTime,
                     report.MeasuringLoudness};
    Raise([this] { OnProgress(*this, &progressInfo_); });
}

void TCustomEncoder::RelayPreviewBitmap(TCustomFFmpeg& job, const TBitmap& bitmap, int64_t pts,
                                        int frameNumber) {
    std::lock_guard lock(previewLock_);
    if (!OnPreviewBitmap) return;
    previewInfo_ = {tasks_.IndexOf(&job), &bitmap, frameNumber, pts};
    Raise([this] { OnPreviewBitmap(*this, previewInfo_); });
}

void TCustomEncoder::RelayAudioHook(TCustomFFmpeg& job, uint8_t* samples, int size, int sampleRate,
                                    int channels, AVSampleFormat format, int64_t pts) {
    std::lock_guard lock(audioHookLock_);
    if (!OnAudioHook) return;
    OnAudioHook(*this, tasks_.IndexOf(&job), pts, samples, size, sampleRate, channels, format);
}

void TCustomEncoder::RelayVideoHook(const TVideoHookEvent& event, TCustomFFmpeg& job,
                                    TBitmap& bitmap, bool& detach, bool& writeBack, int64_t pts,
                                    int frameNumber) {
    std::lock_guard lock(videoHookLock_);
    // Without a handler nothing would ever look at the pictures: stop converting them.
    if (!event) {
        detach = true;
        return;
    }
    hookInfo_ = {tasks_.IndexOf(&job), &bitmap, frameNumber, pts, writeBack, detach};
    event(*this, &hookInfo_);
    writeBack = hookInfo_.WriteBack;
    detach = hookInfo_.DetachHook;
}
