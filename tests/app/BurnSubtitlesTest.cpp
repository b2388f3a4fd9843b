// Subtitles burned into the picture: a conversion with a track burned in differs from the
// same conversion without it only where that track's cues stand and only while they last,
// with the fonts the source carries, shifted with a trimmed start and placed on the cropped
// and scaled picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "CliRun.h"
#include "FFApi.h"
#include "FFDecode.h"
#include "StreamFrames.h"
#include "TestFont.h"
#include "TestMediaFiles.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr const char* kFontFamily = "Brevolt Test Glyph";

// Seconds of the source during which each track shows a cue.
struct TCue {
    double Start, End;
};
const TCue kAssCue{0.5, 1.3}, kSrtCue{1.5, 2.0}, kForcedCue{2.2, 2.7};
const std::vector<TCue> kPictureCues{{3.0, 3.4}, {3.5, 3.9}};
const TCue kDvbCue{0.2, 0.6};

// Video #0; subtitles #1 ASS in the attached font (two of its boxes, large), #2 SRT, #3 SRT
// in Chinese flagged forced, #4 VobSub pictures whose second cue is flagged forced, #5 DVB
// pictures; #6 the font.
TTestMediaSpec BurnSpec(bool withForcedTrack, bool withFont, bool interlaced) {
    TTestMediaSpec spec = ClipSpec(kWidth, kHeight, 4.2);
    spec.AudioCodec.clear();
    spec.Interlaced = interlaced;
    TTestSubtitleTrack ass;
    ass.Codec = "ass";
    ass.Font = kFontFamily;
    ass.Text = std::string("{\\fs60}") + kTestGlyphUtf8 + kTestGlyphUtf8;
    ass.Cues = {{kAssCue.Start, kAssCue.End - kAssCue.Start}};
    TTestSubtitleTrack srt;
    srt.Text = "Subtitle";
    srt.Cues = {{kSrtCue.Start, kSrtCue.End - kSrtCue.Start}};
    TTestSubtitleTrack forced;
    forced.Tags.Forced = true;
    forced.Text = "中文字幕";
    forced.Cues = {{kForcedCue.Start, kForcedCue.End - kForcedCue.Start}};
    TTestSubtitleTrack pictures;
    pictures.Codec = "dvd_subtitle";
    for (const TCue& cue : kPictureCues) pictures.Cues.push_back({cue.Start, cue.End - cue.Start});
    pictures.ForcedCues = {1};
    TTestSubtitleTrack dvb = pictures;
    dvb.Codec = "dvb_subtitle";
    dvb.Cues = {{kDvbCue.Start, kDvbCue.End - kDvbCue.Start}};
    spec.SubtitleTracks = {ass, srt, withForcedTrack ? forced : srt, pictures, dvb};
    if (withFont)
        spec.Attachments = {
            {"BrevoltTestGlyph.ttf", "application/x-truetype-font", TestGlyphFont(kFontFamily)}};
    return spec;
}

std::string Fixture(bool withForcedTrack = true, bool withFont = true, bool interlaced = false) {
    std::string error;
    const std::string name = std::string("burn") + (withForcedTrack ? "-forced" : "") +
                             (withFont ? "-font" : "") + (interlaced ? "-interlaced" : "") + ".mkv";
    const std::string path =
        GeneratedFile(name, BurnSpec(withForcedTrack, withFont, interlaced), error);
    EXPECT_EQ(error, "");
    return path;
}

// Converts to H.264 in MP4; the output's path, empty when the conversion failed.
std::string Convert(const std::string& source, const std::string& words) {
    static int count = 0;
    const std::string folder = TestFolder() + "burn-" + std::to_string(++count);
    const TCliRun run =
        RunCli("convert -p mp4-h264 --crf 0 -o '" + folder + "' " + words + " '" + source + "'");
    EXPECT_EQ(run.Status, 0) << words << "\n" << run.Output << run.Errors;
    return run.Status == 0 ? run.Output.substr(0, run.Output.find('\n')) : "";
}

struct TPicture {
    int64_t Time = 0;  // microseconds
    int Width = 0, Height = 0;
    std::vector<uint8_t> Luma;
};

std::vector<TPicture> Pictures(const std::string& path) {
    std::vector<TPicture> pictures;
    DecodeStream(path, 0, [&](const AVFrame* frame, int64_t time) {
        TPicture& picture = pictures.emplace_back();
        picture.Time = time;
        picture.Width = frame->width;
        picture.Height = frame->height;
        for (int y = 0; y < frame->height; ++y)
            picture.Luma.insert(picture.Luma.end(), frame->data[0] + y * frame->linesize[0],
                                frame->data[0] + y * frame->linesize[0] + frame->width);
    });
    return pictures;
}

// Where two pictures differ by more than the encoding's rounding.
struct TDifference {
    int Pixels = 0;
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;  // inclusive
};

TDifference Difference(const TPicture& a, const TPicture& b) {
    constexpr int kTolerance = 12;
    TDifference d;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) {
            const size_t at = size_t(y) * a.Width + x;
            if (std::abs(int(a.Luma[at]) - int(b.Luma[at])) <= kTolerance) continue;
            ++d.Pixels;
            d.Left = std::min(d.Left, x);
            d.Right = std::max(d.Right, x);
            d.Top = std::min(d.Top, y);
            d.Bottom = std::max(d.Bottom, y);
        }
    return d;
}

// A rectangle as shares of the picture: where a cue may draw.
struct TArea {
    double Left, Top, Right, Bottom;
};
constexpr TArea kLowerHalf{0, 0.5, 1, 1};
constexpr TArea kBar{0.3, 0.8, 0.7, 1.0};  // the VobSub bar, a little margin around it

struct TBurnCase {
    const char* Name;
    std::string Words;       // besides --burn-subtitles
    std::string Burn;        // its value
    std::vector<TCue> Cues;  // seconds of the output
    TArea Area;
    bool WithForcedTrack = true;
    bool Interlaced = false;
};

// Compares the pictures with and without the burn-in; one frame at each end of a cue is
// left unchecked (the cue's times fall between frames).
void ExpectOnlyCuesDiffer(const TBurnCase& c, const std::vector<TPicture>& plain,
                          const std::vector<TPicture>& burned) {
    ASSERT_EQ(plain.size(), burned.size()) << c.Name;
    ASSERT_FALSE(plain.empty()) << c.Name;
    constexpr double kFrame = 0.04;
    int shown = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const double t = double(burned[i].Time) / 1e6;
        const TDifference d = Difference(plain[i], burned[i]);
        const auto within = [&](const TCue& cue, double margin) {
            return t >= cue.Start - margin && t < cue.End + margin;
        };
        if (std::none_of(c.Cues.begin(), c.Cues.end(),
                         [&](const TCue& cue) { return within(cue, kFrame); })) {
            EXPECT_EQ(d.Pixels, 0) << c.Name << ": a difference at " << t << " s, outside the cues";
            continue;
        }
        if (std::none_of(c.Cues.begin(), c.Cues.end(),
                         [&](const TCue& cue) { return within(cue, -kFrame); }))
            continue;
        ++shown;
        EXPECT_GT(d.Pixels, 20) << c.Name << ": nothing drawn at " << t << " s";
        const int w = burned[i].Width, h = burned[i].Height;
        EXPECT_GE(d.Left, c.Area.Left * w) << c.Name << " at " << t << " s";
        EXPECT_GE(d.Top, c.Area.Top * h) << c.Name << " at " << t << " s";
        EXPECT_LE(d.Right, c.Area.Right * w) << c.Name << " at " << t << " s";
        EXPECT_LE(d.Bottom, c.Area.Bottom * h) << c.Name << " at " << t << " s";
    }
    EXPECT_GT(shown, 0) << c.Name << ": no picture lies within a cue";
}

class BurnSubtitles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }

    // The pictures of the conversion without burn-in, one per set of other words.
    const std::vector<TPicture>& Plain(const std::string& source, const std::string& words) {
        auto& found = plain_[source + "|" + words];
        if (found.empty()) found = Pictures(Convert(source, words));
        return found;
    }

  private:
    std::map<std::string, std::vector<TPicture>> plain_;
};

TEST_F(BurnSubtitles, OnlyTheCuesOfTheBurnedTrackChangeThePicture) {
    const double trim = 1.0;
    const std::vector<TBurnCase> cases = {
        {"ASS in the attached font", "", "1", {kAssCue}, kLowerHalf},
        {"SRT", "", "2", {kSrtCue}, kLowerHalf},
        {"forced: the flagged track, in Chinese", "", "forced", {kForcedCue}, kLowerHalf},
        {"VobSub pictures", "", "4", kPictureCues, kBar},
        {"forced: the forced picture cues", "", "forced", {kPictureCues[1]}, kBar, false},
        {"DVB pictures", "", "5", {kDvbCue}, kBar},
        {"trimmed: cues move with the start",
         "--start 1",
         "2",
         {{kSrtCue.Start - trim, kSrtCue.End - trim}},
         kLowerHalf},
        {"scaled: text laid out at the output size", "--size 480x360", "1", {kAssCue}, kLowerHalf},
        // The bar lies in the band cut off: it moves up onto the kept picture's bottom.
        {"deinterlaced", "", "2", {kSrtCue}, kLowerHalf, true, true},
        {"cropped: pictures stay on the kept picture",
         "--crop 0,0,0,26",
         "4",
         kPictureCues,
         {0.3, 0.8, 0.7, 1}},
    };
    for (const TBurnCase& c : cases) {
        const std::string source = Fixture(c.WithForcedTrack, true, c.Interlaced);
        ASSERT_FALSE(source.empty());
        const std::vector<TPicture>& plain = Plain(source, c.Words);
        const std::vector<TPicture> burned =
            Pictures(Convert(source, c.Words + " --burn-subtitles " + c.Burn));
        ExpectOnlyCuesDiffer(c, plain, burned);
    }
}

// A trimmed start reads the file from the key frame before it, and the demuxer goes back from
// there only a little way (Matroska: 30 s, and only to cues it has indexed): a cue that began
// long before and still shows at the start is burned in all the same, text and pictures alike.
TEST_F(BurnSubtitles, ACueBeganBeforeTheKeyFrameBeforeTheStartIsBurnedIn) {
    TTestMediaSpec spec = ClipSpec(kWidth, kHeight, 36.0);
    spec.AudioCodec.clear();
    spec.VideoOptions = {{"preset", "ultrafast"}, {"g", "25"}, {"sc_threshold", "0"}};
    TTestSubtitleTrack text;
    text.Text = "Long";
    text.Cues = {{0.2, 35.5}};
    TTestSubtitleTrack pictures;
    pictures.Codec = "dvd_subtitle";
    pictures.Cues = {{0.3, 35.4}};
    spec.SubtitleTracks = {text, pictures};
    std::string error;
    const std::string source = GeneratedFile("burn-long-cue.mkv", spec, error);
    ASSERT_EQ(error, "");
    const double start = 35.2;  // its key frames stand at whole seconds
    const std::vector<TBurnCase> cases = {
        {"SRT", "--start 35.2", "1", {{0, 35.7 - start}}, kLowerHalf},
        {"VobSub", "--start 35.2", "2", {{0, 35.7 - start}}, kBar},
    };
    for (const TBurnCase& c : cases) {
        const std::vector<TPicture>& plain = Plain(source, c.Words);
        const std::vector<TPicture> burned =
            Pictures(Convert(source, c.Words + " --burn-subtitles " + c.Burn));
        ExpectOnlyCuesDiffer(c, plain, burned);
    }
}

// The font's box is solid where letters are strokes: a block of the cue's white as large as
// the box can only come from the attached font, which alone has the glyph. Without the
// attachment the fallback font draws its hollow "missing glyph" boxes instead.
TEST_F(BurnSubtitles, TheAttachedFontDrawsTheCue) {
    const auto solidBlocks = [](const TPicture& picture) {
        constexpr int kSide = 16;
        int blocks = 0;
        for (int top = 0; top + kSide <= picture.Height; top += kSide / 2)
            for (int left = 0; left + kSide <= picture.Width; left += kSide / 2) {
                bool solid = true;
                for (int y = top; y < top + kSide && solid; ++y)
                    for (int x = left; x < left + kSide && solid; ++x)
                        solid = picture.Luma[size_t(y) * picture.Width + x] > 200;
                blocks += solid;
            }
        return blocks;
    };
    const auto during = [](const std::vector<TPicture>& pictures) {
        const auto found = std::find_if(pictures.begin(), pictures.end(), [](const TPicture& p) {
            return p.Time >= int64_t((kAssCue.Start + 0.2) * 1e6);
        });
        return found == pictures.end() ? TPicture{} : *found;
    };
    const std::string withFont = Fixture(true, true), withoutFont = Fixture(true, false);
    const TPicture plain = during(Plain(withFont, ""));
    const TPicture burned = during(Pictures(Convert(withFont, "--burn-subtitles 1")));
    ASSERT_FALSE(burned.Luma.empty());
    // The pattern's white bar has solid blocks of its own: the box adds to them.
    EXPECT_GE(solidBlocks(burned), solidBlocks(plain) + 4);
    const TPicture unfonted = during(Pictures(Convert(withoutFont, "--burn-subtitles 1")));
    ASSERT_FALSE(unfonted.Luma.empty());
    EXPECT_LE(solidBlocks(unfonted), solidBlocks(plain));
}

// The burned track is not written as a soft track too; a profile that copies the video
// cannot burn, and says why before it starts.
TEST_F(BurnSubtitles, TheBurnedTrackIsNoSoftTrackAndCopiesRefuse) {
    const std::string source = Fixture();
    // The soft tracks besides: the ASS and the forced text track, as pictures cannot go to
    // MP4, whether all are asked for or not; of those listed, the one not burned.
    const struct {
        const char* Words;
        int SoftTracks;
    } cases[] = {
        {"--burn-subtitles 2", 2},
        {"--burn-subtitles 2 --subtitles all", 2},
        {"--subtitles all --burn-subtitles 2", 2},
        {"--burn-subtitles 2 --subtitles 1,2", 1},
    };
    for (const auto& c : cases) {
        const std::string output = Convert(source, c.Words);
        TFFDecoder probe;
        ASSERT_TRUE(probe.LoadFile(output)) << c.Words;
        int subtitles = 0;
        for (unsigned s = 0; s < probe.FormatContext()->nb_streams; ++s)
            subtitles +=
                probe.FormatContext()->streams[s]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
        EXPECT_EQ(subtitles, c.SoftTracks) << c.Words;
    }

    const TCliRun copy = RunCli("convert -p remux-mkv -o '" + TestFolder() + "burn-copy' " +
                                "--burn-subtitles 2 '" + source + "'");
    EXPECT_NE(copy.Status, 0);
    EXPECT_NE((copy.Output + copy.Errors).find("burning subtitles in re-encodes the video"),
              std::string::npos)
        << copy.Output << copy.Errors;
    const TCliRun missing = RunCli("convert -p mp4-h264 -o '" + TestFolder() + "burn-missing' " +
                                   "--burn-subtitles 0 '" + source + "'");
    EXPECT_NE(missing.Status, 0);
    EXPECT_NE((missing.Output + missing.Errors).find("stream #0 is not a subtitle track"),
              std::string::npos)
        << missing.Output << missing.Errors;
}

// probe tells, per kind of output container, which tracks it keeps and which can only be
// burned in; profile tells what each profile keeps.
TEST_F(BurnSubtitles, ProbeAndProfileTellWhatEachContainerKeeps) {
    const TCliRun probe = RunCli("probe '" + Fixture() + "'");
    ASSERT_EQ(probe.Status, 0) << probe.Errors;
    const std::string& said = probe.Output;
    EXPECT_NE(said.find("Subtitles by output container:"), std::string::npos) << said;
    EXPECT_NE(said.find(".mkv: kept: #1 ass, #2 subrip, #3 subrip, #4 dvd_subtitle, #5 "
                        "dvb_subtitle"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(" kept as mov_text: #1 ass, #2 subrip, #3 subrip; burn in or drop: #4 "
                        "dvd_subtitle, #5 dvb_subtitle"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(" burn in or drop: #1 ass, #2 subrip, #3 subrip, #4 dvd_subtitle, #5 "
                        "dvb_subtitle"),
              std::string::npos)
        << said;

    const TCliRun profiles = RunCli("profile mp4-h264 avi-xvid remux-mkv");
    ASSERT_EQ(profiles.Status, 0) << profiles.Errors;
    for (const char* expected :
         {"text (SRT, ASS/SSA) as mov_text; pictures", "none kept; one track can be burned in",
          "every format as it is", "with a video choice that re-encodes"})
        EXPECT_NE(profiles.Output.find(expected), std::string::npos) << expected << "\n"
                                                                     << profiles.Output;
}

}  // namespace
