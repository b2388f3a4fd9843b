#pragma once
// What every benchmark starts with: its working folder and the media libraries.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestMedia.h"

// A benchmark's command line read against its usage text (what follows "usage: "). Whatever
// it cannot read ends the program: -h or --help with the usage on standard output and
// status 0, anything else with the reason and the usage on standard error and status 2.
class TBenchmarkUsage {
  public:
    explicit TBenchmarkUsage(std::string usage) : usage_(std::move(usage)) {}
    // Looks at every word: helps on -h/--help, refuses a word starting with "-" that is
    // neither among `options` nor a number, and more than `most` words.
    void CheckWords(int argc, char** argv, int most,
                    std::initializer_list<std::string_view> options = {}) const;
    // The word as a number of seconds above zero.
    double Seconds(const char* word) const;
    // The word as a whole number from 1 on.
    int Count(const char* word) const;
    [[noreturn]] void Help() const;
    [[noreturn]] void Refuse(const std::string& why) const;

  private:
    std::string usage_;
};

// The folder the user named (kept afterwards), or a temporary one removed at the end.
class TBenchmarkFolder {
  public:
    TBenchmarkFolder(const char* given, const char* name);
    TBenchmarkFolder(const TBenchmarkFolder&) = delete;
    TBenchmarkFolder& operator=(const TBenchmarkFolder&) = delete;
    ~TBenchmarkFolder();
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool keep_;
};

// Loads the encoder's libraries and quiets their log; false with the reason on standard error.
bool LoadBenchmarkLibraries();

// A 1280x720 25 fps H.264 + AAC source as large as a real one: the pattern compresses to
// almost nothing, so a constant 5 Mbit/s pads it.
TTestMediaSpec RealSized720pSource(double seconds);
// The detailed scene at 1280x720 25 fps as a camera or a screen recorder stores it: lossless
// H.264, about 100 Mbit/s, which costs its decoder several times what a delivered file does.
TTestMediaSpec CameraStored720pSource(double seconds);

// What one run of a program in a child process took.
struct TChildRun {
    double Seconds = 0;     // wall time
    double CpuSeconds = 0;  // user + system time of the child and its threads
    long PeakKB = 0;        // peak resident memory
};

// Runs the command in a child process with its messages into `log`; false (with a line on
// standard error) when it could not start or did not end with status 0.
bool RunChild(const std::vector<std::string>& command, const std::filesystem::path& log,
              TChildRun& run);
