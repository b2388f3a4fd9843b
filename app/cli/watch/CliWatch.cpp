#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>

#include "CliCommands.h"
#include "CliContext.h"
#include "CliText.h"
#include "ConversionBatch.h"
#include "ConvertItem.h"
#include "FFEncode.h"
#include "MainThread.h"
#include "StopSignals.h"
#include "TextFormat.h"
#include "watch/FolderWatch.h"
#include "watch/SettleTracker.h"
#include "watch/WatchRequest.h"
#include "watch/WatchRules.h"
#include "watch/WatchState.h"

namespace fs = std::filesystem;

namespace {

// One line per event on standard error: the event's word, the source, what more there is.
void Tell(const char* event, const std::string& source, const std::string& more = "") {
    std::fprintf(stderr, "%s: %s%s\n", event, source.c_str(), more.c_str());
    std::fflush(stderr);
}

// The reason alone, without the file name that the probe's and the settings' messages lead
// with.
std::string Reason(const std::string& file, const std::string& message) {
    const std::string lead = file + ": ";
    return message.rfind(lead, 0) == 0 ? message.substr(lead.size()) : message;
}

// One source converted on an encoder of its own, so that each conversion ends by itself and
// the next one starts while the others run.
struct TRunningConversion {
    std::string Source;
    TFileStamp Stamp;
    TConvertItem Item;
    TConversionBatch Batch{Encoder};
    std::optional<TTaskRecord> Record;
    bool Ended = false;
    TFFEncoder Encoder;  // last member: its end waits for events that reach the ones above
};

class TFolderConverter {
  public:
    TFolderConverter(const TWatchRequest& request, const TProfile& profile, TWatchState& state)
        : request_(request),
          profile_(profile),
          state_(state),
          watch_(request.Folder, request.Recursive,
                 {request.Convert.OutputFolder, request.MoveFolder}),
          settle_(std::chrono::duration_cast<TSettleTracker::TClock::duration>(
                      std::chrono::duration<double>(request.SettleSeconds)),
                  StampOf, OpenForWriting),
          jobs_(request.Convert.Jobs > 0 ? request.Convert.Jobs : 1) {}

    // Converts until a stop signal; the exit status.
    int Run() {
        std::string error;
        if (!watch_.Start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitFailed;
        }
        SetMainThreadDispatcher(&dispatcher_);
        for (const std::string& file : watch_.List()) settle_.Touch(file, Now());
        while (!(StopSignal() && running_.empty())) {
            if (StopSignal()) StopRunning();
            for (const std::string& file : watch_.Changes(std::chrono::milliseconds(0)))
                settle_.Touch(file, Now());
            for (const auto& [file, stamp] : settle_.Complete(Now())) Consider(file, stamp);
            if (!StopSignal()) StartWaiting();
            dispatcher_.WaitAndProcess(std::chrono::milliseconds(100));
            FinishEnded();
        }
        SetMainThreadDispatcher(nullptr);
        return kExitSignalBase + StopSignal();
    }

  private:
    static TSettleTracker::TClock::time_point Now() { return TSettleTracker::TClock::now(); }

    bool Busy(const std::string& file) const {
        for (const auto& conversion : running_)
            if (conversion->Source == file) return true;
        for (const auto& [waiting, stamp] : waiting_)
            if (waiting == file) return true;
        return false;
    }

    // A complete file: converted when nothing was done with it as it is now.
    void Consider(const std::string& file, const TFileStamp& stamp) {
        if (state_.Settled(file, stamp)) return;
        // Changed while it converts or waits: looked at again once that is over.
        if (Busy(file)) {
            settle_.Touch(file, Now());
            return;
        }
        waiting_.emplace_back(file, stamp);
    }

    void StartWaiting() {
        while (int(running_.size()) < jobs_ && !waiting_.empty()) {
            const auto [file, stamp] = waiting_.front();
            waiting_.pop_front();
            if (StampOf(file) != stamp) {
                settle_.Touch(file, Now());
                continue;
            }
            Start(file, stamp);
        }
    }

    void Record(const std::string& file, const TFileStamp& stamp, TWatchOutcome outcome,
                const std::string& output = "") {
        state_.Record(file, {stamp, outcome, output});
        std::string error;
        if (!state_.Save(error)) std::fprintf(stderr, "%s\n", error.c_str());
    }

    void Skip(const std::string& file, const TFileStamp& stamp, const std::string& reason) {
        Tell("skipped", file, ": " + Reason(file, reason));
        Record(file, stamp, TWatchOutcome::Skipped);
    }

    void Fail(const std::string& file, const TFileStamp& stamp, const std::string& reason) {
        Tell("failed", file, ": " + Reason(file, reason));
        Record(file, stamp, TWatchOutcome::Failed);
    }

    void Start(const std::string& file, const TFileStamp& stamp) {
        if (const std::string refusal = SizeRefusal(request_, stamp); !refusal.empty())
            return Skip(file, stamp, refusal);
        auto conversion = std::make_unique<TRunningConversion>();
        TConvertItem& item = conversion->Item;
        std::string error;
        switch (ProbeItem(file, item, error)) {
            case TProbeVerdict::Accepted:
                break;
            case TProbeVerdict::NotMatroska:
                return Skip(file, stamp, Say("not a Matroska file", "不是 Matroska 文件"));
            case TProbeVerdict::Unreadable:
                // Files of other kinds lie in such folders too; a Matroska name that cannot
                // be read is a damaged file.
                if (!HasMatroskaName(file))
                    return Skip(file, stamp,
                                FormatText(Say("not a media file (%s)", "不是媒体文件 (%s)"),
                                           Reason(file, error).c_str()));
                return Fail(file, stamp, error);
        }
        if (std::string refusal = HeightRefusal(request_, item); !refusal.empty())
            return Skip(file, stamp, refusal);
        if (!PrepareProbedItem(profile_, request_.Convert, item, error))
            return Fail(file, stamp, error);
        if (std::string refusal = MatchRefusal(request_, item); !refusal.empty())
            return Skip(file, stamp, refusal);
        Tell("taken", file);
        conversion->Source = file;
        conversion->Stamp = stamp;
        TRunningConversion& running = *conversion;
        running.Encoder.OnProgress = [&running](TCustomEncoder&, PProgressInfo info) {
            running.Batch.Progress(*info);
        };
        running.Encoder.OnTerminate = [&running](TCustomEncoder&, const TTerminateInfo& info) {
            RunInMainThread([&running, info] {
                if (info.TaskIndex < 0)
                    running.Ended = true;
                else if (const TTaskRecord* record = running.Batch.End(info))
                    running.Record = *record;
            });
        };
        const TQueueResult queued = running.Batch.Queue(
            item.Input, item.Output, item.Info->SourceFrameSize, item.Probe.get());
        if (queued.Task < 0) return Fail(file, stamp, queued.Error);
        running_.push_back(std::move(conversion));
        running.Encoder.StartTask(1);
    }

    static bool HasMatroskaName(const std::string& file) {
        std::string extension = fs::path(file).extension().string();
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        return extension == ".mkv" || extension == ".mka" || extension == ".mk3d" ||
               extension == ".webm";
    }

    void StopRunning() {
        if (stopping_) return;
        stopping_ = true;
        for (const auto& conversion : running_) conversion->Encoder.StopAll(false);
    }

    void FinishEnded() {
        for (auto conversion = running_.begin(); conversion != running_.end();) {
            if (!(*conversion)->Ended) {
                ++conversion;
                continue;
            }
            Finish(**conversion);
            conversion = running_.erase(conversion);
        }
    }

    void Finish(TRunningConversion& conversion) {
        // Releasing the job removes an output that received nothing.
        conversion.Encoder.ClearTasks();
        const std::string& file = conversion.Source;
        const std::string& output = conversion.Item.Output.FileName;
        const TTaskRecord record = conversion.Record.value_or(TTaskRecord{});
        if (record.Completed()) {
            Tell("done", file, " -> " + output);
            Record(file, conversion.Stamp, TWatchOutcome::Done, output);
            ActOnSource(file);
        } else if (record.Outcome == TTaskOutcome::Failed) {
            Fail(file, conversion.Stamp, record.FailureText);
        } else {
            std::error_code unknown;
            const bool kept = fs::exists(output, unknown);
            Tell("stopped", file, kept ? " -> " + output : "");
            Record(file, conversion.Stamp, TWatchOutcome::Stopped, kept ? output : "");
        }
    }

    // --then: the converted source stays, moves or goes.
    void ActOnSource(const std::string& file) {
        std::error_code error;
        if (request_.Then == TThenAction::Delete) {
            if (fs::remove(file, error))
                Tell("deleted", file);
            else
                Tell("failed", file, ": " + error.message());
        } else if (request_.Then == TThenAction::Move) {
            const fs::path target = fs::path(request_.MoveFolder) / fs::path(file).filename();
            if (fs::exists(target, error)) {
                Tell("failed", file,
                     FormatText(Say(": not moved, %s exists", ": 未移动, %s 已存在"),
                                target.c_str()));
                return;
            }
            fs::rename(file, target, error);
            if (error.value() == EXDEV) {  // another file system: copied, then removed
                error.clear();
                if (fs::copy_file(file, target, error)) fs::remove(file, error);
            }
            if (error)
                Tell("failed", file, ": " + error.message());
            else
                Tell("moved", file, " -> " + target.string());
        }
    }

    const TWatchRequest& request_;
    const TProfile& profile_;
    TWatchState& state_;
    TFolderWatch watch_;
    TSettleTracker settle_;
    const int jobs_;
    std::deque<std::pair<std::string, TFileStamp>> waiting_;
    std::list<std::unique_ptr<TRunningConversion>> running_;
    bool stopping_ = false;
    THeadlessDispatcher dispatcher_;
};

bool SameFolder(const std::string& one, const std::string& other) {
    std::error_code error;
    return fs::equivalent(one, other, error);
}

}  // namespace

int WatchFolder(const TArguments& arguments) {
    std::string error;
    const auto request = ParseWatchRequest(arguments, error);
    if (!request) return UsageError("watch", error);
    if (request->HelpAsked) {
        std::fputs(WatchHelp().c_str(), stdout);
        return 0;
    }
    std::error_code notFound;
    if (!fs::is_directory(request->Folder, notFound))
        return UsageError("watch", FormatText(Say("%s is not a folder", "%s 不是文件夹"),
                                              request->Folder.c_str()));
    HandleSignals();
    TPfDataService catalog(DataFolder());
    if (!LoadCatalogAndLibraries(catalog)) return kExitFailed;
    const TProfile* profile = FindProfile(catalog.General(), request->Convert.ProfileId);
    if (!profile)
        return UsageError("watch", FormatText(Say("unknown profile %s (see the profiles command)",
                                                  "未知的配置 %s (见 profiles 命令)"),
                                              request->Convert.ProfileId.c_str()));
    if (request->Convert.Crf)
        if (const std::string refusal = CrfRefusal(*profile, *request->Convert.Crf);
            !refusal.empty())
            return UsageError("watch", refusal);
    if (!MakeOutputFolder(request->Convert.OutputFolder)) return kExitFailed;
    RemoveStaleOutputs(request->Convert.OutputFolder);
    if (request->Then == TThenAction::Move && !MakeOutputFolder(request->MoveFolder))
        return kExitFailed;
    if (SameFolder(request->Folder, request->Convert.OutputFolder))
        return UsageError("watch", Say("the output folder must not be the watched folder",
                                       "输出文件夹不能是被监视的文件夹"));
    TWatchState state;
    if (!state.Load(request->Convert.OutputFolder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitFailed;
    }
    // Each failure is told on its own line; the log does not repeat it.
    TellOwnErrors(false);
    TFolderConverter converter(*request, *profile, state);
    return converter.Run();
}
