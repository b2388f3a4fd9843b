// DV targets take pictures at their own rate: a source of another rate still gives a whole
// file, whatever the muxer makes of the last frame.
#include <list>

#include "OutputPathFixtures.h"
#include "TranscodeHelpers.h"

namespace {

TEST(TDvOutputTest, ASourceOfAnotherRateGivesAWholeFile) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    TTestMediaSpec spec = SmallVideo(3);
    spec.FrameRate = {30000, 1001};
    spec.AudioCodec = "aac";
    const std::string input = MediaFile("ntsc-rate.mkv", spec);
    std::list<TCustomFFmpeg> jobs;  // a job runs once
    for (const char* target : {"pal-dv", "pal-dv50"}) {
        SCOPED_TRACE(target);
        TCustomFFmpeg& job = jobs.emplace_back();
        job.ResetJob();
        const std::string output = FreshOutput(std::string("target-") + target + ".dv");
        ASSERT_TRUE(Describe(job, {input}, {{"target", target}}, output));
        TRunRecord record;
        Record(job, record);
        job.StartJob(false);
        EXPECT_FALSE(record.Failed) << record.ErrorMessage;
        const TStreamSpan pictures = StreamSpan(output, AVMEDIA_TYPE_VIDEO);
        EXPECT_NEAR(double(pictures.Length()), 3e6, 0.1e6);
    }
}

}  // namespace
