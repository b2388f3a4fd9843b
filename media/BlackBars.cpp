#include "BlackBars.h"

#include <algorithm>
#include <cstdint>

#include "FFDecode.h"

namespace {

// Black on screen, with room for grain and the ringing of compression next to the picture;
// the darkest parts of most pictures are brighter.
constexpr int kBlackLevel = 32;
// A line stays black with a few brighter specks: noise, a dead pixel, a logo's edge.
constexpr int kSpeckShare = 64;  // one pixel in this many
// Places in the file where pictures are sampled, and the pictures decoded at each.
constexpr int kSamplePlaces = 9;
constexpr int kPicturesPerPlace = 3;

// The brightest channel of a pixel of the bitmap's 24-bit B, G, R layout.
int Brightness(const uint8_t* pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]});
}

class TLineScan {
  public:
    explicit TLineScan(const TBitmap& picture) : picture_(picture) {}

    bool RowIsBlack(int row) const {
        const uint8_t* line = picture_.ScanLine(row);
        int bright = 0;
        for (int x = 0; x < picture_.Width; ++x) bright += Brightness(line + 3 * x) > kBlackLevel;
        return bright <= picture_.Width / kSpeckShare;
    }
    bool ColumnIsBlack(int column) const {
        int bright = 0;
        for (int y = 0; y < picture_.Height; ++y)
            bright += Brightness(picture_.ScanLine(y) + 3 * column) > kBlackLevel;
        return bright <= picture_.Height / kSpeckShare;
    }

  private:
    const TBitmap& picture_;
};

// How many lines from `first` on, stepping by `step`, are black.
template <typename IsBlack>
int BlackRun(int first, int step, int count, IsBlack isBlack) {
    int run = 0;
    while (run < count && isBlack(first + run * step)) ++run;
    return run;
}

}  // namespace

bool BarsOfPicture(const TBitmap& picture, TBlackBars& bars) {
    if (picture.PixelDepth != 24 || picture.Width <= 0 || picture.Height <= 0) return false;
    const TLineScan scan(picture);
    const int width = picture.Width, height = picture.Height;
    const auto row = [&](int y) { return scan.RowIsBlack(y); };
    const auto column = [&](int x) { return scan.ColumnIsBlack(x); };
    bars = {};
    bars.FrameWidth = width;
    bars.FrameHeight = height;
    bars.Top = BlackRun(0, 1, height, row);
    if (bars.Top == height) return false;
    bars.Bottom = BlackRun(height - 1, -1, height, row);
    bars.Left = BlackRun(0, 1, width, column);
    bars.Right = BlackRun(width - 1, -1, width, column);
    return true;
}

bool FindBlackBars(const std::string& fileName, TBlackBars& bars, std::string& error) {
    TFFDecoder decoder;
    if (!decoder.LoadFile(fileName)) {
        error = decoder.LastErrMsg();
        return false;
    }
    const int stream = decoder.FirstVideoStream();
    if (stream < 0) {
        error = "The file has no video";
        return false;
    }
    const int64_t duration = decoder.FileStreamInfo().Duration;
    const int64_t first = decoder.FormatContext()->start_time;
    const int64_t start = first == AV_NOPTS_VALUE ? 0 : first;
    bool found = false;
    TBitmap bitmap;
    for (int place = 1; place <= kSamplePlaces; ++place) {
        // Without a known length the pictures simply follow each other from the start.
        if (duration > 0)
            FF.av_seek_frame(decoder.FormatContext(), -1,
                             start + duration * place / (kSamplePlaces + 1), AVSEEK_FLAG_BACKWARD);
        for (int i = 0; i < kPicturesPerPlace; ++i) {
            if (!decoder.Decode(stream)) break;
            TBlackBars picture;
            if (!decoder.CopyToBitmap(bitmap) || !BarsOfPicture(bitmap, picture)) continue;
            if (!found) {
                bars = picture;
                found = true;
                continue;
            }
            bars.Left = std::min(bars.Left, picture.Left);
            bars.Top = std::min(bars.Top, picture.Top);
            bars.Right = std::min(bars.Right, picture.Right);
            bars.Bottom = std::min(bars.Bottom, picture.Bottom);
        }
    }
    if (!found) error = "The file has no picture that is not all black";
    return found;
}

TCropMargins BarMargins(const TBlackBars& bars) {
    if (bars.FrameWidth <= 0 || bars.FrameHeight <= 0) return {};
    const double width = bars.FrameWidth, height = bars.FrameHeight;
    return {bars.Left * 100 / width, bars.Top * 100 / height, bars.Right * 100 / width,
            bars.Bottom * 100 / height};
}
