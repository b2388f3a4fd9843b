// Every shipped profile converts a short Matroska file through the headless converter, and
// the output is what the profile promises.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "FFApi.h"
#include "FFDecode.h"
#include "PfDataService.h"
#include "TestMediaFiles.h"

namespace fs = std::filesystem;

namespace {

// Loaded on first use and kept until the program ends, because the test parameters are bare
// pointers into this catalog.
const TPfDataService& Catalog() {
    static TPfDataService catalog = [] {
        TPfDataService service(SHIPPED_DATA_DIR);
        service.LoadCatalog("Profile/", "general.xml");
        return service;
    }();
    return catalog;
}

// The catalog keeps ownership of the profiles; these pointers are only borrowed.
std::vector<const TProfile*> ShippedProfiles() {
    std::vector<const TProfile*> profiles;
    for (const auto& [name, category] : Catalog().General().CategoryIndex())
        for (const auto& profile : category->Profiles) profiles.push_back(profile.get());
    return profiles;
}

// The demuxer that must recognise a file of this extension.
std::string DemuxerOf(const std::string& ext) {
    static const std::map<std::string, std::string> demuxers = {
        {"mp4", "mp4"},      {"m4v", "mp4"},   {"mov", "mov"},  {"3gp", "3gp"},   {"m4a", "m4a"},
        {"mkv", "matroska"}, {"webm", "webm"}, {"avi", "avi"},  {"wmv", "asf"},   {"wma", "asf"},
        {"flv", "flv"},      {"swf", "swf"},   {"mpg", "mpeg"}, {"vob", "mpeg"},  {"vcd", "mpeg"},
        {"svcd", "mpeg"},    {"dvd", "mpeg"},  {"rm", "rm"},    {"ts", "mpegts"}, {"mp3", "mp3"},
        {"ac3", "ac3"},      {"ogg", "ogg"},   {"opus", "ogg"}, {"mp2", "mp3"},   {"wav", "wav"},
        {"flac", "flac"},
    };
    auto found = demuxers.find(ext);
    return found == demuxers.end() ? "?" : found->second;
}

// The container's duration, or where its packets end when it keeps none (SWF).
int64_t DurationOf(const std::string& path) {
    TFFDecoder probe;
    if (!probe.LoadFile(path)) return -1;
    // A negative duration counts as unknown and leads to the packet scan below.
    if (probe.FileStreamInfo().Duration >= 0) return probe.FileStreamInfo().Duration;
    AVFormatContext* context = probe.FormatContext();
    AVPacket* packet = FF.av_packet_alloc();
    // Stays -1 when no packet has a timestamp, the same result as for a file that can't be opened.
    int64_t end = -1;
    while (FF.av_read_frame(context, packet) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        // Takes the maximum because packets come in decoding order, so the last one read need not
        // end last. With a time base of 1/1000, pts 2960 and duration 40 give 3000000
        // microseconds.
        if (packet->pts != AV_NOPTS_VALUE)
            end = std::max(end, FF.av_rescale_q(packet->pts + packet->duration, stream->time_base,
                                                AV_TIME_BASE_Q));
        FF.av_packet_unref(packet);
    }
    FF.av_packet_free(&packet);
    return end;
}

// The pictures the libraries' decoder for the stream's codec (dav1d for AV1) makes of it.
int DecodedPictures(const std::string& path, int stream) {
    TFFDecoder decoder;
    if (!decoder.LoadFile(path)) return -1;
    int pictures = 0;
    while (decoder.Decode(stream)) ++pictures;
    return pictures;
}

const TVideoCodec* DefaultVideo(const TProfile& profile) {
    for (const auto& choice : profile.VideoCodecs)
        if (choice->Name == profile.DefaultVideoCodec) return choice.get();
    return nullptr;
}

// The sources every profile converts: a tidy one, and one at an odd size with 10-bit 4:4:4
// pictures.
struct TSource {
    const char* Name;
    int Width, Height;
    const char* PixelFormat;
    // Each side is rounded down to an even number, as 4:2:0 halves the chroma both ways: 721x405
    // becomes 720x404.
    const char* EvenSize;  // what "ignore_me" gives
    // Both the length generated and the length expected of the output.
    double Seconds;
};
// The untidy one is short: the 4K profiles take long.
const TSource kSources[] = {{"source.mkv", 640, 360, "", "640x360", 3},
                            {"odd-10bit.mkv", 721, 405, "yuv444p10le", "720x404", 1}};

// Everyday players decode 8-bit 4:2:0; HEVC and AV1 keep 10 bits for 10-bit sources.
std::string PlayableFormat(const TSource& source, const AVCodecParameters* stream) {
    const bool tenBit = std::string(source.PixelFormat).find("10") != std::string::npos;
    const bool deepCodec =
        stream->codec_id == AV_CODEC_ID_HEVC || stream->codec_id == AV_CODEC_ID_AV1;
    return deepCodec && tenBit ? "yuv420p10le" : "yuv420p";
}

class EveryProfile : public ::testing::TestWithParam<const TProfile*> {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, which later looks encoders up
        // by name and uses the result without a null check.
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
    void ConvertsAsPromised(const TSource& source);
};

TEST_P(EveryProfile, ConvertsTheSourceAsPromised) {
    // A failed ASSERT leaves only ConvertsAsPromised, so the second source is still tried; the
    // trace tells which source a failure belongs to.
    for (const TSource& source : kSources) {
        SCOPED_TRACE(source.Name);
        ConvertsAsPromised(source);
    }
}

void EveryProfile::ConvertsAsPromised(const TSource& source) {
    const TProfile& profile = *GetParam();
    TTestMediaSpec spec = ClipSpec(source.Width, source.Height, source.Seconds);  // H.264 + AAC
    spec.PixelFormat = source.PixelFormat;
    std::string error;
    const std::string input = GeneratedFile(source.Name, spec, error);
    ASSERT_EQ(error, "");
    const fs::path out = fs::path(TestFolder()) / profile.UniqueId;
    const TCliRun run =
        RunCli("convert -p " + profile.UniqueId + " -o '" + out.string() + "' '" + input + "'");
    ASSERT_EQ(run.Status, 0) << run.Output << run.Errors;
    const std::string path = run.Output.substr(0, run.Output.find('\n'));
    ASSERT_TRUE(fs::exists(path)) << run.Output;
    EXPECT_EQ(fs::path(path).extension(), "." + profile.DefaultExt);

    TFFDecoder probe;
    ASSERT_TRUE(probe.LoadFile(path)) << probe.LastErrMsg();
    const AVFormatContext* context = probe.FormatContext();
    EXPECT_NE(std::string(context->iformat->name).find(DemuxerOf(profile.DefaultExt)),
              std::string::npos)
        << context->iformat->name;
    EXPECT_NEAR(double(DurationOf(path)), source.Seconds * 1e6, 0.2e6);

    const int video = FF.av_find_best_stream(const_cast<AVFormatContext*>(context),
                                             AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = FF.av_find_best_stream(const_cast<AVFormatContext*>(context),
                                             AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    EXPECT_EQ(audio >= 0, !profile.AudioCodecs.empty());
    const TVideoCodec* choice = DefaultVideo(profile);
    ASSERT_EQ(video >= 0, choice != nullptr);
    if (!choice) return;
    const AVCodecParameters* stream = context->streams[video]->codecpar;
    // .flv and .swf take the container's own video encoder.
    const bool containerCodec = profile.DefaultExt == "flv" || profile.DefaultExt == "swf";
    // A copy keeps the source's H.264.
    const AVCodecID expected = choice->Codec == "copy" ? AV_CODEC_ID_H264
                               : containerCodec
                                   ? FF.av_guess_format(nullptr, path.c_str(), nullptr)->video_codec
                                   : FF.avcodec_find_encoder_by_name(choice->Codec.c_str())->id;
    EXPECT_EQ(stream->codec_id, expected) << FF.avcodec_get_name(stream->codec_id);
    const char* format = FF.av_get_pix_fmt_name(AVPixelFormat(stream->format));
    const std::string formatName = format ? format : "none";
    const std::string size = std::to_string(stream->width) + "x" + std::to_string(stream->height);
    if (choice->Codec == "copy") {  // the source's pictures as they are
        EXPECT_EQ(size, std::to_string(source.Width) + "x" + std::to_string(source.Height));
        EXPECT_EQ(formatName, *source.PixelFormat ? source.PixelFormat : "yuv420p");
        return;
    }
    EXPECT_EQ(size, choice->Size == "ignore_me" ? source.EvenSize : choice->Size);
    EXPECT_EQ(formatName, PlayableFormat(source, stream));
    const AVRational frameRate = context->streams[video]->avg_frame_rate;
    const double rate = frameRate.den ? double(frameRate.num) / frameRate.den : 0;
    EXPECT_NEAR(DecodedPictures(path, video), source.Seconds * rate, 2)
        << FF.avcodec_get_name(stream->codec_id) << " at " << rate << " fps";
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryProfile, ::testing::ValuesIn(ShippedProfiles()),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them unique, so ids that differ only in punctuation, like
                             // "a-b" and "a.b", would clash.
                             std::string name = info.param->UniqueId;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
