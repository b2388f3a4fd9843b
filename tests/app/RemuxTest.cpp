// Fast repackaging of the shapes real rips have: every picture of the source reaches the
// output, and the output decodes whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CliRun.h"
#include "ConvertedFiles.h"
#include "TestMediaFiles.h"

namespace {

class Remux : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

// MPEG-4 ASP with B-frames.
TTestMediaSpec AspSpec() {
    TTestMediaSpec spec = ClipSpec(320, 240, 2);
    spec.VideoCodec = "mpeg4";
    spec.VideoOptions = {{"bf", "2"}};
    return spec;
}

// Stored as an AVI file stores it (V_MS/VFW/FOURCC): no presentation times, one time a
// picture slot in decoding order. libxvid packs each B-frame with the picture before it.
TTestMediaSpec CompatibilityModeSpec(const char* encoder, const char* fourcc, int bFrames) {
    TTestMediaSpec spec = ClipSpec(320, 240, 2);
    spec.VideoCodec = encoder;
    spec.VideoOptions = {{"bf", std::to_string(bFrames)}};
    spec.VfwFourcc = fourcc;
    return spec;
}

// H.264 as AVI-derived files carry it, with B-frames that are references too (b-pyramid).
TTestMediaSpec CompatibilityModeH264Spec(const char* fourcc, int bFrames, const char* pyramid) {
    TTestMediaSpec spec = CompatibilityModeSpec("libx264", fourcc, bFrames);
    spec.VideoOptions.push_back({"b-pyramid", pyramid});
    return spec;
}

// Interlaced: each slice header also says whether its picture is a field.
TTestMediaSpec InterlacedCompatibilityModeH264Spec() {
    TTestMediaSpec spec = CompatibilityModeH264Spec("H264", 3, "normal");
    spec.Interlaced = true;
    return spec;
}

// H.264 whose blocks carry decode times.
TTestMediaSpec DecodeStampedH264Spec() {
    TTestMediaSpec spec = ClipSpec(320, 240, 2);
    spec.VideoOptions = {{"bf", "3"}};
    spec.DecodeTimeStamps = true;
    return spec;
}

// A DVD rip whose blocks carry decode times, as some Matroska writers stamp B-frames: its
// copies stopped every muxer with "non monotonically increasing dts ... 125 >= 45".
TTestMediaSpec DecodeStampedDvdSpec() {
    TTestMediaSpec spec = DvdRipSpec(2);
    spec.DecodeTimeStamps = true;
    return spec;
}

// Every picture once, in order, each shown one picture after the one before it.
TEST_F(Remux, EveryProfileKeepsEveryPicture) {
    constexpr int64_t kInterval = 40000, kRounding = 1000;  // microseconds
    const struct {
        const char* Name;
        TTestMediaSpec Spec;
    } sources[] = {
        {"remux-dvd.mkv", DvdRipSpec(1)},
        {"remux-dvd-decode-stamped.mkv", DecodeStampedDvdSpec()},
        {"remux-asp.mkv", AspSpec()},
        {"remux-vfw-xvid.mkv", CompatibilityModeSpec("libxvid", "XVID", 2)},
        {"remux-vfw-divx-packed.mkv", CompatibilityModeSpec("libxvid", "DX50", 1)},
        {"remux-vfw-fmp4.mkv", CompatibilityModeSpec("mpeg4", "FMP4", 2)},
        {"remux-vfw-divx.mkv", CompatibilityModeSpec("mpeg4", "DIVX", 1)},
        {"remux-vfw-mpeg2.mkv", CompatibilityModeSpec("mpeg2video", "MPG2", 2)},
        {"remux-vfw-h264.mkv", CompatibilityModeH264Spec("H264", 2, "normal")},
        {"remux-vfw-avc1-strict.mkv", CompatibilityModeH264Spec("avc1", 3, "strict")},
        {"remux-vfw-avc1-flat.mkv", CompatibilityModeH264Spec("avc1", 3, "none")},
        {"remux-vfw-h264-interlaced.mkv", InterlacedCompatibilityModeH264Spec()},
        {"remux-h264-decode-stamped.mkv", DecodeStampedH264Spec()},
    };
    for (const auto& source : sources) {
        std::string error;
        const std::string path = GeneratedFile(source.Name, source.Spec, error);
        ASSERT_EQ(error, "");
        const TVideoFacts video = ReadFacts(path).Video;
        ASSERT_GT(video.Pictures, 0);
        for (const char* profile : {"remux-mkv", "remux-ts", "remux-mp4", "remux-mov"}) {
            SCOPED_TRACE(std::string(source.Name) + " " + profile);
            const TFileFacts facts = ConvertGenerated(source.Name, source.Spec, profile);
            ASSERT_EQ(facts.Error, "");
            EXPECT_EQ(facts.Video.Pictures, video.Pictures);
            EXPECT_EQ(facts.Video.Markers, video.Markers);  // the same pictures, in order
            const std::vector<int64_t>& times = facts.Video.Times;
            for (size_t n = 1; n < times.size(); ++n)
                if (std::llabs(times[n] - times[n - 1] - kInterval) > kRounding) {
                    ADD_FAILURE() << "picture " << n << " of " << testing::PrintToString(times);
                    break;
                }
        }
    }
}

// Sound an MP4 or MOV file cannot hold is converted to AAC, keeping its channels, and the
// user is told so in one line; the picture is still copied.
TEST_F(Remux, SoundTheContainerCannotHoldBecomesAac) {
    const struct {
        const char* Codec;
        int Channels;
        const char* Profile;
        const char* Layout;
        const char* Kbps;
    } cases[] = {{"flac", 2, "remux-mp4", "stereo", "128"},
                 {"libvorbis", 2, "remux-mp4", "stereo", "128"},
                 {"flac", 6, "remux-mov", "5.1", "384"},
                 {"libopus", 1, "remux-mov", "mono", "128"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Codec) + " " + c.Profile);
        TTestMediaSpec spec;
        spec.AudioCodec = c.Codec;
        spec.Channels = c.Channels;
        spec.SampleRate = 48000;
        std::string error;
        const std::string name =
            std::string("remux-") + c.Codec + "-" + std::to_string(c.Channels) + ".mkv";
        const std::string source = GeneratedFile(name, spec, error);
        ASSERT_EQ(error, "");
        const TCliRun run = RunCli("convert -p " + std::string(c.Profile) + " -o '" + TestFolder() +
                                   "sound-" + c.Profile + "' '" + source + "'");
        ASSERT_EQ(run.Status, 0) << run.Errors;
        const std::string codec = std::string(c.Codec) == "libopus"     ? "opus"
                                  : std::string(c.Codec) == "libvorbis" ? "vorbis"
                                                                        : c.Codec;
        EXPECT_NE(run.Errors.find(name + ": audio stream #1 is " + codec + ", which ." +
                                  std::string(c.Profile).substr(6) +
                                  " cannot hold: converted to AAC at " + c.Kbps + " kb/s\n"),
                  std::string::npos)
            << run.Errors;
        const TCliRun probe = RunCli("probe '" + run.Output.substr(0, run.Output.find('\n')) + "'");
        EXPECT_NE(probe.Output.find("Video: h264"), std::string::npos) << probe.Output;
        EXPECT_NE(probe.Output.find(std::string("Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, ") +
                                    c.Layout),
                  std::string::npos)
            << probe.Output;
    }
}

// The top-level boxes of an MP4 or MOV file, in file order.
std::vector<std::string> TopLevelBoxes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> boxes;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        uint64_t size = 0;
        for (int k = 0; k < 4; ++k) size = size << 8 | uint8_t(bytes[at + size_t(k)]);
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int k = 8; k < 16; ++k) size = size << 8 | uint8_t(bytes[at + size_t(k)]);
        }
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

// "Fast start": a player that streams the file finds the index before the pictures.
TEST_F(Remux, Mp4AndMovOutputsHaveTheirIndexFirst) {
    std::string error;
    const std::string source = GeneratedFile("remux-asp.mkv", AspSpec(), error);
    ASSERT_EQ(error, "");
    for (const char* profile : {"remux-mp4", "remux-mov", "mp4-h264"}) {
        SCOPED_TRACE(profile);
        const TCliRun run = RunCli("convert -p " + std::string(profile) + " -o '" + TestFolder() +
                                   "faststart-" + profile + "' '" + source + "'");
        ASSERT_EQ(run.Status, 0) << run.Errors;
        const auto boxes = TopLevelBoxes(run.Output.substr(0, run.Output.find('\n')));
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        ASSERT_NE(moov, boxes.end());
        EXPECT_LT(moov, std::find(boxes.begin(), boxes.end(), "mdat"));
    }
}

}  // namespace
