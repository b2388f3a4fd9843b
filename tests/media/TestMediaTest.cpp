#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MediaFixtures.h"
#include "TestMedia.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TTestMediaSpec TinySpec() {
    TTestMediaSpec spec = ClipSpec(160, 90, 0.5);
    spec.Subtitles = true;
    spec.Chapters = 2;
    spec.Metadata = {{"title", "Same"}};
    return spec;
}

}  // namespace

TEST(TestMedia, TheSameSpecWritesTheSameBytes) {
    REQUIRE_MEDIA_LIBRARIES();
    const std::string first = TestFolder() + "first.mkv", second = TestFolder() + "second.mkv";
    ASSERT_EQ(GenerateTestMedia(TinySpec(), first), "");
    ASSERT_EQ(GenerateTestMedia(TinySpec(), second), "");
    const std::string bytes = ReadAll(first);
    // ReadAll gives an empty string for a file it cannot open, so two missing files would compare
    // equal without this check.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(bytes == ReadAll(second));
}

TEST(TestMedia, ImpossibleSpecsAreRefusedWithAReason) {
    REQUIRE_MEDIA_LIBRARIES();
    const std::string path = TestFolder() + "refused.mkv";
    TTestMediaSpec unknownEncoder = TinySpec();
    unknownEncoder.VideoCodec = "no-such-encoder";
    // Each refused spec differs from the working one in a single respect, so the reason is
    // certain. Here the width is odd.
    TTestMediaSpec oddSize = TinySpec();
    oddSize.Width = 161;
    TTestMediaSpec unknownOption = TinySpec();
    unknownOption.VideoOptions = {{"no-such-option", "1"}};
    TTestMediaSpec nothing = TinySpec();
    nothing.VideoCodec.clear();
    nothing.AudioCodec.clear();
    nothing.Subtitles = false;
    // Holds references, so the specs above must outlive the table.
    const struct {
        const TTestMediaSpec& Spec;
        const char* Error;
    } cases[] = {
        {unknownEncoder, "Unknown encoder: no-such-encoder"},
        {oddSize, "Frame size 161x90 is not even"},
        {unknownOption, "Unknown option no-such-option for libx264"},
        {nothing, "No stream to write"},
    };
    for (const auto& c : cases) EXPECT_EQ(GenerateTestMedia(c.Spec, path), path + ": " + c.Error);
}
