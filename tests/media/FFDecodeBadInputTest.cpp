#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FFDecode.h"
#include "MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = TestFolder() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Fixed-seed noise, so a failure can be repeated.
std::string Scrambled(std::string bytes, size_t from, size_t to, size_t step) {
    uint32_t state = 12345;
    for (size_t i = from; i < to && i < bytes.size(); i += step) {
        state = state * 1664525 + 1013904223;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

class FFDecodeBadInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_MEDIA_LIBRARIES();
        TTestMediaSpec spec = ClipSpec(320, 180, 1);
        std::string error;
        good_ = ReadAll(GeneratedFile("good.mkv", spec, error));
        ASSERT_EQ(error, "");
        ASSERT_GT(good_.size(), 4000u);
    }
    // After a refused file the probe holds nothing.
    void ExpectNoFile(TFFDecoder& decoder) {
        EXPECT_EQ(decoder.FormatContext(), nullptr);
        EXPECT_EQ(decoder.StreamCount(), -1);
        EXPECT_EQ(decoder.FileSize(), -1);
        EXPECT_EQ(decoder.FileInfoText(), "");
    }
    std::string good_;
};

}  // namespace

TEST_F(FFDecodeBadInputTest, RefusedFilesGiveTheLibraryErrorText) {
    const struct {
        const char* Name;
        std::string Path;
        const char* Text;
    } cases[] = {
        {"missing", TestFolder() + "missing.mkv", "No such file or directory"},
        {"folder", TestFolder(), "this is a folder, not a file: name a video file"},
        {"zero bytes", WriteFile("zero.mkv", ""), "Invalid data found when processing input"},
        {"text", WriteFile("text.mkv", "This is no video.\nJust a line of text.\n"),
         "Invalid data found when processing input"},
        {"header only", WriteFile("header.mkv", good_.substr(0, 100)), "I/O error"},
        {"noise", WriteFile("noise.mkv", Scrambled(std::string(20000, '\0'), 0, 20000, 1)),
         "Invalid data found when processing input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFFDecoder decoder;
        EXPECT_FALSE(decoder.LoadFile(c.Path));
        EXPECT_EQ(decoder.LastErrMsg(), c.Path + ": " + c.Text);
        ExpectNoFile(decoder);
        EXPECT_FALSE(decoder.Decode(-1));
    }
}

TEST_F(FFDecodeBadInputTest, DamagedFilesDecodeUntilTheirEnd) {
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"first half", good_.substr(0, good_.size() / 2)},
        {"first 3000 bytes", good_.substr(0, 3000)},
        {"noise block inside", Scrambled(good_, good_.size() / 3, good_.size() / 3 + 4000, 1)},
        {"noise all over", Scrambled(good_, 200, good_.size(), 97)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = WriteFile("damaged.mkv", c.Bytes);
        TFFDecoder decoder;
        if (!decoder.LoadFile(path)) {
            EXPECT_FALSE(decoder.LastErrMsg().empty());
            ExpectNoFile(decoder);
            continue;
        }
        EXPECT_NE(decoder.FileInfoText().find("Format Name: matroska,webm\r\n"), std::string::npos);
        EXPECT_EQ(decoder.FileSize(), int64_t(c.Bytes.size()));
        int pictures = 0;
        while (pictures < 100 && decoder.Decode(-1)) {
            TBitmap bitmap;
            EXPECT_TRUE(decoder.CopyToBitmap(bitmap));
            ++pictures;
        }
        EXPECT_LT(pictures, 26);
        const std::string& end = decoder.LastErrMsg();
        EXPECT_TRUE(end == "stream eof reached." || end == "no video stream." ||
                    end == "frame size of codec is invalid.")
            << end;
    }
}
