#pragma once
// Progress of the convert command on standard error: one bar per file that is redrawn in
// place on a terminal, plain lines otherwise.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

class TProgressDisplay {
public:
    TProgressDisplay(std::vector<std::string> names, FILE* out);

    // `outputTime` of `totalTime` (microseconds; total -1 when unknown).
    void Update(int task, int64_t outputTime, int64_t totalTime, int framesPerSecond);
    // The task's final line: "done" or the failure.
    void Finish(int task, const std::string& outcome);

private:
    struct TTask {
        std::string Name;
        int Percent = -1;
        int FramesPerSecond = 0;
        std::string Outcome;
    };
    std::string Line(const TTask& task) const;
    void Redraw();

    std::vector<TTask> tasks_;
    FILE* out_;
    bool terminal_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
