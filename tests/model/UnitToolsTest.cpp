#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "UnitTools.h"

namespace fs = std::filesystem;

TEST(TimeText, FormatsHoursMinutesSecondsMilliseconds) {
    // Times are in microseconds and the rest below a millisecond is cut off, not rounded:
    // 59,999,999 stays at 59.999. Hours run past 24 without turning into days.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00.000"},
        {59'999'999, "00:00:59.999"},
        {3'723'456'789, "01:02:03.456"},
        {90'000'000'000, "25:00:00.000"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(TPFTools::TimeText(t), text) << t;
}

TEST(SizeText, PicksTheLargestUnitWithTwoDecimals) {
    // Sizes below 1024, negative ones included, give an empty text. KB and MB begin exactly at
    // 1024 and 1,048,576, and 1,610,612,736 is one and a half times 2^30.
    const std::pair<int64_t, const char*> cases[] = {
        {-5, ""},
        {0, ""},
        {1023, ""},
        {1024, "1.00KB"},
        {1'048'576, "1.00MB"},
        {1'610'612'736, "1.50GB"},
        {1'099'511'627'776, "1024.00GB"},  // exactly 2^40 stays in GB
        {2'199'023'255'552, "2.00TB"},
    };
    for (auto [n, text] : cases) EXPECT_EQ(TPFTools::SizeText(n), text) << n;
}

TEST(ExtractField, TakesTheTextAfterTheKeyUpToTheEndMark) {
    const std::string info = "File Size: 1.00 MB\r\nFormat Name: matroska,webm\r\n";
    // The blank after the key is kept; callers get the text untrimmed.
    EXPECT_EQ(TPFTools::ExtractField(info, "Format Name:", "\r\n"), " matroska,webm");
    EXPECT_EQ(TPFTools::ExtractField(info, "Duration:", "\r\n"), "");
    // The key is there but the end mark is not, which counts as not found.
    EXPECT_EQ(TPFTools::ExtractField("Format Name: x", "Format Name:", "\r\n"), "");
    EXPECT_EQ(TPFTools::ExtractField("名称: 视频\r\n", "名称:", "\r\n"), " 视频");
}

TEST(RandomLetters, DrawsLettersOnly) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string name = TPFTools::RandomLetters16();
        ASSERT_EQ(name.size(), 16u);
        // The cast is needed because isalpha is undefined for negative char values.
        for (char c : name) ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << name;
        seen.insert(name);
    }
    // The set drops duplicates, so a size of 50 means that no name was drawn twice.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(TPFTools::RandomLetters4().size(), 4u);
}

TEST(ResetOptions, GivesTheDocumentedResetValues) {
    TOutputOptions output;
    output.AudioCodec = "aac";
    output.VideoSync = 2;
    output.Info.Title = "x";
    // The fields set above hold other values, so the reset has something to undo.
    TPFTools::ResetOutputOptions(output);
    EXPECT_TRUE(output.AudioCodec.empty());
    EXPECT_EQ(output.AudioSync, 0);
    EXPECT_EQ(output.VideoSync, -1);
    EXPECT_FALSE(output.InputSync);
    EXPECT_EQ(output.HookBitsPixel, 24);
    EXPECT_EQ(output.FallbackStandard, 1);
    EXPECT_EQ(output.StartTime, AV_NOPTS_VALUE);
    EXPECT_EQ(output.RecordingTime, AV_NOPTS_VALUE);
    EXPECT_EQ(output.Info.TimeStamp, -1.0);
    EXPECT_TRUE(output.Info.Title.empty());

    TInputOptions input;
    input.ProgramID = 3;
    input.FileName = "a.mkv";
    TPFTools::ResetInputOptions(input);
    EXPECT_EQ(input.ProgramID, -1);
    EXPECT_EQ(input.StartTime, AV_NOPTS_VALUE);
    EXPECT_TRUE(input.FileName.empty());
}

class ScanFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("scan-" + TPFTools::RandomLetters16());
        fs::create_directories(root_ / "sub" / "deeper");
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the loop made in a test
    // below does no harm here.
    void TearDown() override { fs::remove_all(root_); }
    // The stream creates the file but no folders, so the parent has to be one that SetUp made.
    void Touch(const fs::path& relative) { std::ofstream(root_ / relative) << "x"; }
    std::set<std::string> Scan(const std::string& folder) {
        auto list = TPFTools::ScanFolder(folder, "视频文件 (*.mkv)|*.mkv");
        // Returned as a set because the order in which a directory is read is not fixed.
        return {list.begin(), list.end()};
    }
    fs::path root_;
};

TEST_F(ScanFolderTest, FindsMatchingFilesRecursivelyAndSkipsOthers) {
    Touch("clip.mkv");
    Touch("CLIP2.MKV");
    Touch("notes");
    Touch("song.mp3");
    Touch("sub/deeper/inner.Mkv");
    const std::string base = root_.string();
    // Blanks around the folder name are ignored, and the extension matches in any letter case.
    EXPECT_EQ(Scan(" " + base + " "),
              (std::set<std::string>{base + "/clip.mkv", base + "/CLIP2.MKV",
                                     base + "/sub/deeper/inner.Mkv"}));
}

TEST_F(ScanFolderTest, MissingFolderGivesNothingAndLinkLoopsEnd) {
    EXPECT_TRUE(Scan((root_ / "absent").string()).empty());
    Touch("sub/a.mkv");
    // The link leads back to the root, so a scan that followed it would meet sub/a.mkv again under
    // sub/loop, and so on without end.
    fs::create_directory_symlink(root_, root_ / "sub" / "loop");
    EXPECT_EQ(Scan(root_.string() + "/"), (std::set<std::string>{root_.string() + "/sub/a.mkv"}));
}
