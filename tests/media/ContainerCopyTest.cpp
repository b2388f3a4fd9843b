// A copy profile copies into MP4, MOV and MPEG-TS only codecs their muxers take at normal
// strictness: each is tried by writing a header with one stream of it. (The muxers take some
// that players of the container do not read, such as Vorbis in MP4 or anything in TS: those
// are converted all the same.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ContainerRules.h"
#include "FFHandles.h"
#include "MediaFixtures.h"
#include "UnicodeProtocol.h"

namespace {

struct TOutputContextFree {
    void operator()(AVFormatContext* context) const {
        if (context->pb) CloseOutputURL(&context->pb);
        FF.avformat_free_context(context);
    }
};

// Whether the muxer writes a header for one stream of `codec` as a Matroska source gives it.
bool MuxerTakes(const char* muxer, TTrackKind kind, const char* codec, const std::string& path) {
    AVFormatContext* made = nullptr;
    if (FF.avformat_alloc_output_context2(&made, nullptr, muxer, nullptr) < 0) return false;
    std::unique_ptr<AVFormatContext, TOutputContextFree> context(made);
    const AVCodec* decoder = FF.avcodec_find_decoder_by_name(codec);
    if (!decoder) ADD_FAILURE() << "no decoder " << codec;
    AVStream* stream = FF.avformat_new_stream(made, nullptr);
    if (!decoder || !stream) return false;
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_id = decoder->id;
    if (kind == TTrackKind::Video) {
        parameters->codec_type = AVMEDIA_TYPE_VIDEO;
        parameters->width = 320;
        parameters->height = 240;
        stream->time_base = {1, 1000};
    } else {
        parameters->codec_type = AVMEDIA_TYPE_AUDIO;
        parameters->sample_rate = 48000;
        parameters->ch_layout.order = AV_CHANNEL_ORDER_NATIVE;
        parameters->ch_layout.nb_channels = 2;
        parameters->ch_layout.u.mask = AV_CH_LAYOUT_STEREO;
        parameters->frame_size = 1024;
        stream->time_base = {1, 48000};
    }
    std::filesystem::remove(path);  // outputs are created, never overwritten
    if (OpenOutputURL(&made->pb, path.c_str(), AVIO_FLAG_WRITE, nullptr) < 0) return false;
    return FF.avformat_write_header(made, nullptr) >= 0;
}

TEST(ContainerCopy, CopiedCodecsAreOnesTheMuxersTake) {
    REQUIRE_MEDIA_LIBRARIES();
    const std::string path = TestFolder() + "container-copy.out";
    const struct {
        const char* Ext;
        const char* Muxer;
    } containers[] = {{"mp4", "mp4"}, {"mov", "mov"}, {"ts", "mpegts"}};
    const struct {
        TTrackKind Kind;
        const char* Codec;
    } codecs[] = {
        {TTrackKind::Video, "h264"},       {TTrackKind::Video, "hevc"},
        {TTrackKind::Video, "mpeg4"},      {TTrackKind::Video, "mpeg2video"},
        {TTrackKind::Video, "mpeg1video"}, {TTrackKind::Video, "av1"},
        {TTrackKind::Video, "vp8"},        {TTrackKind::Video, "vp9"},
        {TTrackKind::Video, "theora"},     {TTrackKind::Video, "mjpeg"},
        {TTrackKind::Video, "prores"},     {TTrackKind::Audio, "aac"},
        {TTrackKind::Audio, "mp3"},        {TTrackKind::Audio, "mp2"},
        {TTrackKind::Audio, "ac3"},        {TTrackKind::Audio, "eac3"},
        {TTrackKind::Audio, "opus"},       {TTrackKind::Audio, "flac"},
        {TTrackKind::Audio, "alac"},       {TTrackKind::Audio, "vorbis"},
        {TTrackKind::Audio, "pcm_s16le"},  {TTrackKind::Audio, "pcm_s24le"},
        {TTrackKind::Audio, "truehd"},
    };
    for (const auto& container : containers)
        for (const auto& codec : codecs)
            if (TakesCopyOf(container.Ext, codec.Kind, codec.Codec)) {
                EXPECT_TRUE(MuxerTakes(container.Muxer, codec.Kind, codec.Codec, path))
                    << codec.Codec << " into ." << container.Ext;
            }
    std::filesystem::remove(path);
}

}  // namespace
