// quality-benchmark: how close a conversion's pictures are to its source's. Decodes the first
// video stream of both files, takes the luma of each picture at the source's size (the
// conversion's scaled to it) and compares them in order; prints the pictures compared, the mean
// and lowest PSNR over them and the PSNR of their mean squared error. Exits with 3 when the
// two files hold different numbers of pictures (the figures then pair what came first).
//
// usage: quality-benchmark SOURCE CONVERTED

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "FFDecode.h"
#include "FFHandles.h"
#include "FFLoad.h"
#include "StreamFrames.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

using TPlane = std::vector<uint8_t>;

int FirstVideoStream(const std::string& path) {
    TFFDecoder probe;
    return probe.LoadFile(path) ? probe.FirstVideoStream() : -1;
}

// Calls `each` with the luma of every picture of the file's first video stream, width x height.
// False when the file has no video stream that decodes.
bool EachLuma(const std::string& path, int& width, int& height,
              const std::function<void(const TPlane&)>& each) {
    const int stream = FirstVideoStream(path);
    if (stream < 0) return false;
    TScalerPtr scaler;
    TPlane luma;
    bool any = false;
    DecodeStream(path, stream, [&](const AVFrame* frame, int64_t) {
        if (width <= 0) width = frame->width, height = frame->height;
        scaler.reset(FF.sws_getCachedContext(
            scaler.release(), frame->width, frame->height, AVPixelFormat(frame->format), width,
            height, AV_PIX_FMT_GRAY8, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!scaler) return;
        luma.resize(size_t(width) * size_t(height));
        uint8_t* planes[4] = {luma.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width, 0, 0, 0};
        FF.sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
        any = true;
        each(luma);
    });
    return any;
}

double MeanSquaredError(const TPlane& a, const TPlane& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    return sum / double(a.size());
}

// Identical pictures have no finite PSNR; 100 dB stands for them.
double Psnr(double mse) {
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 100;
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchmarkUsage usage("quality-benchmark SOURCE CONVERTED");
    usage.CheckWords(argc, argv, 2);
    if (argc != 3) usage.Refuse("two files are needed");
    if (!LoadBenchmarkLibraries()) return 1;
    int width = 0, height = 0;
    std::vector<TPlane> source;
    if (!EachLuma(argv[1], width, height, [&](const TPlane& luma) { source.push_back(luma); })) {
        std::fprintf(stderr, "%s: no video pictures to compare\n", argv[1]);
        return 1;
    }
    size_t compared = 0, converted = 0, lowestAt = 0;
    double psnrSum = 0, mseSum = 0, lowest = 1e9;
    const bool decoded = EachLuma(argv[2], width, height, [&](const TPlane& luma) {
        if (converted++ >= source.size()) return;
        const double mse = MeanSquaredError(source[compared], luma);
        const double psnr = Psnr(mse);
        if (psnr < lowest) lowest = psnr, lowestAt = compared;
        psnrSum += psnr;
        mseSum += mse;
        ++compared;
    });
    if (!decoded || compared == 0) {
        std::fprintf(stderr, "%s: no video pictures to compare\n", argv[2]);
        return 1;
    }
    std::printf("pictures: source %zu, converted %zu, compared %zu at %dx%d\n", source.size(),
                converted, compared, width, height);
    std::printf("PSNR Y: mean %.2f dB, lowest %.2f dB (picture %zu), of the mean error %.2f dB\n",
                psnrSum / double(compared), lowest, lowestAt, Psnr(mseSum / double(compared)));
    return converted == source.size() ? 0 : 3;
}
