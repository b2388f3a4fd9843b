#include "TestMediaFiles.h"

#include <unistd.h>

#include <filesystem>
#include <map>

#include "FFLoad.h"

namespace fs = std::filesystem;

namespace {

struct TFolder {
    TFolder()
        : Path((fs::temp_directory_path() / ("tests-" + std::to_string(getpid()))).string() + "/") {
        fs::create_directories(Path);
    }
    ~TFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    std::string Path;
};

}  // namespace

bool LoadEncoderLibraries(std::string& error) {
    TFFLoader& loader = FFLoader();
    if (loader.AreLibrariesLoaded(EncoderLibraries) || loader.LoadLibraries(EncoderLibraries))
        return true;
    error = loader.LastError();
    return false;
}

const std::string& TestFolder() {
    static TFolder folder;
    return folder.Path;
}

TTestMediaSpec ClipSpec(int width, int height, double seconds) {
    TTestMediaSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Duration = seconds;
    return spec;
}

TTestMediaSpec DvdRipSpec(double seconds) {
    TTestMediaSpec spec = ClipSpec(720, 576, seconds);
    spec.VideoCodec = "mpeg2video";
    spec.VideoOptions = {{"bf", "2"}, {"g", "12"}};
    spec.SampleAspect = {64, 45};
    spec.Interlaced = true;
    spec.AudioCodec = "ac3";
    spec.SampleRate = 48000;
    return spec;
}

TTestMediaSpec TrackChoiceSpec(double seconds) {
    TTestMediaSpec spec = ClipSpec(640, 360, seconds);
    spec.AudioStreams = 2;
    spec.AudioTags = {{"jpn", "", true, false}, {"chi", "国语", false, false}};
    spec.Channels = 2;
    spec.SubtitleTracks = {{"subrip", {"chi", "简体中文", true, false}},
                           {"ass", {"eng", "Signs", false, false}},
                           {"subrip", {"eng", "Forced", false, true}},
                           {"dvd_subtitle", {"jpn", "", false, false}}};
    spec.Chapters = 3;
    return spec;
}

std::string GeneratedFile(const std::string& name, const TTestMediaSpec& spec, std::string& error) {
    // A name stands for one spec in the whole process: handing back a file made from
    // another spec would make a test's outcome depend on which test ran first.
    static std::map<std::string, TTestMediaSpec> made;
    const std::string path = TestFolder() + name;
    if (auto known = made.find(name); known != made.end()) {
        if (known->second == spec) return path;
        error = "'" + name + "' was already generated from another spec";
        return {};
    }
    error = GenerateTestMedia(spec, path);
    if (!error.empty()) return {};
    made.emplace(name, spec);
    return path;
}
