// Encoder presets: the built-in libx264 table must reach today's libx264 encoder.
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "EngineFixtures.h"
#include "FFLoad.h"
#include "job/FFmpegException.h"
#include "presets/PresetTable.h"
#include "presets/PresetTranslation.h"

namespace {

using TSettings = std::map<std::string, std::string>;

// The settings libx264 writes into the first picture it encodes ("options: cabac=1 ...").
TSettings EncoderSettings(AVCodecContext* context, const AVCodec* codec) {
    {
        // The lock covers the opening alone and is released before any picture is sent.
        std::lock_guard<std::mutex> lock(CodecLock());
        // An empty map is the answer to every failure here, so callers notice it by empty() or by
        // at() throwing.
        if (FF.avcodec_open2(context, codec, nullptr) < 0) return {};
    }
    // Size and format must be set before av_frame_get_buffer, which works out the planes from
    // them.
    const TFramePtr frame(FF.av_frame_alloc());
    frame->width = context->width;
    frame->height = context->height;
    frame->format = context->pix_fmt;
    if (FF.av_frame_get_buffer(frame.get(), 0) < 0) return {};
    // yuv420p has three planes. What the picture shows does not matter, as only the settings text
    // is read from the result.
    for (int plane = 0; plane < 3; ++plane)
        std::memset(frame->data[plane], 128, size_t(frame->linesize[plane]) * 16);
    frame->pts = 0;
    FF.avcodec_send_frame(context, frame.get());
    // The null frame starts draining. Without it the encoder could hold the single picture back
    // for lookahead or B-frames, and no packet would come out.
    FF.avcodec_send_frame(context, nullptr);
    const TPacketPtr packet(FF.av_packet_alloc());
    std::string data;
    while (FF.avcodec_receive_packet(context, packet.get()) == 0) {
        data.append(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
        FF.av_packet_unref(packet.get());
    }
    // The settings are plain text inside the encoded data, so a byte search is enough and the
    // stream need not be parsed.
    const size_t start = data.find("options: ");
    TSettings settings;
    if (start == std::string::npos) return settings;
    // The 9 is the length of "options: ", and the text runs up to the next zero byte. If there is
    // none, the huge count that results is cut by substr to the end of the data.
    std::istringstream words(data.substr(start + 9, data.find('\0', start) - start - 9));
    // Each word is split at its first equals sign, so "cabac=1" becomes the entry cabac with the
    // value 1. Words without one are passed over.
    for (std::string word; words >> word;)
        if (const size_t equals = word.find('='); equals != std::string::npos)
            settings[word.substr(0, equals)] = word.substr(equals + 1);
    return settings;
}

class TPresetsTest : public TJobTest {
  protected:
    // A 64x64 libx264 stream in a new output, after the preset.
    void AddVideoOutput(const std::string& preset) {
        for (const auto& [name, value] : {std::pair{"s", "64x64"},
                                          {"pix_fmt", "yuv420p"},
                                          {"r", "25"},
                                          {"an", "1"},
                                          {"sn", "1"},
                                          {"vcodec", "libx264"}})
            job.SetEngineOption(name, value);
        job.SetEngineOption("vpre", preset);
        ASSERT_EQ(job.AddOutput(TestFolder() + "preset-" + preset + ".mkv", false), 1)
            << job.LastErrorText();
        ASSERT_EQ(job.Files().OutputFile(0).Streams.size(), 1u);
    }
    TSettings Settings() {
        const TOutputFileStream& stream = job.Files().OutputFile(0).Streams[0];
        return EncoderSettings(stream.Encoder.get(), stream.Codec);
    }
    std::string WritePreset(const std::string& name, const std::string& text) {
        const std::string path = TestFolder() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(TPresetsTest, EveryBuiltInPresetOpensTheEncoder) {
    // The count keeps the loop from passing on an empty or shortened table.
    ASSERT_EQ(BuiltInPresets().size(), 36u);
    for (const TOptionsPreset& preset : BuiltInPresets()) {
        SCOPED_TRACE(preset.Name);
        // Settings reads output 0, so the output and options of the preceding preset must be gone
        // first.
        job.ResetJob();
        AddVideoOutput(preset.Name);
        EXPECT_FALSE(Settings().empty());
    }
}

// A row lists just the settings worth checking for its preset; others that libx264 reports are
// ignored.
struct TReachedSetting {
    const char* Preset;
    std::vector<std::pair<const char*, const char*>> Settings;  // as libx264 reports them
};

class TPresetSettingsTest : public TPresetsTest,
                            public ::testing::WithParamInterface<TReachedSetting> {};

TEST_P(TPresetSettingsTest, TheOldLinesMeanTheSameToday) {
    AddVideoOutput(GetParam().Preset);
    const TSettings settings = Settings();
    for (const auto& [name, value] : GetParam().Settings)
        EXPECT_EQ(settings.at(name), value) << name;
}

// "analyse" is intra:inter; the partitions are the inter flags i4x4 0x1, i8x8 0x2, p8x8 0x10,
// p4x4 0x20, b8x8 0x100 (the intra ones follow 8x8dct).
const TReachedSetting kReached[] = {
    {"libx264-ultrafast",
     {{"cabac", "0"},
      {"deblock", "0:0:0"},
      {"analyse", "0x1:0"},
      {"me", "dia"},
      {"subme", "0"},
      {"mixed_ref", "0"},
      {"8x8dct", "0"},
      {"fast_pskip", "1"},
      {"bframes", "0"},
      {"weightp", "0"},
      {"mbtree", "0"},
      {"scenecut", "0"},
      {"ref", "1"}}},
    {"libx264-slow",
     {{"deblock", "1:0:0"},
      {"analyse", "0x3:0x113"},
      {"me", "umh"},
      {"subme", "8"},
      {"ref", "5"},
      {"direct", "3"},
      {"b_pyramid", "2"},
      {"b_adapt", "2"},
      {"weightb", "1"},
      {"mixed_ref", "1"},
      {"trellis", "1"},
      {"keyint", "250"},
      {"qpmin", "10"},
      {"qpmax", "51"}}},
    {"libx264-max",
     {{"me", "tesa"},
      {"me_range", "24"},
      {"fast_pskip", "0"},
      {"trellis", "2"},
      {"ref", "16"},
      {"direct", "3"}}},
    {"libx264-lossless_medium", {{"rc", "cqp"}, {"qp", "0"}, {"analyse", "0x3:0x31"}}},
    {"libx264-baseline", {{"cabac", "0"}, {"bframes", "0"}, {"8x8dct", "0"}, {"weightp", "0"}}},
    {"libx264-ipod320", {{"vbv_maxrate", "768"}, {"vbv_bufsize", "3000"}}},
};

INSTANTIATE_TEST_SUITE_P(Presets, TPresetSettingsTest, ::testing::ValuesIn(kReached),
                         [](const auto& info) {
                             std::string name = info.param.Preset;
                             // Dashes are not allowed in GoogleTest parameter names, so
                             // "libx264-slow" is listed as "libx264_slow".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// One old line may become one option, several or none, which is why the translation returns a list
// of pairs.
TEST(PresetTranslation, OldSpellingsBecomeTodaysOptions) {
    std::string reason;
    const auto translate = [&](const char* name, const char* value) {
        return TranslatePresetLine(name, value, reason);
    };
    // Plus and minus switch single parts, and the new value names just those left on: i4x4 and
    // p8x8 of the five.
    EXPECT_EQ(translate("partitions", "-parti8x8+parti4x4+partp8x8-partp4x4-partb8x8"),
              (std::vector<TOptionPair>{{"partitions", "i4x4,p8x8"}}));
    // With every part off the value is the word "none", not an empty string.
    EXPECT_EQ(translate("partitions", "-parti8x8-parti4x4"),
              (std::vector<TOptionPair>{{"partitions", "none"}}));
    // Each flag becomes an option of its own, in the order of the line. Most turn into 1 or 0, but
    // bpyramid takes a mode name.
    EXPECT_EQ(translate("flags2", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree"),
              (std::vector<TOptionPair>{{"b-pyramid", "normal"},
                                        {"mixed-refs", "0"},
                                        {"weightb", "1"},
                                        {"8x8dct", "0"},
                                        {"fast-pskip", "1"},
                                        {"mbtree", "0"}}));
    // The sense is reversed: switching the loop filter off means switching no-deblock on.
    EXPECT_EQ(translate("flags", "-loop"),
              (std::vector<TOptionPair>{{"x264-params", "no-deblock=1"}}));
    EXPECT_EQ(translate("directpred", "3"), (std::vector<TOptionPair>{{"direct-pred", "auto"}}));
    EXPECT_EQ(translate("cqp", "0"), (std::vector<TOptionPair>{{"qp", "0"}}));
    EXPECT_EQ(translate("me_method", "umh"), (std::vector<TOptionPair>{{"me_method", "umh"}}));
    // An empty list means that the line is skipped, and the reason then says why.
    EXPECT_TRUE(translate("cmp", "+chroma").empty());
    EXPECT_FALSE(reason.empty());
}

TEST_F(TPresetsTest, SkippedLinesAreLogged) {
    TLogCapture log;
    job.SetEngineOption("vcodec", "libx264");
    // A line that cannot be translated does not stop the preset; it is reported at info level with
    // the preset's name.
    job.SetEngineOption("vpre", "libx264-hq");
    EXPECT_TRUE(log.Has(llInfo, "libx264-hq: \"cmp=+chroma\" skipped"));
}

// The reference counts tell which preset was applied: 2 for the full name in other case, 8 for
// "slower" completed to "libx264-slower". The first lookup works with no codec chosen.
TEST_F(TPresetsTest, NamesAreFoundIgnoringCaseOrAfterTheCodecName) {
    job.SetEngineOption("vpre", "LIBX264-Normal");
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->refs, 2);
    job.ResetJob();
    job.SetEngineOption("vcodec", "libx264");
    job.SetEngineOption("vpre", "slower");
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->refs, 8);
    job.SetEngineOption("apre", "");  // nothing happens
}

TEST_F(TPresetsTest, PresetFilesAndTheirRefusals) {
    const std::string missing = TestFolder() + "missing.ffpreset";
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("fpre", missing); }),
              "Preset \"" + missing + "\" not found");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("vpre", "no-such-preset"); }),
              "Preset \"no-such-preset\" not found");
    // Blank lines, even one holding a space, are skipped, so a file without settings is accepted
    // and ErrorOf returns an empty text.
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("fpre", WritePreset("empty.ffpreset", "\n \n")); }),
              "");

    // Preset files have no comment syntax: a leading # is taken as part of the option's name,
    // which is then unknown.
    const std::string comment = WritePreset("comment.ffpreset", "qmin=3\n#note=1\nqmax=40");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("fpre", comment); }),
              comment + ": Invalid option or argument: \"#note=1\", parsed as \"#note\" = \"1\"");
    // Lines take effect one by one, and a refusal does not undo the earlier ones: qmin is set,
    // while qmax after the bad line is not reached.
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->qmin, 3);  // applied
    EXPECT_NE(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->qmax, 40);

    // Both the name and the value are required, and a line lacking either is refused before any
    // option is looked up.
    for (const char* line : {"=5", "qmin="}) {
        const std::string file = WritePreset("syntax.ffpreset", line);
        EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("fpre", file); }),
                  file + ": Invalid syntax: \"" + line + "\"");
    }
}

TEST_F(TPresetsTest, APresetFileReachesTheNamedEncoder) {
    // The file mixes line endings and pads one line with spaces to show that both are stripped.
    // Its first line chooses the encoder, so the lines after it can use options that libx264 alone
    // knows.
    const std::string file =
        WritePreset("x264.ffpreset", "vcodec=libx264\r\n  me_method=umh  \r\nsubq=9\ncrf=30\n");
    job.SetEngineOption("s", "64x64");
    job.SetEngineOption("pix_fmt", "yuv420p");
    job.SetEngineOption("an", "1");
    job.SetEngineOption("sn", "1");
    job.SetEngineOption("fpre", file);
    ASSERT_EQ(job.AddOutput(TestFolder() + "preset-file.mkv", false), 1) << job.LastErrorText();
    const TSettings settings = Settings();
    EXPECT_EQ(settings.at("me"), "umh");
    EXPECT_EQ(settings.at("subme"), "9");
    EXPECT_EQ(settings.at("crf"), "30.0");

    // Another encoder does not know libx264's options.
    job.ResetJob();
    job.SetEngineOption("vcodec", "mpeg4");
    // An option unknown to the chosen encoder is an error, not a skipped line. With vpre and a
    // codec set, the message puts "mpeg4-" before the preset even though that is a path.
    const std::string x264Only = WritePreset("x264-only.ffpreset", "partitions=i8x8");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("vpre", x264Only); }),
              "mpeg4-" + x264Only +
                  ": Invalid option or argument: \"partitions=i8x8\", parsed as \"partitions\" "
                  "= \"i8x8\"");
}

}  // namespace
