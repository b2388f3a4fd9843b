// The preview draws the chosen subtitle stream over the picture while each cue lasts: the
// words of a text track go to the display with the picture, a picture track is blended in.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "TestMediaFiles.h"

namespace {

// What was on screen at one moment of playback.
struct TSample {
    int64_t Position = 0;  // microseconds
    std::string Words;
    int BarLuma = 0;  // the mean luma across the middle of the picture cues' bar
};

// Plays the file with `stream` chosen and samples the display until the end.
std::vector<TSample> Play(const std::string& file, int stream) {
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(640, 360);
    player.SetSubtitleStream(stream);
    std::vector<TSample> samples;
    EXPECT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    WaitUntil([&] {
        const int64_t position = player.Position();
        const TRecordingDisplay::TShown shown = display.LastShown();
        if (position >= 0 && shown.Width == 640 && shown.Height == 360) {
            // The bar: a third of the width, centred, rows 300 to 330.
            int sum = 0;
            for (int x = 216; x < 424; ++x) sum += shown.Luma[size_t(315) * 640 + x];
            samples.push_back({position, shown.Subtitle, sum / 208});
        }
        return record.HasState(psEnd);
    });
    player.Stop(true);
    return samples;
}

// Where in its second a moment falls: inside the cue of that second (which shows from the
// whole second for 800 ms), in the gap after it, or too near an edge to tell.
enum TPhase { InCue, InGap, NearEdge };
TPhase PhaseOf(int64_t position) {
    const int64_t within = position % 1'000'000;
    if (within >= 120'000 && within <= 680'000) return InCue;
    if (within >= 900'000 && within <= 960'000) return InGap;
    return NearEdge;
}

}  // namespace

TEST_F(PlayerTest, TheChosenSubtitleShowsDuringItsCuesOnly) {
    const std::string file = PlayerFile("track-choice.mkv", TrackChoiceSpec(3));
    const struct {
        const char* Name;
        int Stream;
        bool Words, Bar;
    } cases[] = {
        {"SRT", 3, true, false},
        {"ASS, its override tags left out", 4, true, false},
        {"VobSub", 6, false, true},
        {"none", TPreviewPlayer::kNoSubtitles, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TSample> samples = Play(file, c.Stream);
        int cues = 0, gaps = 0;
        for (const TSample& sample : samples) {
            const TPhase phase = PhaseOf(sample.Position);
            if (phase == NearEdge) continue;
            SCOPED_TRACE(sample.Position);
            const bool showing = phase == InCue;
            (showing ? cues : gaps)++;
            const std::string cue = "Subtitle " + std::to_string(sample.Position / 1'000'000 + 1);
            EXPECT_EQ(sample.Words, showing && c.Words ? cue : "");
            if (c.Bar && showing)
                EXPECT_GT(sample.BarLuma, 200);
            else
                EXPECT_LT(sample.BarLuma, 100);
        }
        EXPECT_GT(cues, 10);
        EXPECT_GT(gaps, 2);
    }
}
