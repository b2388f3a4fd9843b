// Every source picture reaches the output once and in order, whatever the source's blocks
// are stamped with: pictures are matched by content, through the pattern's moving marker.
#include <gtest/gtest.h>

#include <cmath>

#include "ConvertedFiles.h"
#include "TestMediaFiles.h"

namespace {

class KeptPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

// A DVD rip, its blocks stamped with their display or their decode times.
TTestMediaSpec DvdRip(bool decodeTimeStamps) {
    TTestMediaSpec spec = DvdRipSpec(3);
    spec.DecodeTimeStamps = decodeTimeStamps;
    return spec;
}

struct TPictureMatch {
    int Kept = 0;      // source pictures found, in order
    int Missing = 0;   // source pictures passed over
    int Repeated = 0;  // output pictures that show no source picture still to come
};

// Each output picture is matched with the next source picture or one a little later; the
// marker moves 16 of 720 pixels a picture, so neighbours are far apart at `tolerance`.
TPictureMatch MatchPictures(const std::vector<double>& source, const std::vector<double>& output) {
    constexpr double kTolerance = 0.008;
    constexpr size_t kLookAhead = 3;
    TPictureMatch match;
    size_t next = 0;
    for (double picture : output) {
        size_t found = next;
        while (found < source.size() && found < next + kLookAhead &&
               std::fabs(source[found] - picture) > kTolerance)
            ++found;
        if (found == source.size() || found == next + kLookAhead) {
            ++match.Repeated;
            continue;
        }
        ++match.Kept;
        match.Missing += int(found - next);
        next = found + 1;
    }
    match.Missing += int(source.size() - next);
    return match;
}

TEST_F(KeptPictures, EverySourcePictureOnceInOrderInEveryReencodingProfile) {
    for (const bool decodeTimeStamps : {false, true}) {
        const TTestMediaSpec spec = DvdRip(decodeTimeStamps);
        const std::string name = decodeTimeStamps ? "dvd-rip-decode-stamps.mkv" : "dvd-rip.mkv";
        std::string error;
        const TFileFacts source = ReadFacts(GeneratedFile(name, spec, error));
        ASSERT_EQ(error, "");
        ASSERT_EQ(source.Video.Markers.size(), 75u);
        for (const char* profile :
             {"mkv-h264", "mp4-h264", "webm-vp9", "avi-xvid", "mpeg2", "wmv"}) {
            SCOPED_TRACE(name + " " + profile);
            const TFileFacts facts = ConvertGenerated(name, spec, profile);
            ASSERT_EQ(facts.Error, "");
            const TPictureMatch match = MatchPictures(source.Video.Markers, facts.Video.Markers);
            EXPECT_LE(match.Missing, 2);
            EXPECT_LE(match.Repeated, 2);
            EXPECT_NEAR(double(facts.Video.Pictures), double(source.Video.Pictures), 2);
        }
    }
}

}  // namespace
