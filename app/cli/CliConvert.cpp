#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "CliCommands.h"
#include "CliContext.h"
#include "CliText.h"
#include "ConversionBatch.h"
#include "ConversionSettings.h"
#include "ConvertItem.h"
#include "FFEncode.h"
#include "ListedPath.h"
#include "MainThread.h"
#include "ProgressDisplay.h"
#include "SampledSize.h"
#include "StopSignals.h"
#include "TextFormat.h"
#include "VideoRate.h"

namespace {

// The conversions of one command: queued on the encoder, started together or a few at a time.
class TConversionRun {
  public:
    explicit TConversionRun(const TConvertRequest& request) : request_(request) {}

    // A refused file counts as failed; the reason is on standard error.
    void Queue(const std::string& file, const TProfile& profile) {
        TConvertItem item;
        std::string error;
        if (!PrepareItem(file, profile, request_, item, error)) {
            batch_.Refuse();
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        if (request_.EstimateOnly) {
            PrintEstimate(item);
            return;
        }
        const TQueueResult queued =
            batch_.Queue(item.Input, item.Output, item.Info->SourceFrameSize, item.Probe.get());
        if (queued.Task < 0) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), queued.Error.c_str());
            return;
        }
        for (const std::string& notice : item.Notices)
            std::fprintf(stderr, "%s: %s\n", file.c_str(), notice.c_str());
        names_.push_back(file);
        outputs_.push_back(item.Output.FileName);
        hints_.push_back(item.CopyConflict);
    }

    // Runs every queued conversion: 0 when every file completed, kExitTruncated when all
    // did but a source ended early, else kExitFailed.
    int Run() {
        if (names_.empty()) return ExitStatus(batch_.Counts());
        SetMainThreadDispatcher(&dispatcher_);
        TProgressDisplay display(names_, stderr);
        bool allEnded = false;
        const bool pathsAtOnce = !isatty(STDOUT_FILENO);
        bool stopping = false;
        const auto serveSignals = [&] {
            if (TakeResize()) display.Resize();
            if (StopSignal() && !stopping) {
                stopping = true;
                encoder_.StopAll(false);
            }
        };
        encoder_.OnProgress = [&](TCustomEncoder&, PProgressInfo info) {
            serveSignals();
            // The bar counts the conversion, whose percentage never goes back; the loudness
            // measure before it is not counted.
            if (!batch_.Progress(*info) || info->MeasuringLoudness) return;
            display.Update(info->TaskIndex, info->OutputTime, info->TotalTime,
                           info->FramesPerSecond);
        };
        encoder_.OnTerminate = [&](TCustomEncoder&, const TTerminateInfo& info) {
            RunInMainThread([&, info] {
                if (info.TaskIndex < 0) {
                    allEnded = true;
                    return;
                }
                const TTaskRecord* record = batch_.End(info);
                if (!record) return;
                const size_t task = size_t(info.TaskIndex);
                display.Finish(info.TaskIndex, OutcomeText(*record, task));
                if (record->Outcome == TTaskOutcome::CompletedShort)
                    display.Print(FormatText(
                        Say("%s: warning: the source ended at %s of %s; the output holds what it "
                            "had",
                            "%s: 警告: 源文件在 %s 处就结束了 (标称 %s); 输出文件只包含已有的部分"),
                        names_[task].c_str(), ClockText(record->OutputTime / 1e6).c_str(),
                        ClockText(record->TotalTime / 1e6).c_str()));
                if (pathsAtOnce && record->Completed()) ListOutput(*record, task);
            });
        };
        const int count = int(names_.size());
        const int atOnce = batch_.AtOnce(request_.Jobs);
        if (atOnce < count)
            display.Print(FormatText(
                Say("%d files, %d at once (together at most %.1f GB); the others are waiting",
                    "共 %d 个文件, 同时转换 %d 个 (共占用至多 %.1f GB); 其余的等待中"),
                count, atOnce, double(batch_.MemoryAtOnce(atOnce)) / 1e9));
        // On workers, also one at a time, so that this thread serves a stop at once whatever
        // a conversion is doing.
        encoder_.StartTask(atOnce);
        while (!allEnded) {
            dispatcher_.WaitAndProcess(std::chrono::milliseconds(50));
            serveSignals();
        }
        for (const auto& [task, record] : batch_.Tasks())
            if (record.Outcome == TTaskOutcome::NotStarted)
                display.Finish(task, Say("not started", "未开始"));
        // Releasing the jobs removes the outputs that received nothing; the rest are listed.
        encoder_.ClearTasks();
        for (const auto& [task, record] : batch_.Tasks())
            if (!(pathsAtOnce && record.Completed())) ListOutput(record, size_t(task));
        SetMainThreadDispatcher(nullptr);
        return ExitStatus(batch_.Counts());
    }

  private:
    // "FILE<TAB>BYTES<TAB>the size column's text"; BYTES is "-" where nothing is known.
    static void PrintEstimate(TConvertItem& item) {
        TMediaInfo& info = *item.Info;
        int64_t bytes = info.OutTargetSize > 0 ? info.OutTargetSize : -1;
        TItemChoices choices;
        std::string text = UpdateSizeEstimate(info, choices, info.SourceDuration);
        if (AsksForConstantQuality(info)) {
            item.Probe.reset();  // the samples open the source themselves
            std::string error;
            const std::atomic<bool> stop{false};
            bytes = MeasureSampledSize(item.Input, item.Output, OutputLength(info), stop, error);
            text = SampledSizeText(bytes);
            if (bytes < 0) text += ": " + error;
        }
        std::printf("%s\t%s\t%s\n", ListedPath(info.SourcePath).c_str(),
                    bytes < 0 ? "-" : std::to_string(bytes).c_str(), text.c_str());
        std::fflush(stdout);
    }

    static int ExitStatus(const TBatchCounts& counts) {
        if (counts.Failed || counts.Stopped || counts.NotStarted) return kExitFailed;
        return counts.Short ? kExitTruncated : 0;
    }

    std::string OutcomeText(const TTaskRecord& record, size_t task) const {
        const std::string& output = outputs_[task];
        if (record.Completed()) return FormatText(Say("done: %s", "转换完成: %s"), output.c_str());
        if (record.Outcome == TTaskOutcome::Failed)
            return FormatText(Say("failed: %s", "转换失败: %s"), record.FailureText.c_str()) +
                   (hints_[task].empty() ? "" : " " + hints_[task]);
        if (!record.Begun) return Say("stopped before it began", "未开始即已终止");
        return FormatText(
            Say("stopped, the output is valid up to there: %s", "已终止, 输出文件到此为止有效: %s"),
            output.c_str());
    }

    // Standard output lists every output that was kept: completed ones as their path,
    // stopped ones marked so.
    void ListOutput(const TTaskRecord& record, size_t task) const {
        const std::string& output = outputs_[task];
        std::error_code error;
        if (record.Completed())
            std::printf("%s\n", ListedPath(output).c_str());
        else if (record.Outcome == TTaskOutcome::Stopped &&
                 std::filesystem::exists(output, error) &&
                 std::filesystem::file_size(output, error) > 0 && !error)
            std::printf("%s\tstopped\n", ListedPath(output).c_str());
        std::fflush(stdout);
    }

    const TConvertRequest& request_;
    THeadlessDispatcher dispatcher_;
    TConversionBatch batch_{encoder_};
    // Declared after the dispatcher and so destroyed before it.
    TFFEncoder encoder_;
    std::vector<std::string> names_;
    std::vector<std::string> outputs_;
    std::vector<std::string> hints_;  // what to do when a copy profile refuses the effects
};

}  // namespace

int ConvertFiles(const TArguments& arguments) {
    std::string error;
    const auto request = ParseConvertRequest(arguments, error);
    if (!request) return UsageError("convert", error);
    if (request->HelpAsked) {
        std::fputs(ConvertHelp().c_str(), stdout);
        return 0;
    }
    HandleSignals();
    TPfDataService catalog(DataFolder());
    if (!LoadCatalogAndLibraries(catalog)) return kExitFailed;
    const TProfile* profile = FindProfile(catalog.General(), request->ProfileId);
    if (!profile)
        return UsageError("convert", FormatText(Say("unknown profile %s (see the profiles command)",
                                                    "未知的配置 %s (见 profiles 命令)"),
                                                request->ProfileId.c_str()));
    if (request->Crf)
        if (const std::string refusal = CrfRefusal(*profile, *request->Crf); !refusal.empty())
            return UsageError("convert", refusal);
    if (!MakeOutputFolder(request->OutputFolder)) return kExitFailed;
    RemoveStaleOutputs(request->OutputFolder);

    TConversionRun run(*request);
    for (const std::string& file : request->Files)
        if (!StopSignal()) run.Queue(file, *profile);
    const int status = StopSignal() ? 0 : run.Run();
    if (StopSignal()) return kExitSignalBase + StopSignal();
    return status;
}
