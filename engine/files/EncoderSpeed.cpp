#include "files/EncoderSpeed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ProcessCores.h"

namespace {

struct TSetting {
    const char* Name;
    const char* Value;
};

// The encoders of the catalog that need telling. Every other one runs as the codec library
// has it: libx264 threads itself on every core (its settings are the catalog's preset, which
// the conversion picks slower where quality comes first); mpeg1video, mpeg2video, mpeg4,
// h263p and mjpeg cut each picture into one slice per thread; libxvid, msmpeg4, wmv1, wmv2,
// flv, h263, rv10, rv20 and all audio encoders run on one thread by nature.
struct TEncoderSpeed {
    const char* Encoder;
    bool QualityFirst;     // the row holds where the user asked for quality, or else
    int UpToPixels;        // the row holds for pictures up to this size
    int MaxThreads;        // 0: no limit
    int MaxSharedThreads;  // beside other jobs (a share of the cores is set); 0: no limit
    TSetting Settings[4];
};

constexpr int kFullHd = 1920 * 1080;
constexpr int kAnySize = 1 << 30;

const TEncoderSpeed kSpeeds[] = {
    // VP9 at the "realtime" deadline, speed 6: several times the pace of the "good" one (which
    // goes no faster past speed 4) for a fraction of a dB at the bitrate, and no lower
    // worst-picture quality; speed 8 costs visibly more. Every row of every tile column (as
    // many as the width allows, up to four) goes to a thread of its own.
    {"libvpx-vp9",
     false,
     kAnySize,
     0,
     0,
     {{"deadline", "realtime"}, {"cpu-used", "6"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
    // Quality first: the "good" deadline at speed 4, half as fast again as real time for full
    // HD on eight cores; speed 3 only just keeps up.
    {"libvpx-vp9",
     true,
     kAnySize,
     0,
     0,
     {{"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
    // VP8 at the "good" deadline, speed 8 (its fastest there): half as fast again as speed 4
    // for a fraction of a dB; its "realtime" deadline is no faster unless at much lower
    // quality. Its threads spin while they wait for the row above: past four they cost more
    // than they give, and beside other jobs, whose threads take the cores the row above
    // needs, a spinning thread burns the job's whole share (ten times slower beside x264):
    // there it runs on one thread, which never waits.
    {"libvpx", false, kAnySize, 4, 1, {{"cpu-used", "8"}}},
    // Quality first: speed 4, three times real time for full HD on its four threads; speed 3
    // falls below it.
    {"libvpx", true, kAnySize, 4, 1, {{"deadline", "good"}, {"cpu-used", "4"}}},
    // libx265 fills every core with its thread pool and frame threads by itself; its
    // "medium" default is too slow for full HD and above, so the presets one and five steps
    // faster; where quality comes first it keeps "medium". Above full HD "veryfast" stays
    // near real time at 4K on eight cores; "ultrafast" takes little more than half its time
    // for a quarter of a dB at the bitrate.
    {"libx265", false, kFullHd, 0, 0, {{"preset", "fast"}}},
    {"libx265", false, kAnySize, 0, 0, {{"preset", "ultrafast"}}},
    {"libx265", true, kAnySize, 0, 0, {{"preset", "medium"}}},
    // SVT-AV1 threads itself on every core. On eight cores preset 8 runs full HD at three
    // times real time, preset 6 at little more than real time; above full HD the preset two
    // steps faster keeps 4K above real time.
    {"libsvtav1", false, kFullHd, 0, 0, {{"preset", "8"}}},
    {"libsvtav1", false, kAnySize, 0, 0, {{"preset", "10"}}},
    // libaom, where it stands in for SVT-AV1: its realtime usage at speed 8 runs full HD at
    // about four times real time on eight cores, with every row of every tile on a thread.
    {"libaom-av1",
     false,
     kAnySize,
     0,
     0,
     {{"usage", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
};

bool Named(const AVCodec* codec, const char* name) {
    return codec && codec->name && std::strcmp(codec->name, name) == 0;
}

int MaxThreads(const AVCodec* codec, bool shared) {
    for (const TEncoderSpeed& speed : kSpeeds)
        if (Named(codec, speed.Encoder))
            return shared && speed.MaxSharedThreads > 0 ? speed.MaxSharedThreads : speed.MaxThreads;
    return 0;
}

// Encoders that size their thread pool themselves, by a key of their parameter list, whatever
// the thread count says: a share of the machine is one pool that size. SVT-AV1's memory grows
// with its pool, to 2 GB for full HD on fifteen cores.
struct TThreadPoolKey {
    const char* Encoder;
    const char* Option;
    const char* Key;
};

const TThreadPoolKey kThreadPoolKeys[] = {{"libx265", "x265-params", "pools"},
                                          {"libsvtav1", "svtav1-params", "lp"}};

void SetThreadPool(AVCodecContext* context, const TThreadPoolKey& pool, int threads) {
    char* params = nullptr;
    std::string value;
    if (FF.av_opt_get(context->priv_data, pool.Option, 0, reinterpret_cast<uint8_t**>(&params)) >=
            0 &&
        params) {
        value = params;
        FF.av_free(params);
    }
    const std::string key = std::string(pool.Key) + "=";
    if (value.find(key) != std::string::npos) return;
    if (!value.empty()) value += ':';
    value += key + std::to_string(threads);
    FF.av_opt_set(context->priv_data, pool.Option, value.c_str(), 0);
}

}  // namespace

// Every encoder of the catalog, on the cores it uses, takes longer over a picture than one
// thread takes to decode a picture of the same size from a source compressed for delivery,
// so one decoding thread keeps up while the output is as large as the source; a smaller
// output is encoded that much faster and the decoder gets threads in proportion. A source
// stored at a high bitrate, as cameras and screen recorders write it, costs its decoder
// about as much again per bit per pixel past the first (entropy decoding goes bit by bit):
// threads in proportion to that too. More than that gains nothing: each frame thread adds a
// picture of memory and delay, and competes with the encoder's threads for the cores.
constexpr double kBitsPerPixelOneThreadDecodes = 1.0;

int DecoderThreads(const TDecodeLoad& load, int share, int cores) {
    const int most = std::max(1, share > 0 ? share : cores);
    if (load.OutputPixels <= 0 || load.SourcePixels <= 0) return most;
    const double smaller = double(load.SourcePixels) / load.OutputPixels;
    const double heavier = std::max(1.0, load.SourceBitsPerPixel / kBitsPerPixelOneThreadDecodes);
    // Less a hair, so that a whole ratio does not round up for the error of the division.
    const double needed = std::ceil(smaller * heavier - 1e-9);
    return int(std::clamp(needed, 1.0, double(most)));
}

double SourceBitsPerPixel(const AVStream* stream, const AVFormatContext* file) {
    const AVCodecParameters* source = stream->codecpar;
    const int64_t bitrate = source->bit_rate > 0 ? source->bit_rate : file->bit_rate;
    AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = {25, 1};
    const double pixels = double(source->width) * source->height;
    return bitrate > 0 && pixels > 0 ? double(bitrate) / (pixels * av_q2d(rate)) : 0;
}

void SetEncoderSpeed(AVCodecContext* context, const AVCodec* codec, int pixels, bool qualityFirst) {
    if (!codec || !context->priv_data) return;
    for (const TEncoderSpeed& speed : kSpeeds) {
        if (!Named(codec, speed.Encoder) || speed.QualityFirst != qualityFirst ||
            pixels > speed.UpToPixels)
            continue;
        for (const TSetting& setting : speed.Settings)
            if (setting.Name) FF.av_opt_set(context->priv_data, setting.Name, setting.Value, 0);
        return;
    }
}

void SetCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads) {
    const int most = MaxThreads(codec, threads > 0);
    context->thread_count = most > 0 && (threads <= 0 || threads > most) ? most : threads;
    if (!context->priv_data) return;
    // Those pools count the machine's cores, not the ones this process may use, and set
    // their threads' affinity to all of them: a pool the size of a task set's keeps to as
    // many cores.
    for (const TThreadPoolKey& pool : kThreadPoolKeys)
        if (Named(codec, pool.Encoder))
            SetThreadPool(context, pool, threads > 0 ? threads : CoresOfThisProcess());
}

std::string EncoderThreading(const AVCodec* codec) {
    if (!codec) return "one";
    std::string kind = "one";
    if (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS)
        kind = "own";
    else if (codec->capabilities & AV_CODEC_CAP_FRAME_THREADS)
        kind = "frames";
    else if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS)
        kind = "slices";
    const int most = MaxThreads(codec, false);
    return most > 0 ? kind + " <=" + std::to_string(most) : kind;
}
