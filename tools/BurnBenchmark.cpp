// burn-benchmark: what burning a styled ASS track into a 1080p H.264 conversion costs. A
// generated 1920x1080 25 fps H.264 + AAC Matroska file (the detailed scene, 8 Mbit/s) with an
// ASS track whose cues cover four fifths of the time, each a moving, turning sign with a
// karaoke line (so libass lays out every picture anew), is converted to MP4 with the
// mp4-h264 profile by mkvconverter-cli, without and with --burn-subtitles; each conversion
// runs ROUNDS times in a process of its own, the best wall time counts. Prints the times, the
// CPU time, and the ratio of burned to plain; the machine's load beside them, since other
// work on it distorts the figures.
//
// usage: burn-benchmark [SECONDS] [ROUNDS] [FOLDER]   (30 s, 3 rounds, a temporary folder)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "TestMedia.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSign =
    "{\\an5\\move(40,60,340,220)\\t(\\frz30)\\bord2\\shad1\\fs22}Moving sign\\N"
    "{\\k30}Ka{\\k30}ra{\\k30}o{\\k30}ke {\\k40}line";

TTestMediaSpec Source(double seconds) {
    TTestMediaSpec spec;
    spec.Width = 1920;
    spec.Height = 1080;
    spec.Duration = seconds;
    spec.Detailed = true;
    spec.VideoOptions = {{"preset", "ultrafast"}, {"b", "8M"}};
    TTestSubtitleTrack signs;
    signs.Codec = "ass";
    signs.Font = "DejaVu Sans";
    signs.Text = kSign;
    spec.SubtitleTracks = {signs};
    return spec;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " " + five;
}

struct TBest {
    double Seconds = 1e300, CpuSeconds = 0;
};

bool Convert(const std::string& cli, const fs::path& source, const fs::path& folder,
             const std::string& burn, int rounds, TBest& best) {
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(folder);
        std::vector<std::string> command = {cli,        "convert", "-p",
                                            "mp4-h264", "-o",      folder.string()};
        if (!burn.empty()) {
            command.push_back("--burn-subtitles");
            command.push_back(burn);
        }
        command.push_back(source.string());
        TChildRun run;
        if (!RunChild(command, folder.string() + ".log", run)) return false;
        if (run.Seconds < best.Seconds) best = {run.Seconds, run.CpuSeconds};
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchmarkUsage usage("burn-benchmark [SECONDS] [ROUNDS] [FOLDER]");
    usage.CheckWords(argc, argv, 3);
    const double seconds = argc > 1 ? usage.Seconds(argv[1]) : 30;
    const int rounds = argc > 2 ? usage.Count(argv[2]) : 3;
    TBenchmarkFolder folder(argc > 3 ? argv[3] : nullptr, "burn-benchmark");
    if (!LoadBenchmarkLibraries()) return 1;
    const std::string cli =
        (fs::canonical("/proc/self/exe").parent_path() / "mkvconverter-cli").string();
    const fs::path source = folder.Path() / "signs.mkv";
    if (const std::string error = GenerateTestMedia(Source(seconds), source.string());
        !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("1920x1080 25 fps, %.0f s, mp4-h264; best of %d; load before: %s\n", seconds,
                rounds, LoadAverage().c_str());
    TBest plain, burned;
    // Alternated, so that a change of the machine's load weighs on both alike.
    for (int pass = 0; pass < 2; ++pass)
        if (!Convert(cli, source, folder.Path() / "plain", "", rounds, plain) ||
            !Convert(cli, source, folder.Path() / "burned", "2", rounds, burned))
            return 1;
    std::printf("without burn-in  %7.2f s wall  %7.2f s CPU\n", plain.Seconds, plain.CpuSeconds);
    std::printf("ASS burned in    %7.2f s wall  %7.2f s CPU\n", burned.Seconds, burned.CpuSeconds);
    std::printf("burned / plain   %7.3f wall    %7.3f CPU   (at most 1.150 asked)\n",
                burned.Seconds / plain.Seconds, burned.CpuSeconds / plain.CpuSeconds);
    std::printf("load after: %s\n", LoadAverage().c_str());
    return 0;
}
