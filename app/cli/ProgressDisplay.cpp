#include "ProgressDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "TerminalText.h"

namespace {

// The remaining time is shown once a file has run this long, so that it rests on some
// measured speed rather than on the first moments' setup.
constexpr double kSecondsBeforeEstimate = 1.5;
// Weight of the newest speed in the smoothed one.
constexpr double kNewRateWeight = 0.3;
// Lines that are not redrawn need not fit a width: a file's whole name stays in them.
constexpr int kPlainColumns = 1 << 20;

double Seconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

// All bars ask for the longest name's width, so they align. The width is read last, since
// TerminalColumns needs out_ and terminal_ to be set.
TProgressDisplay::TProgressDisplay(std::vector<std::string> names, FILE* out)
    : out_(out), terminal_(isatty(fileno(out))) {
    int longest = 0;
    for (const std::string& name : names) longest = std::max(longest, TextColumns(name));
    for (auto& name : names) {
        TBarState& bar = tasks_.emplace_back().Bar;
        bar.Name = std::move(name);
        bar.NameColumns = longest;
    }
    columns_ = TerminalColumns();
}

// Asks the terminal first, then the COLUMNS variable, and falls back to 80 if neither gives a
// positive number.
int TProgressDisplay::TerminalColumns() const {
    if (!terminal_) return kPlainColumns;
    winsize size{};
    if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    const int value = columns ? std::atoi(columns) : 0;
    return value > 0 ? value : 80;
}

// Must run before Update raises the percentage: a negative one marks the first call, which starts
// the clock.
void TProgressDisplay::Estimate(TTask& task, int64_t outputTime, int64_t totalTime) {
    const TClock::time_point now = TClock::now();
    if (task.Bar.Percent < 0) {
        task.Start = task.Last = now;
        task.LastOutput = outputTime;
    }
    task.Bar.ElapsedSeconds = Seconds(now - task.Start);
    const double wall = Seconds(now - task.Last);
    // Last moves only when output has grown, so time spent stalled counts against the next
    // measured speed.
    if (wall > 0 && outputTime > task.LastOutput) {
        // Two seconds of source in half a second give a rate of 4. With 3 as the smoothed rate so
        // far, the new one is 0.3 * 4 + 0.7 * 3 = 3.3, and 66 seconds of source left would show as
        // 20.
        const double rate = (outputTime - task.LastOutput) / 1e6 / wall;
        task.Rate = task.Rate > 0 ? kNewRateWeight * rate + (1 - kNewRateWeight) * task.Rate : rate;
        task.Last = now;
        task.LastOutput = outputTime;
    }
    task.Bar.LeftSeconds =
        totalTime > 0 && task.Rate > 0 && task.Bar.ElapsedSeconds >= kSecondsBeforeEstimate
            ? std::max<int64_t>(0, totalTime - outputTime) / 1e6 / task.Rate
            : -1;
}

void TProgressDisplay::Update(int task, int64_t outputTime, int64_t totalTime,
                              int framesPerSecond) {
    if (task < 0 || size_t(task) >= tasks_.size()) return;
    TTask& entry = tasks_[size_t(task)];
    if (entry.Finished) return;
    Estimate(entry, outputTime, totalTime);
    const int percent =
        totalTime > 0 ? int(std::clamp<int64_t>(outputTime * 100 / totalTime, 0, 100)) : 0;
    // Taken before the stored percentage changes. It starts at -1, so a first report of 0 counts
    // as an advance; after that, plain output gets a line only when the percentage grows.
    const bool advanced = percent > entry.Bar.Percent;
    entry.Bar.Percent = std::max(entry.Bar.Percent, percent);
    if (framesPerSecond > 0) entry.Bar.FramesPerSecond = framesPerSecond;
    if (terminal_)
        Redraw();
    else if (advanced)
        std::fprintf(out_, "%s\n", RenderBar(entry.Bar, kPlainColumns).c_str());
}

void TProgressDisplay::Finish(int task, const std::string& outcome) {
    if (task < 0 || size_t(task) >= tasks_.size()) return;
    TTask& entry = tasks_[size_t(task)];
    // Set before Print, whose redraw then leaves this bar out. Later updates of the task are
    // ignored.
    entry.Finished = true;
    Print(entry.Bar.Name + ": " + outcome);
}

void TProgressDisplay::Print(const std::string& line) {
    if (!terminal_) {
        std::fprintf(out_, "%s\n", line.c_str());
        return;
    }
    pending_.push_back(line);
    Redraw();
}

void TProgressDisplay::Resize() {
    const int columns = TerminalColumns();
    if (columns == columns_) return;
    // A terminal that rewraps its lines to the new width makes a wide old bar take more rows.
    drawnRows_ = 0;
    // Rounds up: a bar 99 wide on a terminal now 50 wide takes (99 + 49) / 50 = 2 rows. Redraw
    // needs this count to climb back to the first bar.
    for (int width : drawnWidths_) drawnRows_ += std::max(1, (width + columns - 1) / columns);
    columns_ = columns;
    Redraw();
}

void TProgressDisplay::Redraw() {
    std::string text;
    // The cursor rests on the row below the last bar, so it moves up by the rows drawn. The test
    // is needed because terminals treat a move of 0 as 1.
    if (drawnRows_ > 0) text += "\r\x1b[" + std::to_string(drawnRows_) + "A";
    text += "\r\x1b[J";  // from the first bar to the end of the screen
    for (const std::string& line : pending_) text += line + "\n";
    pending_.clear();
    drawnRows_ = 0;
    drawnWidths_.clear();
    for (const TTask& task : tasks_) {
        if (task.Finished) continue;
        const std::string bar = RenderBar(task.Bar, columns_);
        text += bar + "\n";
        drawnWidths_.push_back(TextColumns(bar));
        // One row per bar is enough, as RenderBar stays below the terminal's width.
        ++drawnRows_;
    }
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}
