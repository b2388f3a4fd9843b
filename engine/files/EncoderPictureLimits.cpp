#include "files/EncoderPictureLimits.h"

#include <algorithm>
#include <cstdint>

#include "TextFormat.h"
#include "UiLanguage.h"
#include "ValueText.h"

namespace {

struct TPictureLimit {
    AVCodecID Codec;
    const char* Format;  // as users know it
    int Width, Height;   // the widest and the tallest
    int Block;           // the unit the level counts in, a side of a square of pixels
    int64_t Blocks;      // of a picture at most, whole blocks counted; 0: only the sides bound
};

constexpr int kSide = kMaxFrameSide;
constexpr int64_t kLevel62Pixels = 35'651'584;  // 8192x4352

const TPictureLimit kPictureLimits[] = {
    // Level 6.2: 139264 macroblocks.
    {AV_CODEC_ID_H264, "H.264", kSide, kSide, 16, 139'264},
    // Their top levels (6.2, 6.2 and 6.3) state luma samples.
    {AV_CODEC_ID_HEVC, "HEVC", kSide, kSide, 1, kLevel62Pixels},
    {AV_CODEC_ID_VP9, "VP9", kSide, kSide, 1, kLevel62Pixels},
    {AV_CODEC_ID_AV1, "AV1", kSide, kSide, 1, kLevel62Pixels},
    // High level.
    {AV_CODEC_ID_MPEG2VIDEO, "MPEG-2", 1920, 1152, 1, 0},
    // The bitstream's own fields (12 and 13 bits), which the encoders refuse beyond. MPEG-4
    // Part 2's levels stop at 720x576 and 1280x720, yet its 1080p files play everywhere.
    {AV_CODEC_ID_MPEG1VIDEO, "MPEG-1", 4095, 4095, 1, 0},
    {AV_CODEC_ID_MPEG4, "MPEG-4 Part 2", 8191, 8191, 1, 0},
    // H.263's largest standard picture (16CIF) and H.263+'s custom picture fields.
    {AV_CODEC_ID_H263, "H.263", 1408, 1152, 1, 0},
    {AV_CODEC_ID_H263P, "H.263+", 2048, 1152, 1, 0},
    // The largest DV picture (DVCPRO HD 1080).
    {AV_CODEC_ID_DVVIDEO, "DV", 1440, 1080, 1, 0},
};

constexpr TPictureLimit kAnyEncoder = {AV_CODEC_ID_NONE, "", kSide, kSide, 1, 0};

const TPictureLimit& LimitOf(AVCodecID codec) {
    for (const TPictureLimit& limit : kPictureLimits)
        if (limit.Codec == codec) return limit;
    return kAnyEncoder;
}

int64_t BlocksOf(int width, int height, int block) {
    return int64_t((width + block - 1) / block) * ((height + block - 1) / block);
}

// "1920x1152", or for a count of blocks that count and its widest picture.
std::string LargestText(const TPictureLimit& limit) {
    if (limit.Blocks == 0) return FormatText("%dx%d", limit.Width, limit.Height);
    const int64_t across = (limit.Width + limit.Block - 1) / limit.Block;
    const int height = int(std::min<int64_t>(limit.Height, limit.Blocks / across * limit.Block));
    if (limit.Block == 1)
        return FormatText(Say("%lld pixels, %dx%d at the widest", "%lld 像素, 最宽为 %dx%d"),
                          static_cast<long long>(limit.Blocks), limit.Width, height);
    return FormatText(
        Say("%lld macroblocks of %dx%d, %dx%d at the widest", "%lld 个 %dx%d 宏块, 最宽为 %dx%d"),
        static_cast<long long>(limit.Blocks), limit.Block, limit.Block, limit.Width, height);
}

}  // namespace

std::string PictureSizeRefusal(const AVCodec& encoder, int width, int height) {
    const TPictureLimit& limit = LimitOf(encoder.id);
    if (width <= limit.Width && height <= limit.Height &&
        (limit.Blocks == 0 || BlocksOf(width, height, limit.Block) <= limit.Blocks))
        return {};
    const std::string encoderText =
        *limit.Format
            ? FormatText(Say("the %s encoder %s", "%s 编码器 %s"), limit.Format, encoder.name)
            : FormatText(Say("the encoder %s", "编码器 %s"), encoder.name);
    return FormatText(Say("A picture of %dx%d is larger than %s takes: at most %s. Choose a "
                          "smaller picture size.",
                          "%dx%d 的画面超出了 %s 的上限: 最大 %s。请选小一些的视频分辨率。"),
                      width, height, encoderText.c_str(), LargestText(limit).c_str());
}
