#include <gtest/gtest.h>

#include "ItemList.h"

TEST(SplitItemList, FollowsTheListSplittingRule) {
    const struct {
        const char* text;
        TStringList entries;
    } cases[] = {
        {"", {}},
        {" \t\r\n", {}},
        {"mp4", {"mp4"}},
        {"a,b", {"a", "b"}},
        {"a, b c", {"a", "b", "c"}},
        {"  a\tb\r\nc  ", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a, b,", {"a", "b", ""}},
        {",", {"", ""}},
        {"a, ", {"a"}},  // the comma is not the last character
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"Big one\" small", {"Big one", "small"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"\"", {""}},
        {"\"\",x", {"", "x"}},
        {"\"open, ended", {"open, ended"}},
        {"\"x\"y", {"x", "y"}},
        {"高清,标清", {"高清", "标清"}},
    };
    for (auto& c : cases) EXPECT_EQ(SplitItemList(c.text), c.entries) << '[' << c.text << ']';
}

// The chooser gets a category as "name,icon,view name" and splits it again: every entry, also
// one with blanks, commas or quotes, comes back as it went in.
TEST(QuotedItem, ComesBackWholeFromTheSplit) {
    for (const std::string entry :
         {"常用视频", "HD", "General Video", "a,b", "say \"hi\"", "\"", "", " lead", "tab\there"}) {
        const std::string joined = "common,0," + QuotedItem(entry);
        EXPECT_EQ(SplitItemList(joined), (TStringList{"common", "0", entry})) << joined;
    }
    EXPECT_EQ(QuotedItem("常用视频"), "常用视频") << "a plain entry is written as it is";
}
