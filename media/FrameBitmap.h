#pragma once
// Conversion between decoded pictures and an RGB bitmap that views can draw and draw on.

#include <cstdint>
#include <vector>

#include "FFHandles.h"

// A picture in memory, rows from top to bottom, each Stride bytes long (the row's bytes
// rounded up to a multiple of 4). Pixel layout in memory by depth, with the QImage format
// a view wraps it in:
//    8  one byte (msb) 2 blue, 3 green, 3 red (lsb)         (no QImage format)
//   15  little-endian 16-bit words x1 R5 G5 B5, blue low    QImage::Format_RGB555
//   16  little-endian 16-bit words R5 G6 B5, blue low       QImage::Format_RGB16
//   24  bytes B, G, R                                       QImage::Format_BGR888
//   32  bytes B, G, R, A (A = 255 from video)               QImage::Format_ARGB32
// Pixels holds Stride x Height bytes and then kBitmapPadding more, which the scaler's vector
// code may touch.
constexpr size_t kBitmapPadding = 64;
struct TBitmap {
    int Width = 0;
    int Height = 0;
    int PixelDepth = 24;  // 8, 15, 16, 24 or 32
    int Stride = 0;
    std::vector<uint8_t> Pixels;

    // Contents are black after a size change.
    void SetSize(int width, int height, int pixelDepth);
    void FillBlack();
    uint8_t* ScanLine(int row) { return Pixels.data() + size_t(row) * Stride; }
    const uint8_t* ScanLine(int row) const { return Pixels.data() + size_t(row) * Stride; }
};

// One converter per use (thumbnail, snapshot, video hook, preview). The current picture
// is either the caller's source picture, when it already has the bitmap's layout, or the
// bitmap itself, converted; the caller keeps a source picture alive while using it.
class TFrameBitmap {
  public:
    explicit TFrameBitmap(int bits = 24) { InitFrameBitmap(bits); }

    // 8, 15, 16 or 32; anything else means 24. Drops the bitmap and the cached scalers.
    void InitFrameBitmap(int bits);

    // Converts a picture into the bitmap (resized to width x height); false when it
    // cannot be converted.
    bool PictureToBitmap(uint8_t* const data[4], const int linesize[4], AVPixelFormat format,
                         int height, int width);
    // Converts the current picture into a destination picture of the given format and size.
    bool BitmapToPicture(uint8_t* const data[4], const int linesize[4], AVPixelFormat format,
                         int height, int width);

    // Row copies between the current picture and the bitmap (after drawing on either).
    void CopyPictureToBitmap();
    void CopyBitmapToPicture();

    // Hands the bitmap over without copying it; the converter starts a new one with the
    // next picture and has no current picture until then.
    TBitmap TakeBitmap();

    const TBitmap& Bitmap() const { return bitmap_; }
    // For drawing on the pixels; its size belongs to the converter.
    TBitmap& Bitmap() { return bitmap_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    AVPixelFormat TargetFormat() const { return targetFormat_; }

  private:
    void ForgetPicture();

    int bitsPerPixel_ = 24;
    int pixelDepth_ = 24;
    AVPixelFormat targetFormat_ = AV_PIX_FMT_BGR24;
    TBitmap bitmap_;
    uint8_t* current_[4] = {};
    int currentLinesize_[4] = {};
    int currentWidth_ = 0;
    int currentHeight_ = 0;
    TScalerPtr toRGB_;
    TScalerPtr fromRGB_;
};
