// profile-benchmark: converts a generated 1280x720 (or --size) 25 fps H.264 + AAC Matroska file
// through every shipped profile with mkvconverter-cli, one conversion at a time, and prints per
// profile: how its video encoder uses the cores, wall time, source pictures per second, speed
// against real time, cores used (user + system CPU time / wall time), peak memory and output
// size.
//
// usage: profile-benchmark [--cli PATH] [--seconds N] [--size WxH] [--folder DIR] [--detailed]
//                          [PROFILE...]
//        (the mkvconverter-cli beside this program, 20 s, 1280x720, a temporary folder; every
//        profile)
// --cli times another build's converter over the same source, for before-and-after tables.
// --detailed converts a textured, panned scene with grain instead of the test pattern, which
// compresses to almost nothing and so leaves the encoders little to do.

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
#include "TestMedia.h"
#include "ValueText.h"
#include "files/EncoderSpeed.h"

namespace fs = std::filesystem;

namespace {

struct TArguments {
    std::string Cli;
    double Seconds = 20;
    TFrameSize Size{1280, 720};
    const char* Folder = nullptr;
    bool Detailed = false;
    std::vector<std::string> Profiles;
};

TArguments ReadArguments(int argc, char** argv) {
    const TBenchmarkUsage usage(
        "profile-benchmark [--cli PATH] [--seconds N] [--size WxH] [--folder DIR] [--detailed] "
        "[PROFILE...]");
    usage.CheckWords(argc, argv, argc, {"--cli", "--seconds", "--size", "--folder", "--detailed"});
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
        else if (std::strcmp(argv[i], "--size") == 0) {
            const auto size = ParseFrameSize(value());
            if (!size) usage.Refuse("--size takes WxH");
            arguments.Size = *size;
        } else if (std::strcmp(argv[i], "--folder") == 0)
            arguments.Folder = value();
        else if (std::strcmp(argv[i], "--detailed") == 0)
            arguments.Detailed = true;
        else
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

}  // namespace

int main(int argc, char** argv) {
    const TArguments arguments = ReadArguments(argc, argv);
    const TBenchmarkFolder work(arguments.Folder, "profile-benchmark");
    if (!LoadBenchmarkLibraries()) return 1;
    const std::string size =
        std::to_string(arguments.Size.Width) + "x" + std::to_string(arguments.Size.Height);
    const std::string input =
        (work.Path() / ((arguments.Detailed ? "detailed-" : "source-") + size + ".mkv")).string();
    if (!fs::exists(input)) {
        TTestMediaSpec source = RealSized720pSource(arguments.Seconds);
        source.Width = arguments.Size.Width;
        source.Height = arguments.Size.Height;
        source.Detailed = arguments.Detailed;
        const std::string error = GenerateTestMedia(source, input);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    std::vector<std::string> profiles =
        arguments.Profiles.empty() ? ShippedProfiles(arguments.Cli) : arguments.Profiles;
    if (profiles.empty()) {
        std::fprintf(stderr, "%s lists no profiles\n", arguments.Cli.c_str());
        return 1;
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("source: %.0f s %s 25 fps H.264 + AAC, %s; %u cores; load average %.1f\n",
                arguments.Seconds, size.c_str(),
                arguments.Detailed ? "detailed scene" : "test pattern",
                std::thread::hardware_concurrency(), load[0]);
    std::printf("%-16s %-12s %-8s %8s %7s %7s %6s %8s %8s\n", "profile", "video", "threads",
                "wall s", "fps", "speed", "cores", "peak MB", "out MB");
    const double pictures = arguments.Seconds * 25;
    bool failed = false;
    for (const std::string& profile : profiles) {
        const fs::path out = work.Path() / profile;
        std::error_code ignored;
        fs::remove_all(out, ignored);
        fs::create_directories(out);
        TChildRun run;
        if (!RunChild({arguments.Cli, "convert", "-p", profile, "-o", out.string(), input},
                      work.Path() / (profile + ".log"), run)) {
            failed = true;
            continue;
        }
        const std::string encoder = VideoEncoder(arguments.Cli, profile);
        const AVCodec* codec = FF.avcodec_find_encoder_by_name(encoder.c_str());
        std::printf("%-16s %-12s %-8s %8.2f %7.1f %6.2fx %6.1f %8.1f %8.2f\n", profile.c_str(),
                    encoder.c_str(), codec ? EncoderThreading(codec).c_str() : "-", run.Seconds,
                    pictures / run.Seconds, arguments.Seconds / run.Seconds,
                    run.CpuSeconds / run.Seconds, run.PeakKB / 1024.0, FolderBytes(out) / 1e6);
        std::fflush(stdout);
    }
    getloadavg(load, 3);
    std::printf("load average at the end %.1f\n", load[0]);
    return failed ? 1 : 0;
}
