#include "FrameBitmap.h"

#include <algorithm>
#include <cstring>

void TBitmap::SetSize(int width, int height, int pixelDepth) {
    Width = width;
    Height = height;
    PixelDepth = pixelDepth;
    // Depth 15 still takes two bytes per pixel, one bit being unused.
    const int bitsPerPixel = pixelDepth == 15 ? 16 : pixelDepth;
    // Rounds the row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes.
    Stride = (width * bitsPerPixel + 31) / 32 * 4;
    // May move the pixels, so earlier ScanLine pointers are no longer valid.
    Pixels.assign(size_t(Stride) * height + kBitmapPadding, 0);
}

void TBitmap::FillBlack() {
    std::fill(Pixels.begin(), Pixels.end(), 0);
}

namespace {

// The scaler's bicubic filter, for every conversion to and from the bitmap.
// Accurate rounding also keeps the scaler off its packed-RGB shortcut, which converts only a
// multiple of 8 pixels of rows as tight as a bitmap's and leaves the rest of each row black.
constexpr int kScalerFlags = SWS_BICUBIC | SWS_ACCURATE_RND;

// The scaler asserts on formats it does not know at all.
bool IsPixelFormat(AVPixelFormat format) {
    return FF.av_pix_fmt_desc_get(format) != nullptr;
}

// A new cached scaler, or null; the old one is reused or freed by the library.
void CacheScaler(TScalerPtr& scaler, int srcWidth, int srcHeight, AVPixelFormat srcFormat,
                 int dstWidth, int dstHeight, AVPixelFormat dstFormat) {
    if (!IsPixelFormat(srcFormat) || !IsPixelFormat(dstFormat)) {
        scaler.reset();
        return;
    }
    scaler.reset(FF.sws_getCachedContext(scaler.release(), srcWidth, srcHeight, srcFormat, dstWidth,
                                         dstHeight, dstFormat, kScalerFlags, nullptr, nullptr,
                                         nullptr));
}

}  // namespace

void TFrameBitmap::ForgetPicture() {
    bitmap_ = TBitmap();
    // These may point into the pixels dropped just above.
    std::fill(std::begin(current_), std::end(current_), nullptr);
    std::fill(std::begin(currentLinesize_), std::end(currentLinesize_), 0);
    currentWidth_ = currentHeight_ = 0;
}

void TFrameBitmap::InitFrameBitmap(int bits) {
    ForgetPicture();
    toRGB_.reset();
    fromRGB_.reset();
    switch (bits) {
        case 8:
            targetFormat_ = AV_PIX_FMT_BGR8;
            bitsPerPixel_ = pixelDepth_ = 8;
            break;
        case 15:
            targetFormat_ = AV_PIX_FMT_RGB555LE;
            bitsPerPixel_ = 16;
            pixelDepth_ = 15;
            break;
        case 16:
            targetFormat_ = AV_PIX_FMT_RGB565LE;
            bitsPerPixel_ = pixelDepth_ = 16;
            break;
        case 32:
            targetFormat_ = AV_PIX_FMT_BGRA;
            bitsPerPixel_ = pixelDepth_ = 32;
            break;
        default:
            targetFormat_ = AV_PIX_FMT_BGR24;
            bitsPerPixel_ = pixelDepth_ = 24;
            break;
    }
}

bool TFrameBitmap::PictureToBitmap(uint8_t* const data[4], const int linesize[4],
                                   AVPixelFormat format, int height, int width) {
    if (width <= 0 || height <= 0 || !data[0]) return false;
    if (bitmap_.Width != width || bitmap_.Height != height || bitmap_.PixelDepth != pixelDepth_)
        bitmap_.SetSize(width, height, pixelDepth_);
    const bool convert =
        format != targetFormat_ || width % 2 || height % 2 || linesize[0] != bitmap_.Stride;
    if (convert) {
        // Converted straight into the bitmap, which then is the current picture.
        uint8_t* const converted[4] = {bitmap_.Pixels.data(), nullptr, nullptr, nullptr};
        const int convertedLinesize[4] = {bitmap_.Stride, 0, 0, 0};
        CacheScaler(toRGB_, width, height, format, width, height, targetFormat_);
        if (!toRGB_) return false;
        FF.sws_scale(toRGB_.get(), data, linesize, 0, height, converted, convertedLinesize);
        std::copy(converted, converted + 4, current_);
        std::copy(convertedLinesize, convertedLinesize + 4, currentLinesize_);
    } else {
        std::copy(data, data + 4, current_);
        std::copy(linesize, linesize + 4, currentLinesize_);
    }
    currentWidth_ = width;
    currentHeight_ = height;
    CopyPictureToBitmap();
    return true;
}

bool TFrameBitmap::BitmapToPicture(uint8_t* const data[4], const int linesize[4],
                                   AVPixelFormat format, int height, int width) {
    // There is no current picture before the first PictureToBitmap, nor after InitFrameBitmap or
    // TakeBitmap.
    if (!current_[0] || width <= 0 || height <= 0) return false;
    CacheScaler(fromRGB_, currentWidth_, currentHeight_, targetFormat_, width, height, format);
    if (!fromRGB_) return false;
    // Reads the current picture, which may be the caller's source. Drawing done on the bitmap then
    // shows only after CopyBitmapToPicture.
    FF.sws_scale(fromRGB_.get(), current_, currentLinesize_, 0, currentHeight_, data, linesize);
    return true;
}

TBitmap TFrameBitmap::TakeBitmap() {
    TBitmap taken = std::move(bitmap_);
    // Without this, current_ could still point into the pixels that now belong to the caller.
    ForgetPicture();
    return taken;
}

void TFrameBitmap::CopyPictureToBitmap() {
    if (!current_[0] || current_[0] == bitmap_.Pixels.data()) return;
    const size_t length = size_t(std::min(currentLinesize_[0], bitmap_.Stride));
    for (int row = 0; row < std::min(currentHeight_, bitmap_.Height); ++row)
        std::memcpy(bitmap_.ScanLine(row), current_[0] + size_t(row) * currentLinesize_[0], length);
}

// Writes into the caller's source picture when that is the current one, so its memory must be
// writable.
void TFrameBitmap::CopyBitmapToPicture() {
    if (!current_[0] || current_[0] == bitmap_.Pixels.data()) return;
    const size_t length = size_t(std::min(currentLinesize_[0], bitmap_.Stride));
    for (int row = 0; row < std::min(currentHeight_, bitmap_.Height); ++row)
        std::memcpy(current_[0] + size_t(row) * currentLinesize_[0], bitmap_.ScanLine(row), length);
}
