#include "ConversionsAtOnce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ProcessCores.h"
#include "TextFormat.h"
#include "UiLanguage.h"

namespace {

// Memory of a job with nothing encoded: demuxer, decoder, muxer and their queues.
constexpr int64_t kJobBaseBytes = 40 << 20;

struct TEncoderMemory {
    const char* Encoder;
    int BytesPerPixel;  // held per pixel of the encoded picture, reference and look-ahead
                        // pictures included
};

// Peak memory of single conversions of 720p and 1080p sources on all of 15 cores, less the
// base, per output pixel, taken at the larger of the two: libx264 holds its look-ahead and
// frame threads' pictures (490 MiB at 720p, 940 MiB at 1080p), libx265 and VP9 about half
// of that (270 MiB at 720p), the others a few pictures (VP8 78 MiB at 720p, MPEG-2 110 MiB
// at 1080p). The AV1 encoders are taken to hold what VP9 holds.
const TEncoderMemory kEncoderMemory[] = {
    {"libx264", 520},    {"libx265", 265},   {"libvpx-vp9", 270},
    {"libaom-av1", 270}, {"libsvtav1", 270},
};
constexpr int kOtherEncoderBytesPerPixel = 45;

// Jobs at once per core that keep every core busy: one job on every other core already
// fills the machine, as each job's encoder and decoder run on threads of their own; more
// only add memory.
int CoreBound(int cores) {
    return std::max(1, (cores + 1) / 2);
}

int64_t MemAvailable() {
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return 0;
    char line[256];
    long long kilobytes = 0;
    while (std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) break;
    std::fclose(file);
    return int64_t(kilobytes) * 1024;
}

}  // namespace

TMachine ThisMachine() {
    return {CoresOfThisProcess(), MemAvailable()};
}

TConversionLoad LoadOf(const TOutputOptions& output, const std::string& sourceFrameSize) {
    if (output.DisableVideo || output.VideoCodec == "copy") return {};
    int width = 0, height = 0;
    const std::string& size = output.FrameSize.empty() ? sourceFrameSize : output.FrameSize;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        width = 1920, height = 1080;  // unknown: full HD, which most sources are at most
    // Without a name the container's default encodes; libx264, the heaviest of them, stands
    // for it.
    return {int64_t(width) * height, output.VideoCodec.empty() ? "libx264" : output.VideoCodec};
}

int64_t ConversionMemory(const TConversionLoad& load) {
    int bytesPerPixel = kOtherEncoderBytesPerPixel;
    for (const TEncoderMemory& encoder : kEncoderMemory)
        if (load.VideoEncoder == encoder.Encoder) bytesPerPixel = encoder.BytesPerPixel;
    return kJobBaseBytes + load.OutputPixels * bytesPerPixel;
}

std::string MemoryRefusal(const TMachine& machine, const TConversionLoad& load) {
    const int64_t needed = ConversionMemory(load);
    if (machine.AvailableBytes <= 0 || needed <= machine.AvailableBytes) return {};
    return FormatText(Say("this conversion needs about %.1f GB of memory, %.1f GB are free: "
                          "choose a smaller picture size or close other programs",
                          "这个转换需要约 %.1f GB 内存, 可用的只有 %.1f GB: "
                          "请选小一些的视频分辨率, 或关闭其他程序"),
                      std::ceil(double(needed) / 1e8) / 10,
                      std::floor(double(machine.AvailableBytes) / 1e8) / 10);
}

int64_t HeaviestMemory(const std::vector<TConversionLoad>& queued) {
    int64_t heaviest = 0;
    for (const TConversionLoad& load : queued)
        heaviest = std::max(heaviest, ConversionMemory(load));
    return heaviest;
}

int ConversionsAtOnce(const TMachine& machine, const std::vector<TConversionLoad>& queued,
                      int requested) {
    const int count = int(queued.size());
    if (count == 0) return 0;
    if (requested > 0) return std::min(requested, count);
    if (requested == 0) return count;
    int atOnce = std::min(count, CoreBound(machine.Cores));
    if (machine.AvailableBytes > 0) {
        const int64_t fit =
            int64_t(double(machine.AvailableBytes) * kMemoryShare) / HeaviestMemory(queued);
        atOnce = int(std::min<int64_t>(atOnce, fit));
    }
    return std::max(1, atOnce);
}
