#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <regex>

#include "ConversionProgress.h"
#include "ConversionSettings.h"
#include "ParamChoices.h"
#include "TemporaryOutput.h"
#include "ValueText.h"

namespace {

std::unique_ptr<TVideoCodec> Video(const std::string& name, const std::string& codec,
                                   const std::string& size, const std::string& bitrate) {
    auto video = std::make_unique<TVideoCodec>();
    video->Name = name;
    video->Codec = codec;
    video->Size = size;
    video->Bitrate = bitrate;
    video->FrameRate = std::string(kIgnoreValue);
    return video;
}

std::unique_ptr<TAudioCodec> Audio(const std::string& name, const std::string& codec,
                                   const std::string& bitrate) {
    auto audio = std::make_unique<TAudioCodec>();
    audio->Name = name;
    audio->Codec = codec;
    audio->Bitrate = bitrate;
    audio->SampleRate = std::to_string(44100);
    audio->Channels = std::to_string(2);
    return audio;
}

// The default names match the single video and audio choice, so ApplyProfile finds both. The size
// "ignore_me" makes the output take over the source's frame size. Choices live behind unique
// pointers, so their addresses survive a move of the profile, but the address of the profile
// itself does not.
TProfile MakeProfile(const std::string& name, const std::string& ext,
                     const std::string& videoCodec = "libx264",
                     const std::string& videoChoice = "H.264") {
    TProfile profile;
    profile.Name = name;
    profile.DefaultExt = ext;
    profile.ExtNames = {ext};
    profile.VideoCodecs.push_back(Video(videoChoice, videoCodec, "ignore_me", "768K"));
    profile.AudioCodecs.push_back(Audio("AAC", "aac", "128K"));
    profile.DefaultVideoCodec = videoChoice;
    profile.DefaultAudioCodec = "AAC";
    return profile;
}

const char* const kInfo =
    "File Name: /v/a.mkv\r\nFile Size: 1.50 MB\r\nFormat Name: matroska,webm\r\n"
    "  Stream #0.0: Video: h264 (High), yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], 25 "
    "fps\r\n";

std::string Repeated(const std::string& text, int times) {
    std::string result;
    while (times-- > 0) result += text;
    return result;
}

TMediaInfo Source() {
    TMediaInfo item;
    AttachSource(item, {"/v/a.mkv", kInfo, 60'000'000, 1, {}, -1});
    return item;
}

}  // namespace

TEST(AttachSource, TakesTheProbeFacts) {
    TMediaInfo item = Source();
    EXPECT_EQ(item.SourceName, "a.mkv");
    EXPECT_EQ(item.SourcePath, "/v/a.mkv");
    // The text after the colon is kept with its leading space, so code that compares the format
    // name must allow for it.
    EXPECT_EQ(item.FormatName, " matroska,webm");
    EXPECT_EQ(item.FileSizeText, " 1.50 MB");
    EXPECT_EQ(item.DurationText, "00:01:00");
    EXPECT_EQ(item.SourceFrameSize, "1280x720");

    // The same probe text with 0 instead of 1 as the fourth value gives no frame size, although
    // the text has a video line. A duration of -1 gives an empty text rather than a zero time.
    TMediaInfo audioOnly;
    AttachSource(audioOnly, {"/v/b.mkv", kInfo, -1, 0, {}, -1});
    EXPECT_TRUE(audioOnly.SourceFrameSize.empty());
    EXPECT_TRUE(audioOnly.DurationText.empty());
}

TEST(IsMatroskaSource, AcceptsWhatTheMatroskaDemuxerOpens) {
    EXPECT_TRUE(IsMatroskaSource(kInfo));  // " matroska,webm"
    EXPECT_FALSE(IsMatroskaSource("Format Name: avi\r\n"));
    // Only the format line decides: the word in a title does not make an AVI file a Matroska
    // source.
    EXPECT_FALSE(IsMatroskaSource("Title: matroska\r\nFormat Name: avi\r\n"));
    // The model's tests speak English; the Chinese text is the window's and the converter's
    // in a Chinese locale (their own tests).
    EXPECT_EQ(NotMatroskaText("/v/b.avi"),
              "/v/b.avi: not a Matroska file; only Matroska (MKV) sources are converted");
}

TEST(NotOpenedText, NamesTheFileAndItsReasonOnce) {
    const struct {
        int64_t Size;
        std::string Error, Expected;
    } cases[] = {
        {0, "/v/e.mkv: Invalid data found when processing input",
         "/v/e.mkv: cannot be opened: the file is empty"},
        {7, "/v/t.mkv: Invalid data found when processing input",
         "/v/t.mkv: cannot be opened: Invalid data found when processing input"},
        {-1, "No such file or directory", "/v/m.mkv: cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string path = c.Expected.substr(0, 8);
        EXPECT_EQ(NotOpenedText(path, c.Size, c.Error), c.Expected);
    }
}

TEST(ApplyProfile, CopiesTheDefaultChoicesAndKeepsFieldsWithoutAMatch) {
    TProfile profile = MakeProfile("MP4", "mp4");
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    // The item points at the very profile it was given, not at a copy.
    EXPECT_EQ(item.Profile, &profile);
    EXPECT_EQ(item.VideoEncoder, "libx264");
    EXPECT_EQ(item.OutVideoBitrate, "768K");
    EXPECT_EQ(item.AudioEncoder, "aac");
    EXPECT_EQ(item.VolumePercent, 100);
    EXPECT_EQ(item.VideoChoice, profile.VideoCodecs[0].get());
    EXPECT_EQ(item.OutputExt, "mp4");

    // Its video default exists, but its audio default matches neither of its two audio choices.
    TProfile other = MakeProfile("AVI", "avi", "mpeg4", "MPEG-4");
    other.AudioCodecs.push_back(Audio("MP3", "libmp3lame", "192K"));
    other.DefaultAudioCodec = "missing";
    // A value other than 100 shows whether the second call resets the volume, which goes with a
    // matching audio choice.
    item.VolumePercent = 70;
    ApplyProfile(item, choices, other, 60'000'000);
    EXPECT_EQ(item.VideoEncoder, "mpeg4");
    EXPECT_EQ(item.AudioEncoder, "aac");  // unchanged
    EXPECT_EQ(item.VolumePercent, 70);
    // The item still points into the first profile here, so that profile must stay alive even
    // after another one was applied.
    EXPECT_EQ(item.AudioChoice, profile.AudioCodecs[0].get());
    EXPECT_EQ(choices.Audio, other.AudioCodecs[1].get());  // the last one walked
}

// The default bitrates add up to 768 + 128 = 896 kilobits per second. Over 60 s that is 53760
// kilobits, an eighth of which is 6720 KB, and divided by 1024 this gives 6.56 MB. An unknown
// duration gives an empty text.
TEST(UpdateSizeEstimate, CountsKilobitsAsEighthKilobytes) {
    TProfile profile = MakeProfile("MP4", "mp4");
    TMediaInfo item = Source();
    TItemChoices choices;
    EXPECT_EQ(ApplyProfile(item, choices, profile, 60'000'000), "6.56MB");
    EXPECT_EQ(UpdateSizeEstimate(item, choices, 60'000'000), "6.56MB");
    EXPECT_EQ(UpdateSizeEstimate(item, choices, -1), "");

    // The word "default" is replaced in the item itself by the bitrate of the chosen video codec,
    // as a side effect of the estimate.
    item.OutVideoBitrate = "default";
    UpdateSizeEstimate(item, choices, 60'000'000);
    EXPECT_EQ(item.OutVideoBitrate, "768K");

    // A trim that exists but is not applied blanks the estimate. Once applied, its length replaces
    // the full duration: 30 s instead of 60 s halves the result.
    item.Duration = std::make_unique<TDurationEft>();
    item.Duration->Length = 30'000'000;
    EXPECT_EQ(UpdateSizeEstimate(item, choices, 60'000'000), "");  // trim not applied yet
    item.Duration->Applied = true;
    EXPECT_EQ(UpdateSizeEstimate(item, choices, 60'000'000), "3.28MB");
}

// 普通 after another codec choice was made gives that choice's bitrate, not the one of the
// choice the profile started with (MP2 at AC-3's 448K, which the encoder refuses).
TEST(UpdateSizeEstimate, TheNormalQualityFollowsTheCodecNowChosen) {
    TProfile profile = MakeProfile("DVD", "vob");
    profile.AudioCodecs.clear();
    profile.AudioCodecs.push_back(Audio("AC3", "ac3", "448K"));
    profile.AudioCodecs.push_back(Audio("MP2", "mp2", "224K"));
    profile.DefaultAudioCodec = "AC3";
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    UseAudioChoice(item, *profile.AudioCodecs[1]);
    item.OutAudioBitrate = "default";  // what 普通 picks
    UpdateSizeEstimate(item, choices, 60'000'000);
    EXPECT_EQ(item.OutAudioBitrate, "224K");
}

// 高 in the quick panel and the highest bitrate in the detailed one are the same wish; the
// command line's --quality takes the quick panel's rule.
TEST(BuildOutputOptions, TheHighestVideoQualityPutsTheEncoderToItsQualityFirstSettings) {
    TProfile profile = MakeProfile("MP4", "mp4");
    profile.VideoCodecs[0]->BitrateItems = TStringList{"512K", "768K", "2000K"};
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    struct TCase {
        const char* Picked;
        std::function<void(TMediaInfo&)> Pick;
        bool QualityFirst;
    };
    const TCase cases[] = {
        {"as applied", [](TMediaInfo&) {}, false},
        {"quick 高", [](TMediaInfo& i) { ChooseVideoQuality(i, kQualityHigh); }, true},
        {"quick 普通", [](TMediaInfo& i) { ChooseVideoQuality(i, kQualityNormal); }, false},
        {"quick 低", [](TMediaInfo& i) { ChooseVideoQuality(i, kQualityLow); }, false},
        {"detailed, highest", [](TMediaInfo& i) { i.OutVideoBitrate = "2000K"; }, true},
        {"detailed, another", [](TMediaInfo& i) { i.OutVideoBitrate = "1000K"; }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Picked);
        c.Pick(item);
        const std::string size = UpdateSizeEstimate(item, choices, 60'000'000);
        const TOutputOptions out = BuildOutputOptions(item, "/out");
        EXPECT_EQ(out.QualityFirst, c.QualityFirst);
        EXPECT_EQ(out.VideoPreset, c.QualityFirst ? "libx264-slow" : "libx264-default");
        EXPECT_EQ(size.find("(quality first)") != std::string::npos, c.QualityFirst) << size;
    }
}

// libx264's speed is its preset; above full HD the default one cannot keep up.
TEST(BuildOutputOptions, H264AboveFullHdTakesTheFasterPresetUnlessQualityComesFirst) {
    TProfile profile = MakeProfile("MP4", "mp4");
    profile.VideoCodecs[0]->BitrateItems = TStringList{"512K", "2000K"};
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    struct TCase {
        const char* Size;
        bool QualityFirst;
        const char* Preset;
    };
    const TCase cases[] = {
        {"1920x1080", false, "libx264-default"}, {"1920x1088", false, "libx264-faster"},
        {"2048x1536", false, "libx264-faster"},  {"2048x1536", true, "libx264-slow"},
        {"ignore_me", false, "libx264-default"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Size);
        item.OutFrameSize = c.Size;
        ChooseVideoQuality(item, c.QualityFirst ? kQualityHigh : kQualityNormal);
        EXPECT_EQ(BuildOutputOptions(item, "/out").VideoPreset, c.Preset);
    }
}

TEST(BuildOutputOptions, FillsTheRecordFromTheItem) {
    TProfile profile = MakeProfile("MP4", "mp4");
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    item.OutChannels = "stereo";
    item.OutSampleRate = "";
    TOutputOptions out = BuildOutputOptions(item, "/out");
    EXPECT_EQ(out.FileExt, ".mp4");
    EXPECT_EQ(out.FrameSize, "1280x720");
    EXPECT_TRUE(out.FrameRate.empty());
    EXPECT_EQ(out.VideoBitrate, 768000);
    EXPECT_EQ(out.AudioBitrate, 128000);
    EXPECT_EQ(out.AudioChannels, 2);
    EXPECT_EQ(out.AudioSampleRate, 22050);
    EXPECT_EQ(out.AudioVolume, 256);
    EXPECT_EQ(out.VideoPreset, "libx264-default");
    EXPECT_FALSE(out.VideoOutputHook);
    EXPECT_TRUE(
        std::regex_match(out.FileName, std::regex("/out/a\\.mkv_\\(new\\)_[A-Za-z]{4}\\.mp4")))
        << out.FileName;

    item.OutVideoBitrate = "abc";
    item.OutAudioBitrate = "";
    out = BuildOutputOptions(item, "/out/");
    EXPECT_EQ(out.VideoBitrate, 200000);
    EXPECT_EQ(out.AudioBitrate, 64000);
    EXPECT_EQ(out.FileName.rfind("/out/a.mkv", 0), 0u);
}

TEST(BuildOutputOptions, ProfileAndExtensionBranches) {
    struct Case {
        const char* name;
        const char* ext;
        const char* codec;
        const char* choice;
        int target, standard, fallback;
        const char* frameRate;
        const char* videoCodec;
        const char* tag;
    };
    const Case cases[] = {
        {"SVCD", "svcd", "mpeg2video", "NTSC", 2, 2, 2, "", "mpeg2video", ""},
        {"MPG", "mpg", "mpeg1video", "PAL", 0, 1, 1, "", "mpeg1video", ""},
        {"MPEG-2", "mpg", "mpeg2video", "Main", 0, 1, 1, "25", "mpeg2video", ""},
        {"MPEG-2", "mp4", "libx264", "H.264", 0, 0, 1, "", "libx264", ""},
        {"DivX", "avi", "mpeg4", "DivX", 0, 0, 1, "", "mpeg4", "DIVX"},
        {"FLV", "flv", "flv", "FLV", 0, 0, 1, "", "", ""},
        {"DVD", "dvd", "mpeg2video", "PAL", 3, 1, 1, "", "mpeg2video", ""},
    };
    for (const Case& c : cases) {
        TProfile profile = MakeProfile(c.name, c.ext, c.codec, c.choice);
        TMediaInfo item = Source();
        TItemChoices choices;
        ApplyProfile(item, choices, profile, 60'000'000);
        const TOutputOptions out = BuildOutputOptions(item, "/out");
        EXPECT_EQ(out.Target, c.target) << c.name << " " << c.ext;
        EXPECT_EQ(out.TVStandard, c.standard) << c.name << " " << c.ext;
        EXPECT_EQ(out.FallbackStandard, c.fallback) << c.name << " " << c.ext;
        EXPECT_EQ(out.FrameRate, c.frameRate) << c.name << " " << c.ext;
        EXPECT_EQ(out.VideoCodec, c.videoCodec) << c.name << " " << c.ext;
        EXPECT_EQ(out.VideoTag, c.tag) << c.name << " " << c.ext;
    }

    TProfile mp3 = MakeProfile("MP3", "mp3");
    mp3.VideoCodecs.clear();
    mp3.DefaultVideoCodec.clear();
    TMediaInfo song = Source();
    TItemChoices songChoices;
    ApplyProfile(song, songChoices, mp3, 60'000'000);
    EXPECT_TRUE(BuildOutputOptions(song, "/out").DisableVideo);
    EXPECT_FALSE(BuildOutputOptions(song, "/out").DisableAudio);

    TProfile real = MakeProfile("RealVideo", "rm", "rv20", "RV20");
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, real, 60'000'000);
    item.OutFrameRate = "25";
    const TOutputOptions out = BuildOutputOptions(item, "/out");
    EXPECT_TRUE(out.FrameRate.empty());
    EXPECT_TRUE(out.AudioCodec.empty());
}

TEST(BuildOutputOptions, EffectsBecomeTrimCropAndHooks) {
    TProfile profile = MakeProfile("AVI", "avi", "mpeg4", "MPEG-4");
    profile.VideoCodecs[0]->Size = "640x360";
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);

    item.Crop = std::make_unique<TCropEft>();
    item.Crop->LeftPercent = item.Crop->RightPercent = 10;
    item.Crop->TopPercent = item.Crop->BottomPercent = 10;
    EXPECT_EQ(BuildOutputOptions(item, "/o").CropTop, -1);  // not applied
    item.Crop->Applied = true;
    TOutputOptions out = BuildOutputOptions(item, "/o");
    // Bands are source pixels: 10 % of 1280x720, even.
    EXPECT_EQ(out.CropTop, 72);
    EXPECT_EQ(out.CropBottom, 72);
    EXPECT_EQ(out.CropLeft, 128);
    EXPECT_EQ(out.CropRight, 128);
    EXPECT_EQ(out.FrameSize, "640x360");

    item.OutFrameSize = "ignore_me";
    EXPECT_EQ(BuildOutputOptions(item, "/o").FrameSize, "1024x576");  // the cropped picture

    item.OutFrameSize = "640x360";
    item.SourceFrameSize = "480x270";
    item.Crop->TopPercent = 5;
    EXPECT_EQ(BuildOutputOptions(item, "/o").CropTop, 14);  // 13.5 rows: the nearest even count

    item.Duration = std::make_unique<TDurationEft>();
    item.Duration->StartTime = 5'000'000;
    item.Duration->Length = 20'000'000;
    EXPECT_EQ(BuildOutputOptions(item, "/o").RecordingTime, AV_NOPTS_VALUE);
    EXPECT_EQ(BuildInputOptions(item).StartTime, AV_NOPTS_VALUE);
    item.Duration->Applied = true;
    EXPECT_EQ(BuildOutputOptions(item, "/o").RecordingTime, 20'000'000);
    EXPECT_EQ(BuildInputOptions(item).StartTime, 5'000'000);
    EXPECT_EQ(BuildInputOptions(item).FileName, "/v/a.mkv");

    item.Watermark = std::make_unique<TWatermarkEffect>();
    item.Watermark->Applied = true;
    EXPECT_TRUE(BuildOutputOptions(item, "/o").VideoOutputHook);
}

TEST(ConversionProgress, PercentAndRemainingTime) {
    EXPECT_EQ(ProgressPercent(30'000'000, 120'000'000), 25);
    // The percentage is cut, not rounded, so 100 cannot appear before the end is reached.
    EXPECT_EQ(ProgressPercent(119'999'999, 120'000'000), 99);
    EXPECT_EQ(ProgressPercent(5, -1), -1);
    // A quarter done in 10 s leaves 30 s.
    EXPECT_EQ(RemainingTime(10'000'000, 30'000'000, 120'000'000), 30'000'000);
    // With nothing converted yet there is no speed to project from, so the answer is -1 for
    // unknown. A position beyond the stated length gives 0 rather than a negative time.
    EXPECT_EQ(RemainingTime(10'000'000, 0, 120'000'000), -1);
    EXPECT_EQ(RemainingTime(10'000'000, 130'000'000, 120'000'000), 0);
    EXPECT_EQ(RemainingTime(10'000'000, 30'000'000, -1), -1);
}

// Where a completed output ends tells whether the source ended before its stated length: a
// short gap (the last frames, rounding) does not count.
TEST(ConversionProgress, EndedEarly) {
    EXPECT_TRUE(EndedEarly(520'000, 10'000'000));
    EXPECT_TRUE(EndedEarly(0, 10'000'000));
    EXPECT_FALSE(EndedEarly(9'960'000, 10'000'000));     // 40 ms short
    EXPECT_FALSE(EndedEarly(118'000'000, 120'000'000));  // 2 s of 120 s: under 2 %
    EXPECT_TRUE(EndedEarly(117'000'000, 120'000'000));
    EXPECT_FALSE(EndedEarly(1'000'000, 1'400'000));  // 0.4 s: under half a second
    EXPECT_FALSE(EndedEarly(5'000'000, -1));         // length unknown
    EXPECT_FALSE(EndedEarly(-1, 10'000'000));        // end unknown
    // Times at the ends of their range, as a damaged file or an unknown length gives them.
    constexpr int64_t kLongest = std::numeric_limits<int64_t>::max();
    constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
    EXPECT_TRUE(EndedEarly(0, kLongest));
    EXPECT_TRUE(EndedEarly(kLongest / 2, kLongest));
    EXPECT_FALSE(EndedEarly(kLongest, kLongest));
    EXPECT_FALSE(EndedEarly(kLeast, 10'000'000));
    EXPECT_FALSE(EndedEarly(kLongest, kLeast));
    EXPECT_EQ(ProgressPercent(kLongest, 10'000'000), std::numeric_limits<int>::max());
    EXPECT_EQ(ProgressPercent(kLongest / 2, kLongest), 49);
}

// A source name near the file system's limit of 255 bytes is shortened, at a character
// boundary, so that the output name fits; marker, letters and extension stay whole.
TEST(BuildOutputOptions, LongSourceNamesAreShortenedToFit) {
    TProfile profile = MakeProfile("MP4", "mp4");
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string han = "视";  // three bytes
    const struct {
        std::string Source;
        std::string KeptPrefix;
    } cases[] = {
        {std::string(216, 'a') + ".mkv", std::string(216, 'a') + ".mkv"},  // fits as it is
        {std::string(251, 'a') + ".mkv", std::string(220, 'a')},
        {"b" + Repeated(han, 83) + ".mkv", "b" + Repeated(han, 73)},
    };
    for (const auto& c : cases) {
        TMediaInfo item;
        AttachSource(item, {folder + "/" + c.Source, kInfo, 60'000'000, 1, {}, -1});
        TItemChoices choices;
        ApplyProfile(item, choices, profile, 60'000'000);
        const std::string name =
            std::filesystem::path(BuildOutputOptions(item, folder).FileName).filename().string();
        // The name it is written under until complete fits too.
        EXPECT_LE(name.size() + kTemporaryNameRoom, 255u) << c.Source;
        EXPECT_LE(std::filesystem::path(TemporaryOutputName(folder + "/" + name))
                      .filename()
                      .string()
                      .size(),
                  255u);
        EXPECT_TRUE(std::regex_match(name.substr(c.KeptPrefix.size()),
                                     std::regex("(\\.mkv)?_\\(new\\)_[A-Za-z]{4}\\.mp4")))
            << name;
        EXPECT_EQ(name.rfind(c.KeptPrefix, 0), 0u) << name;
    }
}

// Numbers from a damaged source or catalog stay inside what the records hold.
TEST(UpdateSizeEstimate, AnAgeLongDurationSaturates) {
    TProfile profile = MakeProfile("MP4", "mp4");
    // 2147484K is 2,147,484,000, just above the largest 32-bit value of 2,147,483,647. The result
    // is held at 2,147,483,000, the highest whole number of thousands that fits.
    profile.VideoCodecs[0]->Bitrate = "2147484K";
    TMediaInfo item = Source();
    TItemChoices choices;
    ApplyProfile(item, choices, profile, 60'000'000);
    // The estimate stops at 2 to the power of 63 bytes, which is 8388608 TB when counted in steps
    // of 1024, instead of wrapping into a negative size.
    EXPECT_EQ(UpdateSizeEstimate(item, choices, std::numeric_limits<int64_t>::max()),
              "8388608.00TB");
    EXPECT_EQ(BuildOutputOptions(item, "/out").VideoBitrate, 2'147'483'000);
}
