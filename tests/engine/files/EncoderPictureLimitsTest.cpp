// The largest picture each encoder is given: accepted at its format's limit, refused just
// beyond it, and refused while the output is added, before its file exists.
#include <filesystem>

#include "EngineFixtures.h"
#include "TranscodeHelpers.h"
#include "files/EncoderPictureLimits.h"

namespace {

struct TLimitCase {
    const char* Encoder;
    int Width, Height;      // the largest it takes, or one of them
    int WiderBy, TallerBy;  // just beyond it
};

bool Refused(const char* encoder, int width, int height) {
    const AVCodec* codec = FF.avcodec_find_encoder_by_name(encoder);
    if (!codec) ADD_FAILURE() << "no encoder " << encoder;
    return codec && !PictureSizeRefusal(*codec, width, height).empty();
}

}  // namespace

TEST_F(TJobTest, EachEncoderTakesPicturesUpToItsLimit) {
    const TLimitCase cases[] = {
        // Level 6.2: 139264 macroblocks, partial ones counted whole.
        {"libx264", 8192, 4352, 16, 16},
        {"libx264", 4352, 8192, 16, 16},
        {"libx264", 8180, 4340, 16, 16},
        // 35651584 luma samples.
        {"libx265", 8192, 4352, 1, 1},
        {"libx265", 4352, 8192, 1, 1},
        {"libvpx-vp9", 8192, 4352, 1, 1},
        {"libaom-av1", 8192, 4352, 1, 1},
        {"libsvtav1", 8192, 4352, 1, 1},
        {"mpeg2video", 1920, 1152, 2, 2},
        {"mpeg1video", 4095, 4095, 1, 1},
        {"mpeg4", 8191, 8191, 1, 1},
        {"libxvid", 8191, 8191, 1, 1},
        {"h263", 1408, 1152, 2, 2},
        {"h263p", 2048, 1152, 4, 4},
        {"dvvideo", 1440, 1080, 2, 2},
        // No limit of their own short of the one for every encoder.
        {"libvpx", 8192, 8192, 1, 1},
        {"flv", 8192, 8192, 1, 1},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Encoder << " " << c.Width << "x" << c.Height);
        EXPECT_FALSE(Refused(c.Encoder, c.Width, c.Height));
        EXPECT_TRUE(Refused(c.Encoder, c.Width + c.WiderBy, c.Height));
        EXPECT_TRUE(Refused(c.Encoder, c.Width, c.Height + c.TallerBy));
    }
}

// The refusal names the size, the encoder and the largest it takes.
TEST_F(TJobTest, APictureBeyondTheEncoderIsRefusedInPlainWords) {
    const struct {
        const char* Encoder;
        int Width, Height;
        const char* Message;
    } cases[] = {
        {"libx264", 8192, 8192,
         "A picture of 8192x8192 is larger than the H.264 encoder libx264 takes: at most "
         "139264 macroblocks of 16x16, 8192x4352 at the widest. Choose a smaller picture size."},
        {"libvpx-vp9", 8192, 4360,
         "A picture of 8192x4360 is larger than the VP9 encoder libvpx-vp9 takes: at most "
         "35651584 pixels, 8192x4352 at the widest. Choose a smaller picture size."},
        {"mpeg2video", 3840, 2160,
         "A picture of 3840x2160 is larger than the MPEG-2 encoder mpeg2video takes: at most "
         "1920x1152. Choose a smaller picture size."},
        {"libvpx", 8193, 64,
         "A picture of 8193x64 is larger than the encoder libvpx takes: at most 8192x8192. "
         "Choose a smaller picture size."},
    };
    for (const auto& c : cases) {
        const AVCodec* codec = FF.avcodec_find_encoder_by_name(c.Encoder);
        ASSERT_NE(codec, nullptr) << c.Encoder;
        EXPECT_EQ(PictureSizeRefusal(*codec, c.Width, c.Height), c.Message);
    }
}

// The encoder would open at 8192x8192 and take all memory once pictures come: the output is
// refused when it is added, so that no file is created for it.
TEST_F(TJobTest, AnOutputPictureBeyondTheEncoderIsRefusedBeforeItsFileIsCreated) {
    ASSERT_TRUE(job.OpenInput(MediaFile("small-1s.mkv", SmallVideo(1))));
    job.SetEngineOption("vcodec", "libx264");
    job.SetEngineOption("s", "8192x8192");
    const std::string output = FreshOutput("too-large.mkv");
    EXPECT_LT(job.AddOutput(output, false), 0);
    EXPECT_NE(job.LastErrorText().find("larger than the H.264 encoder libx264"), std::string::npos)
        << job.LastErrorText();
    for (const auto& entry : std::filesystem::directory_iterator(TestFolder()))
        EXPECT_EQ(entry.path().filename().string().find("too-large.mkv"), std::string::npos)
            << entry.path();
}
