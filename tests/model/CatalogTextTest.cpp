// The catalog's texts as the English user sees them (the model's tests run in English).
#include <gtest/gtest.h>

#include "CatalogText.h"
#include "UiLanguage.h"

namespace {

// Static for the same reason as any shared fixture: the returned reference must outlive each test
// that reads it.
const TGeneral& Catalog() {
    static const TPfDataService service = [] {
        TPfDataService s(TEST_DATA_DIR);
        s.LoadCatalog("catalog/", "general.xml");
        return s;
    }();
    return service.General();
}

}  // namespace

TEST(CatalogText, EnglishWhereTheCatalogGivesItElseTheChineseText) {
    // Fatal, because in Chinese the functions would pick other texts and every later check would
    // fail for the wrong reason.
    ASSERT_FALSE(ChineseLanguage()) << "the model's tests run with MKVCONVERTER_LANG=en";
    const auto& categories = Catalog().CategoryIndex();
    // Guards the access by position below.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(ShownName(*categories[0].second), "General Video");
    EXPECT_EQ(ShownName(*categories[1].second), "Empty") << "no viewname_en";
    EXPECT_EQ(ShownName(*categories[2].second), "Second") << "an empty viewname_en";

    const TProfile& full = *categories[0].second->Profiles.at(0);
    EXPECT_EQ(ShownName(full), "Full MP4");
    EXPECT_EQ(ShownDescription(full), "All choices");
    // This profile has no English texts, so its ordinary name and description are shown instead.
    const TProfile& audio = *categories[0].second->Profiles.at(1);
    EXPECT_EQ(ShownName(audio), "MP3 audio");
    EXPECT_EQ(ShownDescription(audio), "No video");
}

// Known Chinese entries are translated, and others come back unchanged. That holds for plain
// sizes, for the empty string and even for a Chinese entry without a translation, as the "未知" row
// shows.
TEST(CatalogText, ValueListEntriesInEnglish) {
    const struct {
        const char *entry, *shown;
    } cases[] = {
        {"保持原始尺寸", "Source size"},
        {"保持原始帧率", "Source rate"},
        {"保持原始比例", "Source aspect"},
        {"单声道", "Mono"},
        {"立体声", "Stereo"},
        {"5.1声道", "5.1"},
        {"自动", "Auto"},
        {"1280x720 (720p)", "1280x720 (720p)"},
        {"未知", "未知"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownItem(c.entry), c.shown) << c.entry;
}
