#pragma once
// How a job is run and stopped: the state its caller and its worker share.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "job/JobThread.h"
#include "run/ProgressReport.h"

class TCustomFFmpeg;

struct TJobControl {
    std::atomic<bool> Running{false};        // from StartJob until NotifyTerminate
    std::atomic<bool> StopRequested{false};  // read by the loop at its top
    bool Finished = false;                   // the run reached its end without a stop
    std::atomic<bool> Terminated{false};     // NotifyTerminate ran; never started again
    bool Failed = false;
    std::string ErrorMessage;  // the last failure's text
    // Microseconds, -1 until the trailers are written: where the longest video or audio
    // stream of the outputs ends, and the length the source stated.
    int64_t OutputTime = -1, TotalTime = -1;

    std::unique_ptr<TConvertThread> Worker;  // while the job runs threaded
    std::thread Notifier;                    // delivers the end of a job that never ran
    TManualResetEvent WorkerDone{true};      // no worker running
    TManualResetEvent NotifierDone{true};    // no notifier running

    int64_t ReportInterval = 500000;  // microseconds between progress reports
    // Called once per started job, on the thread that ran it.
    std::function<void(TCustomFFmpeg& job)> OnTerminate;
    // Called on the worker with every report; without one the report goes to the log.
    TProgressHandler OnProgress;
};
