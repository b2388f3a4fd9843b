#include <gtest/gtest.h>

#include "ConversionSettings.h"
#include "TrackChoice.h"

namespace {

// Video, two sounds of which the second is the library's choice, a text and a picture
// subtitle, and a font.
std::vector<TSourceTrack> SourceTracks() {
    // The fourth field is set just for the text subtitle, and the last one marks the library's
    // choice within a kind: stream 2 for sound, not stream 1.
    return {{0, TTrackKind::Video, "h264", false, true},
            {1, TTrackKind::Audio, "aac", false, false},
            {2, TTrackKind::Audio, "vorbis", false, true},
            {3, TTrackKind::Subtitle, "subrip", true, true},
            {4, TTrackKind::Subtitle, "hdmv_pgs_subtitle", false, false},
            {5, TTrackKind::Attachment, "ttf", false, false}};
}

// "source:kind letter[:subtitle encoder][*converted]" for each planned stream.
std::string Describe(const TTrackPlan& plan) {
    std::string text;
    for (const TPlannedStream& stream : plan.Streams) {
        // Any kind but video and audio would print as s. Attachments are not expected among the
        // streams; the plan reports them through its own flag.
        const char kind = stream.Kind == TTrackKind::Video   ? 'v'
                          : stream.Kind == TTrackKind::Audio ? 'a'
                                                             : 's';
        text += std::to_string(stream.Source) + kind;
        if (!stream.SubtitleEncoder.empty()) text += ":" + stream.SubtitleEncoder;
        if (stream.Converted) text += "*";
        // The space follows the last stream too, so an expected text without attachments ends in
        // one, as in "2a ".
        text += " ";
    }
    return text + (plan.Attachments ? "+attachments" : "");
}

TTrackSelection Listed(std::vector<int> numbers) {
    return {TTrackSelection::Listed, std::move(numbers)};
}

// A default-constructed selection means all tracks, which a later test also uses to reset a
// request.
const TTrackSelection kAll{}, kFirst{TTrackSelection::First, {}}, kNone{TTrackSelection::None, {}};

}  // namespace

TEST(ParseTrackSelection, ReadsTheWordsAndStreamLists) {
    EXPECT_EQ(ParseTrackSelection("all", true, false)->Mode, TTrackSelection::All);
    EXPECT_EQ(ParseTrackSelection("first", true, false)->Mode, TTrackSelection::First);
    EXPECT_EQ(ParseTrackSelection("none", false, true)->Mode, TTrackSelection::None);
    // The numbers keep the order they were written in; they are not sorted.
    EXPECT_EQ(ParseTrackSelection("2,5,3", true, true)->Numbers, (std::vector<int>{2, 5, 3}));
    // The first flag admits "first" and the second admits "none", so with true and false the word
    // "none" is refused like a malformed list. Empty items at the start, middle or end of a list
    // are refused as well.
    for (const char* bad : {"", "none", "2,", ",2", "2;3", "-1", "x", "1,,2"})
        EXPECT_FALSE(ParseTrackSelection(bad, true, false)) << bad;
    EXPECT_FALSE(ParseTrackSelection("first", false, true));
}

TEST(PlanTracks, KeepsWhatEachContainerHolds) {
    // Notices are counted, not read: avi loses both subtitles but gives one notice. With kFirst
    // the flv row takes stream 1, the first in source order, where mp3 takes the library's choice,
    // 2. A listed selection sets the output order, so {2, 1} gives 2a before 1a. The star appears
    // just where a copy was asked for and the container refuses the codec: Vorbis is converted for
    // mp4 and ts but copied into mkv.
    const struct {
        const char* Ext;
        bool Copy;
        TTrackSelection Audio, Subtitles;
        const char* Plan;
        size_t Notices;
    } cases[] = {
        {"mkv", false, kAll, kAll, "0v 1a 2a 3s:copy 4s:copy +attachments", 0},
        {"mp4", false, kAll, kAll, "0v 1a 2a 3s:mov_text ", 1},  // the picture track is told of
        {"avi", false, kAll, kAll, "0v 1a 2a ", 1},
        {"mp3", false, kAll, kAll, "2a ", 1},  // one track: the library's choice
        {"flv", false, kFirst, kAll, "0v 1a ", 1},
        {"mp4", true, kAll, kAll, "0v 1a 2a* 3s:mov_text ", 1},  // MP4 takes no Vorbis
        {"ts", true, kAll, kAll, "0v 1a 2a* ", 1},
        {"mkv", true, Listed({2}), kNone, "0v 2a +attachments", 0},
        {"mkv", false, Listed({2, 1}), Listed({4}), "0v 2a 1a 4s:copy +attachments", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Ext) + (c.Copy ? " copy" : ""));
        TTrackRequest request;
        request.OutputExt = c.Ext;
        // The mp3 row asks for no video, so its plan starts with a sound stream.
        request.Video = std::string(c.Ext) != "mp3";
        request.CopyVideo = request.CopyAudio = c.Copy;
        request.AudioTracks = c.Audio;
        request.SubtitleTracks = c.Subtitles;
        std::string error;
        const TTrackPlan plan = PlanTracks(SourceTracks(), request, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(Describe(plan), c.Plan);
        EXPECT_EQ(plan.Notices.size(), c.Notices);
    }
}

// Text subtitles become the container's own kind, and what that loses of a styled track is
// told; picture subtitles go only where they are copied.
TEST(PlanTracks, TextSubtitlesTakeTheContainersOwnForm) {
    const auto track = [](int index, TTrackKind kind, const char* codec, bool text) {
        TSourceTrack made;
        made.Index = index;
        made.Kind = kind;
        made.Codec = codec;
        made.Text = text;
        return made;
    };
    const std::vector<TSourceTrack> tracks = {
        track(0, TTrackKind::Video, "h264", false), track(1, TTrackKind::Subtitle, "subrip", true),
        track(2, TTrackKind::Subtitle, "ass", true),
        track(3, TTrackKind::Subtitle, "dvd_subtitle", false)};
    const auto styled = [](const char* encoder, const char* ext) {
        return std::string("subtitle stream #2 (ass) becomes ") + encoder + " in ." + ext +
               ": its text is kept, its styles, positions and effects are lost";
    };
    const auto picture = [](const char* ext) {
        return std::string("subtitle stream #3 (dvd_subtitle) is not text, which .") + ext +
               " cannot hold: left out";
    };
    const struct {
        const char* Ext;
        const char* Plan;
        std::vector<std::string> Notices;
    } cases[] = {
        {"mkv", "0v 1s:copy 2s:copy 3s:copy ", {}},
        {"mp4", "0v 1s:mov_text 2s:mov_text ", {styled("mov_text", "mp4"), picture("mp4")}},
        {"mov", "0v 1s:mov_text 2s:mov_text ", {styled("mov_text", "mov"), picture("mov")}},
        {"3gp", "0v 1s:mov_text 2s:mov_text ", {styled("mov_text", "3gp"), picture("3gp")}},
        {"webm", "0v 1s:webvtt 2s:webvtt ", {styled("webvtt", "webm"), picture("webm")}},
        {"avi", "0v ", {".avi holds no subtitles: 3 subtitle track(s) left out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ext);
        TTrackRequest request;
        request.OutputExt = c.Ext;
        request.Audio = false;
        std::string error;
        const TTrackPlan plan = PlanTracks(tracks, request, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(Describe(plan), c.Plan);
        EXPECT_EQ(plan.Notices, c.Notices);
    }
}

TEST(PlanTracks, RefusesAListedStreamOfAnotherKind) {
    TTrackRequest request;
    request.OutputExt = "mkv";
    // Stream 1 is a valid sound track, but the one wrong number refuses the whole plan, not just
    // that entry.
    request.AudioTracks = Listed({1, 3});
    std::string error;
    EXPECT_TRUE(PlanTracks(SourceTracks(), request, error).Streams.empty());
    EXPECT_EQ(error, "stream #3 is not an audio track of the source");
    // Back to all sound tracks, so that the subtitle list is what fails. Number 9 does not exist
    // in the source and gets the same wording as a stream of the wrong kind.
    request.AudioTracks = {};
    request.SubtitleTracks = Listed({9});
    // Emptied so that the text checked below can only come from the second call.
    error.clear();
    PlanTracks(SourceTracks(), request, error);
    EXPECT_EQ(error, "stream #9 is not a subtitle track of the source");
}

// Fast repackaging copies the picture or refuses at once, naming the codec and the profile
// that takes every codec.
TEST(PlanTracks, ACopyRefusesVideoItsContainerCannotHold) {
    const struct {
        const char* Ext;
        const char* Codec;
        bool Refused;
    } cases[] = {{"mov", "vp9", true},     {"mov", "theora", true}, {"mov", "av1", true},
                 {"mp4", "theora", true},  {"ts", "vp9", true},     {"mp4", "vp9", false},
                 {"mkv", "theora", false}, {"mov", "h264", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Codec) + " into " + c.Ext);
        TTrackRequest request;
        request.OutputExt = c.Ext;
        request.CopyVideo = request.CopyAudio = true;
        std::string error;
        const TTrackPlan plan = PlanTracks({{0, TTrackKind::Video, c.Codec, false, true},
                                            {1, TTrackKind::Audio, "aac", false, true, 2}},
                                           request, error);
        if (!c.Refused) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Describe(plan), "0v 1a ");
            continue;
        }
        EXPECT_TRUE(plan.Streams.empty());
        EXPECT_EQ(error, std::string("the video is ") + c.Codec + ", which ." + c.Ext +
                             " cannot hold: choose remux-mkv, which copies every codec, or a "
                             "profile that re-encodes");
    }
}

// A conversion that would write nothing is refused with the reason, before it starts.
TEST(PlanTracks, RefusesAConversionThatWouldWriteNothing) {
    const std::vector<TSourceTrack> silent = {{0, TTrackKind::Video, "h264", false, true}};
    const std::vector<TSourceTrack> textOnly = {{0, TTrackKind::Subtitle, "subrip", true, true}};
    const struct {
        const std::vector<TSourceTrack>* Tracks;
        bool Video;
        TTrackSelection Audio;
        const char* Error;
    } cases[] = {
        {&silent, false, kAll,
         "the source has no sound for this audio profile: choose a profile that converts video"},
        {&silent, true, kAll, ""},
        {nullptr, false, kNone,
         "no audio track is chosen for this audio profile: choose at least one"},
        {&textOnly, true, kAll,
         "the source has no video or sound that this profile converts: choose another profile"},
    };
    const std::vector<TSourceTrack> all = SourceTracks();
    for (const auto& c : cases) {
        TTrackRequest request;
        request.OutputExt = c.Video ? "mkv" : "mp3";
        request.Video = c.Video;
        request.AudioTracks = c.Audio;
        request.SubtitleTracks = kNone;
        std::string error;
        PlanTracks(c.Tracks ? *c.Tracks : all, request, error);
        EXPECT_EQ(error, c.Error);
    }
}

namespace {

template <typename Choice>
void AddChoice(std::vector<std::unique_ptr<Choice>>& choices, const std::string& name,
               const std::string& codec, const std::string& bitrate) {
    auto choice = std::make_unique<Choice>();
    choice->Name = name;
    choice->Codec = codec;
    choice->Bitrate = bitrate;
    if constexpr (std::is_same_v<Choice, TAudioCodec>) {
        choice->SampleRate = "48000";
        choice->Channels = "2";
    } else {
        choice->Size = "ignore_me";
    }
    choices.push_back(std::move(choice));
}

// A profile whose default choices are `video` and `audio`, with H.264 and AAC behind them.
TProfile TrackProfile(const std::string& ext, const std::string& video, const std::string& audio) {
    TProfile profile;
    profile.Name = "Tracks";
    profile.DefaultExt = ext;
    // The default choices carry no bitrate. Under a copy profile, the bitrates expected in the
    // tests therefore have to come from the H.264 and AAC entries behind them.
    AddChoice(profile.VideoCodecs, "first", video, "");
    AddChoice(profile.VideoCodecs, "H.264", "libx264", "3000K");
    AddChoice(profile.AudioCodecs, "first", audio, "");
    AddChoice(profile.AudioCodecs, "AAC", "aac", "192K");
    profile.DefaultVideoCodec = profile.DefaultAudioCodec = "first";
    return profile;
}

// The source, with its duration of 60 seconds in microseconds and its size of 50,000,000 bytes, is
// attached first; the profile is then applied to the item that already knows its tracks.
TMediaInfo TrackItem(const TProfile& profile) {
    TMediaInfo item;
    AttachSource(item, {"/v/a.mkv", "Format Name: matroska,webm\r\n", 60'000'000, 1, SourceTracks(),
                        50'000'000});
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    return item;
}

}  // namespace

TEST(BuildOutputOptions, MapsEveryPlannedStreamInTheEnginesOrder) {
    const TProfile profile = TrackProfile("mkv", "libx264", "aac");
    const TOutputOptions out = BuildOutputOptions(TrackItem(profile), "/out");
    EXPECT_EQ(out.AudioCodec, "aac");
    EXPECT_TRUE(out.DisableSubtitle);  // the subtitle streams are all added ones
    // The first sound track is covered by AudioCodec, so just the second gets an acodec and
    // newaudio pair, while both subtitles get their own pair. The font, stream 5, has no map line;
    // copy_attachments stands for it.
    EXPECT_EQ(out.ExtOptions,
              "map=0.0\nmap=0.1\nmap=0.2\nmap=0.3\nmap=0.4\nmap_meta_data=0:0\n"
              "copy_attachments=1\nacodec=aac\nnewaudio=\nscodec=copy\nnewsubtitle=\n"
              "scodec=copy\nnewsubtitle=\n");

    TMediaInfo unknown = TrackItem(profile);
    unknown.Tracks.clear();  // the engine's own choice, as before tracks were known
    EXPECT_EQ(BuildOutputOptions(unknown, "/out").ExtOptions, "");
}

TEST(BuildOutputOptions, ACopyProfileConvertsOnlyWhatTheContainerRefuses) {
    const TProfile profile = TrackProfile("mp4", "copy", "copy");
    TMediaInfo item = TrackItem(profile);
    EXPECT_TRUE(IsCopyProfile(item));
    const TOutputOptions out = BuildOutputOptions(item, "/out");
    EXPECT_EQ(out.VideoCodec, "copy");
    EXPECT_EQ(out.AudioCodec, "copy");
    EXPECT_EQ(out.ExtOptions,
              "map=0.0\nmap=0.1\nmap=0.2\nmap=0.3\nmap_meta_data=0:0\n"
              "acodec=aac\nnewaudio=\nscodec=mov_text\nnewsubtitle=\n");
    // The Vorbis track is encoded with the AAC choice's sample rate, keeping its channels, at
    // a bitrate fit for them.
    EXPECT_EQ(out.AudioSampleRate, 48000);
    EXPECT_EQ(out.AudioChannels, 0);
    EXPECT_EQ(out.AudioBitrate, 128000);
    EXPECT_EQ(out.VideoBitrate, 3000000);
    std::string error;
    EXPECT_EQ(
        PlanItemTracks(item, error).Notices,
        (std::vector<std::string>{
            "subtitle stream #4 (hdmv_pgs_subtitle) is not text, which .mp4 cannot hold: "
            "left out",
            "audio stream #2 is vorbis, which .mp4 cannot hold: converted to AAC at 128 kb/s"}));

    TItemChoices choices;
    EXPECT_EQ(UpdateSizeEstimate(item, choices, 60'000'000), "47.68MB");  // the source's size
    item.Duration = std::make_unique<TDurationEft>();
    item.Duration->Applied = true;
    item.Duration->Length = 30'000'000;
    EXPECT_EQ(UpdateSizeEstimate(item, choices, 60'000'000), "23.84MB");
}

TEST(BuildOutputOptions, ConvertedSoundGetsABitrateFitForItsChannels) {
    const TProfile profile = TrackProfile("mov", "copy", "copy");
    const struct {
        const char* Codec;
        int Channels;
        int Kbps;  // 0: copied
    } cases[] = {{"flac", 1, 128}, {"opus", 2, 128}, {"vorbis", 4, 256},
                 {"flac", 6, 384}, {"opus", 8, 384}, {"aac", 6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Codec) + " " + std::to_string(c.Channels));
        TMediaInfo item = TrackItem(profile);
        item.Tracks = {{0, TTrackKind::Video, "h264", false, true},
                       {1, TTrackKind::Audio, c.Codec, false, true, c.Channels}};
        const TOutputOptions out = BuildOutputOptions(item, "/out");
        EXPECT_EQ(out.AudioCodec, c.Kbps ? "aac" : "copy");
        if (c.Kbps) {
            EXPECT_EQ(out.AudioBitrate, c.Kbps * 1000);
            EXPECT_EQ(out.AudioChannels, 0);  // the source's
        }
    }
}

TEST(CopyConflictText, NamesTheEffectsACopyCannotApply) {
    const TProfile copy = TrackProfile("mp4", "copy", "copy");
    TMediaInfo item = TrackItem(copy);
    EXPECT_EQ(CopyConflictText(item), "");
    item.Crop = std::make_unique<TCropEft>();
    item.Crop->Applied = true;
    EXPECT_NE(CopyConflictText(item), "");
    item.Crop.reset();
    item.OutFrameSize = "640x360";
    EXPECT_NE(CopyConflictText(item), "");
    item.OutFrameSize = "ignore_me";
    item.Watermark = std::make_unique<TWatermarkEffect>();
    item.Watermark->Applied = true;
    EXPECT_NE(CopyConflictText(item), "");

    const TProfile encode = TrackProfile("mp4", "libx264", "aac");
    TMediaInfo encoded = TrackItem(encode);
    encoded.Watermark = std::make_unique<TWatermarkEffect>();
    encoded.Watermark->Applied = true;
    EXPECT_EQ(CopyConflictText(encoded), "");
}
