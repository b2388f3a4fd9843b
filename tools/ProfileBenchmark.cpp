// profile-benchmark: converts a generated 1280x720 25 fps H.264 + AAC Matroska file through
// every shipped profile with mkvconverter-cli, one conversion at a time, and prints per
// profile: how its video encoder uses the cores, which of its settings ran (speed or
// quality first), wall time, source pictures per second, speed against real time, cores used
// (user + system CPU time / wall time), peak memory and output size.
//
// usage: profile-benchmark [--cli PATH] [--seconds N] [--folder DIR] [--detailed]
//                          [--quality high] [PROFILE...]
//        (the mkvconverter-cli beside this program, 20 s, a temporary folder; every profile)
// --cli times another build's converter over the same source, for before-and-after tables.
// --detailed converts a textured, panned scene with grain instead of the test pattern, which
// compresses to almost nothing and so leaves the encoders little to do; twice: compressed
// for delivery (5 Mbit/s), and stored as camera footage arrives (lossless, about 100 Mbit/s).
// --quality high converts at the profiles' highest quality, the encoders' quality-first
// settings.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchmarkSetup.h"
#include "ProcessCores.h"
#include "TestMedia.h"
#include "files/EncoderSpeed.h"

namespace fs = std::filesystem;

namespace {

struct TArguments {
    std::string Cli;
    double Seconds = 20;
    const char* Folder = nullptr;
    bool Detailed = false;
    bool QualityFirst = false;
    std::vector<std::string> Profiles;
};

TArguments ReadArguments(int argc, char** argv) {
    const TBenchmarkUsage usage(
        "profile-benchmark [--cli PATH] [--seconds N] [--folder DIR] [--detailed] "
        "[--quality high] [PROFILE...]");
    usage.CheckWords(argc, argv, argc,
                     {"--cli", "--seconds", "--folder", "--detailed", "--quality"});
    TArguments arguments;
    arguments.Cli = (fs::canonical("/proc/self/exe").parent_path() / "mkvconverter-cli").string();
    for (int i = 1; i < argc; ++i) {
        const auto value = [&] {
            if (i + 1 == argc) usage.Refuse(std::string(argv[i]) + " needs a value");
            return argv[++i];
        };
        if (std::strcmp(argv[i], "--cli") == 0)
            arguments.Cli = value();
        else if (std::strcmp(argv[i], "--seconds") == 0)
            arguments.Seconds = usage.Seconds(value());
        else if (std::strcmp(argv[i], "--folder") == 0)
            arguments.Folder = value();
        else if (std::strcmp(argv[i], "--detailed") == 0)
            arguments.Detailed = true;
        else if (std::strcmp(argv[i], "--quality") == 0) {
            if (std::strcmp(value(), "high") != 0) usage.Refuse("--quality takes high");
            arguments.QualityFirst = true;
        } else
            arguments.Profiles.push_back(argv[i]);
    }
    return arguments;
}

// The standard output of a command line of fixed words (no outside input reaches the shell).
std::vector<std::string> OutputLines(const std::string& command) {
    std::vector<std::string> lines;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return lines;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Every profile id, in catalog order ("category<TAB>id<TAB>ext<TAB>name" lines).
std::vector<std::string> ShippedProfiles(const std::string& cli) {
    std::vector<std::string> ids;
    for (const std::string& line : OutputLines(Quoted(cli) + " profiles")) {
        const size_t start = line.find('\t');
        const size_t end = line.find('\t', start + 1);
        if (start != std::string::npos && end != std::string::npos)
            ids.push_back(line.substr(start + 1, end - start - 1));
    }
    return ids;
}

// The default video encoder as the converter describes the profile, "-" for audio profiles.
std::string VideoEncoder(const std::string& cli, const std::string& profile) {
    for (const std::string& line : OutputLines(Quoted(cli) + " profile " + Quoted(profile))) {
        if (line.rfind("  video", 0) != 0 || line.find("the default") == std::string::npos)
            continue;
        const size_t open = line.find('('), close = line.find(')', open);
        if (open != std::string::npos && close != std::string::npos)
            return line.substr(open + 1, close - open - 1);
    }
    return "-";
}

uintmax_t FolderBytes(const fs::path& folder) {
    uintmax_t bytes = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

// One source the profiles are timed on.
struct TSource {
    const char* File;
    const char* Description;
    TTestMediaSpec Spec;
};

std::vector<TSource> Sources(const TArguments& arguments) {
    if (!arguments.Detailed)
        return {{"source.mkv", "test pattern", RealSized720pSource(arguments.Seconds)}};
    TTestMediaSpec compressed = RealSized720pSource(arguments.Seconds);
    compressed.Detailed = true;
    return {{"detailed.mkv", "detailed scene, compressed", compressed},
            {"camera.mkv", "detailed scene, stored as a camera stores it",
             CameraStored720pSource(arguments.Seconds)}};
}

// Converts the source through every profile and prints its table; false when any failed.
bool TimeProfiles(const TArguments& arguments, const std::vector<std::string>& profiles,
                  const fs::path& folder, const TSource& source) {
    const std::string input = (folder / source.File).string();
    if (!fs::exists(input)) {
        const std::string error = GenerateTestMedia(source.Spec, input);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf(
        "source: %.0f s 1280x720 25 fps H.264 + AAC, %s, %.1f Mbit/s; %d cores of %u; load "
        "average %.1f\n",
        arguments.Seconds, source.Description,
        double(fs::file_size(input)) * 8 / arguments.Seconds / 1e6, CoresOfThisProcess(),
        std::thread::hardware_concurrency(), load[0]);
    std::printf("%-16s %-12s %-8s %-8s %8s %7s %7s %6s %8s %8s\n", "profile", "video", "threads",
                "setting", "wall s", "fps", "speed", "cores", "peak MB", "out MB");
    const double pictures = arguments.Seconds * 25;
    bool failed = false;
    for (const std::string& profile : profiles) {
        const fs::path out = folder / (profile + "-" + fs::path(source.File).stem().string());
        std::error_code ignored;
        fs::remove_all(out, ignored);
        fs::create_directories(out);
        std::vector<std::string> command = {arguments.Cli, "convert", "-p",
                                            profile,       "-o",      out.string()};
        if (arguments.QualityFirst) command.insert(command.end(), {"--quality", "high"});
        command.push_back(input);
        TChildRun run;
        if (!RunChild(command, out.string() + ".log", run)) {
            failed = true;
            continue;
        }
        const std::string encoder = VideoEncoder(arguments.Cli, profile);
        const AVCodec* codec = FF.avcodec_find_encoder_by_name(encoder.c_str());
        std::printf("%-16s %-12s %-8s %-8s %8.2f %7.1f %6.2fx %6.1f %8.1f %8.2f\n", profile.c_str(),
                    encoder.c_str(), codec ? EncoderThreading(codec).c_str() : "-",
                    arguments.QualityFirst ? "quality" : "speed", run.Seconds,
                    pictures / run.Seconds, arguments.Seconds / run.Seconds,
                    run.CpuSeconds / run.Seconds, run.PeakKB / 1024.0, FolderBytes(out) / 1e6);
        std::fflush(stdout);
    }
    getloadavg(load, 3);
    std::printf("load average at the end %.1f\n\n", load[0]);
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    const TArguments arguments = ReadArguments(argc, argv);
    const TBenchmarkFolder work(arguments.Folder, "profile-benchmark");
    if (!LoadBenchmarkLibraries()) return 1;
    std::vector<std::string> profiles =
        arguments.Profiles.empty() ? ShippedProfiles(arguments.Cli) : arguments.Profiles;
    if (profiles.empty()) {
        std::fprintf(stderr, "%s lists no profiles\n", arguments.Cli.c_str());
        return 1;
    }
    bool failed = false;
    for (const TSource& source : Sources(arguments))
        failed = !TimeProfiles(arguments, profiles, work.Path(), source) || failed;
    return failed ? 1 : 0;
}
