#include <gtest/gtest.h>

#include "ParamChoices.h"

namespace {

const TOptionalList kRates = TStringList{"64K", "128K", "192K", "256K"};

}  // namespace

// With one entry, position 0 is both first and last; the expected low shows that the first
// position is tried before the last. A missing list gives -1, while an empty one still gives a
// step.
TEST(QualityIndex, FollowsTheListEndsThenTheChoiceOwnValue) {
    struct {
        TOptionalList List;
        const char* Value;
        int Expected;
    } cases[] = {
        {kRates, "64K", kQualityLow},
        {kRates, "256K", kQualityHigh},
        {kRates, "128k", kQualityCustom},  // found ignoring case, but not the choice's own text
        {kRates, "192K", kQualityNormal},  // the choice's own bitrate
        {kRates, "default", kQualityNormal},
        {kRates, "999K", kQualityCustom},
        {TStringList{}, "64K", kQualityHigh},  // -1 is the last position of an empty list
        {TStringList{"64K"}, "64K", kQualityLow},
        {std::nullopt, "64K", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QualityIndex(c.List, c.Value, "192K"), c.Expected)
            << c.Value << " in a list of " << (c.List ? c.List->size() : 0);
}

// No value means there is no bitrate to set. Normal gives the word "default" instead of an entry,
// and QualityIndex turns that word back into normal.
TEST(QualityBitrate, HighIsTheLastEntryLowTheFirstCustomKeepsTheValue) {
    EXPECT_EQ(QualityBitrate(kRates, kQualityHigh), "256K");
    EXPECT_EQ(QualityBitrate(kRates, kQualityNormal), "default");
    EXPECT_EQ(QualityBitrate(kRates, kQualityLow), "64K");
    EXPECT_EQ(QualityBitrate(kRates, kQualityCustom), std::nullopt);
    EXPECT_EQ(QualityBitrate(std::nullopt, kQualityHigh), std::nullopt);
    EXPECT_EQ(QualityBitrate(TStringList{}, kQualityLow), std::nullopt);
}

TEST(ValueOfItem, TakesTheValueAtThePositionOfTheTextIgnoringCase) {
    const TOptionalList items = TStringList{"Mono", "Stereo", "stereo"};
    const TOptionalList values = TStringList{"1", "2", "3"};
    // Entries 1 and 2 both match when case is ignored; the first match wins, so the result is "2"
    // and not "3".
    EXPECT_EQ(ValueOfItem(items, values, "STEREO"), "2");
    EXPECT_EQ(ValueOfItem(items, values, "5.1"), std::nullopt);
    // The text is found at position 1, but the value list ends at position 0.
    EXPECT_EQ(ValueOfItem(items, TStringList{"1"}, "Stereo"), std::nullopt);
    EXPECT_EQ(ValueOfItem(std::nullopt, values, "Mono"), std::nullopt);
    EXPECT_EQ(IndexOfText(std::nullopt, "Mono"), -1);
}

TEST(UseVideoChoice, ReplacesTheItemsVideoValuesAndEmptiesTheAspect) {
    TVideoCodec choice;
    choice.Codec = "libx264";
    choice.Size = "1280x720";
    choice.Bitrate = "2000K";
    choice.FrameRate = "30";
    choice.Zoom = "1";
    TMediaInfo item;
    item.OutAspect = "16:9";
    UseVideoChoice(item, choice);
    EXPECT_EQ(item.VideoChoice, &choice);
    EXPECT_EQ(item.VideoEncoder, "libx264");
    EXPECT_EQ(item.OutFrameSize, "1280x720");
    EXPECT_EQ(item.OutVideoBitrate, "2000K");
    EXPECT_EQ(item.OutFrameRate, "30");
    EXPECT_EQ(item.OutZoom, "1");
    EXPECT_EQ(item.OutAspect, "");
}

// Zero counts as a number read; a text without a number falls back to 100.
TEST(VolumeFromText, ReadsTheNumberWithoutPercentSigns) {
    const std::pair<const char*, int> cases[] = {{"300%", 300}, {"0%", 0},      {"%50%", 50},
                                                 {"150", 150},  {"loud%", 100}, {"", 100}};
    for (auto [text, volume] : cases) EXPECT_EQ(VolumeFromText(text), volume) << text;
}

TEST(CutToUnits, CountsCharactersBeyondAsciiTwiceAndCutsBetweenCharacters) {
    EXPECT_EQ(CutToUnits("abcdef", 4), "abcd");
    // Each of these characters takes two units, so four units hold two of them, whatever their
    // length in bytes.
    EXPECT_EQ(CutToUnits("高清视频", 4), "高清");
    EXPECT_EQ(CutToUnits("a高清", 4), "a高");  // the next character would need units 4 and 5
    EXPECT_EQ(CutToUnits("ab", 48), "ab");
    EXPECT_EQ(CutToUnits("", 48), "");
}

TEST(ProfileSummary, PutsARuleOfHyphensBetweenTitleAndDescription) {
    TProfile profile;
    profile.FullName = "MP4 视频";
    profile.Description = "兼容性最好";
    // The English fields are still empty here, so the summary falls back to the other texts.
    EXPECT_EQ(ProfileSummary(profile), "MP4 视频\r\n-------------------------------\r\n兼容性最好");
    // The model's tests run in English.
    profile.FullNameEn = "MP4 Video";
    profile.DescriptionEn = "Plays anywhere";
    EXPECT_EQ(ProfileSummary(profile),
              "MP4 Video\r\n-------------------------------\r\nPlays anywhere");
}
