// The preview draws the chosen subtitle stream over the picture while each cue lasts: a text
// track is laid out by libass, as the conversion burns it in, at the size the picture is
// shown, and goes to the display with the picture; a picture track is blended in.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "TestMediaFiles.h"

namespace {

// What was on screen at one moment of playback.
struct TSample {
    int64_t Position = 0;  // microseconds: the time of the picture shown
    TSubtitleLayer Text;
    int BarLuma = 0;  // the mean luma across the middle of the picture cues' bar
};

// The time of the picture on screen: its frame number modulo the marker's cycle of 20
// (read above the cues' bar), taken as the frame nearest the player's position, which the
// picture on screen may trail or lead by a little.
int64_t PictureTime(const TRecordingDisplay::TShown& shown, int64_t position) {
    constexpr int kCycle = 20, kFrameUs = 40'000;
    const uint8_t* line = shown.Luma.data() + size_t(295) * shown.Width;
    int marker = -1;
    for (int x = 0; x < shown.Width && marker < 0; ++x)
        if (line[x] > 128) marker = (x + 8) / 16;
    if (marker < 0) return -1;
    const int64_t near = (position + kFrameUs / 2) / kFrameUs;
    int64_t frame = near - (near - marker) % kCycle;
    if (near - frame > kCycle / 2) frame += kCycle;
    if (frame - near > kCycle / 2) frame -= kCycle;
    return frame < 0 ? -1 : frame * kFrameUs;
}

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
            // The yellow bar: a quarter of the width, centred, rows 306 to 342.
            int sum = 0;
            for (int x = 248; x < 392; ++x) sum += shown.Luma[size_t(324) * 640 + x];
            const int64_t time = PictureTime(shown, position);
            if (time >= 0) samples.push_back({time, shown.Subtitles, sum / 144});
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
        bool Text, Bar;
    } cases[] = {
        {"SRT", 3, true, false},
        {"ASS", 4, true, false},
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
            EXPECT_EQ(!sample.Text.Empty(), showing && c.Text);
            if (!sample.Text.Empty()) {
                // "Subtitle N" in the styles' default place: centred low in the picture.
                const TSubtitleLayer& text = sample.Text;
                EXPECT_NEAR(text.Left + text.Width / 2, 320, 12);
                EXPECT_GT(text.Top, 360 * 3 / 4);
                EXPECT_LE(text.Top + text.Height, 360);
                EXPECT_GT(text.Width, 60);
            }
            if (c.Bar && showing)
                EXPECT_GT(sample.BarLuma, 180);  // yellow
            else
                EXPECT_LT(sample.BarLuma, 100);
        }
        EXPECT_GT(cues, 10);
        EXPECT_GT(gaps, 2);
    }
}

// A styled cue shows as libass places and colours it, laid out at the size the picture is
// shown: positioned at the top left of the script's canvas, in red, at both sizes.
TEST_F(PlayerTest, AStyledCueShowsWhereAndHowItsStyleSays) {
    TTestMediaSpec spec = ClipSpec(640, 360, 2.0);
    spec.AudioCodec.clear();
    TTestSubtitleTrack sign;
    sign.Codec = "ass";
    sign.Text = "{\\an7\\pos(10,10)\\c&H0000FF&}Top left";
    sign.Cues = {{0.0, 2.0}};
    spec.SubtitleTracks = {sign};
    const std::string file = PlayerFile("styled-cue.mkv", spec);
    for (const int width : {640, 960}) {
        SCOPED_TRACE(width);
        const int height = width * 9 / 16;
        TPreviewPlayer player;
        TPlayerRecord record(player);
        TRecordingDisplay display(width, height);
        ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
        TRecordingDisplay::TShown shown;
        EXPECT_TRUE(WaitUntil([&] {
            shown = display.LastShown();
            return !shown.Subtitles.Empty() || record.HasState(psEnd);
        }));
        player.Stop(true);
        ASSERT_FALSE(shown.Subtitles.Empty());
        ASSERT_EQ(shown.Rect.Width, width);
        // The script's canvas is 384 x 288: (10, 10) of it, and a line of its 16 points.
        const TSubtitleLayer& text = shown.Subtitles;
        EXPECT_NEAR(text.Left, 10.0 * width / 384, 3 + width / 320);
        EXPECT_NEAR(text.Top, 10.0 * height / 288, 3 + width / 320);
        EXPECT_GT(text.Height, height * 12 / 288);
        EXPECT_LT(text.Height, height * 24 / 288);
        EXPECT_LT(text.Left + text.Width, width / 2);
        int red = 0, other = 0;
        for (const uint32_t pixel : text.Pixels) {
            const int a = int(pixel >> 24), r = int(pixel >> 16) & 255, g = int(pixel >> 8) & 255;
            if (a > 240 && r > 220 && g < 40) ++red;
            if (a > 240 && g > 120) ++other;  // white or yellow: the style's own colour
        }
        EXPECT_GT(red, 20);
        EXPECT_EQ(other, 0);
    }
}
