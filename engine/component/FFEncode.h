#pragma once
// The encoder component: the one way the program converts files. It keeps a list of tasks
// (one job each), turns the option records into engine settings, starts the tasks one after
// another or several at once, and reports through its events. Its operations are called on
// the main thread; the events say on which thread they arrive.
//
// This folder is all of the engine that the rest of the program sees: the job and its stages
// stay behind this header, which therefore includes nothing of them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FFApi.h"
#include "FFBaseComponent.h"
#include "FFEncodeEvents.h"
#include "TaskOptions.h"

class TCustomDecoder;
class TCustomFFmpeg;
class TFFmpeg;  // one task: a job that belongs to an encoder
struct TProgressReport;

// The tasks of an encoder, in order; it owns them.
class TFFmpegList {
  public:
    TFFmpegList();
    TFFmpegList(const TFFmpegList&) = delete;
    TFFmpegList& operator=(const TFFmpegList&) = delete;
    ~TFFmpegList();

    int Add(std::unique_ptr<TFFmpeg> task);
    void Clear();
    // An index outside the list raises std::out_of_range.
    void Delete(int index);
    TFFmpeg& Item(int index) const { return *tasks_[size_t(CheckedIndex(index))]; }
    int IndexOf(const TCustomFFmpeg* task) const;
    int Count() const { return int(tasks_.size()); }
    void SuspendAll();
    void ResumeAll();
    void StopAll(bool wait);
    // kPreviewWindowFlag | kPreviewBitmapFlag on every task.
    void SetPreviewFlags(int flags);

  private:
    int CheckedIndex(int index) const;

    std::vector<std::unique_ptr<TFFmpeg>> tasks_;
};

// The threads each codec of a task gets while `running` tasks run at once: the machine's
// cores shared out among them, at least 2 each, so that many tasks do not crowd the cores
// with threads; 0 (all the machine's) for a task that runs alone.
int TaskThreadShare(int running, int cores);

class TCustomEncoder : public TFFBaseComponent {
  public:
    TCustomEncoder();
    TCustomEncoder(const TCustomEncoder&) = delete;
    TCustomEncoder& operator=(const TCustomEncoder&) = delete;
    // Stops the running tasks, waits for the events on their way (serving the main thread's
    // hand-offs), then clears the handlers and frees the tasks.
    ~TCustomEncoder() override;

    // Every task shows the engine's own preview window of the pictures it encodes.
    bool Preview() const { return preview_; }
    void SetPreview(bool value);
    // Every task hands pictures to OnPreviewBitmap.
    bool PreviewBitmap() const { return previewBitmap_; }
    void SetPreviewBitmap(bool value);
    int ProgressInterval() const { return progressInterval_; }
    void SetProgressInterval(int milliseconds);  // at least 100
    TThreadPriority ThreadPriority() const { return threadPriority_; }
    void SetThreadPriority(TThreadPriority priority) { threadPriority_ = priority; }
    bool TriggerEventInMainThread() const { return triggerEventInMainThread_; }
    void SetTriggerEventInMainThread(bool value) { triggerEventInMainThread_ = value; }

    // Progress reports and preview bitmaps; on the main thread when TriggerEventInMainThread
    // is set (the task's worker waits for the handler), else on the worker.
    TProgressEvent OnProgress;
    TPreviewBitmapEvent OnPreviewBitmap;
    // The hooks of the outputs that asked for them, always on the task's worker. Handlers of
    // all tasks take turns: one audio hook and one video hook run at a time.
    TAudioHookEvent OnAudioHook;
    TVideoHookEvent OnVideoInputHook;
    TVideoHookEvent OnVideoOutputHook;
    // A task ended (TaskIndex -1: every task of the start ended, after the last task's
    // event was handled). On a delivery thread of its own when the tasks run threaded, else
    // on the thread that called StartTask.
    TTerminateEvent OnTerminate;

    const std::string& LastErrMsg() const { return lastErrMsg_; }
    bool AVLibLoaded() const;
    bool LoadAVLib(const std::string& folder);

    // A task with one input; its index, or -1 with LastErrMsg. With a `probe` that opened
    // the input (and decoded nothing from it), the task takes the probe's file over instead
    // of opening and probing it again; the probe is closed after.
    int AddTask(const TPathFileName& inputName, TInputOptions* options = nullptr,
                TCustomDecoder* probe = nullptr);
    // One more output of a task; false with LastErrMsg.
    bool SetOutputFile(int taskIndex, const TPathFileName& outputName,
                       TOutputOptions* options = nullptr);
    // Closes the task's files, which adding it opened and so checked, until it starts: then
    // they are opened again from the same names and records, so that a long queue holds no
    // file open. A file that fails to open then ends the task as failed, with the reason.
    void CloseUntilStart(int taskIndex);
    void RemoveTask(int taskIndex);
    void ClearTasks();
    int TaskCount() const { return tasks_.Count(); }
    const TFFmpeg& Task(int taskIndex) const { return tasks_.Item(taskIndex); }
    // The task has started in this start (it may have ended since); false while it waits.
    bool TaskStarted(int taskIndex) const;
    // N > 0: N tasks at once, each further one when one ends, on worker threads; when
    // several run, each task's codecs share the machine's cores (TaskThreadShare).
    // N <= 0: every task in turn inside this call. An empty list ends at once: the
    // all-tasks-ended event is delivered and the encoder is done.
    void StartTask(int threadCount);
    void PauseAll() { tasks_.SuspendAll(); }
    void ResumeAll() { tasks_.ResumeAll(); }
    // Stops the running tasks and starts no further ones; each still ends through OnTerminate.
    void StopAll(bool wait);

    bool Working() const { return working_; }
    bool AllDone() const { return allDone_; }

  private:
    // How a task's files were given, to open them again when it starts.
    struct TTaskFiles {
        TPathFileName Input;
        std::optional<TInputOptions> InputOptions;
        struct TOutput {
            TPathFileName Name;
            std::optional<TOutputOptions> Options;
        };
        std::vector<TOutput> Outputs;
        bool ClosedUntilStart = false;
    };
    void CheckNotWorking(const char* operation) const;
    // The steps of AddTask and SetOutputFile on a task; false with LastErrMsg.
    bool OpenTaskInput(TFFmpeg& task, const TPathFileName& inputName, TInputOptions* options,
                       TCustomDecoder* probe);
    bool OpenTaskOutput(TFFmpeg& task, const TPathFileName& outputName, TOutputOptions* options);
    // Opens the files of a task closed until its start; false with the reason in `error`.
    bool ReopenFiles(TFFmpeg& task, std::string& error);
    void ClearHandlers();  // each under the lock its relay holds
    void StartNext();
    void TaskEnded(TCustomFFmpeg& job);
    void NotifyAllDone();
    // Hands a termination record to OnTerminate: directly, or through a delivery thread
    // that first waits for every delivery before it when `afterOthers` is set.
    void DeliverTerminate(const TTerminateInfo& info, bool direct, bool afterOthers);
    // OnTerminate as it stands, read under handlerLock_: the destructor clears it while
    // tasks may still be ending.
    TTerminateEvent TerminateHandler();
    void RelayProgress(TCustomFFmpeg& job, const TProgressReport& report);
    void RelayPreviewBitmap(TCustomFFmpeg& job, const TBitmap& bitmap, int64_t pts,
                            int frameNumber);
    void RelayAudioHook(TCustomFFmpeg& job, uint8_t* samples, int size, int sampleRate,
                        int channels, AVSampleFormat format, int64_t pts);
    void RelayVideoHook(const TVideoHookEvent& event, TCustomFFmpeg& job, TBitmap& bitmap,
                        bool& detach, bool& writeBack, int64_t pts, int frameNumber);
    void InstallHooks(TFFmpeg& task, const TOutputOptions& options);
    int PreviewFlags() const;
    // Hands a call to the main thread when TriggerEventInMainThread is set.
    void Raise(const std::function<void()>& call);

    std::string lastErrMsg_;
    int reportVerbosity_ = 1;
    int progressInterval_ = 500;
    TThreadPriority threadPriority_ = tpNormal;
    bool triggerEventInMainThread_ = true;
    bool preview_ = false;
    bool previewBitmap_ = false;
    TFFmpegList tasks_;
    std::map<const TFFmpeg*, TTaskFiles> taskFiles_;  // every task's, by the task

    // The start state; changed under terminateLock_ once tasks run.
    int finishedCount_ = 0;
    int nextIndex_ = -1;
    int remaining_ = 0;
    std::atomic<bool> allDone_{false};
    bool threaded_ = false;
    int threadShare_ = 0;
    std::atomic<bool> working_{false};

    TProgressInfo progressInfo_;
    TTerminateInfo terminateInfo_;
    TPreviewInfo previewInfo_;
    THookInfo hookInfo_;
    std::mutex audioHookLock_;
    std::mutex previewLock_;
    std::mutex videoHookLock_;  // both video hooks
    std::mutex progressLock_;
    std::recursive_mutex terminateLock_;  // a task run in StartTask's thread ends inside it

    // Termination records on their way to the application.
    struct TDelivery {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };
    // Joins the delivery threads that are done; `all` first waits for every one.
    void JoinDeliveries(bool all);
    void ReapDeliveries();  // under deliveryLock_
    std::mutex deliveryLock_;
    std::vector<TDelivery> deliveries_;
    // Counted under inFlightLock_, so that a wait for the count to drop wakes when it does.
    int deliveriesInFlight_ = 0;
    std::mutex inFlightLock_;
    std::condition_variable deliveryEnded_;
    std::mutex handlerLock_;  // OnTerminate is read under it once tasks run
};

// The component as the application places it.
class TFFEncoder : public TCustomEncoder {};
