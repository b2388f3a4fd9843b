// copy-benchmark: times one stream copy of a generated 60 s 720p H.264 + AAC Matroska file
// into MP4, against a plain read and write of the same bytes.
//
// usage: copy-benchmark [SECONDS] [FOLDER]   (60 s; a temporary folder, removed after)
//        copy-benchmark --once SOURCE OUTPUT
//   one copy of an existing file and nothing else: the whole process can be timed from
//   outside, as a converter run is, and the copy's own time is printed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "FFLoad.h"
#include "FFLog.h"
#include "TestMedia.h"
#include "job/FFmpeg.h"

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 3;

double Seconds(TClock::duration span) {
    return std::chrono::duration<double>(span).count();
}

// The engine's stream copy; false with the job's error.
bool CopyJob(const std::string& input, const std::string& output, std::string& error) {
    fs::remove(output);  // the engine never overwrites a file: each round writes it anew
    TCustomFFmpeg job;
    job.ResetJob();
    job.SetEngineOption("v", "-1");
    if (!job.OpenInput(input)) {
        error = job.LastErrorText();
        return false;
    }
    job.SetEngineOption("vcodec", "copy");
    job.SetEngineOption("acodec", "copy");
    if (job.AddOutput(output, false) < 0) {
        error = job.LastErrorText();
        return false;
    }
    job.StartJob(false);
    error = job.Control().ErrorMessage;
    return !job.Control().Failed;
}

// The same bytes read and written in 1 MiB blocks.
bool PlainCopy(const std::string& input, const std::string& output) {
    std::FILE* in = std::fopen(input.c_str(), "rb");
    std::FILE* out = std::fopen(output.c_str(), "wb");
    std::vector<char> block(1 << 20);
    bool ok = in && out;
    while (ok) {
        const size_t read = std::fread(block.data(), 1, block.size(), in);
        if (read == 0) break;
        ok = std::fwrite(block.data(), 1, read, out) == read;
    }
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

int CopyOnce(const std::string& input, const std::string& output) {
    if (!LoadBenchmarkLibraries()) return 1;
    std::string error;
    const TClock::time_point start = TClock::now();
    if (!CopyJob(input, output, error)) {
        std::fprintf(stderr, "copy failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("stream copy: %.4f s\n", Seconds(TClock::now() - start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--once") return CopyOnce(argv[2], argv[3]);
    const TBenchmarkUsage usage(
        "copy-benchmark [SECONDS] [FOLDER]   (60 s; a temporary folder, removed after)\n"
        "       copy-benchmark --once SOURCE OUTPUT");
    usage.CheckWords(argc, argv, 2);
    const double duration = argc > 1 ? usage.Seconds(argv[1]) : 60;
    const TBenchmarkFolder work(argc > 2 ? argv[2] : nullptr, "copy-benchmark");
    const fs::path& folder = work.Path();
    if (!LoadBenchmarkLibraries()) return 1;

    const TTestMediaSpec spec = RealSized720pSource(duration);
    const std::string input = (folder / "source.mkv").string();
    const TClock::time_point generating = TClock::now();
    if (const std::string error = GenerateTestMedia(spec, input); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("source: %.0f s 720p H.264 (5 Mbit/s) + AAC, %.1f MB (generated in %.1f s)\n",
                duration, double(fs::file_size(input)) / 1e6, Seconds(TClock::now() - generating));

    double job = 1e9, plain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        std::string error;
        TClock::time_point start = TClock::now();
        if (!CopyJob(input, (folder / "copy.mp4").string(), error)) {
            std::fprintf(stderr, "copy failed: %s\n", error.c_str());
            return 1;
        }
        job = std::min(job, Seconds(TClock::now() - start));
        start = TClock::now();
        if (!PlainCopy(input, (folder / "plain.bin").string())) {
            std::fprintf(stderr, "plain copy failed\n");
            return 1;
        }
        plain = std::min(plain, Seconds(TClock::now() - start));
    }
    const double megabytes = double(fs::file_size(input)) / 1e6;
    std::printf("stream copy MKV -> MP4: %.3f s (%.0f MB/s, %.0fx real time), output %.1f MB\n",
                job, megabytes / job, duration / job,
                double(fs::file_size(folder / "copy.mp4")) / 1e6);
    std::printf("plain read + write:     %.3f s (%.0f MB/s)\n", plain, megabytes / plain);
    std::printf("ratio: %.1f (best of %d rounds each)\n", job / plain, kRounds);
    return 0;
}
