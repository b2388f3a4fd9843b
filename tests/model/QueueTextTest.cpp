#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ConversionSettings.h"
#include "EffectEdits.h"
#include "ParamChoices.h"
#include "QueueText.h"

namespace {

// A profile of two video and two audio choices, the first of each its default.
TProfile TwoChoiceProfile() {
    TProfile profile;
    profile.UniqueId = "{4A1D-mp4}";
    profile.Name = "MP4";
    profile.DefaultExt = "mp4";
    for (const char* name : {"H.264", "MPEG-4"}) {
        auto video = std::make_unique<TVideoCodec>();
        video->Name = name;
        video->Codec = name == std::string("H.264") ? "libx264" : "mpeg4";
        video->Size = "640x360";
        video->Bitrate = "768K";
        profile.VideoCodecs.push_back(std::move(video));
    }
    for (const char* name : {"AAC", "MP3"}) {
        auto audio = std::make_unique<TAudioCodec>();
        audio->Name = name;
        audio->Codec = name == std::string("AAC") ? "aac" : "libmp3lame";
        audio->Bitrate = "128K";
        audio->SampleRate = "44100";
        audio->Channels = "2";
        profile.AudioCodecs.push_back(std::move(audio));
    }
    profile.DefaultVideoCodec = "H.264";
    profile.DefaultAudioCodec = "AAC";
    return profile;
}

// An item of the profile as a fresh start makes it before the stored choices come back.
TMediaInfo FreshItem(const TProfile& profile, const std::string& path) {
    TMediaInfo item;
    item.SourcePath = path;
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    return item;
}

TQueuedItem ReadBack(const TMediaInfo& item, const std::string& outputFolder,
                     std::string* folderRead = nullptr) {
    const TQueueReading reading = ReadQueueText(QueueText({1, outputFolder, {QueuedItemOf(item)}}));
    EXPECT_TRUE(reading.Read);
    EXPECT_TRUE(reading.Problems.empty());
    EXPECT_EQ(reading.Queue.Items.size(), 1u);
    if (folderRead) *folderRead = reading.Queue.OutputFolder;
    return reading.Queue.Items.empty() ? TQueuedItem{} : reading.Queue.Items.front();
}

void ExpectSameChoices(const TMediaInfo& restored, const TMediaInfo& item) {
    EXPECT_EQ(restored.Profile, item.Profile);
    EXPECT_EQ(restored.VideoChoice, item.VideoChoice);
    EXPECT_EQ(restored.AudioChoice, item.AudioChoice);
    EXPECT_EQ(restored.OutputExt, item.OutputExt);
    EXPECT_EQ(restored.VideoEncoder, item.VideoEncoder);
    EXPECT_EQ(restored.OutFrameSize, item.OutFrameSize);
    EXPECT_EQ(restored.OutVideoBitrate, item.OutVideoBitrate);
    EXPECT_EQ(restored.OutVideoQuality, item.OutVideoQuality);
    EXPECT_EQ(restored.OutTargetSize, item.OutTargetSize);
    EXPECT_EQ(restored.OutAspect, item.OutAspect);
    EXPECT_EQ(restored.OutFrameRate, item.OutFrameRate);
    EXPECT_EQ(restored.OutZoom, item.OutZoom);
    EXPECT_EQ(restored.AudioEncoder, item.AudioEncoder);
    EXPECT_EQ(restored.OutAudioBitrate, item.OutAudioBitrate);
    EXPECT_EQ(restored.OutSampleRate, item.OutSampleRate);
    EXPECT_EQ(restored.OutChannels, item.OutChannels);
    EXPECT_EQ(restored.VolumePercent, item.VolumePercent);
    EXPECT_EQ(restored.LoudnessTarget, item.LoudnessTarget);
    ASSERT_EQ(bool(restored.Duration), bool(item.Duration));
    if (item.Duration) {
        EXPECT_EQ(restored.Duration->Applied, item.Duration->Applied);
        EXPECT_EQ(restored.Duration->StartTime, item.Duration->StartTime);
        EXPECT_EQ(restored.Duration->StartPos, item.Duration->StartPos);
        EXPECT_EQ(restored.Duration->Length, item.Duration->Length);
        EXPECT_EQ(restored.Duration->EndPos, item.Duration->EndPos);
    }
    ASSERT_EQ(bool(restored.Crop), bool(item.Crop));
    if (item.Crop) {
        EXPECT_EQ(restored.Crop->Applied, item.Crop->Applied);
        EXPECT_EQ(restored.Crop->LeftPercent, item.Crop->LeftPercent);
        EXPECT_EQ(restored.Crop->TopPercent, item.Crop->TopPercent);
        EXPECT_EQ(restored.Crop->RightPercent, item.Crop->RightPercent);
        EXPECT_EQ(restored.Crop->BottomPercent, item.Crop->BottomPercent);
        EXPECT_EQ(restored.Crop->Measure, item.Crop->Measure);
    }
    ASSERT_EQ(bool(restored.Watermark), bool(item.Watermark));
    if (item.Watermark) {
        EXPECT_EQ(restored.Watermark->Applied, item.Watermark->Applied);
        EXPECT_EQ(restored.Watermark->Text, item.Watermark->Text);
        EXPECT_EQ(restored.Watermark->LeftPercent, item.Watermark->LeftPercent);
        EXPECT_EQ(restored.Watermark->TopPercent, item.Watermark->TopPercent);
        EXPECT_EQ(restored.Watermark->FontName, item.Watermark->FontName);
        EXPECT_EQ(restored.Watermark->FontSize, item.Watermark->FontSize);
        EXPECT_EQ(restored.Watermark->FontColor, item.Watermark->FontColor);
        EXPECT_EQ(restored.Watermark->FontStyle, item.Watermark->FontStyle);
    }
}

struct TOddCase {
    const char* Name;
    std::string Path, Folder, Text, Font, Aspect;
    double Share;
    int64_t Start;
    TCropMeasure Measure;
    TFontStyles Style;
};

}  // namespace

// Every choice of a row comes back as it was, whatever its texts hold.
TEST(QueueTextTest, RowChoicesRoundTripWithOddValues) {
    const TProfile profile = TwoChoiceProfile();
    const TOddCase cases[] = {
        {"chinese",
         "/home/用户/视频/电影 第1集.mkv",
         "/home/用户/转换后/",
         "水印 文字",
         "文泉驿",
         "16:9",
         12.5,
         1'500'000,
         TCropMeasure::Picture,
         {true, false, false, false}},
        {"separators",
         "/v/a=b\\c [item]\\n.mkv",
         "/o=ut/\\",
         "k=v\\r\\n\\",
         "Font=Name",
         "",
         0.1,
         0,
         TCropMeasure::EditPanel,
         {false, true, true, true}},
        {"line breaks",
         "/v/new\nline\r.mkv",
         "/o/\n/",
         "first line\r\nsecond\nthird\r",
         "DejaVu Sans",
         "4:3",
         1e-9,
         std::numeric_limits<int64_t>::max(),
         TCropMeasure::Picture,
         {true, true, true, true}},
        {"blanks and ends",
         " /v/ lead and trail .mkv ",
         "",
         "",
         "",
         "ignore_me",
         99.99999999999,
         -1,
         TCropMeasure::EditPanel,
         {}},
    };
    for (const TOddCase& odd : cases) {
        SCOPED_TRACE(odd.Name);
        TMediaInfo item = FreshItem(profile, odd.Path);
        UseVideoChoice(item, *profile.VideoCodecs[1]);
        UseAudioChoice(item, *profile.AudioCodecs[1]);
        item.OutVideoBitrate = "1200K";
        // Constant quality or a size to fit, the largest size the records hold among them.
        if (odd.Start > 0)
            item.OutTargetSize = odd.Start;
        else
            item.OutVideoQuality = "18";
        item.OutAspect = odd.Aspect;
        item.OutChannels = std::string(1, '1');
        item.VolumePercent = 250;
        item.LoudnessTarget = -18.5;
        ApplyTrim(item, odd.Start,
                  odd.Start == std::numeric_limits<int64_t>::max() ? odd.Start : odd.Start + 9);
        MarkTrimStart(item, 17);
        MarkTrimEnd(item, -3);
        ApplyMargins(item, odd.Share, 100 - odd.Share, 0, 33.333333333333336);
        item.Crop->Measure = odd.Measure;
        ApplyWatermark(item, odd.Text, odd.Share, 50,
                       TWatermarkFont{odd.Font, 72, 0x00ABCDEF, odd.Style});

        std::string folder;
        const TQueuedItem stored = ReadBack(item, odd.Folder, &folder);
        EXPECT_EQ(stored.SourcePath, odd.Path);
        EXPECT_EQ(folder, odd.Folder);
        TMediaInfo restored = FreshItem(profile, stored.SourcePath);
        ApplyQueuedChoices(restored, stored);
        ExpectSameChoices(restored, item);
    }
}

// A row without effects gets none back, and one whose effects were made but not applied keeps
// them unapplied; a row without a profile gets its effects back.
TEST(QueueTextTest, AbsentAndUnappliedEffectsStayAsTheyWere) {
    const TProfile profile = TwoChoiceProfile();
    TMediaInfo plain = FreshItem(profile, "/v/plain.mkv");
    TMediaInfo restored = FreshItem(profile, "/v/plain.mkv");
    restored.Crop = std::make_unique<TCropEft>();  // must go: the stored row had none
    ApplyQueuedChoices(restored, ReadBack(plain, "/o/"));
    ExpectSameChoices(restored, plain);

    TMediaInfo marked = FreshItem(profile, "/v/marked.mkv");
    MarkTrimStart(marked, 40);
    TMediaInfo restoredMarked = FreshItem(profile, "/v/marked.mkv");
    ApplyQueuedChoices(restoredMarked, ReadBack(marked, "/o/"));
    ExpectSameChoices(restoredMarked, marked);
    EXPECT_FALSE(restoredMarked.Duration->Applied);

    TMediaInfo bare;
    bare.SourcePath = "/v/bare.mkv";
    ApplyMargins(bare, 5, 0, 5, 0);
    const TQueuedItem stored = ReadBack(bare, "/o/");
    EXPECT_EQ(stored.SourcePath, "/v/bare.mkv");
    EXPECT_TRUE(stored.ProfileId.empty());
    EXPECT_FALSE(stored.Converting);
    TMediaInfo restoredBare;
    ApplyQueuedChoices(restoredBare, stored);
    ExpectSameChoices(restoredBare, bare);
}

// A queue written before a key existed reads with that key's default: the profile's value for
// a parameter, the edit panel for a crop's measure, plain letters for a watermark's style.
TEST(QueueTextTest, MissingKeysOfAnOlderQueueKeepTheirDefaults) {
    const TProfile profile = TwoChoiceProfile();
    const TQueueReading reading = ReadQueueText(
        "Brevolt MkvConverter queue 1\n"
        "output-folder=/o/\n"
        "[item]\n"
        "source=/v/old.mkv\n"
        "profile={4A1D-mp4}\n"
        "video-bitrate=900K\n"
        "crop.applied=1\n"
        "crop.left=10\n"
        "watermark.text=旧的\n"
        "watermark.size=20\n");
    ASSERT_TRUE(reading.Read);
    EXPECT_TRUE(reading.Problems.empty());
    ASSERT_EQ(reading.Queue.Items.size(), 1u);
    TMediaInfo item = FreshItem(profile, "/v/old.mkv");
    ApplyQueuedChoices(item, reading.Queue.Items.front());

    EXPECT_EQ(item.VideoChoice, profile.VideoCodecs[0].get());
    EXPECT_EQ(item.VideoEncoder, "libx264");
    EXPECT_EQ(item.OutVideoBitrate, "900K");
    EXPECT_EQ(item.OutAudioBitrate, "128K");
    EXPECT_EQ(item.VolumePercent, 100);
    EXPECT_FALSE(item.Duration);
    ASSERT_TRUE(item.Crop);
    EXPECT_TRUE(item.Crop->Applied);
    EXPECT_EQ(item.Crop->LeftPercent, 10);
    EXPECT_EQ(item.Crop->TopPercent, 0);
    EXPECT_EQ(item.Crop->Measure, TCropMeasure::EditPanel);
    ASSERT_TRUE(item.Watermark);
    EXPECT_FALSE(item.Watermark->Applied);
    EXPECT_EQ(item.Watermark->Text, "旧的");
    EXPECT_EQ(item.Watermark->FontSize, 20);
    EXPECT_EQ(item.Watermark->FontStyle, TFontStyles{});
}

// A later version's queue: what this version knows is read, keys, words and sections it does
// not know are passed over without a complaint; a choice the profile lost leaves its default.
TEST(QueueTextTest, ALaterVersionsQueueReadsAsFarAsItIsKnown) {
    const TQueueReading reading = ReadQueueText(
        "Brevolt MkvConverter queue 7\r\n"
        "output-folder=/o/\r\n"
        "schedule=night\r\n"
        "[item]\r\n"
        "source=/v/new.mkv\r\n"
        "profile={4A1D-mp4}\r\n"
        "video-choice=AV1\r\n"
        "audio-choice=MP3\r\n"
        "hdr=keep\r\n"
        "watermark.style=bold,shadow\r\n"
        "[group]\r\n"
        "source=/v/not-an-item.mkv\r\n"
        "[item]\r\n"
        "source=/v/second.mkv\r\n");
    ASSERT_TRUE(reading.Read);
    EXPECT_EQ(reading.Queue.Version, 7);
    EXPECT_TRUE(reading.Problems.empty());
    EXPECT_EQ(reading.Queue.OutputFolder, "/o/");
    ASSERT_EQ(reading.Queue.Items.size(), 2u);
    EXPECT_EQ(reading.Queue.Items[1].SourcePath, "/v/second.mkv");

    const TProfile profile = TwoChoiceProfile();
    TMediaInfo item = FreshItem(profile, "/v/new.mkv");
    ApplyQueuedChoices(item, reading.Queue.Items[0]);
    EXPECT_EQ(item.VideoChoice, profile.VideoCodecs[0].get());
    EXPECT_EQ(item.AudioChoice, profile.AudioCodecs[1].get());
    ASSERT_TRUE(item.Watermark);
    EXPECT_EQ(item.Watermark->FontStyle, (TFontStyles{true, false, false, false}));
}

// What cannot be read is named by its line and left out; the rest of the queue still reads.
TEST(QueueTextTest, UnreadableLinesAreNamedAndTheRestIsRead) {
    struct TBad {
        const char* Line;
        bool ItemKept;
    };
    const TBad cases[] = {
        {"trim.start=12s", true},      {"crop.left=", true},
        {"volume=loud", true},         {"loudness=phone", true},
        {"crop.measure=screen", true}, {"converting=yes", true},
        {"no key here", true},         {"watermark.size=9999999999", true},
    };
    for (const TBad& bad : cases) {
        SCOPED_TRACE(bad.Line);
        const TQueueReading reading =
            ReadQueueText(std::string("Brevolt MkvConverter queue 1\n[item]\nsource=/v/a.mkv\n") +
                          bad.Line + "\n[item]\nsource=/v/b.mkv\n");
        ASSERT_TRUE(reading.Read);
        ASSERT_EQ(reading.Problems.size(), 1u);
        EXPECT_EQ(reading.Problems[0].Line, 4);
        EXPECT_EQ(reading.Problems[0].Text, bad.Line);
        ASSERT_EQ(reading.Queue.Items.size(), 2u);
        const TQueuedItem& item = reading.Queue.Items[0];
        EXPECT_FALSE(item.Trim || item.Crop || item.Watermark || item.VolumePercent ||
                     item.LoudnessTarget || item.Converting);
    }

    const TQueueReading sourceless =
        ReadQueueText("Brevolt MkvConverter queue 1\n[item]\nprofile=x\n[item]\nsource=/v/b.mkv\n");
    ASSERT_EQ(sourceless.Queue.Items.size(), 1u);
    EXPECT_EQ(sourceless.Queue.Items[0].SourcePath, "/v/b.mkv");
    ASSERT_EQ(sourceless.Problems.size(), 1u);
    EXPECT_EQ(sourceless.Problems[0].Line, 2);
}

TEST(QueueTextTest, TextsThatAreNoQueueAreNotRead) {
    for (const char* text : {"", "\n", "[item]\nsource=/v/a.mkv\n", "Brevolt MkvConverter queue\n",
                             "Brevolt MkvConverter queue x\n", "Brevolt MkvConverter queue 0\n",
                             "brevolt mkvconverter queue 1\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadQueueText(text).Read);
    }
}

// A conversion that had not ended is kept as such, so that the next start can tell of it.
TEST(QueueTextTest, AConversionUnderWayIsKept) {
    TMediaInfo item;
    item.SourcePath = "/v/a.mkv";
    item.Converting = true;
    EXPECT_TRUE(ReadBack(item, "/o/").Converting);
}

// The tracks a row keeps, the subtitle it burns in and its chapters come back as chosen; a
// queue written before they were kept restores every track, no burn and the chapters.
TEST(QueueTextTest, TrackChoicesRoundTripAndOlderQueuesKeepEveryTrack) {
    const TProfile profile = TwoChoiceProfile();
    const struct {
        TTrackSelection Audio, Subtitles;
        TSubtitleBurn Burn;
        bool Chapters;
    } cases[] = {
        {{TTrackSelection::Listed, {2, 1}},
         {TTrackSelection::None, {}},
         {TSubtitleBurn::OneTrack, 4},
         false},
        {{}, {TTrackSelection::Listed, {5}}, {TSubtitleBurn::ForcedTrack, -1}, true},
        {{TTrackSelection::First, {}}, {}, {}, true},
    };
    for (const auto& c : cases) {
        TMediaInfo item = FreshItem(profile, "/v/a.mkv");
        item.AudioTracks = c.Audio;
        item.SubtitleTracks = c.Subtitles;
        item.BurnSubtitles = c.Burn;
        item.KeepChapters = c.Chapters;
        TMediaInfo restored = FreshItem(profile, "/v/a.mkv");
        restored.KeepChapters = !c.Chapters;
        restored.BurnSubtitles = {TSubtitleBurn::OneTrack, 9};
        ApplyQueuedChoices(restored, ReadBack(item, "/o/"));
        EXPECT_EQ(restored.AudioTracks.Mode, c.Audio.Mode);
        EXPECT_EQ(restored.AudioTracks.Numbers, c.Audio.Numbers);
        EXPECT_EQ(restored.SubtitleTracks.Mode, c.Subtitles.Mode);
        EXPECT_EQ(restored.SubtitleTracks.Numbers, c.Subtitles.Numbers);
        EXPECT_EQ(restored.BurnSubtitles.Mode, c.Burn.Mode);
        EXPECT_EQ(restored.BurnSubtitles.Track, c.Burn.Track);
        EXPECT_EQ(restored.KeepChapters, c.Chapters);
    }

    const TQueueReading old = ReadQueueText(
        "Brevolt MkvConverter queue 1\noutput-folder=/o/\n[item]\nsource=/v/old.mkv\n");
    ASSERT_EQ(old.Queue.Items.size(), 1u);
    TMediaInfo item = FreshItem(profile, "/v/old.mkv");
    item.KeepChapters = false;
    item.SubtitleTracks = {TTrackSelection::None, {}};
    ApplyQueuedChoices(item, old.Queue.Items.front());
    EXPECT_EQ(item.AudioTracks.Mode, TTrackSelection::All);
    EXPECT_EQ(item.SubtitleTracks.Mode, TTrackSelection::All);
    EXPECT_EQ(item.BurnSubtitles.Mode, TSubtitleBurn::None);
    EXPECT_TRUE(item.KeepChapters);

    const TQueueReading bad = ReadQueueText(
        "Brevolt MkvConverter queue 1\n[item]\nsource=/v/b.mkv\naudio-tracks=1;2\n"
        "burn-subtitles=-3\nchapters=yes\n");
    EXPECT_EQ(bad.Problems.size(), 3u);
}
