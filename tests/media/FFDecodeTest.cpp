#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "FFDecode.h"
#include "FFLoad.h"
#include "MediaFixtures.h"
#include "UnstatedDuration.h"

namespace {

TTestMediaSpec SmallSpec() {
    TTestMediaSpec spec = ClipSpec(320, 180, 1);
    return spec;
}

class FFDecodeTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_MEDIA_LIBRARIES(); }
    std::string Path(const std::string& name, const TTestMediaSpec& spec) {
        std::string error;
        const std::string path = GeneratedFile(name, spec, error);
        EXPECT_EQ(error, "");
        return path;
    }
    TFFDecoder decoder_;
};

struct TRgb {
    int R, G, B;
};
TRgb PixelAt(const TBitmap& bitmap, int x, int y) {
    // Three bytes a pixel in the order blue, green, red, so this holds for 24-bit bitmaps only.
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}
// The margin of 24 a channel allows for lossy coding and the conversion from YUV. Sample points
// should lie well inside an area of one colour, as edges blur.
void ExpectColour(const TBitmap& bitmap, int x, int y, TPatternColour colour) {
    const TRgb pixel = PixelAt(bitmap, x, y);
    EXPECT_NEAR(pixel.R, colour.R, 24) << x << "," << y;
    EXPECT_NEAR(pixel.G, colour.G, 24) << x << "," << y;
    EXPECT_NEAR(pixel.B, colour.B, 24) << x << "," << y;
}

}  // namespace

TEST_F(FFDecodeTest, CountsAndFirstStreamsOfAMultiStreamFile) {
    TTestMediaSpec spec = SmallSpec();
    spec.VideoStreams = 2;
    spec.AudioStreams = 2;
    spec.Subtitles = true;
    spec.Chapters = 3;
    const std::string path = Path("multi.mkv", spec);
    ASSERT_TRUE(decoder_.LoadFile(path)) << decoder_.LastErrMsg();
    EXPECT_EQ(decoder_.StreamCount(), 5);
    EXPECT_EQ(decoder_.ProgramCount(), 0);
    EXPECT_EQ(decoder_.VideoStreamCount(), 2);
    EXPECT_EQ(decoder_.AudioStreamCount(), 2);
    EXPECT_EQ(decoder_.SubtitleStreamCount(), 1);
    // Streams are numbered across all kinds: video takes 0 and 1, audio 2 and 3, the subtitles 4.
    EXPECT_EQ(decoder_.FirstVideoStream(), 0);
    EXPECT_EQ(decoder_.FirstAudioStream(), 2);
    EXPECT_EQ(decoder_.FirstSubtitleStream(), 4);
    EXPECT_EQ(decoder_.DefaultStream(), 0);
    EXPECT_EQ(decoder_.FileSize(), int64_t(std::filesystem::file_size(path)));
    EXPECT_EQ(decoder_.FormatContext()->nb_chapters, 3u);
    EXPECT_EQ(decoder_.FileName(), path);

    decoder_.CloseFile();
    EXPECT_EQ(decoder_.FormatContext(), nullptr);
    // Without a file the counts are -1, not 0; 0 is the answer for an open file that has no stream
    // of that kind.
    EXPECT_EQ(decoder_.StreamCount(), -1);
    EXPECT_EQ(decoder_.VideoStreamCount(), -1);
    EXPECT_EQ(decoder_.FirstVideoStream(), -1);
    EXPECT_EQ(decoder_.FileSize(), -1);
    EXPECT_EQ(decoder_.FileInfoText(), "");
    EXPECT_EQ(decoder_.LastErrMsg(), "file not loaded.");
    EXPECT_FALSE(decoder_.Decode(-1));
}

TEST_F(FFDecodeTest, FormatNameFieldAndForcedFormats) {
    const std::string path = Path("small.mkv", SmallSpec());
    ASSERT_TRUE(decoder_.LoadFile(path, "matroska"));
    // FormatName gives the name that was forced, while the info text shows the demuxer's own full
    // name.
    EXPECT_EQ(decoder_.FormatName(), "matroska");
    EXPECT_NE(decoder_.FileInfoText().find("Format Name: matroska,webm\r\n"), std::string::npos);

    // The file from the first load is still open here. A load that fails must leave the decoder
    // closed, not holding the earlier file.
    EXPECT_FALSE(decoder_.LoadFile(path, "no-such-format"));
    EXPECT_EQ(decoder_.LastErrMsg(), "Unknown input format: no-such-format");
    EXPECT_EQ(decoder_.FormatContext(), nullptr);
    EXPECT_EQ(decoder_.FormatName(), "");
}

TEST_F(FFDecodeTest, DecodesEveryPictureInOrderThenReportsTheEnd) {
    TTestMediaSpec spec = SmallSpec();
    spec.VideoOptions.emplace_back("bf", "2");  // reordered pictures, held back by the decoder
    ASSERT_TRUE(decoder_.LoadFile(Path("bframes.mkv", spec))) << decoder_.LastErrMsg();
    int pictures = 0, bPictures = 0;
    // The limit of 100 ends the test even if the decoder never reports the end.
    while (pictures < 100 && decoder_.Decode(-1)) {
        // At 25 pictures a second each lasts 40000 microseconds, so picture 24 is due at 960000. A
        // picture given in coded order instead of display order would break the sequence.
        EXPECT_EQ(decoder_.FramePTS(), pictures * 40000) << pictures;
        if (pictures > 0) {
            EXPECT_EQ(decoder_.PreviousPTS(), (pictures - 1) * 40000);
        }
        bPictures += decoder_.PictureType() == AV_PICTURE_TYPE_B;
        // With 25 pictures, numbered 0 to 24, only the first is expected to be a key frame.
        EXPECT_EQ(decoder_.KeyFrame(), pictures % 25 == 0) << pictures;
        EXPECT_EQ(decoder_.FrameWidth(), 320);
        EXPECT_EQ(decoder_.PacketStream(), 0);
        ++pictures;
    }
    EXPECT_EQ(pictures, 25);
    // Without B pictures in the stream, the order checked above would prove nothing.
    EXPECT_GT(bPictures, 0);
    EXPECT_EQ(decoder_.LastErrMsg(), "stream eof reached.");
    EXPECT_TRUE(decoder_.EndOfStream());
    // The end is lasting: another call fails again instead of starting over.
    EXPECT_FALSE(decoder_.Decode(-1));
}

TEST_F(FFDecodeTest, CopyToBitmapShowsTheTestPattern) {
    const TTestMediaSpec spec = SmallSpec();
    ASSERT_TRUE(decoder_.LoadFile(Path("small.mkv", spec))) << decoder_.LastErrMsg();
    TBitmap bitmap;
    bitmap.SetSize(2, 2, 24);
    bitmap.Pixels[0] = 99;
    EXPECT_FALSE(decoder_.CopyToBitmap(bitmap));
    EXPECT_EQ(decoder_.LastErrMsg(), "picture not ready, please decode first");
    EXPECT_EQ(bitmap.Width, 2);
    EXPECT_EQ(bitmap.Pixels[0], 99);

    // Bars down to row 134, below them the 22-pixel marker from row 146.
    const int markerTop = 146, markerSize = 22;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(decoder_.Decode(-1)) << decoder_.LastErrMsg();
        if (frame != 0 && frame != 3) continue;
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder_.CopyToBitmap(bitmap)) << decoder_.LastErrMsg();
        ASSERT_EQ(bitmap.Width, 320);
        ASSERT_EQ(bitmap.Height, 180);
        ASSERT_EQ(bitmap.PixelDepth, 24);
        for (int bar = 0; bar < 4; ++bar)
            ExpectColour(bitmap, bar * 80 + 40, 60, kPatternBars[bar]);
        const int left = MarkerLeft(frame, 320);
        ExpectColour(bitmap, left + markerSize / 2, markerTop + markerSize / 2, {255, 255, 255});
        ExpectColour(bitmap, left + markerSize + 16, markerTop + markerSize / 2, {0, 0, 0});
    }
    // Frame 3's marker has left frame 0's place.
    ExpectColour(bitmap, MarkerLeft(0, 320) + 4, markerTop + markerSize / 2, {0, 0, 0});
}

TEST_F(FFDecodeTest, AudioOnlyFileIsDescribedButHasNoPicture) {
    TTestMediaSpec spec = SmallSpec();
    spec.VideoCodec.clear();
    ASSERT_TRUE(decoder_.LoadFile(Path("audio.mka", spec))) << decoder_.LastErrMsg();
    EXPECT_EQ(decoder_.VideoStreamCount(), 0);
    EXPECT_EQ(decoder_.FirstAudioStream(), 0);
    EXPECT_EQ(decoder_.DefaultStream(), 0);
    EXPECT_NE(decoder_.FileInfoText().find(
                  "\r\nStream #0, 1/1000: Audio: aac (LC), 44100 Hz, stereo, fltp, "),
              std::string::npos);
    EXPECT_FALSE(decoder_.Decode(-1));
    EXPECT_EQ(decoder_.LastErrMsg(), "no video stream.");
    EXPECT_FALSE(decoder_.Decode(0));
    EXPECT_EQ(decoder_.LastErrMsg(), "stream #0 is not video stream.");
    EXPECT_FALSE(decoder_.Decode(7));
    EXPECT_EQ(decoder_.LastErrMsg(), "stream index #7 is invalid.");
}

// In a film, the call after the last picture fails with the end of the stream. A still image must
// give its one picture again, at time 0, however often it is asked for.
TEST_F(FFDecodeTest, AStillImageGivesItsPictureOnEveryDecode) {
    TTestMediaSpec spec = SmallSpec();
    spec.VideoCodec = "mjpeg";
    spec.VideoOptions.clear();
    spec.AudioCodec.clear();
    spec.Format = "image2";
    spec.Duration = 0.04;  // one picture
    ASSERT_TRUE(decoder_.LoadFile(Path("still.jpg", spec), "image2")) << decoder_.LastErrMsg();
    for (int call = 0; call < 3; ++call) {
        ASSERT_TRUE(decoder_.Decode(-1)) << call << ": " << decoder_.LastErrMsg();
        EXPECT_EQ(decoder_.FramePTS(), 0);
    }
    TBitmap bitmap;
    EXPECT_TRUE(decoder_.CopyToBitmap(bitmap));
    ExpectColour(bitmap, 40, 60, kPatternBars[0]);
}

TEST_F(FFDecodeTest, ChineseFileName) {
    TTestMediaSpec spec = SmallSpec();
    spec.AudioCodec.clear();
    const std::string path = Path("测试视频.mkv", spec);
    ASSERT_TRUE(decoder_.LoadFile(path)) << decoder_.LastErrMsg();
    EXPECT_EQ(decoder_.FileName(), path);
    // Searching backwards from position 0 can match only there, so this tests that the text starts
    // with the line.
    EXPECT_EQ(decoder_.FileInfoText().rfind("File Name: " + path + "\r\n", 0), 0u);
    EXPECT_TRUE(decoder_.Decode(-1)) << decoder_.LastErrMsg();
}

TEST_F(FFDecodeTest, AnAttachedContextIsDescribedButNotReadNorClosed) {
    const std::string path = Path("small.mkv", SmallSpec());
    ASSERT_TRUE(decoder_.LoadFile(path));
    {
        // The inner block destroys the attached decoder before the owner decodes below. Had its
        // destructor closed the shared context, that last Decode could not succeed.
        TFFDecoder attached;
        attached.AttachFormatContext(decoder_.FormatContext());
        EXPECT_EQ(attached.StreamCount(), 2);
        EXPECT_EQ(attached.FileInfoText(), decoder_.FileInfoText());
        // Reading would move the position of a context that belongs to another decoder, so it
        // raises an error instead of returning false.
        EXPECT_THROW(attached.Decode(-1), std::runtime_error);
        EXPECT_EQ(attached.LastErrMsg(), "file cannot be seeked, handle is readonly.");
    }
    EXPECT_TRUE(decoder_.Decode(-1)) << decoder_.LastErrMsg();
}

TEST_F(FFDecodeTest, RefusesToOpenWithoutItsLibraries) {
    const std::string path = Path("small.mkv", SmallSpec());
    // The file is made before the library goes, so the error can come only from LoadFile.
    FFLoader().UnloadOneLibrary(liSWScale);
    try {
        decoder_.LoadFile(path);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "LibSwScale not loaded.");
    }
    // The loader is shared by the whole process, so the library is put back; the same decoder must
    // then open the file.
    ASSERT_TRUE(FFLoader().LoadLibraries(LibraryBit(liSWScale)));
    EXPECT_TRUE(decoder_.LoadFile(path));
}

// A streamable file states no length; its last packets tell it, whether the scan reads all of
// a small file or the tail of a larger one (PCM sound: 2 MB for 10 s).
TEST_F(FFDecodeTest, AFileWithoutStatedDurationGetsTheLengthOfItsLastPackets) {
    struct Case {
        const char* name;
        double seconds;
        const char* audio;
        bool streamable;
    };
    const Case cases[] = {{"stated.mkv", 3, "aac", false},
                          {"streamable.mkv", 3, "aac", true},
                          {"streamable-pcm.mkv", 10, "pcm_s16le", true}};
    std::string large;
    for (const Case& c : cases) {
        TTestMediaSpec spec = ClipSpec(160, 90, c.seconds);
        spec.AudioCodec = c.audio;
        if (c.streamable) spec.MuxerOptions = {{"live", "1"}};
        const std::string path = Path(c.name, spec);
        large = path;
        ASSERT_TRUE(decoder_.LoadFile(path)) << decoder_.LastErrMsg();
        EXPECT_NEAR(double(decoder_.FileStreamInfo().Duration), c.seconds * 1e6, 60'000) << c.name;
        if (c.streamable) {
            EXPECT_NEAR(double(ScanEndTime(path)), c.seconds * 1e6, 60'000) << c.name;
            EXPECT_NE(decoder_.FileInfoText().find("Duration: 00:00:"), std::string::npos)
                << decoder_.FileInfoText();
        }
    }
    EXPECT_GT(std::filesystem::file_size(large), 1u << 20);  // more than the first tail read
    EXPECT_EQ(ScanEndTime(TestFolder() + "missing.mkv"), -1);
}
