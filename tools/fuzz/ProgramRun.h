#pragma once
// Runs a program with a time limit, its standard input empty and its output in files.

#include <chrono>
#include <string>
#include <vector>

struct TProgramRun {
    int ExitStatus = -1;  // -1 unless it exited
    int Signal = 0;       // the signal that ended it, when one did
    bool TimedOut = false;
};

// Starts argv[0] with argv in `folder`, in its own process group, standard output and error
// in the files; past `limit` the whole group is killed and the run counts as timed out.
TProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& outFile,
                       const std::string& errFile, std::chrono::milliseconds limit,
                       const std::string& folder);
