// reencode-benchmark: converts generated 1280x720 25 fps H.264 + AAC Matroska files to MP4
// (libx264 at 2000 kbit/s with the "libx264-default" preset, AAC at 128 kbit/s) with the
// engine and with a minimal decode-encode loop over the same libraries and encoder settings
// (the floor); prints wall time, pictures per second and peak memory of each, every run in a
// process of its own. Two sources: the test pattern padded to 5 Mbit/s, which is easy to
// decode, and the detailed scene stored as a camera stores it (lossless, about 100 Mbit/s),
// whose decoding costs as much as its encoding. The engine's MP4 is written fast start (the
// index moved to the front at the end); a run with the index left at the end tells its cost.
//
// usage: reencode-benchmark [SECONDS] [FOLDER] [LONG]   (60 s; a temporary folder, removed
//        after; with LONG seconds, the engine's peak memory on a source that long too)
//        reencode-benchmark --engine|--index-last|--floor INPUT OUTPUT
//                                                           one run, in this process
//        reencode-benchmark --parallel N SECONDS FOLDER     N engine jobs at once, each on
//                                                           its own worker thread

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchmarkSetup.h"
#include "FFLoad.h"
#include "FFLog.h"
#include "ReencodeFloor.h"
#include "TestMedia.h"
#include "job/FFmpeg.h"

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 2;

// The engine's job for the benchmark's settings, described but not started; `fastStart`
// false leaves the MP4 index at the end.
bool Describe(TCustomFFmpeg& job, const std::string& input, const std::string& output,
              bool fastStart = true) {
    job.ResetJob();
    job.SetEngineOption("v", "-1");
    if (!job.OpenInput(input)) {
        std::fprintf(stderr, "%s\n", job.LastErrorText().c_str());
        return false;
    }
    job.SetEngineOption("vcodec", "libx264");
    job.SetEngineOption("acodec", "aac");
    job.SetEngineOption("vpre", "libx264-default");
    job.SetEngineOption("b", "2000000");
    job.SetEngineOption("ab", "128000");
    if (!fastStart) job.SetEngineOption("movflags", "-faststart");
    if (job.AddOutput(output, false) < 0) {
        std::fprintf(stderr, "%s\n", job.LastErrorText().c_str());
        return false;
    }
    return true;
}

int RunOne(const char* mode, const std::string& input, const std::string& output) {
    if (!LoadBenchmarkLibraries()) return 1;
    fs::remove(output);  // the engine never overwrites a file: each round writes it anew
    TCustomFFmpeg job;
    if (!Describe(job, input, output, std::strcmp(mode, "--index-last") != 0)) return 1;
    if (std::strcmp(mode, "--floor") == 0) {
        const std::string error = RunFloor(job);
        if (!error.empty()) std::fprintf(stderr, "floor: %s\n", error.c_str());
        return error.empty() ? 0 : 1;
    }
    job.StartJob(false);
    if (job.Control().Failed)
        std::fprintf(stderr, "engine: %s\n", job.Control().ErrorMessage.c_str());
    return job.Control().Failed ? 1 : 0;
}

bool MakeSource(const TTestMediaSpec& spec, const std::string& path);

// N jobs on worker threads at once; prints their wall time.
int RunParallel(int count, double seconds, const fs::path& folder) {
    if (!LoadBenchmarkLibraries()) return 1;
    fs::create_directories(folder);
    const std::string input = (folder / "source.mkv").string();
    if (!MakeSource(RealSized720pSource(seconds), input)) return 1;
    std::vector<std::unique_ptr<TCustomFFmpeg>> jobs;
    for (int i = 0; i < count; ++i) {
        jobs.push_back(std::make_unique<TCustomFFmpeg>());
        if (!Describe(*jobs.back(), input,
                      (folder / ("parallel-" + std::to_string(i) + ".mp4")).string()))
            return 1;
    }
    const TClock::time_point start = TClock::now();
    for (auto& job : jobs) job->StartJob(true)->Resume();
    bool failed = false;
    for (auto& job : jobs) {
        job->Control().WorkerDone.Wait();
        failed = failed || job->Control().Failed;
    }
    std::printf("%d jobs at once: %.2f s\n", count,
                std::chrono::duration<double>(TClock::now() - start).count());
    return failed ? 1 : 0;
}

struct TMeasure {
    double Seconds = 1e9;
    double CpuSeconds = 1e9;
    long PeakKB = 0;
};

// The best wall and processor time of the rounds and the largest peak resident memory.
bool Measure(const std::vector<std::string>& command, const fs::path& log, TMeasure& measure,
             int rounds = kRounds) {
    for (int round = 0; round < rounds; ++round) {
        TChildRun run;
        if (!RunChild(command, log, run)) return false;
        measure.Seconds = std::min(measure.Seconds, run.Seconds);
        measure.CpuSeconds = std::min(measure.CpuSeconds, run.CpuSeconds);
        measure.PeakKB = std::max(measure.PeakKB, run.PeakKB);
    }
    return true;
}

void Print(const char* name, const TMeasure& measure, int pictures, const TMeasure& floor) {
    std::printf("%-12s %7.2f s  %6.1f fps  peak %7.1f MB  time %.3fx floor  memory %.3fx floor\n",
                name, measure.Seconds, pictures / measure.Seconds, measure.PeakKB / 1024.0,
                measure.Seconds / floor.Seconds, double(measure.PeakKB) / floor.PeakKB);
}

bool MakeSource(const TTestMediaSpec& spec, const std::string& path) {
    if (fs::exists(path)) return true;
    const std::string error = GenerateTestMedia(spec, path);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty();
}

// The floor and the engine on one source; the engine's measure, or nothing on a failure.
std::optional<TMeasure> CompareWithFloor(const fs::path& folder, const char* name,
                                         const char* description, const TTestMediaSpec& spec) {
    const std::string input = (folder / (std::string(name) + ".mkv")).string();
    if (!MakeSource(spec, input)) return std::nullopt;
    double load = 0;
    getloadavg(&load, 1);
    std::printf(
        "source: %.0f s 1280x720 25 fps H.264 + AAC, %s, %.1f Mbit/s; %u cores; load "
        "average %.1f\n",
        spec.Duration, description, double(fs::file_size(input)) * 8 / spec.Duration / 1e6,
        std::thread::hardware_concurrency(), load);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string stem = (folder / name).string();
    TMeasure engine, floor, indexLast;
    if (!Measure({self, "--floor", input, stem + "-floor.mp4"}, stem + "-floor.log", floor))
        return std::nullopt;
    // In turns, so that a change of the machine's load weighs on both alike.
    for (int round = 0; round < kRounds; ++round)
        if (!Measure({self, "--engine", input, stem + "-engine.mp4"}, stem + "-engine.log", engine,
                     1) ||
            !Measure({self, "--index-last", input, stem + "-index-last.mp4"},
                     stem + "-index-last.log", indexLast, 1))
            return std::nullopt;
    const int pictures = int(spec.Duration * 25);
    Print("floor", floor, pictures, floor);
    Print("engine", engine, pictures, floor);
    Print("index last", indexLast, pictures, floor);
    // The pass that moves the index reads and writes the file once more: little beside the
    // encoding, so the processor time tells it better than the wall time on a busy machine.
    std::printf(
        "fast start: %+.3f s wall (%+.1f %%), %+.3f s processor (%+.2f %%) for %.1f MB "
        "moved\n",
        engine.Seconds - indexLast.Seconds, (engine.Seconds / indexLast.Seconds - 1) * 100,
        engine.CpuSeconds - indexLast.CpuSeconds,
        (engine.CpuSeconds / indexLast.CpuSeconds - 1) * 100,
        double(fs::file_size(stem + "-engine.mp4")) / 1e6);
    return engine;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 &&
        (std::strcmp(argv[1], "--engine") == 0 || std::strcmp(argv[1], "--index-last") == 0 ||
         std::strcmp(argv[1], "--floor") == 0))
        return RunOne(argv[1], argv[2], argv[3]);
    const TBenchmarkUsage usage(
        "reencode-benchmark [SECONDS] [FOLDER] [LONG]   (60 s; a temporary folder, removed "
        "after)\n"
        "       reencode-benchmark --engine|--index-last|--floor INPUT OUTPUT\n"
        "       reencode-benchmark --parallel N SECONDS FOLDER");
    if (argc == 5 && std::strcmp(argv[1], "--parallel") == 0)
        return RunParallel(usage.Count(argv[2]), usage.Seconds(argv[3]), argv[4]);
    usage.CheckWords(argc, argv, 3);
    const double duration = argc > 1 ? usage.Seconds(argv[1]) : 60;
    const double longer = argc > 3 ? usage.Seconds(argv[3]) : 0;
    const TBenchmarkFolder work(argc > 2 ? argv[2] : nullptr, "reencode-benchmark");
    const fs::path& folder = work.Path();
    if (!LoadBenchmarkLibraries()) return 1;
    const std::optional<TMeasure> engine =
        CompareWithFloor(folder, "source", "test pattern", RealSized720pSource(duration));
    if (!engine ||
        !CompareWithFloor(folder, "camera", "detailed scene stored as a camera stores it",
                          CameraStored720pSource(duration)))
        return 1;
    if (longer > 0) {
        const std::string source = (folder / "long.mkv").string();
        TMeasure measure;
        const std::string self = fs::canonical("/proc/self/exe").string();
        if (!MakeSource(RealSized720pSource(longer), source) ||
            !Measure({self, "--engine", source, (folder / "long.mp4").string()},
                     folder / "long.log", measure, 1))
            return 1;
        std::printf("engine, %.0f s source: %.2f s, peak %.1f MB (%.3fx the %.0f s run)\n", longer,
                    measure.Seconds, measure.PeakKB / 1024.0,
                    double(measure.PeakKB) / engine->PeakKB, duration);
    }
    return 0;
}
