#include "ConversionBatch.h"

#include <filesystem>

#include "ConversionProgress.h"
#include "TextFormat.h"

TQueueResult TConversionBatch::Queue(TInputOptions& input, TOutputOptions& output,
                                     const std::string& sourceFrameSize, TCustomDecoder* probe) {
    TQueueResult result;
    const TConversionLoad load = LoadOf(output, sourceFrameSize);
    const int task = encoder_.AddTask(input.FileName, &input, probe);
    if (task < 0) {
        result.InputRefused = true;
        result.Error = encoder_.LastErrMsg();
    } else if (!encoder_.SetOutputFile(task, output.FileName, &output)) {
        result.Error = encoder_.LastErrMsg();
        encoder_.RemoveTask(task);
    } else if (result.Error = MemoryRefusal(machine_, load); !result.Error.empty()) {
        // After the encoder's refusals: a picture no encoder makes needs no memory figure.
        encoder_.RemoveTask(task);
    } else {
        if (!tasks_.empty()) encoder_.CloseUntilStart(task);
        tasks_[task] = {};
        loads_.push_back(load);
        tasks_[task].OutputName = output.FileName;
        result.Task = task;
        return result;
    }
    ++refused_;
    return result;
}

bool TConversionBatch::Progress(const TProgressInfo& info) {
    const auto task = tasks_.find(info.TaskIndex);
    if (task == tasks_.end()) return false;
    task->second.Begun = true;
    return true;
}

const TTaskRecord* TConversionBatch::End(const TTerminateInfo& info) {
    const auto found = tasks_.find(info.TaskIndex);
    if (found == tasks_.end()) return nullptr;
    TTaskRecord& task = found->second;
    task.OutputTime = info.OutputTime;
    task.TotalTime = info.TotalTime;
    task.FailureText = info.FailureText;
    std::error_code error;
    if (info.Completed && !std::filesystem::is_regular_file(task.OutputName, error)) {
        task.Outcome = TTaskOutcome::Failed;
        task.FailureText = FormatText("%s: the output file is missing", task.OutputName.c_str());
    } else if (info.Completed)
        task.Outcome = EndedEarly(info.OutputTime, info.TotalTime) ? TTaskOutcome::CompletedShort
                                                                   : TTaskOutcome::Completed;
    else
        task.Outcome = info.Failed ? TTaskOutcome::Failed : TTaskOutcome::Stopped;
    return &task;
}

TBatchCounts TConversionBatch::Counts() const {
    TBatchCounts counts;
    counts.Failed = refused_;
    for (const auto& [index, task] : tasks_) switch (task.Outcome) {
            case TTaskOutcome::NotStarted:
                ++counts.NotStarted;
                break;
            case TTaskOutcome::CompletedShort:
                ++counts.Short;
                [[fallthrough]];
            case TTaskOutcome::Completed:
                ++counts.Completed;
                break;
            case TTaskOutcome::Failed:
                ++counts.Failed;
                break;
            case TTaskOutcome::Stopped:
                ++counts.Stopped;
                break;
        }
    return counts;
}

void TConversionBatch::Clear() {
    machine_ = readMachine_();
    tasks_.clear();
    loads_.clear();
    refused_ = 0;
}
