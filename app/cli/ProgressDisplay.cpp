#include "ProgressDisplay.h"

#include <unistd.h>

#include "TextFormat.h"
#include "UnitTools.h"

namespace {

std::string Clock(double seconds) {
    return TPFTools::TimeText(int64_t(seconds * 1e6)).substr(0, 8);
}

}  // namespace

TProgressDisplay::TProgressDisplay(std::vector<std::string> names, FILE* out)
    : out_(out), terminal_(isatty(fileno(out))) {
    for (auto& name : names) tasks_.emplace_back().Name = std::move(name);
}

std::string TProgressDisplay::Line(const TTask& task) const {
    if (!task.Outcome.empty()) return task.Name + ": " + task.Outcome;
    if (task.Percent < 0) return task.Name + ": waiting";
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string left =
        task.Percent > 0 ? Clock(elapsed * (100 - task.Percent) / task.Percent) : "--:--:--";
    constexpr int kWidth = 30;
    const int filled = task.Percent * kWidth / 100;
    return FormatText("%s [%s%s] %3d%% %4d fps  %s elapsed  %s left", task.Name.c_str(),
                      std::string(size_t(filled), '#').c_str(),
                      std::string(size_t(kWidth - filled), '.').c_str(), task.Percent,
                      task.FramesPerSecond, Clock(elapsed).c_str(), left.c_str());
}

void TProgressDisplay::Redraw() {
    if (drawn_) std::fprintf(out_, "\x1b[%zuF", tasks_.size());  // back to the first bar
    for (const TTask& task : tasks_) std::fprintf(out_, "\x1b[2K%s\n", Line(task).c_str());
    std::fflush(out_);
    drawn_ = true;
}

void TProgressDisplay::Update(int task, int64_t outputTime, int64_t totalTime,
                              int framesPerSecond) {
    if (task < 0 || size_t(task) >= tasks_.size()) return;
    TTask& entry = tasks_[size_t(task)];
    const int percent =
        totalTime > 0 ? int(std::min<int64_t>(100, outputTime * 100 / totalTime)) : 0;
    const bool changed = percent != entry.Percent;
    entry.Percent = percent;
    entry.FramesPerSecond = framesPerSecond;
    if (terminal_)
        Redraw();
    else if (changed)
        std::fprintf(out_, "%s\n", Line(entry).c_str());
}

void TProgressDisplay::Finish(int task, const std::string& outcome) {
    if (task < 0 || size_t(task) >= tasks_.size()) return;
    tasks_[size_t(task)].Outcome = outcome;
    if (terminal_)
        Redraw();
    else
        std::fprintf(out_, "%s\n", Line(tasks_[size_t(task)]).c_str());
}
