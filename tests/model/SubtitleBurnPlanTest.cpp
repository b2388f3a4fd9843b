#include <gtest/gtest.h>

#include <algorithm>

#include "ConversionSettings.h"
#include "SubtitleBurnPlan.h"

namespace {

TSourceTrack Track(int index, TTrackKind kind, const char* codec, bool text = false,
                   bool forced = false) {
    TSourceTrack track;
    track.Index = index;
    track.Kind = kind;
    track.Codec = codec;
    track.Text = text;
    track.Forced = forced;
    return track;
}

// Video, sound, an ASS, an SRT and a PGS track; `forcedSrt` flags the SRT forced.
std::vector<TSourceTrack> Tracks(bool forcedSrt) {
    return {Track(0, TTrackKind::Video, "h264"), Track(1, TTrackKind::Audio, "aac"),
            Track(2, TTrackKind::Subtitle, "ass", true),
            Track(3, TTrackKind::Subtitle, "subrip", true, forcedSrt),
            Track(4, TTrackKind::Subtitle, "hdmv_pgs_subtitle")};
}

TEST(ParseSubtitleBurn, TakesATrackNumberOrForced) {
    EXPECT_EQ(ParseSubtitleBurn("forced")->Mode, TSubtitleBurn::ForcedTrack);
    const auto one = ParseSubtitleBurn("3");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Mode, TSubtitleBurn::OneTrack);
    EXPECT_EQ(one->Track, 3);
    for (const char* wrong : {"", "-1", "3,4", "all", "3x", "Forced"})
        EXPECT_FALSE(ParseSubtitleBurn(wrong)) << wrong;
}

TEST(PlanSubtitleBurn, PicksTheTrackAndWhetherOnlyItsForcedCues) {
    struct TCase {
        TSubtitleBurn Burn;
        bool ForcedSrt;
        int Track;  // -1: none
        bool ForcedCuesOnly;
        bool Error;
    } const cases[] = {
        {{TSubtitleBurn::None, -1}, true, -1, false, false},
        {{TSubtitleBurn::OneTrack, 3}, false, 3, false, false},
        {{TSubtitleBurn::OneTrack, 1}, false, -1, false, true},  // a sound track
        {{TSubtitleBurn::OneTrack, 9}, false, -1, false, true},
        {{TSubtitleBurn::ForcedTrack, -1}, true, 3, false, false},
        // No track flagged: the forced cues of the picture track.
        {{TSubtitleBurn::ForcedTrack, -1}, false, 4, true, false},
    };
    for (const TCase& c : cases) {
        const std::vector<TSourceTrack> tracks = Tracks(c.ForcedSrt);
        std::string error;
        const TBurnPlan plan = PlanSubtitleBurn(tracks, c.Burn, error);
        EXPECT_EQ(plan.Track ? plan.Track->Index : -1, c.Track) << c.Burn.Track;
        EXPECT_EQ(plan.ForcedCuesOnly, c.ForcedCuesOnly) << c.Burn.Track;
        EXPECT_EQ(!error.empty(), c.Error) << c.Burn.Track << error;
    }
    std::string error;
    const std::vector<TSourceTrack> textOnly = {Track(2, TTrackKind::Subtitle, "ass", true)};
    EXPECT_FALSE(PlanSubtitleBurn(textOnly, {TSubtitleBurn::ForcedTrack, -1}, error).Track);
}

TEST(WithoutBurnedTrack, KeepsTheOtherSoftTracks) {
    const std::vector<TSourceTrack> tracks = Tracks(false);
    const TBurnPlan burn{&tracks[3], false};
    const auto numbers = [&](const TTrackSelection& selection) {
        const TTrackSelection kept = WithoutBurnedTrack(selection, tracks, burn);
        std::string text = kept.Mode == TTrackSelection::None ? "none:" : "";
        for (const int n : kept.Numbers) text += std::to_string(n) + " ";
        return text;
    };
    EXPECT_EQ(numbers({}), "2 4 ");
    EXPECT_EQ(numbers({TTrackSelection::Listed, {3, 4}}), "4 ");
    EXPECT_EQ(numbers({TTrackSelection::Listed, {3}}), "none:");
    EXPECT_EQ(numbers({TTrackSelection::None, {}}), "none:");
    EXPECT_EQ(WithoutBurnedTrack({}, tracks, {}).Mode, TTrackSelection::All);
}

std::unique_ptr<TProfile> Mp4Profile(const std::string& videoCodec) {
    auto profile = std::make_unique<TProfile>();
    profile->DefaultExt = "mp4";
    auto video = std::make_unique<TVideoCodec>();
    video->Name = profile->DefaultVideoCodec = "video";
    video->Codec = videoCodec;
    video->Size = "ignore_me";
    profile->VideoCodecs.push_back(std::move(video));
    auto audio = std::make_unique<TAudioCodec>();
    audio->Name = profile->DefaultAudioCodec = "audio";
    audio->Codec = "aac";
    profile->AudioCodecs.push_back(std::move(audio));
    return profile;
}

TMediaInfo Item(const TProfile& profile, TSubtitleBurn burn) {
    TMediaInfo item;
    AttachSource(item, {"/v/a.mkv", "Format Name: matroska,webm\r\n", 60'000'000, 1, Tracks(false),
                        50'000'000});
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    item.BurnSubtitles = burn;
    return item;
}

// The burned track goes to the engine as a burn-in, not as a soft track; a copy of the video
// is refused in the user's words, and the engine is told all the same so that it refuses too.
TEST(BuildOutputOptions, BurnsTheTrackInsteadOfWritingIt) {
    const auto encode = Mp4Profile("libx264");
    const TOutputOptions out =
        BuildOutputOptions(Item(*encode, {TSubtitleBurn::OneTrack, 3}), "/out");
    EXPECT_EQ(out.ExtOptions,
              "map=0.0\nmap=0.1\nmap=0.2\nmap_meta_data=0:0\n"
              "scodec=mov_text\nnewsubtitle=\nburn_subtitles=0.3\n");
    const TOutputOptions forced =
        BuildOutputOptions(Item(*encode, {TSubtitleBurn::ForcedTrack, -1}), "/out");
    EXPECT_NE(forced.ExtOptions.find("burn_subtitles=0.4\nburn_forced_cues=1\n"), std::string::npos)
        << forced.ExtOptions;
    EXPECT_EQ(CopyConflictText(Item(*encode, {TSubtitleBurn::OneTrack, 3})), "");

    const auto copy = Mp4Profile("copy");
    const TMediaInfo copied = Item(*copy, {TSubtitleBurn::OneTrack, 3});
    EXPECT_NE(CopyConflictText(copied).find("re-encode"), std::string::npos);
    EXPECT_NE(BuildOutputOptions(copied, "/out").ExtOptions.find("burn_subtitles=0.3"),
              std::string::npos);
    std::string error;
    PlanItemTracks(Item(*encode, {TSubtitleBurn::OneTrack, 1}), error);
    EXPECT_NE(error.find("stream #1 is not a subtitle track"), std::string::npos) << error;

    TMediaInfo textOnly = Item(*encode, {TSubtitleBurn::ForcedTrack, -1});
    std::erase_if(textOnly.Tracks, [](const TSourceTrack& t) { return t.Index == 4; });
    error.clear();
    const TTrackPlan plan = PlanItemTracks(textOnly, error);
    // Beside the ASS track's lost styles, one line says that nothing is burned in.
    EXPECT_EQ(std::count_if(plan.Notices.begin(), plan.Notices.end(),
                            [](const std::string& notice) {
                                return notice.find("nothing is burned in") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(BuildOutputOptions(textOnly, "/out").ExtOptions.find("burn_"), std::string::npos);
}

}  // namespace
