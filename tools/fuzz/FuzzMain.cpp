// fuzz-campaign: feeds damaged media and catalogs to mkvconverter-cli (see Campaign.h).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Campaign.h"
#include "TestMedia.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: fuzz-campaign --cli PATH --work FOLDER [--seed N] [--probes N] [--converts N]\n"
    "                     [--catalogs N] [--jobs N] [--probe-limit S] [--convert-limit S]\n"
    "                     [--profiles ID,ID...]\n"
    "  Damages generated Matroska files and the catalog beside the converter, runs the\n"
    "  converter on each, and prints what went wrong; exit status 1 when anything did.\n";

// Small and short sources, so that a conversion takes well under a second; together they
// cover the kinds of track and codec the converter meets.
std::vector<std::pair<std::string, TTestMediaSpec>> SeedSpecs() {
    TTestMediaSpec base;
    base.Width = 160;
    base.Height = 90;
    base.Duration = 1;
    std::vector<std::pair<std::string, TTestMediaSpec>> specs;
    specs.emplace_back("h264-aac.mkv", base);
    TTestMediaSpec spec = base;
    spec.VideoCodec = "mpeg4";
    spec.VideoOptions.clear();
    spec.AudioCodec = "mp2";
    specs.emplace_back("mpeg4-mp2.mkv", spec);
    spec = base;
    spec.AudioCodec = "pcm_s16le";
    spec.SampleRate = 8000;
    spec.Channels = 1;
    specs.emplace_back("h264-pcm.mkv", spec);
    spec = base;
    spec.AudioStreams = 2;
    spec.Subtitles = true;
    spec.Chapters = 2;
    spec.Language = "chi";
    spec.Metadata = {{"title", "种子"}};
    spec.SampleAspect = {4, 3};
    specs.emplace_back("tracks.mkv", spec);
    spec = base;
    spec.VideoCodec.clear();
    spec.AudioCodec = "flac";
    specs.emplace_back("flac.mkv", spec);
    spec = base;
    spec.AudioCodec.clear();
    spec.FrameRate = {30000, 1001};
    specs.emplace_back("video-only.mkv", spec);
    // Pictures shown in another order than decoded, over two clusters.
    spec = base;
    spec.VideoCodec = "libx265";
    spec.VideoOptions = {{"preset", "ultrafast"}, {"bf", "3"}};
    spec.Duration = 2;
    specs.emplace_back("hevc-bframes.mkv", spec);
    return specs;
}

// The whole text must be a number of zero or more: "12x", "-1" and an empty text are refused. The
// value is written even then, so callers must look at the result first.
bool Number(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

bool ParseArguments(int argc, char** argv, TCampaignSettings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        long long n = 0;
        if (name == "--cli")
            settings.Cli = value;
        else if (name == "--work")
            settings.Work = value;
        else if (name == "--profiles")
            settings.Profiles = CommaList(value);
        else if (!Number(value, n))
            return false;
        else if (name == "--seed")
            settings.Seed = uint64_t(n);
        else if (name == "--probes")
            settings.Probes = int(n);
        else if (name == "--converts")
            settings.Converts = int(n);
        else if (name == "--catalogs")
            settings.Catalogs = int(n);
        else if (name == "--jobs")
            settings.Jobs = int(n);
        else if (name == "--probe-limit")
            settings.ProbeLimit = std::chrono::seconds(n);
        else if (name == "--convert-limit")
            settings.ConvertLimit = std::chrono::seconds(n);
        else
            return false;
    }
    return argc % 2 == 1 && !settings.Cli.empty() && !settings.Work.empty() &&
           !settings.Profiles.empty();
}

}  // namespace

// Exit status 0 means no findings, 1 findings, and 2 that the campaign never started, for bad
// arguments or a source that couldn't be generated.
int main(int argc, char** argv) {
    TCampaignSettings settings;
    if (!ParseArguments(argc, argv, settings)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Made absolute before other paths are built from them, so the commands in the reports hold
    // from any current folder.
    settings.Cli = fs::absolute(settings.Cli).string();
    settings.Work = fs::absolute(settings.Work).string();
    const fs::path seedFolder = fs::path(settings.Work) / "seeds";
    fs::create_directories(seedFolder);
    std::vector<std::string> seeds;
    // The sources are generated anew at each start and then kept in memory, where runs copy them
    // before damaging the copy.
    for (const auto& [name, spec] : SeedSpecs()) {
        const std::string path = (seedFolder / name).string();
        const std::string error = GenerateTestMedia(spec, path);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        seeds.push_back(bytes.str());
    }
    // Taken from the folder of the converter itself, and only read when catalog runs are asked
    // for.
    const std::string catalog = (fs::path(settings.Cli).parent_path() / "Profile").string();
    // The seed is printed because repeating a run needs it together with the run number.
    std::printf("fuzzing %s, seed %llu, %d jobs\n", settings.Cli.c_str(),
                static_cast<unsigned long long>(settings.Seed), settings.Jobs);
    const TCampaignCounts counts = RunCampaign(settings, seeds, catalog);
    // Adds up findings rather than runs, so a run with two findings counts twice.
    const int findings =
        counts.Probe.Findings() + counts.Convert.Findings() + counts.Catalog.Findings();
    std::printf("%d findings%s\n", findings,
                findings ? (", inputs kept in " + settings.Work + "/findings").c_str() : "");
    return findings ? 1 : 0;
}
