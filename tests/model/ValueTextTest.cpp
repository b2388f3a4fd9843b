#include <gtest/gtest.h>

#include "ValueText.h"

TEST(BitrateNumber, TakesTheNumberBeforeTheFirstK) {
    const std::pair<const char*, int> cases[] = {
        {"1024K", 1024},
        {"64K", 64},
        {"128KK", 128},
        {"abc", -7},
        {"", -7},
        {"K", -7},
        {"12xK", -7},
        {"2000", -7},
        // Beyond what the option records hold in bits per second: the largest they hold.
        {"2147483K", 2147483},
        {"2147484K", 2147483},
        {"99999999999999999999999K", 2147483},
        {"-5K", -5},
        {"-99999999999999999999999K", -7},
    };
    for (auto [text, number] : cases) EXPECT_EQ(BitrateNumber(text, -7), number) << text;
}

TEST(ParseFrameSize, SplitsAtTheLetterX) {
    auto size = ParseFrameSize("640x480");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Width, 640);
    EXPECT_EQ(size->Height, 480);
    // A zero width is refused just like a missing one.
    for (const char* bad : {"ignore_me", "", "640x", "x480", "0x480", "640*480", "axb"})
        EXPECT_FALSE(ParseFrameSize(bad)) << bad;
}
