#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "FFUtils.h"
#include "MediaFixtures.h"

TEST(FFUtils, DurationToText) {
    const struct {
        int64_t Microseconds;
        const char* Text;
    } cases[] = {
        {AV_NOPTS_VALUE, "N/A"},       {0, "00:00:00.000"},
        {999999, "00:00:00.999"},      {3723004000, "01:02:03.004"},
        {86399999999, "23:59:59.999"}, {360000000000, "100:00:00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(DurationToText(c.Microseconds), c.Text) << c.Microseconds;
}

TEST(FFUtils, FileSizeTextUnitBoundaries) {
    constexpr int64_t k = 1024, m = k * k, g = m * k;
    const struct {
        int64_t Bytes;
        const char* Text;
    } cases[] = {
        {-5, "-5 Byte"},
        {0, "0 Byte"},
        {k, "1024 Byte"},
        {k + 1, "1.00 KB"},
        {1536, "1.50 KB"},
        {m, "1024.00 KB"},
        {m + 1, "1.00 MB"},
        {g, "1024.00 MB"},
        {g + 1, "1.00 GB"},
        {5 * g * k, "5120.00 GB"},
        {k * 1023 + 1018, "1023.99 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.Bytes), c.Text) << c.Bytes;
}

TEST(FFUtils, FormatAVErrorNamesTheLibraryCodes) {
    const struct {
        int Code;
        const char* Text;
    } cases[] = {
        {AVERROR(ENOENT), "No such file or directory"},
        {AVERROR_EOF, "End of file"},
        {AVERROR_INVALIDDATA, "Invalid data found when processing input"},
        {AVERROR(ENOMEM), "Not enough memory"},
        {AVERROR(EIO), "I/O error"},
        {AVERROR_DEMUXER_NOT_FOUND, "Unknown format"},
        {AVERROR_MUXER_NOT_FOUND, "Unknown format"},
        {AVERROR(EDOM), "Number syntax expected in filename"},
        {AVERROR_PROTOCOL_NOT_FOUND, "Unsupported network protocol"},
        {AVERROR_PATCHWELCOME, "Not yet implemented in FFmpeg"},
        {AVERROR(ENOSYS), "Not yet implemented in FFmpeg"},
        {AVERROR(EISDIR), "this is a folder, not a file: name a video file"},
        {AVERROR(EACCES),
         "permission denied: check the permissions of the file and its folder, or choose "
         "another one"},
        {AVERROR(ENOSPC), "the disk is full: free some space or choose another output folder"},
        {AVERROR(EROFS), "the disk is read-only: choose another output folder"},
        {AVERROR(EMFILE), "Too many open files (system error 24)"},
        {-424242, "the media libraries failed (code -424242)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAVError("clip.mkv", c.Code), std::string("clip.mkv: ") + c.Text) << c.Code;
}

TEST(FFUtils, MediaTypeName) {
    const char* names[] = {"Unknown",  "Video",      "Audio",  "Data",
                           "Subtitle", "Attachment", "Unknown"};
    for (int type = -1; type <= 5; ++type) EXPECT_EQ(MediaTypeName(type), names[type + 1]) << type;
}

TEST(FFUtils, DoubleToRational) {
    REQUIRE_MEDIA_LIBRARIES();
    const struct {
        double Value;
        int Limit;
        AVRational Expected;
    } cases[] = {
        {25, 1000000, {25, 1}},
        {29.97, 100000, {2997, 100}},
        {23.976, 100000, {2997, 125}},
        {0.5, 1000, {1, 2}},
        {M_PI, 1000, {355, 113}},
        {M_PI, 100, {22, 7}},
        {-12.5, 1000, {-25, 2}},
        {0, 1000, {0, 1}},
        {30000.0 / 1001, 1001000, {30000, 1001}},
        {1e300, 1000, {1, 0}},
        {NAN, 1000, {0, 0}},
    };
    for (const auto& c : cases) {
        const AVRational result = DoubleToRational(c.Value, c.Limit);
        EXPECT_EQ(result.num, c.Expected.num) << c.Value;
        EXPECT_EQ(result.den, c.Expected.den) << c.Value;
    }
}

TEST(FFUtils, ReadFileToBuffer) {
    REQUIRE_MEDIA_LIBRARIES();
    const std::string folder = TestFolder();
    std::ofstream(folder + "three.bin") << "abc";
    std::ofstream(folder + "empty.bin");
    const TFileBuffer three = ReadFileToBuffer(folder + "three.bin");
    ASSERT_EQ(three.Status, 0);
    // The buffer ends with an added zero byte that Size counts: three bytes give 4, and an empty
    // file gives 1. The string comparison below relies on that byte.
    ASSERT_EQ(three.Size, 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(three.Data.get()), "abc");

    const TFileBuffer empty = ReadFileToBuffer(folder + "empty.bin");
    EXPECT_EQ(empty.Status, 0);
    EXPECT_EQ(empty.Size, 1);

    EXPECT_EQ(ReadFileToBuffer(folder + "missing.bin").Status, -1);
    // A directory exists but cannot be read as a file; it must fail like a missing one and hand
    // out no buffer.
    const TFileBuffer directory = ReadFileToBuffer(folder);
    EXPECT_EQ(directory.Status, -1);
    EXPECT_EQ(directory.Data, nullptr);
}

// Case is ignored but the length is not: "COMMENT" finds comment, while "tit" must not find title.
// A missing key or a null dictionary gives the caller's default.
TEST(FFUtils, MetadataValueMatchesWholeKeys) {
    REQUIRE_MEDIA_LIBRARIES();
    TDictionary tags;
    FF.av_dict_set(&tags.Items, "title", "Clip", 0);
    FF.av_dict_set(&tags.Items, "comment", "Second", 0);
    EXPECT_EQ(MetadataValue(tags.Items, "title", "-"), "Clip");
    EXPECT_EQ(MetadataValue(tags.Items, "COMMENT", "-"), "Second");
    EXPECT_EQ(MetadataValue(tags.Items, "tit", "-"), "-");
    EXPECT_EQ(MetadataValue(nullptr, "title", "none"), "none");
}
