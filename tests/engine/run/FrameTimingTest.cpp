// At a fixed output rate every output frame shows the source picture on screen at its time:
// variable-rate sources, rate changes up to the last picture, and end times.
#include <list>

#include "OutputPathFixtures.h"
#include "TestMediaVariants.h"
#include "TestPattern.h"
#include "TranscodeHelpers.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

TTestMediaSpec Pattern(double seconds) {
    TTestMediaSpec spec = ClipSpec(kWidth, kHeight, seconds);
    spec.AudioCodec.clear();
    return spec;
}

// The left edge of the pattern's marker in a decoded picture; -1 when none is seen.
int MarkerIn(const AVFrame* picture) {
    const int barsBottom = (kHeight * 3 / 4) & ~1;
    const int size = std::max(2, (kHeight / 8) & ~1);
    const int row = barsBottom + ((kHeight - barsBottom - size) / 2 & ~1) + size / 2;
    const uint8_t* luma = picture->data[0] + row * picture->linesize[0];
    for (int x = 0; x < picture->width; ++x)
        if (luma[x] > 128) return x;
    return -1;
}

class TFrameTimingTest : public TJobTest {
  protected:
    // Converts into an MPEG-4 AVI (a fixed-rate container) with the options, each time with
    // a job of its own.
    std::string Convert(const std::string& name, const TTestMediaSpec& spec, TOptionList options) {
        const std::string input = MediaFile(name + ".mkv", spec);
        const std::string output = FreshOutput(name + ".avi");
        options.insert(options.begin(), {{"vcodec", "mpeg4"}, {"qscale", "2"}});
        TCustomFFmpeg& job = jobs_.emplace_back();
        job.ResetJob();
        if (!Describe(job, {input}, options, output)) return {};
        TRunRecord record;
        Record(job, record);
        job.StartJob(false);
        EXPECT_FALSE(record.Failed) << record.ErrorMessage;
        return output;
    }
    std::list<TCustomFFmpeg> jobs_;
};

TEST_F(TFrameTimingTest, AVariableRateSourceShowsEachPictureAtItsTime) {
    TTestMediaSpec spec = Pattern(3);
    spec.RateSections = {{{25, 1}, 1}, {{10, 1}, 1}, {{50, 1}, 1}};
    const std::string output = Convert("variable-rate", spec, {{"r", "50"}});
    ASSERT_FALSE(output.empty());
    const TVideoTiming source(spec);
    int frame = 0, wrong = 0;
    DecodeFile(output, AVMEDIA_TYPE_VIDEO, [&](const AVFrame* picture, int64_t) {
        // The source picture on screen at 20 ms × frame.
        int64_t shown = 0;
        while (shown + 1 < source.Frames && source.Pts(shown + 1) <= frame * 20) ++shown;
        if (std::abs(MarkerIn(picture) - MarkerLeft(int(shown), kWidth)) > 2) ++wrong;
        ++frame;
    });
    EXPECT_EQ(frame, 150);
    EXPECT_EQ(wrong, 0);
}

TEST_F(TFrameTimingTest, AfterARateChangeTheLastPictureStaysToTheEnd) {
    const std::string output = Convert("rate-change", Pattern(2), {{"r", "30"}});
    ASSERT_FALSE(output.empty());
    const TStreamSpan span = StreamSpan(output, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(span.Start, 0);
    EXPECT_NEAR(double(span.End), 2000000, 1000);
}

TEST_F(TFrameTimingTest, AnEndTimeEndsThePicturesThere) {
    for (const char* rate : {"25", "30"}) {
        SCOPED_TRACE(rate);
        const std::string output =
            Convert(std::string("end-time-") + rate, Pattern(3), {{"r", rate}, {"t", "1"}});
        ASSERT_FALSE(output.empty());
        EXPECT_NEAR(double(StreamSpan(output, AVMEDIA_TYPE_VIDEO).End), 1000000, 1000);
    }
}

}  // namespace
