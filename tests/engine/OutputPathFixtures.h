#pragma once
// Shared by the tests of the output paths: encoders opened as a job opens them, synthetic
// pictures and sample blocks, packets collected or muxed into a real file, and decoding a
// file back.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixtures.h"
#include "FFHandles.h"
#include "run/EncoderFeed.h"

using TCodecOptions = std::vector<std::pair<std::string, std::string>>;

// Opened under CodecLock with automatic threads; the test fails when it cannot be.
TCodecContextPtr OpenVideoEncoder(const char* name, int width, int height, AVRational rate,
                                  AVPixelFormat format = AV_PIX_FMT_YUV420P, int flags = 0,
                                  const TCodecOptions& options = {});
TCodecContextPtr OpenAudioEncoder(const char* name, int sampleRate, int channels,
                                  AVSampleFormat format);

// A picture filled with one colour (Y, U, V).
TFramePtr MakePicture(int width, int height, AVPixelFormat format = AV_PIX_FMT_YUV420P, int y = 128,
                      int u = 128, int v = 128);
// A block of a 440 Hz tone at about half scale, of interleaved or planar 16-bit or float
// samples, starting at sample `first`.
TFramePtr MakeToneBlock(int sampleRate, int channels, AVSampleFormat format, int samples,
                        int64_t first = 0);

// The stream an output path writes for: a real output context whose header is written on
// the first packet.
struct TPacketRecord {
    int64_t Pts, Dts, Duration;
    int Size;
    bool Key;
    std::vector<uint8_t> Data;
};

class TTestOutput {
  public:
    // `path` empty: packets are only recorded, in a Matroska context that writes nowhere.
    explicit TTestOutput(const std::string& path = {}, const char* format = nullptr);
    ~TTestOutput();
    AVStream* AddStream(const AVCodecContext* encoder);
    // Writes the header (once) and returns the sink that records and writes packets.
    TPacketSink Sink();
    // The trailer; the file is complete afterwards.
    void Finish();
    std::vector<TPacketRecord> Packets;

  private:
    AVFormatContext* context_ = nullptr;
    bool writes_ = false, started_ = false, finished_ = false;
};

// Every decoded picture or sample block of the first stream of that type in a file.
void DecodeFile(const std::string& path, AVMediaType type,
                const std::function<void(const AVFrame* frame, int64_t ptsMicroseconds)>& each);

// Where the first stream of that type starts and ends by its packets' timestamps (the
// smallest pts, the largest pts plus duration), in microseconds; both 0 without one.
struct TStreamSpan {
    int64_t Start = 0, End = 0;
    // What plays: an encoder's priming before 0 does not count.
    int64_t Length() const { return End - std::max<int64_t>(Start, 0); }
};
TStreamSpan StreamSpan(const std::string& path, AVMediaType type);
