// Copied pictures reach the muxer in decoding order with the times a decoder shows them at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FFHandles.h"
#include "H264Units.h"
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

// Hands the stage a packet of these bytes and times, one picture long, as a demuxer would.
void Push(TCopiedVideo& copied, const std::string& bytes, int64_t pts, int64_t dts,
          const TCopiedVideo::TWrite& write) {
    TPacketPtr packet(FF.av_packet_alloc());
    ASSERT_EQ(FF.av_new_packet(packet.get(), int(bytes.size())), 0);
    std::copy(bytes.begin(), bytes.end(), packet->data);
    packet->pts = pts;
    packet->dts = dts;
    packet->duration = 40;
    copied.Push(packet.get(), write);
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
    int number = 0;
    for (const TSourcePacket& each : source) {
        std::string bytes;
        for (const char* type = each.Pictures; *type; ++type)
            bytes += PictureHeader(codec, *type, number++);
        Push(copied, bytes, each.Pts, each.Dts, write);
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

// An H.264 picture as the demuxer gives it: its kind (H264Units.h), its order count, its
// times in milliseconds. Each packet ends in a filler unit holding the picture's number.
struct TH264Packet {
    char Kind;
    int Count;
    int64_t Pts, Dts;
};

// With the parameter sets in the decoder configuration and lengths before the units (as
// Matroska stores H.264), or in the first packet after start codes (compatibility mode).
std::vector<TWritten> CopyH264(const std::vector<TH264Packet>& source, int videoDelay,
                               bool configured) {
    const TH264Sequence sequence{0, 4, 8};
    const std::string sps = SequenceUnit(sequence), pps = PictureSetUnit();
    std::string config = configured ? DecoderConfiguration(sps, pps) : "";
    AVCodecParameters parameters{};
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    parameters.codec_id = AV_CODEC_ID_H264;
    parameters.video_delay = videoDelay;
    parameters.extradata = reinterpret_cast<uint8_t*>(config.data());
    parameters.extradata_size = int(config.size());
    TCopiedVideo copied(&parameters, {1, 1000});
    std::vector<TWritten> written;
    const auto write = [&](AVPacket* packet) {
        written.push_back({packet->data[packet->size - 1], packet->pts, packet->dts});
    };
    for (size_t k = 0; k < source.size(); ++k) {
        const TH264Packet& each = source[k];
        std::vector<std::string> units;
        if (k == 0 && !configured) units = {sps, pps};
        units.push_back(SliceUnit(sequence, {each.Kind, each.Count % 256}));
        units.push_back({'\x0C', char(k)});
        Push(copied, configured ? WithLengths(units) : WithStartCodes(units), each.Pts, each.Dts,
             write);
    }
    copied.Flush(write);
    return written;
}

// H.264's B-frames are references too (x264's pyramid), so display order comes from the
// pictures' order counts.
TEST(CopiedVideo, H264PicturesShowInTheOrderOfTheirCounts) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    // The pictures in display order: 0 2 4 6 8 10 12 | 0 2 4, as x264 counts them.
    const struct {
        const char* Name;
        int VideoDelay;
        bool Configured;
        std::vector<TH264Packet> Source;
        std::vector<TWritten> Expected;
    } cases[] = {
        // Compatibility mode: slots of the decoding order alone; the first picture shows as
        // many slots late as a decoder holds pictures, each next one a slot later; a new IDR
        // picture shows after all before it.
        {"Slots",
         2,
         false,
         {{'I', 0, kNone, 0},
          {'P', 6, kNone, 40},
          {'B', 2, kNone, 80},
          {'b', 4, kNone, 120},
          {'P', 12, kNone, 160},
          {'B', 8, kNone, 200},
          {'b', 10, kNone, 240},
          {'I', 0, kNone, 280},
          {'P', 4, kNone, 320},
          {'b', 2, kNone, 360}},
         {{0, 80, -40},
          {1, 200, 0},
          {2, 120, 80},
          {3, 160, 120},
          {4, 320, 160},
          {5, 240, 200},
          {6, 280, 240},
          {7, 360, 280},
          {8, 440, 320},
          {9, 400, 360}}},
        // Blocks stamped with their decoding times, shifted so that the first picture keeps
        // its time; and the same pictures stamped as Matroska stamps them, which are kept:
        // both come out alike.
        {"DecodeStamped",
         2,
         true,
         {{'I', 0, 0, kNone},
          {'P', 6, 40, kNone},
          {'B', 2, 80, kNone},
          {'b', 4, 120, kNone},
          {'P', 12, 160, kNone},
          {'B', 8, 200, kNone},
          {'b', 10, 240, kNone}},
         {{0, 0, -160},
          {1, 120, -120},
          {2, 40, 0},
          {3, 80, 40},
          {4, 240, 80},
          {5, 160, 120},
          {6, 200, 160}}},
        {"PresentationStamped",
         2,
         true,
         {{'I', 0, 0, kNone},
          {'P', 6, 120, kNone},
          {'B', 2, 40, kNone},
          {'b', 4, 80, kNone},
          {'P', 12, 240, kNone},
          {'B', 8, 160, kNone},
          {'b', 10, 200, kNone}},
         {{0, 0, -160},
          {1, 120, -120},
          {2, 40, 0},
          {3, 80, 40},
          {4, 240, 80},
          {5, 160, 120},
          {6, 200, 160}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CopyH264(c.Source, c.VideoDelay, c.Configured), c.Expected);
    }
}

}  // namespace
