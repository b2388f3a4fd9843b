#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FFDecode.h"
#include "MatroskaChapters.h"
#include "MediaFixtures.h"

namespace {

TTestMediaSpec NamedChapters() {
    TTestMediaSpec spec = ClipSpec(160, 90, 1.5);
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

// A damaged Chapters element may claim more bytes than the file holds, terabytes even: it
// is not read, and not written to.
TEST(MatroskaChapters, AChaptersSizeBeyondTheFileIsNotRead) {
    // An empty EBML header, a segment of unknown size and the Chapters element's ID.
    const std::string head(
        "\x1A\x45\xDF\xA3\x80"
        "\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
        "\x10\x43\xA7\x70",
        21);
    const std::string payload(64, '\xEC');
    const std::string sizes[] = {
        std::string("\x01\x00\x40\x00\x00\x00\x00\x00", 8),  // 64 TB
        std::string("\x40\x41", 2),                          // 65 bytes, one too many
    };
    for (const std::string& size : sizes) {
        const std::string path = TestFolder() + "claims-too-much.mkv";
        std::ofstream(path, std::ios::binary) << head + size + payload;
        const std::string before = Bytes(path);
        EXPECT_TRUE(ReadMatroskaChapterNames(path).empty());
        EXPECT_FALSE(WriteMatroskaChapterNames(path, {{{"eng", "One"}}}));
        EXPECT_TRUE(Bytes(path) == before);
    }
}
