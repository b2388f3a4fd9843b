#include <gtest/gtest.h>

#include "CueText.h"

TEST(PlainCueText, KeepsTheWordsOfAnAssEvent) {
    const struct {
        const char* Event;
        const char* Words;
    } cases[] = {
        {"0,0,Default,,0,0,0,,Subtitle 1", "Subtitle 1"},
        {"3,0,Default,,0,0,0,,{\\b1}Bold{\\b0} and {\\pos(10,20)}placed", "Bold and placed"},
        {"1,0,Sign,Name,10,10,20,Fade,第一行\\N第二行\\nthird\\hword",
         "第一行\n第二行\nthird word"},
        {"1,0,Default,,0,0,0,,a, b, c", "a, b, c"},  // commas of the text stay
        {"1,0,Default,,0,0,0,,unclosed {\\b1", "unclosed "},
        {"1,0,Default", ""},  // too few fields: no text
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainCueText(c.Event), c.Words) << c.Event;
}
