#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "CliCommands.h"
#include "CliContext.h"
#include "ConvertItem.h"
#include "FFEncode.h"
#include "MainThread.h"
#include "ProgressDisplay.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

const TProfile* FindProfile(const TPfDataService& catalog, const std::string& id) {
    for (const auto& [name, category] : catalog.General().CategoryIndex())
        for (const auto& profile : category->Profiles)
            if (profile->UniqueId == id) return profile.get();
    return nullptr;
}

bool MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    std::fprintf(stderr, "cannot create the output folder %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return false;
}

// The conversions of one command: queued on the encoder, all started at once.
class TConversionRun {
public:
    explicit TConversionRun(const TConvertRequest& request) : request_(request) {}

    // False when the file was refused; the reason is on standard error.
    bool Queue(const std::string& file, const TProfile& profile) {
        TConvertItem item;
        std::string error;
        if (!PrepareItem(file, profile, request_, item, error)) {
            if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        const int index = encoder_.AddTask(item.Input.FileName, &item.Input);
        if (index < 0 || !encoder_.SetOutputFile(index, item.Output.FileName, &item.Output)) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), encoder_.LastErrMsg().c_str());
            if (index >= 0) encoder_.RemoveTask(index);
            return false;
        }
        for (const std::string& notice : item.Notices)
            std::fprintf(stderr, "%s: %s\n", file.c_str(), notice.c_str());
        names_.push_back(file);
        outputs_.push_back(item.Output.FileName);
        hints_.push_back(item.CopyConflict);
        return true;
    }

    // Runs every queued conversion; true when all of them completed.
    bool Run() {
        if (names_.empty()) return true;
        SetMainThreadDispatcher(&dispatcher_);
        TProgressDisplay display(names_, stderr);
        std::vector<std::optional<TTerminateInfo>> ends(names_.size());
        bool allEnded = false;
        const bool pathsAtOnce = !isatty(STDOUT_FILENO);
        encoder_.OnProgress = [&](TCustomEncoder&, PProgressInfo info) {
            display.Update(info->TaskIndex, info->OutputTime, info->TotalTime,
                           info->FramesPerSecond);
        };
        encoder_.OnTerminate = [&](TCustomEncoder&, const TTerminateInfo& info) {
            RunInMainThread([&, info] {
                if (info.TaskIndex < 0) {
                    allEnded = true;
                    return;
                }
                const size_t task = size_t(info.TaskIndex);
                ends[task] = info;
                display.Finish(info.TaskIndex, Outcome(info, outputs_[task], hints_[task]));
                if (info.Completed && pathsAtOnce) std::printf("%s\n", outputs_[task].c_str());
            });
        };
        encoder_.StartTask(int(names_.size()));
        bool stopping = false;
        while (!allEnded) {
            dispatcher_.WaitAndProcess(std::chrono::milliseconds(50));
            if (gInterrupted && !stopping) {
                stopping = true;
                encoder_.StopAll(false);
            }
        }
        bool allCompleted = true;
        for (size_t task = 0; task < ends.size(); ++task) {
            const bool completed = ends[task] && ends[task]->Completed;
            if (completed && !pathsAtOnce) std::printf("%s\n", outputs_[task].c_str());
            allCompleted = allCompleted && completed;
        }
        encoder_.ClearTasks();
        SetMainThreadDispatcher(nullptr);
        return allCompleted;
    }

private:
    static std::string Outcome(const TTerminateInfo& info, const std::string& output,
                               const std::string& hint) {
        if (info.Completed) return "done: " + output;
        if (info.Failed) return "failed: " + info.FailureText + (hint.empty() ? "" : " " + hint);
        return "stopped (the output is valid up to there)";
    }

    const TConvertRequest& request_;
    THeadlessDispatcher dispatcher_;
    TFFEncoder encoder_;
    std::vector<std::string> names_;
    std::vector<std::string> outputs_;
    std::vector<std::string> hints_;  // what to do when a copy profile refuses the effects
};

}  // namespace

int ConvertFiles(const TArguments& arguments) {
    std::string error;
    const auto request = ParseConvertRequest(arguments, error);
    if (!request) {
        std::fprintf(stderr, "convert: %s\n", error.c_str());
        return kExitUsage;
    }
    TPfDataService catalog(ProgramFolder());
    if (!LoadShippedCatalog(catalog) || !LoadMediaLibraries()) return 1;
    const TProfile* profile = FindProfile(catalog, request->ProfileId);
    if (!profile) {
        std::fprintf(stderr, "convert: unknown profile %s (see the profiles command)\n",
                     request->ProfileId.c_str());
        return kExitUsage;
    }
    if (!MakeFolder(request->OutputFolder)) return 1;

    std::signal(SIGINT, [](int) { gInterrupted = 1; });
    TConversionRun run(*request);
    bool allQueued = true;
    for (const std::string& file : request->Files) allQueued = run.Queue(file, *profile) && allQueued;
    const bool allCompleted = run.Run();
    if (gInterrupted) return 130;
    return allQueued && allCompleted ? 0 : 1;
}
