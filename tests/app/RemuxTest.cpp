// Fast repackaging of the shapes real rips have: every picture of the source reaches the
// output, and the output decodes whole.
#include <gtest/gtest.h>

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

// A DVD's MPEG-2: interlaced, B-frames, display 16:9, AC-3 sound.
TTestMediaSpec DvdSpec() {
    TTestMediaSpec spec = ClipSpec(720, 576, 1);
    spec.VideoCodec = "mpeg2video";
    spec.VideoOptions = {{"bf", "2"}, {"g", "12"}};
    spec.SampleAspect = {64, 45};
    spec.Interlaced = true;
    spec.AudioCodec = "ac3";
    spec.SampleRate = 48000;
    return spec;
}

// MPEG-4 ASP with B-frames; `vfw`: stored as an AVI file stores it (V_MS/VFW/FOURCC, one
// time a picture slot, B-frames packed with the picture before them).
TTestMediaSpec AspSpec(bool vfw) {
    TTestMediaSpec spec = ClipSpec(320, 240, 2);
    spec.VideoCodec = vfw ? "libxvid" : "mpeg4";
    spec.VideoOptions = {{"bf", "2"}};
    if (vfw) spec.VfwFourcc = "XVID";
    return spec;
}

TEST_F(Remux, EveryProfileKeepsEveryPicture) {
    const struct {
        const char* Name;
        TTestMediaSpec Spec;
    } sources[] = {{"remux-dvd.mkv", DvdSpec()},
                   {"remux-asp.mkv", AspSpec(false)},
                   {"remux-vfw-xvid.mkv", AspSpec(true)}};
    for (const auto& source : sources) {
        std::string error;
        const std::string path = GeneratedFile(source.Name, source.Spec, error);
        ASSERT_EQ(error, "");
        const int pictures = ReadFacts(path).Video.Pictures;
        ASSERT_GT(pictures, 0);
        for (const char* profile : {"remux-mkv", "remux-ts", "remux-mp4", "remux-mov"}) {
            SCOPED_TRACE(std::string(source.Name) + " " + profile);
            const TFileFacts facts = ConvertGenerated(source.Name, source.Spec, profile);
            ASSERT_EQ(facts.Error, "");
            EXPECT_EQ(facts.Video.Pictures, pictures);
        }
    }
}

}  // namespace
