// probe-benchmark: generates N 1080p H.264 Matroska files and times what the task list does
// with each file it adds: LoadFile, FileInfoText, the first Decode and CopyToBitmap.
//
// usage: probe-benchmark [FILES] [FOLDER]   (10 files; a temporary folder, removed after)
// With FOLDER given the files stay there, so other programs can be timed on them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "FFApi.h"
#include "FFDecode.h"
#include "FFLoad.h"
#include "FFLog.h"
#include "TestMedia.h"

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

double Milliseconds(TClock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// One probe of one file, as the task list makes it; false with the reason on failure.
bool ProbeOnce(const std::string& path, std::string& error) {
    TFFDecoder decoder;
    TBitmap thumbnail;
    if (decoder.LoadFile(path) && !decoder.FileInfoText().empty() && decoder.Decode(-1) &&
        decoder.CopyToBitmap(thumbnail))
        return true;
    error = decoder.LastErrMsg();
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchmarkUsage usage(
        "probe-benchmark [FILES] [FOLDER]   (10 files; a temporary folder, removed after)");
    usage.CheckWords(argc, argv, 2);
    const int files = argc > 1 ? usage.Count(argv[1]) : 10;
    const TBenchmarkFolder work(argc > 2 ? argv[2] : nullptr, "probe-bench");
    const fs::path& folder = work.Path();
    if (!LoadBenchmarkLibraries()) return 1;

    TTestMediaSpec spec;
    spec.Width = 1920;
    spec.Height = 1080;
    spec.Duration = 2;
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        const std::string path = (folder / ("bench-" + std::to_string(i) + ".mkv")).string();
        spec.FrameRate = {25 + i % 6, 1};  // files that differ a little
        if (const std::string error = GenerateTestMedia(spec, path); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        paths.push_back(path);
    }

    // The first round warms the file cache and the libraries' one-time set-up; the best of
    // the following rounds is reported.
    constexpr int kRounds = 5;
    double best = 0;
    for (int round = 0; round <= kRounds; ++round) {
        const TClock::time_point start = TClock::now();
        for (const std::string& path : paths) {
            std::string error;
            if (!ProbeOnce(path, error)) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
        }
        const double perFile = Milliseconds(TClock::now() - start) / files;
        if (round == 1 || (round > 1 && perFile < best)) best = perFile;
    }
    std::printf(
        "probe: %.2f ms per file (%d files of 1920x1080 H.264 + AAC, 2 s, best of %d rounds)\n",
        best, files, kRounds);
    return 0;
}
