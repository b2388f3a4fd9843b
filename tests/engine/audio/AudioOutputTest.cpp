// The audio output path over real encoders: volume, hook, frames cut to the encoder's size,
// the remainder, resampling, and the "async" corrections.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <numeric>

#include "OutputPathFixtures.h"
#include "audio/AudioBlock.h"
#include "audio/AudioOutput.h"

namespace {

class TAudioOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }

    // Feeds `blocks` blocks of `samples` samples of 44.1 kHz stereo; block k is stamped with
    // `pts(k)` microseconds. Returns the packets.
    std::vector<TPacketRecord> Feed(AVCodecContext* encoder, const TAudioSyncOptions& options,
                                    int blocks, int samples, AVSampleFormat format,
                                    const std::function<int64_t(int)>& pts) {
        TTestOutput output;
        AVStream* stream = output.AddStream(encoder);
        int64_t syncPts = 0;
        TAudioFifoPtr fifo;
        TAudioOutput path(encoder, stream, options, output.Sink(), this, syncPts, fifo);
        bool isStart = true;
        for (int k = 0; k < blocks; ++k) {
            TFramePtr block = MakeToneBlock(44100, 2, format, samples, int64_t(k) * samples);
            path.Out(block.get(), pts(k), 0, isStart);
        }
        path.Flush();
        return output.Packets;
    }

    static int64_t Samples(const std::vector<TPacketRecord>& packets) {
        return std::accumulate(
            packets.begin(), packets.end(), int64_t(0),
            [](int64_t sum, const TPacketRecord& p) { return sum + p.Duration; });
    }
    static std::function<int64_t(int)> Steady(int samples) {
        return [samples](int k) { return int64_t(k) * samples * 1000000 / 44100; };
    }
};

TEST_F(TAudioOutputTest, VolumeScalesSixteenBitSamplesWithAnArithmeticShift) {
    struct {
        int Volume;
        int16_t In, Out;
    } const cases[] = {{512, 20000, 32767}, {512, -20000, -32768}, {128, 3, 2},
                       {128, -3, -1},       {256, 1234, 1234},     {0, 1234, 0}};
    for (const auto& c : cases) {
        TFramePtr block = MakeToneBlock(8000, 1, AV_SAMPLE_FMT_S16, 4);
        auto* samples = reinterpret_cast<int16_t*>(block->data[0]);
        std::fill_n(samples, 4, c.In);
        TAudioBlockStage stage;
        ASSERT_TRUE(stage.Apply(block.get(), c.Volume, 0));
        EXPECT_EQ(samples[3], c.Out) << c.Volume << " " << c.In;
    }
    TFramePtr floats = MakeToneBlock(8000, 2, AV_SAMPLE_FMT_FLTP, 4);
    reinterpret_cast<float*>(floats->data[1])[0] = 0.75f;
    ApplyVolume(floats.get(), 512);
    EXPECT_FLOAT_EQ(reinterpret_cast<float*>(floats->data[1])[0], 1.0f);
}

TEST_F(TAudioOutputTest, TheHookSeesPlanarBlocksInterleavedAndItsChangesStay) {
    TFramePtr block = MakeToneBlock(44100, 2, AV_SAMPLE_FMT_FLTP, 100);
    TAudioBlockStage stage;
    int calls = 0;
    stage.Hook = [&](uint8_t* samples, int size, int rate, int channels, AVSampleFormat format,
                     int64_t pts) {
        ++calls;
        EXPECT_EQ(size, 100 * 2 * 4);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(format, AV_SAMPLE_FMT_FLT);
        EXPECT_EQ(pts, 777);
        auto* values = reinterpret_cast<float*>(samples);
        for (int i = 0; i < 200; ++i) values[i] = i % 2 ? -0.25f : 0.25f;
    };
    ASSERT_TRUE(stage.Apply(block.get(), 256, 777));
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(reinterpret_cast<float*>(block->data[0])[99], 0.25f);
    EXPECT_FLOAT_EQ(reinterpret_cast<float*>(block->data[1])[99], -0.25f);
}

TEST_F(TAudioOutputTest, FramesHaveTheEncodersSizeAndTimestampsCountTheSamples) {
    TCodecContextPtr encoder = OpenAudioEncoder("aac", 44100, 2, AV_SAMPLE_FMT_FLTP);
    ASSERT_TRUE(encoder);
    // 1152-sample blocks: frames of 1024 cut across them.
    const auto packets = Feed(encoder.get(), {}, 77, 1152, AV_SAMPLE_FMT_S16, Steady(1152));
    ASSERT_GT(packets.size(), 80u);
    for (size_t i = 1; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].Pts - packets[i - 1].Pts, 1024) << i;
        if (i + 1 < packets.size()) {
            EXPECT_EQ(packets[i].Duration, 1024) << i;
        }
    }
    // The encoder takes a short last frame: the samples come out exactly.
    EXPECT_EQ(Samples(packets) - encoder->initial_padding, 77 * 1152);
}

TEST_F(TAudioOutputTest, TheRestIsAShortFrameWhereTheEncoderTakesOne) {
    struct {
        const char* Codec;
        AVSampleFormat Format;
        bool Short;
    } const cases[] = {{"flac", AV_SAMPLE_FMT_S16, true},
                       {"mp2", AV_SAMPLE_FMT_S16, false},
                       {"libmp3lame", AV_SAMPLE_FMT_FLTP, true}};
    for (const auto& c : cases) {
        TCodecContextPtr encoder = OpenAudioEncoder(c.Codec, 44100, 2, c.Format);
        ASSERT_TRUE(encoder);
        const int frame = encoder->frame_size;
        const auto packets = Feed(encoder.get(), {}, 10, 1000, AV_SAMPLE_FMT_FLTP, Steady(1000));
        // Short: exactly the samples given; else whole frames, the last padded with silence.
        const int64_t expected =
            c.Short ? 10000 + encoder->initial_padding : (10000 + frame - 1) / frame * frame;
        EXPECT_EQ(Samples(packets), expected) << c.Codec;
    }
}

TEST_F(TAudioOutputTest, PcmWritesOnePacketPerBlock) {
    TCodecContextPtr encoder = OpenAudioEncoder("pcm_s16le", 44100, 2, AV_SAMPLE_FMT_S16);
    ASSERT_TRUE(encoder);
    const auto packets = Feed(encoder.get(), {}, 5, 700, AV_SAMPLE_FMT_FLTP, Steady(700));
    ASSERT_EQ(packets.size(), 5u);
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].Size, 700 * 4);
        EXPECT_EQ(packets[i].Pts, int64_t(i) * 700);
    }
}

TEST_F(TAudioOutputTest, ResamplingToHalfTheRateInMonoKeepsTheDuration) {
    TCodecContextPtr encoder = OpenAudioEncoder("aac", 22050, 1, AV_SAMPLE_FMT_FLTP);
    ASSERT_TRUE(encoder);
    const auto packets = Feed(encoder.get(), {}, 86, 1024, AV_SAMPLE_FMT_FLTP, Steady(1024));
    const double input = 86 * 1024 / 44100.0;
    const double output = double(Samples(packets) - encoder->initial_padding) / 22050;
    EXPECT_NEAR(output, input, 0.03);
}

TEST_F(TAudioOutputTest, AsyncPrependsSilenceOnceForAudioThatStartsLate) {
    TCodecContextPtr encoder = OpenAudioEncoder("pcm_s16le", 44100, 2, AV_SAMPLE_FMT_S16);
    ASSERT_TRUE(encoder);
    TLogCapture log;
    GetLogger().SetLogLevel(llVerbose);
    TAudioSyncOptions options;
    options.SyncMethod = 1;
    options.Verbose = 3;
    // Starts at 0.5 s, then wobbles by 2 ms: more than 50 samples, less than the threshold.
    const auto packets = Feed(encoder.get(), options, 6, 1000, AV_SAMPLE_FMT_S16, [](int k) {
        return 500000 + int64_t(k) * 1000 * 1000000 / 44100 + (k % 2 ? 2000 : 0);
    });
    std::vector<int16_t> samples;
    for (const TPacketRecord& packet : packets) {
        const auto* values = reinterpret_cast<const int16_t*>(packet.Data.data());
        samples.insert(samples.end(), values, values + packet.Size / 2);
    }
    ASSERT_EQ(samples.size(), (22050u + 6000) * 2);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 22050 * 2,
                            [](int16_t s) { return s == 0; }));
    EXPECT_NE(samples[22050 * 2 + 2], 0);
    EXPECT_TRUE(log.Has(llVerbose, "adding 22050 audio samples of silence"));
}

// Half an hour without sound in 7.1 audio is more than 2 GB of samples: the silence goes out
// piece by piece, and the sound after the hole starts on its own sample.
TEST_F(TAudioOutputTest, AHalfHourHoleIsFilledInPiecesAndTheSoundAfterItKeepsItsPlace) {
    constexpr int kRate = 48000, kChannels = 8, kBlock = 1024;
    constexpr int64_t kResumes = 1800 * int64_t(kRate);  // the sample where sound comes back
    TCodecContextPtr encoder = OpenAudioEncoder("pcm_f32le", kRate, kChannels, AV_SAMPLE_FMT_FLT);
    ASSERT_TRUE(encoder);
    TTestOutput output;
    AVStream* stream = output.AddStream(encoder.get());
    int64_t written = 0, loudInHole = 0, firstLoudAfter = -1;
    std::vector<uint8_t> zeros;
    const TPacketSink sink = [&](AVPacket* packet) {
        const auto* values = reinterpret_cast<const float*>(packet->data);
        const int64_t count = packet->size / 4 / kChannels;
        zeros.resize(std::max(zeros.size(), size_t(packet->size)));
        const bool silent = std::memcmp(packet->data, zeros.data(), size_t(packet->size)) == 0;
        for (int64_t i = 0; !silent && i < count * kChannels; ++i) {
            if (values[i] == 0) continue;
            const int64_t at = written + i / kChannels;
            if (at >= kBlock && at < kResumes) ++loudInHole;
            if (at >= kResumes && firstLoudAfter < 0 && std::fabs(values[i]) > 1e-3)
                firstLoudAfter = at;
        }
        written += count;
    };
    int64_t syncPts = 0;
    TAudioFifoPtr fifo;
    TAudioOutput path(encoder.get(), stream, {}, sink, this, syncPts, fifo);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    bool isStart = true;
    for (const int64_t first : {int64_t(0), kResumes, kResumes + kBlock}) {
        TFramePtr block = MakeToneBlock(kRate, kChannels, AV_SAMPLE_FMT_FLTP, kBlock, first);
        path.Out(block.get(), first * 1000000 / kRate, 0, isStart);
    }
    path.Flush();
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(written, kResumes + 2 * kBlock);
    EXPECT_EQ(syncPts, written);
    EXPECT_EQ(loudInHole, 0);
    EXPECT_EQ(firstLoudAfter, kResumes + 1);  // the tone starts from 0
    // Kilobytes; the hole alone would take 2.6 GB at once.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 1024 * 1024);
}

TEST_F(TAudioOutputTest, AudioBeforeTheStartIsDropped) {
    for (const int method : {0, 1}) {
        TCodecContextPtr encoder = OpenAudioEncoder("pcm_s16le", 44100, 2, AV_SAMPLE_FMT_S16);
        ASSERT_TRUE(encoder);
        TAudioSyncOptions options;
        options.SyncMethod = method;
        // 441 samples before the start: dropped from the first block.
        const auto packets = Feed(encoder.get(), options, 3, 1000, AV_SAMPLE_FMT_FLTP, [](int k) {
            return -10000 + int64_t(k) * 1000 * 1000000 / 44100;
        });
        ASSERT_EQ(packets.size(), 3u) << method;
        EXPECT_EQ(packets[0].Size, (1000 - 441) * 4) << method;
        EXPECT_EQ(packets[0].Pts, 0) << method;
        EXPECT_EQ(packets[1].Pts, 1000 - 441) << method;
    }
}

// Without "async" the output follows the blocks' timestamps, but not their rounding: the
// packets stay contiguous, sound that starts late gets silence before it, a hole is filled
// and an overlap cut.
TEST_F(TAudioOutputTest, WithoutAsyncTheTimestampsLeadBeyondTheirRounding) {
    // Block k of 1024 samples from 0.1 s on, in whole milliseconds as Matroska keeps them;
    // from block 10 on moved by `jump` microseconds.
    const struct {
        const char* Name;
        int64_t Jump;
        int64_t Samples;  // in the output
    } cases[] = {
        {"rounding only", 0, 4410 + 20 * 1024},
        {"hole", 500000, 4410 + 20 * 1024 + 22050},
        {"overlap", -200000, 4410 + 20 * 1024 - 8820},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCodecContextPtr encoder = OpenAudioEncoder("pcm_s16le", 44100, 2, AV_SAMPLE_FMT_S16);
        ASSERT_TRUE(encoder);
        const auto packets = Feed(encoder.get(), {}, 20, 1024, AV_SAMPLE_FMT_S16, [&](int k) {
            return 100000 + (int64_t(k) * 1024 * 1000 / 44100) * 1000 + (k >= 10 ? c.Jump : 0);
        });
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(packets[0].Pts, 0);
        for (size_t i = 1; i < packets.size(); ++i)
            EXPECT_EQ(packets[i].Pts, packets[i - 1].Pts + packets[i - 1].Duration);
        const int64_t samples = Samples(packets);
        if (c.Jump == 0)
            EXPECT_EQ(samples, c.Samples);
        else  // within the jitter tolerance and one block
            EXPECT_NEAR(double(samples), double(c.Samples), 882 + 1024);
    }
}

// A damaged first timestamp some 285,000 years before the start: the block is dropped whole
// without its sample count overflowing, and the next one starts.
TEST_F(TAudioOutputTest, ABlockAgesBeforeTheStartIsDroppedWhole) {
    TCodecContextPtr encoder = OpenAudioEncoder("pcm_s16le", 44100, 2, AV_SAMPLE_FMT_S16);
    ASSERT_TRUE(encoder);
    const auto packets = Feed(encoder.get(), {}, 3, 1000, AV_SAMPLE_FMT_S16, [](int k) {
        return k == 0 ? -9'000'000'000'000'000'000 : int64_t(k - 1) * 1000 * 1000000 / 44100;
    });
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].Pts, 0);
    EXPECT_EQ(packets[1].Pts, 1000);
}

TEST_F(TAudioOutputTest, AsyncAboveOneCompensatesDriftWithinItsLimit) {
    TCodecContextPtr encoder = OpenAudioEncoder("pcm_s16le", 44100, 2, AV_SAMPLE_FMT_S16);
    ASSERT_TRUE(encoder);
    TLogCapture log;
    GetLogger().SetLogLevel(llVerbose);
    TAudioSyncOptions options;
    options.SyncMethod = 1000;
    options.Verbose = 3;
    // The timestamps run 1 % slow: 441 samples a second more than the samples say.
    const int blocks = 4 * 44;
    const auto packets = Feed(encoder.get(), options, blocks, 1000, AV_SAMPLE_FMT_S16,
                              [](int k) { return int64_t(k) * 1000 * 1010000 / 44100; });
    EXPECT_TRUE(log.Has(llVerbose, "compensating audio timestamp drift:"));
    const int64_t input = int64_t(blocks) * 1000;
    const int64_t output = Samples(packets);
    EXPECT_GT(output, input + 441);              // stretched
    EXPECT_LE(output, input + 4 * 1000 + 1000);  // by at most 1000 samples a second
}

}  // namespace
