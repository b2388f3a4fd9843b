#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FFDecode.h"
#include "MatroskaChapters.h"
#include "MediaFixtures.h"

namespace {

TTestMediaSpec NamedChapters() {
    TTestMediaSpec spec;
    spec.Width = 160;
    spec.Height = 90;
    spec.Duration = 1.5;
    spec.Chapters = 3;
    spec.ChapterNames = {{"eng", "Chapter"}, {"ger", "Kapitel"}};
    return spec;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(MatroskaChapters, NamesInEveryLanguageAreWrittenAndReadBack) {
    REQUIRE_MEDIA_LIBRARIES();
    std::string error;
    const std::string path = GeneratedFile("named-chapters.mkv", NamedChapters(), error);
    ASSERT_EQ(error, "");
    const auto names = ReadMatroskaChapterNames(path);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.at(500'000'000), (TChapterNames{{"eng", "Chapter 2"}, {"ger", "Kapitel 2"}}));
    // The libraries still read the file, its chapters and one of their names.
    TFFDecoder probe;
    ASSERT_TRUE(probe.LoadFile(path)) << probe.LastErrMsg();
    ASSERT_EQ(probe.FormatContext()->nb_chapters, 3u);
    const AVDictionaryEntry* title =
        FF.av_dict_get(probe.FormatContext()->chapters[2]->metadata, "title", nullptr, 0);
    ASSERT_TRUE(title);
    EXPECT_EQ(std::string(title->value), "Kapitel 3");
}

TEST(MatroskaChapters, NamesThatDoNotFitLeaveTheFileAsItWas) {
    REQUIRE_MEDIA_LIBRARIES();
    std::string error;
    const std::string path = GeneratedFile("renamed-chapters.mkv", NamedChapters(), error);
    ASSERT_EQ(error, "");
    const std::string before = Bytes(path);
    const std::vector<TChapterNames> tooLong{{{"fre", std::string(500, 'x')}}};
    EXPECT_FALSE(WriteMatroskaChapterNames(path, tooLong));
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_FALSE(WriteMatroskaChapterNames(TestFolder() + "missing.mkv", tooLong));
    EXPECT_TRUE(ReadMatroskaChapterNames(TestFolder() + "missing.mkv").empty());

    // Shorter names fit, and the rest of the room is filled.
    EXPECT_TRUE(WriteMatroskaChapterNames(path, {{{"fre", "Un"}}, {}, {{"spa", "Tres"}}}));
    const auto names = ReadMatroskaChapterNames(path);
    EXPECT_EQ(names.at(0), (TChapterNames{{"fre", "Un"}}));
    EXPECT_EQ(names.at(500'000'000).size(), 2u);  // kept
    EXPECT_EQ(names.at(1'000'000'000), (TChapterNames{{"spa", "Tres"}}));
    EXPECT_EQ(Bytes(path).size(), before.size());
    TFFDecoder probe;
    EXPECT_TRUE(probe.LoadFile(path)) << probe.LastErrMsg();
}
