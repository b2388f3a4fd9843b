#include <gtest/gtest.h>

#include "LoudnessChoice.h"

TEST(LoudnessChoiceTest, WordsNameTargetsAndOutOfRangeLoudnessIsRefused) {
    const struct {
        const char* Word;
        std::optional<double> Target;
    } cases[] = {
        {"off", 0.0},         {"phone", -16.0},
        {"tv", -23.0},        {"-20", -20.0},
        {"-70", -70.0},       {"-5", -5.0},
        {"-18.5", -18.5},     {"-71", std::nullopt},
        {"-4", std::nullopt}, {"0", std::nullopt},
        {"16", std::nullopt}, {"TV", std::nullopt},
        {"", std::nullopt},   {"-20LUFS", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        EXPECT_EQ(LoudnessFromWord(c.Word), c.Target);
    }
}

TEST(LoudnessChoiceTest, TheWindowOffersOffPhoneAndTvAndARowsOwnTarget) {
    const std::vector<double> named = {0, kPhoneLoudness, kTvLoudness};
    EXPECT_EQ(LoudnessChoices(0), named);
    EXPECT_EQ(LoudnessChoices(kTvLoudness), named);
    std::vector<double> own = named;
    own.push_back(-20);
    EXPECT_EQ(LoudnessChoices(-20), own);
}
