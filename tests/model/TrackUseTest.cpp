#include <gtest/gtest.h>

#include "ConversionSettings.h"
#include "TrackSummary.h"
#include "TrackUse.h"

namespace {

// Video; two sounds; an ASS, a forced SRT and a PGS subtitle.
std::vector<TSourceTrack> SourceTracks() {
    std::vector<TSourceTrack> tracks = {{0, TTrackKind::Video, "h264", false, true},
                                        {1, TTrackKind::Audio, "aac", false, true, 2, "jpn"},
                                        {2, TTrackKind::Audio, "flac", false, false, 6, "chi"},
                                        {3, TTrackKind::Subtitle, "ass", true, true},
                                        {4, TTrackKind::Subtitle, "subrip", true, false},
                                        {5, TTrackKind::Subtitle, "hdmv_pgs_subtitle", false}};
    tracks[4].Forced = true;
    return tracks;
}

template <typename Choice>
void AddChoice(std::vector<std::unique_ptr<Choice>>& choices, const std::string& codec) {
    auto choice = std::make_unique<Choice>();
    choice->Name = codec;
    choice->Codec = codec;
    choice->Bitrate = "1000K";
    choices.push_back(std::move(choice));
}

TProfile ProfileFor(const std::string& ext, const std::string& video, const std::string& audio) {
    TProfile profile;
    profile.DefaultExt = ext;
    AddChoice(profile.VideoCodecs, video);
    AddChoice(profile.AudioCodecs, audio);
    if (audio == "copy") AddChoice(profile.AudioCodecs, "aac");
    profile.DefaultVideoCodec = video;
    profile.DefaultAudioCodec = audio;
    return profile;
}

TMediaInfo Item(const TProfile* profile) {
    TMediaInfo item;
    item.Tracks = SourceTracks();
    if (profile) {
        TItemChoices choices;
        ApplyProfile(item, choices, *profile, 60'000'000);
    }
    return item;
}

// A copy, as a view keeps the track it lists.
TSourceTrack Track(const TMediaInfo& item, int index) {
    return item.Tracks[size_t(index)];
}

// "K", "D" or "B" for each audio and subtitle track, in stream order.
std::string Uses(const TMediaInfo& item) {
    std::string text;
    for (const TSourceTrack& track : item.Tracks)
        if (track.Kind == TTrackKind::Audio || track.Kind == TTrackKind::Subtitle)
            text += "KDB"[int(TrackUseOf(item, track))];
    return text;
}

}  // namespace

TEST(TrackUse, OneSubtitleAtMostIsBurnedAndABurnedTrackIsNotKeptBesides) {
    TMediaInfo item = Item(nullptr);
    EXPECT_EQ(Uses(item), "KKKKK");
    SetTrackUse(item, Track(item, 2), TTrackUse::Drop);
    SetTrackUse(item, Track(item, 3), TTrackUse::Burn);
    EXPECT_EQ(Uses(item), "KDBKK");
    EXPECT_EQ(item.AudioTracks.Numbers, std::vector<int>{1});
    EXPECT_EQ(item.SubtitleTracks.Numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(BurnedSubtitleStream(item), 3);

    SetTrackUse(item, Track(item, 5), TTrackUse::Burn);  // takes the burn from #3
    EXPECT_EQ(Uses(item), "KDDKB");
    SetTrackUse(item, Track(item, 5), TTrackUse::Keep);
    EXPECT_EQ(item.BurnSubtitles.Mode, TSubtitleBurn::None);
    SetTrackUse(item, Track(item, 2), TTrackUse::Burn);  // sound is never burned
    EXPECT_EQ(Uses(item), "KDDKK");

    // Every track kept again reads as "all"; none as "none".
    SetTrackUse(item, Track(item, 3), TTrackUse::Keep);
    EXPECT_EQ(item.SubtitleTracks.Mode, TTrackSelection::All);
    for (int index : {3, 4, 5}) SetTrackUse(item, Track(item, index), TTrackUse::Drop);
    EXPECT_EQ(item.SubtitleTracks.Mode, TTrackSelection::None);
}

TEST(TrackUse, ForcedOnlyBurnsTheTrackFlaggedForced) {
    TMediaInfo item = Item(nullptr);
    SetTrackUse(item, Track(item, 3), TTrackUse::Burn);
    SetForcedOnlyBurn(item, true);
    EXPECT_EQ(item.BurnSubtitles.Mode, TSubtitleBurn::ForcedTrack);
    EXPECT_EQ(BurnedSubtitleStream(item), 4);
    EXPECT_EQ(Uses(item), "KKDBK");  // #3 was burned, so it was not kept: it stays out
    SetForcedOnlyBurn(item, false);
    EXPECT_EQ(BurnedSubtitleStream(item), -1);

    item.Tracks[4].Forced = false;  // no track is flagged: nothing to burn
    SetForcedOnlyBurn(item, true);
    EXPECT_EQ(BurnedSubtitleStream(item), -1);
}

TEST(TrackUse, ALayoutIsTheTracksNumbersKindsAndCodecs) {
    TMediaInfo item = Item(nullptr), like = Item(nullptr), other = Item(nullptr);
    other.Tracks[5].Codec = "dvd_subtitle";
    EXPECT_TRUE(SameTrackLayout(item, like));
    EXPECT_FALSE(SameTrackLayout(item, other));
    like.Tracks[1].Title = "a name of its own";  // names and flags do not matter
    like.Tracks[2].Forced = true;
    EXPECT_TRUE(SameTrackLayout(item, like));
    like.Tracks.pop_back();
    EXPECT_FALSE(SameTrackLayout(item, like));
}

TEST(TrackSummary, SaysWhatTheRowWrites) {
    const TProfile mkv = ProfileFor("mkv", "libx264", "aac");
    const TProfile mp4 = ProfileFor("mp4", "libx264", "aac");
    const TProfile flv = ProfileFor("flv", "flv", "mp3");
    TMediaInfo unknown;
    EXPECT_EQ(TrackSummaryText(unknown), "");  // tracks not known

    const struct {
        const TProfile* Profile;
        int Burned;  // -1: none
        bool Chapters;
        const char* Summary;
    } cases[] = {
        {nullptr, -1, true, "2 audio · 3 subtitles"},
        {&mkv, -1, true, "2 audio · 3 subtitles"},
        {&mkv, 3, false, "2 audio · 2 subtitles · 1 subtitle burned in · no chapters"},
        {&mp4, -1, true, "2 audio · 2 subtitles"},  // the PGS track cannot go into MP4
        {&mp4, 5, true, "2 audio · 2 subtitles · 1 subtitle burned in"},
        {&flv, 4, true, "1 audio · 1 subtitle burned in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Summary);
        TMediaInfo item = Item(c.Profile);
        if (c.Burned >= 0) SetTrackUse(item, Track(item, c.Burned), TTrackUse::Burn);
        item.KeepChapters = c.Chapters;
        EXPECT_EQ(TrackSummaryText(item), c.Summary);
    }
}

TEST(TrackSummary, SaysBesideATrackWhatTheContainerCannotHold) {
    const TProfile mkv = ProfileFor("mkv", "libx264", "aac");
    const TProfile mp4 = ProfileFor("mp4", "libx264", "aac");
    const TProfile avi = ProfileFor("avi", "mpeg4", "mp3");
    const TProfile flv = ProfileFor("flv", "flv", "mp3");
    const TProfile copy = ProfileFor("mp4", "copy", "copy");
    const struct {
        const TProfile* Profile;
        int Track;
        TTrackUse Use;
        const char* Note;
    } cases[] = {
        {nullptr, 5, TTrackUse::Keep, ""},
        {&mkv, 5, TTrackUse::Keep, ""},
        {&mp4, 3, TTrackUse::Keep, ""},
        {&mp4, 5, TTrackUse::Keep, ".mp4 holds no picture subtitles: burn in or drop"},
        {&mp4, 5, TTrackUse::Burn, ""},
        {&mp4, 5, TTrackUse::Drop, ""},
        {&avi, 3, TTrackUse::Keep, ".avi holds no subtitles: burn in or drop"},
        {&flv, 1, TTrackUse::Keep, ""},
        {&flv, 2, TTrackUse::Keep, ".flv holds one audio track: this one is left out"},
        {&copy, 2, TTrackUse::Keep, ".mp4 cannot hold flac as it is: it is converted"},
        {&copy, 3, TTrackUse::Burn,
         "burning in needs the video re-encoded, which this copy profile does not do: choose a "
         "profile that re-encodes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Track) + " " + c.Note);
        TMediaInfo item = Item(c.Profile);
        SetTrackUse(item, Track(item, c.Track), c.Use);
        EXPECT_EQ(TrackNoteText(item, Track(item, c.Track)), c.Note);
    }
}

TEST(TrackSummary, DroppedChaptersReachTheEngine) {
    const TProfile mkv = ProfileFor("mkv", "libx264", "aac");
    TMediaInfo item = Item(&mkv);
    EXPECT_EQ(BuildOutputOptions(item, "/out").ExtOptions.find("copy_chapters"), std::string::npos);
    item.KeepChapters = false;
    EXPECT_NE(BuildOutputOptions(item, "/out").ExtOptions.find("copy_chapters=0\n"),
              std::string::npos);
}
