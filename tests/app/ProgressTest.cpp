// Progress bars fit the terminal, and what they show only ever moves on.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "ProgressBar.h"
#include "ProgressDisplay.h"
#include "TerminalText.h"

namespace {

// A bar with every detail known; tests overwrite single fields to make them unknown. The 3725
// seconds left are 1 h 2 min 5 s, which the tests look for as 01:02:05.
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
    // The position is at the end after writing, and C also requires a repositioning between
    // writing to a stream and reading from it.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

}  // namespace

TEST(ProgressBarTest, NeverTakesTheTerminalsLastColumn) {
    const std::string longName(150, 'x');
    // Each Chinese character takes two columns but three bytes in UTF-8, so a width counted in
    // bytes or characters would come out wrong.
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
            // Strictly less: at 40 columns a bar may take 39. A character in the last column can
            // make a terminal wrap, which would upset redrawing in place.
            EXPECT_LT(TextColumns(line), columns) << columns << ": " << line;
            // A bar with a negative percentage has none to look for.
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
    // Elapsed time is given up before the time left, which is still there at 40 columns.
    EXPECT_EQ(narrow.find("elapsed"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("01:02:05 left"), std::string::npos) << narrow;
    // Shortened in the middle: the start and the extension stay.
    EXPECT_EQ(narrow.rfind("a-r", 0), 0u) << narrow;
    EXPECT_NE(narrow.find("…"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find(".mkv ["), std::string::npos) << narrow;
}

TEST(ProgressBarTest, ShowsSpeedAndRemainingTimeOnlyOnceKnown) {
    TBarState bar = Running("clip.mkv");
    // Zero and negative both count as unknown: here the speed is 0, in other tests it is -1.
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
        // The inner scope destroys the display before the file is read, so anything it writes at
        // its end is included.
        TProgressDisplay display({"clip.mkv"}, file);
        display.Update(0, 5000000, 10000000, 0);  // 50 %, no speed known yet
        // 4 of 10 million would be 40 %, a step back from the 50 % already shown, so that figure
        // must not appear in the text.
        display.Update(0, 4000000, 10000000, -1);
        display.Update(0, 7000000, 10000000, 25);
        display.Finish(0, "done");
    }
    const std::string text = Written(file);
    std::fclose(file);
    EXPECT_NE(text.find(" 50%"), std::string::npos) << text;
    EXPECT_EQ(text.find(" 40%"), std::string::npos) << text;
    EXPECT_NE(text.find(" 70%  25 fps"), std::string::npos) << text;
    // The leading space matters: without it a speed such as 120 fps would match too.
    EXPECT_EQ(text.find(" 0 fps"), std::string::npos) << text;
    EXPECT_EQ(text.find("-1 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("clip.mkv: done\n"), std::string::npos) << text;
}

// Piped lines are read by scripts: two long names that differ only in the middle stay apart.
TEST(ProgressDisplayTest, PipedLinesKeepEachFilesWholeName) {
    const std::string stem(120, 'x');
    const std::string first = stem + "-part1-" + stem + ".mkv",
                      second = stem + "-part2-" + stem + ".mkv";
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        TProgressDisplay display({first, second}, file);
        display.Update(0, 5000000, 10000000, 30);
        display.Update(1, 5000000, 10000000, 30);
    }
    const std::string text = Written(file);
    std::fclose(file);
    EXPECT_NE(text.find(first + " ["), std::string::npos) << text;
    EXPECT_NE(text.find(second + " ["), std::string::npos) << text;
}

// On a terminal the bars are redrawn in place, and after a resize they fit the new width;
// the rows they took are counted as the terminal rewraps them.
TEST(ProgressDisplayTest, OnATerminalBarsAreRedrawnToFitAfterAResize) {
    // The display writes to the slave end as to a real terminal, and the test reads what arrived
    // from the master end.
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    FILE* out = fdopen(slave, "w");
    ASSERT_NE(out, nullptr);
    {
        TProgressDisplay display({"first-file-with-a-rather-long-name.mkv", "second.mkv"}, out);
        display.Update(0, 1000000, 10000000, 25);
        display.Update(1, 2000000, 10000000, 30);
        // The size changes only after both bars were drawn at 80 columns, so there are old rows to
        // count. The test calls Resize itself and does not depend on a signal.
        size.ws_col = 40;
        ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &size), 0);
        display.Resize();
        display.Update(0, 3000000, 10000000, 25);
        display.Finish(0, "done");
    }
    // This also closes the slave descriptor, which fdopen took over. With it still open, the read
    // loop below would wait for more output instead of ending.
    std::fclose(out);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(master);

    // Two bars of up to 79 columns take two rows each at 40 columns.
    const size_t resized = text.find("\x1b[4A");
    // The sequence moves the cursor up four rows, two bars of two rows each. Text before it was
    // drawn for 80 columns and is left out of the width check.
    ASSERT_NE(resized, std::string::npos) << text;
    // Cursor controls and carriage returns take no columns, so they are removed before lines are
    // measured.
    const std::regex controls("\x1b\\[[0-9]*[A-Za-z]|\r");
    std::istringstream lines(std::regex_replace(text.substr(resized), controls, ""));
    int bars = 0;
    for (std::string line; std::getline(lines, line);) {
        // Finished lines are not bars: the first name in full with ": done" is 44 columns.
        if (line.find(": done") != std::string::npos) continue;
        EXPECT_LT(TextColumns(line), 40) << line;
        bars += line.find('%') != std::string::npos;
    }
    // Without this count, output containing no bars would pass the loop unchecked.
    EXPECT_GE(bars, 3) << text;
}

TEST(TerminalTextTest, MeasuresAndShortensByColumns) {
    EXPECT_EQ(TextColumns("abc"), 3);
    EXPECT_EQ(TextColumns("中文"), 4);
    EXPECT_EQ(TextColumns("e\xcc\x81"), 1);  // e and a combining accent
    EXPECT_EQ(ShortenMiddle("abcdefghij", 10), "abcdefghij");
    // Three columns, one for the ellipsis and three more make 7.
    EXPECT_EQ(ShortenMiddle("abcdefghij", 7), "abc…hij");
    EXPECT_EQ(TextColumns(ShortenMiddle("中文中文中文中文", 7)), 7);
    // The second character would need columns 3 and 4, and is dropped whole rather than split.
    EXPECT_EQ(CutToColumns("中文", 3), "中");
    EXPECT_EQ(WrapText("one two three", 9, 0), "one two\nthree");
}
