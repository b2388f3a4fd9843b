#pragma once
// Progress of the convert command on standard error. On a terminal the bars of the files
// still running are redrawn in place below the finished files' lines, fitted to the width
// (also after a resize); elsewhere each change is a plain line.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ProgressBar.h"

class TProgressDisplay {
  public:
    TProgressDisplay(std::vector<std::string> names, FILE* out);

    // `outputTime` of `totalTime` (microseconds; total -1 when unknown); `framesPerSecond`
    // -1 or 0 while unknown. A percentage never goes back.
    void Update(int task, int64_t outputTime, int64_t totalTime, int framesPerSecond);
    // The task's line "NAME: OUTCOME" joins the finished lines; its bar goes.
    void Finish(int task, const std::string& outcome);
    // A line of its own above the bars.
    void Print(const std::string& line);
    // The terminal's width may have changed: fit the bars to it again.
    void Resize();

  private:
    using TClock = std::chrono::steady_clock;
    struct TTask {
        TBarState Bar;
        bool Finished = false;
        TClock::time_point Start, Last;
        int64_t LastOutput = 0;
        double Rate = 0;  // source seconds per second, smoothed
    };
    void Estimate(TTask& task, int64_t outputTime, int64_t totalTime);
    void Redraw();
    int TerminalColumns() const;

    std::vector<TTask> tasks_;
    std::vector<std::string> pending_;  // lines to print above the bars at the next redraw
    FILE* out_;
    bool terminal_;
    int columns_;
    int drawnRows_ = 0;             // rows the bars took when drawn
    std::vector<int> drawnWidths_;  // and how wide each was
};
