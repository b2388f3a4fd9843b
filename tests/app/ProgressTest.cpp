// Progress bars fit the terminal, and what they show only ever moves on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ProgressBar.h"
#include "ProgressDisplay.h"
#include "TerminalText.h"

namespace {

TBarState Running(const std::string& name) {
    TBarState bar;
    bar.Name = name;
    bar.Percent = 42;
    bar.FramesPerSecond = 123;
    bar.ElapsedSeconds = 12;
    bar.LeftSeconds = 3725;
    return bar;
}

// What a display wrote into a file that is not a terminal.
std::string Written(FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

}  // namespace

TEST(ProgressBarTest, NeverTakesTheTerminalsLastColumn) {
    const std::string longName(150, 'x');
    const std::string chinese = "很长很长的中文文件名称的视频文件第二季第十集.mkv";
    TBarState waiting;
    waiting.Name = chinese;
    TBarState unknownSpeed = Running("clip.mkv");
    unknownSpeed.FramesPerSecond = -1;
    unknownSpeed.LeftSeconds = -1;
    for (int columns : {40, 80, 200})
        for (const TBarState& bar :
             {Running("clip.mkv"), Running(longName), Running(chinese), waiting, unknownSpeed}) {
            const std::string line = RenderBar(bar, columns);
            EXPECT_LT(TextColumns(line), columns) << columns << ": " << line;
            if (bar.Percent >= 0) {
                EXPECT_NE(line.find("42%"), std::string::npos) << line;
            }
        }
}

TEST(ProgressBarTest, GivesUpDetailsAndShortensNamesWhenRoomIsShort) {
    const std::string name = "a-rather-long-episode-name-s01e01.mkv";
    const std::string wide = RenderBar(Running(name), 200);
    for (const char* part : {name.c_str(), "[", "123 fps", "00:00:12 elapsed", "01:02:05 left"})
        EXPECT_NE(wide.find(part), std::string::npos) << part << " in " << wide;

    const std::string narrow = RenderBar(Running(name), 40);
    EXPECT_EQ(narrow.find("elapsed"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("01:02:05 left"), std::string::npos) << narrow;
    // Shortened in the middle: the start and the extension stay.
    EXPECT_EQ(narrow.rfind("a-r", 0), 0u) << narrow;
    EXPECT_NE(narrow.find("…"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find(".mkv ["), std::string::npos) << narrow;
}

TEST(ProgressBarTest, ShowsSpeedAndRemainingTimeOnlyOnceKnown) {
    TBarState bar = Running("clip.mkv");
    bar.FramesPerSecond = 0;
    bar.LeftSeconds = -1;
    const std::string line = RenderBar(bar, 200);
    EXPECT_EQ(line.find("fps"), std::string::npos) << line;
    EXPECT_EQ(line.find("left"), std::string::npos) << line;
}

TEST(ProgressDisplayTest, PercentagesNeverGoBackAndUnknownSpeedsAreNotShown) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        TProgressDisplay display({"clip.mkv"}, file);
        display.Update(0, 5000000, 10000000, 0);  // 50 %, no speed known yet
        display.Update(0, 4000000, 10000000, -1);
        display.Update(0, 7000000, 10000000, 25);
        display.Finish(0, "done");
    }
    const std::string text = Written(file);
    std::fclose(file);
    EXPECT_NE(text.find(" 50%"), std::string::npos) << text;
    EXPECT_EQ(text.find(" 40%"), std::string::npos) << text;
    EXPECT_NE(text.find(" 70%  25 fps"), std::string::npos) << text;
    EXPECT_EQ(text.find(" 0 fps"), std::string::npos) << text;
    EXPECT_EQ(text.find("-1 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("clip.mkv: done\n"), std::string::npos) << text;
}

TEST(TerminalTextTest, MeasuresAndShortensByColumns) {
    EXPECT_EQ(TextColumns("abc"), 3);
    EXPECT_EQ(TextColumns("中文"), 4);
    EXPECT_EQ(TextColumns("e\xcc\x81"), 1);  // e and a combining accent
    EXPECT_EQ(ShortenMiddle("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(ShortenMiddle("abcdefghij", 7), "abc…hij");
    EXPECT_EQ(TextColumns(ShortenMiddle("中文中文中文中文", 7)), 7);
    EXPECT_EQ(CutToColumns("中文", 3), "中");
    EXPECT_EQ(WrapText("one two three", 9, 0), "one two\nthree");
}
