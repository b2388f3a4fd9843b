// Evening out the loudness: quiet and loud sources come out at the loudness asked for, as the
// filter library's own meter (ebur128) hears the output.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "ConvertedFiles.h"
#include "TestMediaFiles.h"

namespace {

class Loudness : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

TTestMediaSpec ToneSource(double level) {
    TTestMediaSpec spec = ClipSpec(320, 180, 6);
    spec.ToneLevel = level;
    return spec;
}

struct TSource {
    const char* Name;
    double Level;
    double Loudness;  // LUFS, as generated
};
// A tone 34 dB below full scale, and one 1 dB below it.
constexpr TSource kSources[] = {{"quiet-tone.mkv", 0.02, -34.7}, {"loud-tone.mkv", 0.9, -1.6}};

TEST_F(Loudness, QuietAndLoudSourcesLandWithinOneLuOfTheTarget) {
    const struct {
        const char* Words;
        double Target;
        const char* Profile;
        int64_t Length;  // microseconds of sound
    } cases[] = {
        {"phone", -16, "mp4-h264", 6000000},
        {"tv", -23, "mp4-h264", 6000000},
        {"-20", -20, "webm-vp9", 6000000},  // Opus at 48 kHz from a 44.1 kHz source
        {"tv --start 1 --end 4", -23, "mp4-h264", 3000000},
    };
    for (const TSource& source : kSources)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(source.Name) + " --loudness " + c.Words + " " + c.Profile);
            const TFileFacts facts =
                ConvertGenerated(source.Name, ToneSource(source.Level), c.Profile,
                                 std::string("--loudness ") + c.Words);
            ASSERT_EQ(facts.Error, "");
            EXPECT_NEAR(facts.Audio.Loudness, c.Target, 1.0);
            // The sound keeps its length and place.
            ASSERT_FALSE(facts.Audio.Sounds.empty());
            EXPECT_LT(facts.Audio.Sounds.front().first, 50000);
            EXPECT_GT(facts.Audio.Sounds.back().second, c.Length - 100000);
            EXPECT_LT(facts.Audio.Sounds.back().second, c.Length + 100000);
        }
}

TEST_F(Loudness, OffAndTheVolumeAloneKeepTheSourcesLoudness) {
    for (const TSource& source : kSources) {
        SCOPED_TRACE(source.Name);
        const TFileFacts facts =
            ConvertGenerated(source.Name, ToneSource(source.Level), "mp4-h264", "--loudness off");
        ASSERT_EQ(facts.Error, "");
        EXPECT_NEAR(facts.Audio.Loudness, source.Loudness, 1.0);
    }
}

TEST_F(Loudness, WordsOtherThanATargetAreRefused) {
    std::string error;
    const std::string source = GeneratedFile("quiet-tone.mkv", ToneSource(0.02), error);
    ASSERT_EQ(error, "");
    for (const char* word : {"loud", "-80", "0", "-3", "16"}) {
        SCOPED_TRACE(word);
        const TCliRun run = RunCli(std::string("convert -p mp4-h264 --loudness ") + word + " -o '" +
                                   TestFolder() + "refused' '" + source + "'");
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Errors.find("--loudness"), std::string::npos) << run.Errors;
    }
}

// A profile that copies the sound cannot even it out: said before anything is converted,
// while "off" copies as ever.
TEST_F(Loudness, AProfileThatCopiesTheSoundRefusesATarget) {
    std::string error;
    const std::string source = GeneratedFile("quiet-tone.mkv", ToneSource(0.02), error);
    ASSERT_EQ(error, "");
    const std::string folder = TestFolder() + "loudness-copy";
    std::filesystem::remove_all(folder);
    const TCliRun refused =
        RunCli("convert -p remux-mkv --loudness tv -o '" + folder + "' '" + source + "'");
    EXPECT_NE(refused.Status, 0);
    EXPECT_NE(refused.Errors.find("--loudness: the sound is copied as it is"), std::string::npos)
        << refused.Errors;
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
    const TCliRun copied =
        RunCli("convert -p remux-mkv --loudness off -o '" + folder + "' '" + source + "'");
    EXPECT_EQ(copied.Status, 0) << copied.Errors;
}

}  // namespace
