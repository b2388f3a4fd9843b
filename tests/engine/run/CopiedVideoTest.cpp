// Copied pictures reach the muxer in decoding order with the times a decoder shows them at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FFHandles.h"
#include "TranscodeHelpers.h"
#include "run/CopiedVideo.h"

namespace {

constexpr int64_t kNone = AV_NOPTS_VALUE;

// A packet as the demuxer gives it, milliseconds. `Pictures`: the picture types inside, in
// decoding order ("PB": a B-frame packed behind its reference picture); each picture carries
// the number of the picture in the whole case, from 0.
struct TSourcePacket {
    const char* Pictures;
    int64_t Pts, Dts;
};
struct TWritten {
    int Picture;
    int64_t Pts, Dts;
    bool operator==(const TWritten&) const = default;
};
void PrintTo(const TWritten& w, std::ostream* out) {
    *out << "#" << w.Picture << " " << w.Pts << "/" << w.Dts;
}

// A picture header of the codec: the MPEG-4 Part 2 VOP's type in its first two bits (the
// number follows), the MPEG-1/2 picture's three bits after its temporal reference (the
// number).
std::string PictureHeader(int codec, char type, int number) {
    const int kind = std::string("IPB").find(type);
    if (codec == AV_CODEC_ID_MPEG4)
        return {'\0', '\0', '\1', '\xB6', char(kind << 6), char(number)};
    return {'\0', '\0', '\1', '\0', char(number), char((kind + 1) << 3)};
}

int NumberOf(int codec, const AVPacket* packet) {
    return packet->data[codec == AV_CODEC_ID_MPEG4 ? 5 : 4];
}

std::vector<TWritten> Copy(int codec, const std::vector<TSourcePacket>& source) {
    AVCodecParameters parameters{};
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    parameters.codec_id = AVCodecID(codec);
    TCopiedVideo copied(&parameters, {1, 1000});
    std::vector<TWritten> written;
    const auto write = [&](AVPacket* packet) {
        written.push_back({NumberOf(codec, packet), packet->pts, packet->dts});
    };
    TPacketPtr packet(FF.av_packet_alloc());
    int number = 0;
    for (const TSourcePacket& each : source) {
        std::string bytes;
        for (const char* type = each.Pictures; *type; ++type)
            bytes += PictureHeader(codec, *type, number++);
        EXPECT_EQ(FF.av_new_packet(packet.get(), int(bytes.size())), 0);
        std::copy(bytes.begin(), bytes.end(), packet->data);
        packet->pts = each.Pts;
        packet->dts = each.Dts;
        packet->duration = 40;
        copied.Push(packet.get(), write);
        FF.av_packet_unref(packet.get());
    }
    copied.Flush(write);
    return written;
}

TEST(CopiedVideo, PicturesShowWhereADecoderShowsThem) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    const struct {
        const char* Name;
        int Codec;
        std::vector<TSourcePacket> Source;
        std::vector<TWritten> Expected;
    } cases[] = {
        // Compatibility mode: decoding slots alone (the demuxer guesses the times of B-frames);
        // a reference picture shows at the next one's slot, the last one a picture after all.
        {"Mpeg4Slots",
         AV_CODEC_ID_MPEG4,
         {{"I", kNone, 0},
          {"P", kNone, 40},
          {"B", 80, 80},
          {"B", 120, 120},
          {"P", kNone, 160},
          {"B", 200, 200}},
         {{0, 40, 0}, {1, 160, 40}, {2, 80, 80}, {3, 120, 120}, {4, 240, 160}, {5, 200, 200}}},
        // Each B-frame packed behind the picture before it, a placeholder in its slot.
        {"Mpeg4SlotsPacked",
         AV_CODEC_ID_MPEG4,
         {{"I", kNone, 0},
          {"PB", kNone, 40},
          {"P", kNone, 80},
          {"PB", kNone, 120},
          {"P", kNone, 160}},
         {{0, 40, 0}, {1, 120, 40}, {2, 80, 80}, {4, 200, 120}, {5, 160, 160}}},
        {"Mpeg2Slots",
         AV_CODEC_ID_MPEG2VIDEO,
         {{"I", kNone, 0}, {"P", kNone, 40}, {"B", 80, 80}, {"B", 120, 120}, {"P", kNone, 160}},
         {{0, 40, 0}, {1, 160, 40}, {2, 80, 80}, {3, 120, 120}, {4, 200, 160}}},
        // Blocks stamped with their decoding times, one picture later so that the first
        // picture keeps its time; the demuxer's decoding times run back.
        {"Mpeg2DecodeStamped",
         AV_CODEC_ID_MPEG2VIDEO,
         {{"I", 0, -40},
          {"P", 40, 0},
          {"B", 80, 80},
          {"B", 120, 120},
          {"P", 160, 40},
          {"B", 200, 200}},
         {{0, 0, -40}, {1, 120, 0}, {2, 40, 40}, {3, 80, 80}, {4, 200, 120}, {5, 160, 160}}},
        // Presentation times, as Matroska stores them: kept.
        {"Mpeg2PresentationStamped",
         AV_CODEC_ID_MPEG2VIDEO,
         {{"I", 0, 0},
          {"P", 120, 40},
          {"B", 40, 80},
          {"B", 80, 120},
          {"P", 240, 160},
          {"B", 160, 200}},
         {{0, 0, -120}, {1, 120, 0}, {2, 40, 40}, {3, 80, 80}, {4, 240, 120}, {5, 160, 160}}},
        {"Mpeg4WithoutBFrames",
         AV_CODEC_ID_MPEG4,
         {{"I", 0, 0}, {"P", 40, 40}, {"P", 80, 80}},
         {{0, 0, -120}, {1, 40, 0}, {2, 80, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Copy(c.Codec, c.Source), c.Expected);
    }
}

}  // namespace
